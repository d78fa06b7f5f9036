#pragma once
// The start-up window: the program's picture, version and date, and the name of the start-up
// step under way. It lives from the program body's start until the main window's first
// activation ends.
#include <QWidget>

class QLabel;

class TfFirst : public QWidget {
public:
    explicit TfFirst(QWidget* parent = nullptr);

    // Shows the step and lets pending window messages run so that the window repaints.
    void SetInfo(const QString& text);
    QString Info() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* lbInfo;
    QLabel* lbProgramVersion;
    QLabel* lbProgramDate;
};

// The start-up window while it lives (nullptr before and after).
extern TfFirst* fFirst;
// SetInfo on the start-up window if it still lives.
void StartupInfo(const QString& text);
