#pragma once

#include "groundwell/init/Groundwell.h"

#include <QStringList>
#include <QWidget>

#include <functional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;
class TProtocolView;

// The one window of Groundwell.
namespace groundwell {

class TfMain : public QWidget, private TGroundwellView {
    Q_OBJECT
public:
    explicit TfMain(QWidget* parent = nullptr);
    ~TfMain() override;

    TGroundwell& Groundwell() { return m_groundwell; }
    // Asks for a database file; the open dialog unless replaced (tests answer it themselves).
    void SetFileChooser(std::function<QString(QWidget*)> chooser);

protected:
    void closeEvent(QCloseEvent* event) override;

private slots:
    void sbtnBrowseClick();
    void sbtnConnectClick();
    void btnGroundwellClick();

private:
    void protocolCleared() override;
    void protocolLineAdded(const QString& line) override;
    void runningChanged(bool running) override;
    void connectionChanged(bool connected) override;
    void tableCountsChanged(const QStringList& lines) override;
    void fileNameFocusRequested() override;

    QWidget* makeTitleStrip();
    QGroupBox* makeDatabaseGroup();

    TGroundwell m_groundwell;
    std::function<QString(QWidget*)> m_chooser;
    bool m_running = false;
    QStringList m_protocolLines; // what the protocol view shows: the run's lines and where they were saved

    QGroupBox* gbxDatabase = nullptr;
    QLineEdit* edtDBFileName = nullptr;
    QToolButton* sbtnBrowse = nullptr;
    QLineEdit* edtDBPassword = nullptr;
    QToolButton* sbtnConnect = nullptr;
    QLabel* lbVersion = nullptr;
    QLabel* lbVersionDate = nullptr;
    QListWidget* lbxTables = nullptr;
    TProtocolView* mProtocol = nullptr;
    QPushButton* btnGroundwell = nullptr;
    QPushButton* btnClose = nullptr;
};

} // namespace groundwell

extern const QString GroundwellTitle; // "Groundwell 1.1 - Инициализация БД Vortelin"
