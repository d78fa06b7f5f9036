#pragma once
// "Преобразование паролей": the window of the re-encoding run. Ready (Выполнить enabled, "Отмена"
// closes) → running under the progress window, whose "Стоп" (or this window's) stops before the
// next row → finished ("Закрыть"); every showing returns to ready with an empty protocol.
#include "foundation/protocol/Protocol.h"
#include "foundation/protocol/WizardRun.h"

#include "ui_TfToolRecodePass.h"

#include <QDialog>

class TfToolRecodePass : public QDialog, public Ui::TfToolRecodePass {
    Q_OBJECT
public:
    explicit TfToolRecodePass(QWidget* parent = nullptr);
    ~TfToolRecodePass() override;

    bool Running() const { return m_running; }
    // The log file of the last run, empty when none was written.
    QString SavedLog() const { return m_savedLog; }

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void Ready();
    void Execute();
    void CloseClick();

    TProtocol m_protocol;
    TStopFlag m_stop;
    bool m_running = false;
    QString m_savedLog;
};

TfToolRecodePass* EnsureToolRecodePassForm();
// The menu command "ToolPassConvert".
void RegisterRecodePassTool();
