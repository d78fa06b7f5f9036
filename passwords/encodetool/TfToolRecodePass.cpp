#include "passwords/encodetool/TfToolRecodePass.h"

#include "data/dm/DM.h"
#include "data/params/Params.h"
#include "data/passgen/StoredPassword.h"
#include "foundation/core/RTypes.h"
#include "foundation/forms/EnsureForm.h"
#include "foundation/forms/RForms.h"
#include "foundation/message/RMessage.h"
#include "passwords/reencoder/RecodePassRun.h"
#include "shell/directory/Commands.h"

#include <QApplication>
#include <QCloseEvent>

TfToolRecodePass::TfToolRecodePass(QWidget* parent) : QDialog(parent)
{
    setupUi(this);
    // Wider than designed where the captions need it in the fonts of this machine.
    resize(qMax(width(), sizeHint().width()), height());

    connect(btnExecute, &QPushButton::clicked, this, [this] { Execute(); });
    connect(btnClose, &QPushButton::clicked, this, [this] { CloseClick(); });
}

TfToolRecodePass::~TfToolRecodePass() = default;

void TfToolRecodePass::showEvent(QShowEvent* e)
{
    Ready();
    mProtocol->clear();
    m_shownLines = 0;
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
    QDialog::closeEvent(e);
}

void TfToolRecodePass::Execute()
{
    if (m_running || !DM || !DM->IsConnected())
        return;
    TRecodePassRun run(*DM);
    run.Groups = {{chbxAccountPass->isChecked(), chbxKeyPass->isChecked(), chbxImportPass->isChecked(),
        chbxUserPass->isChecked()}};
    run.BackupDatabase = chbxBackupDatabase->isChecked();
    run.CompressBackup = Param.Common.CompressDataAfterArchive;
    run.Connection = Param.MSAccess;
    run.PathDatabase = Param.Common.PathDatabase;
    run.PathLog = Param.Common.PathLog;
    run.UserCode = Param.User.Code;
    run.OnRow = [] { QApplication::processEvents(); };
    m_protocol.Changed = [this] {
        // The run only empties the protocol and adds to it.
        const QStringList& lines = m_protocol.Lines();
        if (lines.size() < m_shownLines) {
            mProtocol->clear();
            m_shownLines = 0;
        }
        for (; m_shownLines < lines.size(); ++m_shownLines)
            mProtocol->appendPlainText(lines.at(m_shownLines));
    };

    btnExecute->setEnabled(false);
    btnClose->setText(QStringLiteral("Стоп"));
    m_stop.Reset();
    m_running = true;
    const TRecodePassRun::TResult result = run.Run(m_protocol, m_stop);
    m_running = false;
    m_savedLog = run.SavedLog();
    if (result == TRecodePassRun::TResult::NoGroup || result == TRecodePassRun::TResult::BackupDeclined) {
        Ready();
        return;
    }
    btnClose->setText(QStringLiteral("Закрыть"));
    if (result == TRecodePassRun::TResult::Failed)
        ShowMessageEx(
            QStringLiteral("Преобразование паролей прервано из-за ошибки базы данных"), run.Error(), mkError, mbsOK);
}

TfToolRecodePass* EnsureToolRecodePassForm() { return EnsureForm<TfToolRecodePass>(); }

void RegisterRecodePassTool()
{
    RegisterCommand(QStringLiteral("ToolPassConvert"), [] { ExecModal(EnsureToolRecodePassForm()); });
}
