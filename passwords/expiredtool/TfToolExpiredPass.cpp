/*
 * Shows accounts by the validity period of their passwords and hands the current one to other
 * commands. The frame calls back into the window when it needs its main filter, and the callback
 * reads the radio buttons, the date edits and the day at that moment. Changing a control therefore
 * adjusts just the dates and the enabled states; the list follows when Apply or a later showing
 * refreshes the frame.
 */
#include "passwords/expiredtool/TfToolExpiredPass.h"

#include "foundation/files/RUtils.h"
#include "foundation/forms/EnsureForm.h"
#include "foundation/forms/RForms.h"
#include "foundation/message/RMessage.h"
#include "foundation/tablemodel/RDB.h"
#include "foundation/views/TableView.h"
#include "passwords/expired/ExpiredPass.h"
#include "platform/dates/DayCount.h"
#include "shell/directory/Commands.h"
#include "shell/directory/DirectoryFrame.h"

#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QTime>

namespace {

QDate dateOf(const TRDateEdit* edit) { return vt::dateFromDayCount(edit->Date()); }

} // namespace

TfToolExpiredPass::TfToolExpiredPass(QWidget* parent) : QDialog(parent)
{
    setupUi(this);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    // Room for the longest date in words, so that no date is cut.
    lbDate->setMinimumWidth(lbDate->fontMetrics().horizontalAdvance(QStringLiteral("30 сентября 2026 г.")) + 4);
    cbxExpiredOver->addItems(ExpiredPeriodItems());
    cbxExpiredOver->setCurrentIndex(1);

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
    // A popup menu has no place in the form's file.
    pmExecute = new QMenu(this);
    pmExecute->setObjectName(QStringLiteral("pmExecute"));
    // Both lambdas ask the frame at the time of the call, so a command receives the account that
    // is current then. An id of 0 or less counts as no account and leaves the item disabled.
    const auto current = [this] { return TIntValues{frAccount->CurrentID()}; };
    const auto hasCurrent = [this] { return frAccount->CurrentID() > 0; };
    BindPresetCommand(pmExecute->addAction(QStringLiteral("Генерация паролей")),
        QStringLiteral("PassGeneratorMasterAccount"), current, hasCurrent);
    BindPresetCommand(pmExecute->addAction(QStringLiteral("Формирование документов")),
        QStringLiteral("BuiltDocMasterAccount"), current, hasCurrent);
    // The items follow the current account: the tool button and the frame's context menu take
    // their state from them, and the menu itself opens only from an enabled button.
    const auto follow = [this] { UpdateCommandItems(pmExecute); };
    frAccount->OnRefresh = follow;
    frAccount->OnChangeSelect = [follow](QObject*, const TIntValues&) { follow(); };
    frAccount->SetExecutePopupMenu(pmExecute);
    // The list's index was set before its signal was connected, so the edits are filled by hand.
    // This comes before the frame is wired, because the main filter reads both dates.
    FillPeriodBounds();
    WireDirectoryFrame(
        frAccount, QStringLiteral("Account"), QStringLiteral("tAccount"), QStringLiteral("ToolExpiredPass"));

    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnFilter, &QPushButton::clicked, this, [this] { Apply(); });
    connect(cbxExpiredOver, &QComboBox::currentIndexChanged, this, [this] {
        FillPeriodBounds();
        UpdateEnabled();
    });
    // The button switched off emits toggled as well as the one switched on. Running twice does no
    // harm, as UpdateEnabled derives each state afresh from the controls.
    for (QRadioButton* b : {rbtnExpired, rbtnExpiredOver, rbtnExpiredNotLimit, rbtnPeriodAbsent})
        connect(b, &QRadioButton::toggled, this, [this] { UpdateEnabled(); });
    UpdateEnabled();
}

// Falls back to epcExpired, so the filter gets a valid choice even if no button is checked.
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

// With the custom item the edits keep their dates, so choosing it after a preset lets the user
// start from that preset's bounds.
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
    // The edits are checked for this choice alone, since the filter of the other three does not
    // use them; a bad date there must not block the list.
    if (rbtnExpiredOver->isChecked() && (!edtExpiredBeginDate->CheckDate() || !edtExpiredEndDate->CheckDate()))
        return;
    // An empty edit passes CheckDate, so it needs a test of its own before its value can serve as
    // a bound.
    if (rbtnExpiredOver->isChecked() && (edtExpiredBeginDate->IsEmpty() || edtExpiredEndDate->IsEmpty())) {
        ShowMessageBox(QStringLiteral("Укажите обе даты периода"), mkWarning, mbsOK);
        return;
    }
    frAccount->RefreshTable(0, 0);
}

void TfToolExpiredPass::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // A spontaneous show comes from the window system, for example on restoring a minimised
    // window; it must not refill the dates or reload the list.
    if (e->spontaneous())
        return;
    // The bounds first, so that the list is read with today's period.
    FillPeriodBounds();
    UpdateEnabled();
    // The first showing reads the list again only when its filter changed since it was made.
    if (frAccount->TableView() && m_shown)
        frAccount->RefreshTable(0, 0);
    else if (frAccount->TableView())
        frAccount->UpdateTable(0, 0);
    m_shown = true;
    // The empty condition counts the whole table, so the number does not depend on the filter:
    // with 9 accounts and 1 of them listed it shows 9.
    lbAccountCount->setText(QString::number(frAccount->TableEdit().CountWhere(QString())));
    lbDate->setText(DateToLongText(vt::toDayCount(Today())));
    lbTime->setText(QTime::currentTime().toString(QStringLiteral("hh:mm")));
}

TfToolExpiredPass* EnsureToolExpiredPassForm() { return EnsureForm<TfToolExpiredPass>(); }

void RegisterExpiredPassTool()
{
    // The form is made when the command runs, not at registration; later runs get the same form,
    // so its choice and custom dates carry over between openings.
    RegisterCommand(QStringLiteral("ToolExpiredPass"), [] { ExecModal(EnsureToolExpiredPassForm()); });
}
