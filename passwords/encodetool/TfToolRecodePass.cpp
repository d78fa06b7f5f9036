/*
 * Drives the password re-encoding run from a modal window. Execute collects the check boxes and
 * the program's parameters into a TRecodePassRun, runs it synchronously under a progress window
 * and sets the buttons by the result. While m_running is set, the ways of closing the window turn
 * into stop requests on m_stop, which the run is given. The protocol lines belong to the window
 * and its view merely points at them.
 */
#include "passwords/encodetool/TfToolRecodePass.h"

#include "data/dm/DM.h"
#include "data/params/Params.h"
#include "data/passgen/StoredPassword.h"
#include "foundation/core/RTypes.h"
#include "foundation/forms/EnsureForm.h"
#include "foundation/forms/RForms.h"
#include "foundation/message/RMessage.h"
#include "foundation/wizard/WindowProgress.h"
#include "passwords/reencoder/RecodePassRun.h"
#include "shell/directory/Commands.h"

#include <QCloseEvent>

TfToolRecodePass::TfToolRecodePass(QWidget* parent) : QDialog(parent)
{
    setupUi(this);
    // Wider than designed where the captions need it in the fonts of this machine.
    resize(qMax(width(), sizeHint().width()), height());

    connect(btnExecute, &QPushButton::clicked, this, [this] { Execute(); });
    connect(btnClose, &QPushButton::clicked, this, [this] { CloseClick(); });
    mProtocol->SetLines(&m_protocol.Lines());
    m_protocol.Changed = [this] { mProtocol->LinesChanged(); };
}

// The view is a child widget, deleted by the QWidget base after this class's members are gone.
// Detaching both directions here keeps it from pointing at destroyed lines, and the protocol from
// calling the view.
TfToolRecodePass::~TfToolRecodePass()
{
    m_protocol.Changed = nullptr;
    mProtocol->SetLines(nullptr);
}

void TfToolRecodePass::showEvent(QShowEvent* e)
{
    Ready();
    m_protocol.Clear();
    lbMain->setText(QStringLiteral("  Преобразование паролей   ver. ") + QString::number(CurrentPassVersion));
    QDialog::showEvent(e);
}

void TfToolRecodePass::Ready()
{
    btnExecute->setEnabled(true);
    btnClose->setText(QStringLiteral("Отмена"));
}

void TfToolRecodePass::CloseClick()
{
    if (m_running)
        m_stop.Request();
    else
        QDialog::reject();
}

void TfToolRecodePass::reject()
{
    // Esc and the title-bar button do what "Стоп" does while the run goes on.
    if (m_running)
        m_stop.Request();
    else
        QDialog::reject();
}

void TfToolRecodePass::closeEvent(QCloseEvent* e)
{
    if (m_running) {
        m_stop.Request();
        e->ignore();
        return;
    }
    // QDialog's handler goes through reject(), which really closes because no run is going on.
    QDialog::closeEvent(e);
}

void TfToolRecodePass::Execute()
{
    // A run lets clicks through while it works, so a second start must be turned away here.
    if (m_running || !DM || !DM->IsConnected())
        return;
    TRecodePassRun run(*DM);
    // The order is positional: accounts, keys, import, users. It differs from the order a reader
    // might expect, so keep it in step with TRecodePassRun.
    run.Groups = {{chbxAccountPass->isChecked(), chbxKeyPass->isChecked(), chbxImportPass->isChecked(),
        chbxUserPass->isChecked()}};
    run.BackupDatabase = chbxBackupDatabase->isChecked();
    run.CompressBackup = Param.Common.CompressDataAfterArchive;
    run.Connection = Param.MSAccess;
    run.PathDatabase = Param.Common.PathDatabase;
    run.PathLog = Param.Common.PathLog;
    run.UserCode = Param.User.Code;

    btnExecute->setEnabled(false);
    btnClose->setText(QStringLiteral("Стоп"));
    // Set before the run starts, since CloseClick, reject and closeEvent choose between stopping
    // and closing by it.
    m_running = true;
    TRecodePassRun::TResult result;
    {
        // The block ends the progress window's life before the buttons change and before an error
        // message can appear.
        const TProgressWindowRun shown(m_stop, QStringLiteral("Преобразование паролей"), 100, QStringLiteral("зап./с"));
        TWindowProgress progress(QStringLiteral("зап./с"), [] {});
        result = run.Run(m_protocol, m_stop, progress);
    }
    mProtocol->ShowPending();
    m_running = false;
    m_savedLog = run.SavedLog();
    // Nothing was re-encoded, so the window returns to ready and the user can change the choices
    // and press again.
    if (result == TRecodePassRun::TResult::NoGroup || result == TRecodePassRun::TResult::BackupDeclined) {
        Ready();
        return;
    }
    // Execute stays disabled after a finished, stopped or failed run; the next showing enables it
    // through Ready.
    btnClose->setText(QStringLiteral("Закрыть"));
    if (result == TRecodePassRun::TResult::Failed)
        ShowMessageEx(
            QStringLiteral("Преобразование паролей прервано из-за ошибки базы данных"), run.Error(), mkError, mbsOK);
}

TfToolRecodePass* EnsureToolRecodePassForm() { return EnsureForm<TfToolRecodePass>(); }

void RegisterRecodePassTool()
{
    // The form is obtained when the command runs, not at registration.
    RegisterCommand(QStringLiteral("ToolPassConvert"), [] { ExecModal(EnsureToolRecodePassForm()); });
}
