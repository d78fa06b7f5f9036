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
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfToolRecodePass::TfToolRecodePass(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fToolRecodePass"));
    setWindowTitle(QStringLiteral("Инструменты: \"Преобразование паролей\""));
    SetComponentTag(this, 1);
    resize(408, 516);
    setMinimumSize(400, 400);

    auto* root = new QVBoxLayout(this);
    auto* plLogo = new QFrame(this);
    plLogo->setObjectName(QStringLiteral("plLogo"));
    plLogo->setAutoFillBackground(true);
    QPalette white = plLogo->palette();
    white.setColor(QPalette::Window, Qt::white);
    plLogo->setPalette(white);
    auto* logoLayout = new QHBoxLayout(plLogo);
    lbMain = new QLabel(plLogo);
    lbMain->setObjectName(QStringLiteral("lbMain"));
    QFont heading(QStringLiteral("Tahoma"));
    heading.setBold(true);
    heading.setPointSize(12);
    lbMain->setFont(heading);
    lbMain->setStyleSheet(QStringLiteral("color: grey"));
    logoLayout->addWidget(lbMain);
    root->addWidget(plLogo);

    chbxBackupDatabase = new QCheckBox(QStringLiteral("Создавать резервную копию БД"), this);
    chbxBackupDatabase->setObjectName(QStringLiteral("chbxBackupDatabase"));
    chbxBackupDatabase->setChecked(true);
    root->addWidget(chbxBackupDatabase);

    auto* gbxPassGroup = new QGroupBox(QStringLiteral("Группы паролей"), this);
    gbxPassGroup->setObjectName(QStringLiteral("gbxPassGroup"));
    auto* groups = new QVBoxLayout(gbxPassGroup);
    const auto box = [&](QCheckBox*& b, const char* name, const char* caption) {
        b = new QCheckBox(QString::fromUtf8(caption), gbxPassGroup);
        b->setObjectName(QString::fromLatin1(name));
        b->setChecked(true);
        groups->addWidget(b);
    };
    box(chbxAccountPass, "chbxAccountPass", "Пароли учетных записей");
    box(chbxKeyPass, "chbxKeyPass", "Пароли администратора и PIN-коды электронных ключей");
    box(chbxUserPass, "chbxUserPass", "Пароли пользователей программы");
    box(chbxImportPass, "chbxImportPass", "Импортированные пароли");
    root->addWidget(gbxPassGroup);

    auto* lbProtocol = new QLabel(QStringLiteral("Протокол"), this);
    lbProtocol->setObjectName(QStringLiteral("lbProtocol"));
    root->addWidget(lbProtocol);
    mProtocol = new QPlainTextEdit(this);
    mProtocol->setObjectName(QStringLiteral("mProtocol"));
    mProtocol->setReadOnly(true);
    mProtocol->setFont(QFont(QStringLiteral("Tahoma")));
    mProtocol->setLineWrapMode(QPlainTextEdit::NoWrap);
    mProtocol->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mProtocol->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    root->addWidget(mProtocol, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    btnExecute = new QPushButton(QStringLiteral("Выполнить"), this);
    btnExecute->setObjectName(QStringLiteral("btnExecute"));
    btnExecute->setDefault(true);
    btnClose = new QPushButton(QStringLiteral("Отмена"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    buttons->addWidget(btnExecute);
    buttons->addWidget(btnClose);
    root->addLayout(buttons);

    connect(btnExecute, &QPushButton::clicked, this, [this] { Execute(); });
    connect(btnClose, &QPushButton::clicked, this, [this] { CloseClick(); });
}

TfToolRecodePass::~TfToolRecodePass() = default;

void TfToolRecodePass::showEvent(QShowEvent* e)
{
    Ready();
    mProtocol->clear();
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
        // Lines are only ever added after the protocol was emptied.
        const QStringList& lines = m_protocol.Lines();
        if (lines.isEmpty() || mProtocol->blockCount() > lines.size())
            mProtocol->clear();
        const int shown = mProtocol->toPlainText().isEmpty() ? 0 : mProtocol->blockCount();
        for (int i = shown; i < lines.size(); ++i)
            mProtocol->appendPlainText(lines.at(i));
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
