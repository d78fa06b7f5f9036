#include "passwords/expiredtool/TfToolExpiredPass.h"

#include "foundation/files/RUtils.h"
#include "foundation/forms/EnsureForm.h"
#include "foundation/forms/RDateEdit.h"
#include "foundation/forms/RForms.h"
#include "foundation/frame/RFrameEditTable.h"
#include "foundation/message/RMessage.h"
#include "foundation/tablemodel/RDB.h"
#include "foundation/views/TableView.h"
#include "passwords/expired/ExpiredPass.h"
#include "platform/dates/DayCount.h"
#include "shell/directory/Commands.h"
#include "shell/directory/DirectoryFrame.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTime>
#include <QVBoxLayout>

namespace {

QLabel* label(QWidget* parent, const char* name, const QString& text, bool bold = false)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    if (bold) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    return l;
}

template <class T> T* named(T* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QDate dateOf(const TRDateEdit* edit) { return vt::dateFromDayCount(edit->Date()); }

} // namespace

TfToolExpiredPass::TfToolExpiredPass(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fToolExpiredPass"));
    setWindowTitle(QStringLiteral("Инструменты: \"Просроченные пароли\""));
    SetComponentTag(this, 2);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    auto* root = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    root->addLayout(top);

    gbxInfo = named(new QGroupBox(QStringLiteral("Информация"), this), "gbxInfo");
    auto* info = new QGridLayout(gbxInfo);
    info->addWidget(label(gbxInfo, "lbAccountCountInfo", QStringLiteral("Всего учетных записей:")), 0, 0);
    info->addWidget(lbAccountCount = label(gbxInfo, "lbAccountCount", QStringLiteral("0"), true), 0, 1);
    info->addWidget(label(gbxInfo, "lbDateInfo", QStringLiteral("Дата:")), 1, 0);
    info->addWidget(lbDate = label(gbxInfo, "lbDate", QStringLiteral("<нет>"), true), 1, 1);
    info->addWidget(label(gbxInfo, "lbTimeInfo", QStringLiteral("Время:")), 2, 0);
    info->addWidget(lbTime = label(gbxInfo, "lbTime", QStringLiteral("<нет>"), true), 2, 1);
    info->setRowStretch(3, 1);
    top->addWidget(gbxInfo);

    gbxDateFilter =
        named(new QGroupBox(QStringLiteral("Отобразить учетные записи, для которых"), this), "gbxDateFilter");
    auto* choice = new QGridLayout(gbxDateFilter);
    rbtnExpired = named(new QRadioButton(QStringLiteral("Срок действия пароля истек"), gbxDateFilter), "rbtnExpired");
    rbtnExpired->setChecked(true);
    rbtnExpiredOver =
        named(new QRadioButton(QStringLiteral("Срок действия пароля истекает"), gbxDateFilter), "rbtnExpiredOver");
    cbxExpiredOver = named(new QComboBox(gbxDateFilter), "cbxExpiredOver");
    cbxExpiredOver->addItems(ExpiredPeriodItems());
    cbxExpiredOver->setCurrentIndex(1);
    edtExpiredBeginDate = named(new TRDateEdit(gbxDateFilter), "edtExpiredBeginDate");
    edtExpiredEndDate = named(new TRDateEdit(gbxDateFilter), "edtExpiredEndDate");
    rbtnExpiredNotLimit = named(
        new QRadioButton(QStringLiteral("Срок действия пароля не ограничен"), gbxDateFilter), "rbtnExpiredNotLimit");
    rbtnPeriodAbsent =
        named(new QRadioButton(QStringLiteral("Нет срока действия (пароль не сгенерирован)"), gbxDateFilter),
            "rbtnPeriodAbsent");
    btnFilter = named(new QPushButton(QStringLiteral("Применить"), gbxDateFilter), "btnFilter");
    choice->addWidget(rbtnExpired, 0, 0, 1, 2);
    choice->addWidget(rbtnExpiredOver, 1, 0);
    choice->addWidget(cbxExpiredOver, 1, 1);
    auto* period = new QHBoxLayout;
    period->addWidget(label(gbxDateFilter, "lbExpiredOverDate", QStringLiteral("Дата")));
    period->addWidget(label(gbxDateFilter, "lbExpiredBeginDate", QStringLiteral("с")));
    period->addWidget(edtExpiredBeginDate);
    period->addWidget(label(gbxDateFilter, "lbExpiredEndDate", QStringLiteral("по")));
    period->addWidget(edtExpiredEndDate);
    period->addStretch(1);
    choice->addLayout(period, 2, 0, 1, 2);
    choice->addWidget(rbtnExpiredNotLimit, 3, 0, 1, 2);
    choice->addWidget(rbtnPeriodAbsent, 4, 0, 1, 2);
    choice->addWidget(btnFilter, 5, 1, Qt::AlignRight);
    top->addWidget(gbxDateFilter, 1);

    frAccount = named(new TRFrameEditTable(this), "frAccount");
    root->addWidget(frAccount, 1);
    frAccount->SetButtonActions({tvacRefresh, tvacAdd, tvacEdit, tvacCopy, tvacDelete, tvacUnload, tvacExecuteAction,
        tvacField, tvacSort, tvacFilter, tvacColorScheme});
    frAccount->grdData->MultiSelect = true;
    frAccount->OnFillMainFilter = [this](TTableViewFilter& filter) {
        FillExpiredPassFilter(filter, Choice(), Today(), dateOf(edtExpiredBeginDate), dateOf(edtExpiredEndDate));
    };
    // An existing account keeps its resource; only a new one chooses it.
    frAccount->OnBeforeTableEdit = [](TTableEdit& table, TTableViewAction action, bool&) {
        if (TTableEditField* resource = table.FindField(QStringLiteral("ResourceID")))
            resource->Editable = action == tvacAdd;
    };
    pmExecute = named(new QMenu(this), "pmExecute");
    const auto current = [this] { return TIntValues{frAccount->CurrentID()}; };
    const auto hasCurrent = [this] { return frAccount->CurrentID() > 0; };
    BindPresetCommand(pmExecute->addAction(QStringLiteral("Генерация паролей")),
        QStringLiteral("PassGeneratorMasterAccount"), current, hasCurrent);
    BindPresetCommand(pmExecute->addAction(QStringLiteral("Формирование документов")),
        QStringLiteral("BuiltDocMasterAccount"), current, hasCurrent);
    connect(pmExecute, &QMenu::aboutToShow, this, [this] { UpdateCommandItems(pmExecute); });
    frAccount->SetExecutePopupMenu(pmExecute);
    WireDirectoryFrame(
        frAccount, QStringLiteral("Account"), QStringLiteral("tAccount"), QStringLiteral("ToolExpiredPass"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnClose = named(new QPushButton(QStringLiteral("Закрыть"), this), "btnClose");
    btnClose->setAutoDefault(false);
    buttons->addWidget(btnClose);
    root->addLayout(buttons);

    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnFilter, &QPushButton::clicked, this, [this] { Apply(); });
    connect(cbxExpiredOver, &QComboBox::currentIndexChanged, this, [this] {
        FillPeriodBounds();
        UpdateEnabled();
    });
    for (QRadioButton* b : {rbtnExpired, rbtnExpiredOver, rbtnExpiredNotLimit, rbtnPeriodAbsent})
        connect(b, &QRadioButton::toggled, this, [this] { UpdateEnabled(); });
    UpdateEnabled();
}

int TfToolExpiredPass::Choice() const
{
    if (rbtnExpiredOver->isChecked())
        return epcExpiredOver;
    if (rbtnExpiredNotLimit->isChecked())
        return epcNotLimit;
    if (rbtnPeriodAbsent->isChecked())
        return epcPeriodAbsent;
    return epcExpired;
}

void TfToolExpiredPass::FillPeriodBounds()
{
    QDate from, to;
    if (!ExpiredPeriodBounds(cbxExpiredOver->currentIndex(), Today(), from, to))
        return;
    edtExpiredBeginDate->SetDate(vt::toDayCount(from));
    edtExpiredEndDate->SetDate(vt::toDayCount(to));
}

void TfToolExpiredPass::UpdateEnabled()
{
    cbxExpiredOver->setEnabled(rbtnExpiredOver->isChecked());
    const bool custom = cbxExpiredOver->currentIndex() == ExpiredPeriodCustom;
    edtExpiredBeginDate->setEnabled(custom);
    edtExpiredEndDate->setEnabled(custom);
}

void TfToolExpiredPass::Apply()
{
    if (rbtnExpiredOver->isChecked() && (edtExpiredBeginDate->IsEmpty() || edtExpiredEndDate->IsEmpty())) {
        ShowMessageBox(QStringLiteral("Укажите обе даты периода"), mkWarning, mbsOK);
        return;
    }
    frAccount->RefreshTable(0, 0);
}

void TfToolExpiredPass::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (e->spontaneous())
        return;
    // The bounds first, so that the list is read with today's period.
    FillPeriodBounds();
    UpdateEnabled();
    if (frAccount->TableView())
        frAccount->RefreshTable(0, 0);
    lbAccountCount->setText(QString::number(frAccount->TableEdit().CountWhere(QString())));
    lbDate->setText(DateToLongText(vt::toDayCount(Today())));
    lbTime->setText(QTime::currentTime().toString(QStringLiteral("hh:mm")));
}

TfToolExpiredPass* EnsureToolExpiredPassForm() { return EnsureForm<TfToolExpiredPass>(); }

void RegisterExpiredPassTool()
{
    RegisterCommand(QStringLiteral("ToolExpiredPass"), [] { ExecModal(EnsureToolExpiredPassForm()); });
}
