#pragma once
// The message box dialog. Made anew for every message by ShowMessageBox.
#include "RMessage.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QToolButton;
class QFrame;

class TfMessage : public QDialog {
    Q_OBJECT
public:
    TfMessage(const QString& text, int kind, TMessageButtons buttons, QWidget* parent = nullptr);

    static QString captionFor(int kind);
    static QStringList buttonCaptions(TMessageButtons buttons);
    // Main text and detail: the text split at its first "$$".
    static void splitText(const QString& text, QString& mainText, QString& detailText);

    QString MainText;
    QString DetailText;
    QList<QPushButton*> Buttons;
    bool hasIcon() const { return m_hasIcon; }
    QPushButton* buttonWithResult(int result) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void copyToClipboard();

    bool m_hasIcon = false;
};
