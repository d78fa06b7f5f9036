/*
 * Builds the resource form on TRFormEditRec and joins its steps through callbacks. Before the
 * components are initialised, the pick lists and the access-level table are made ready; the check
 * walks up the chain of parents; before the write, the user and time are stamped; once a copy has
 * its new ID, the access levels follow. The database is reached through the form's TableEdit, so
 * the lists can be filled only when that has a connection.
 */
#include "shell/resources/TfResourceEditRec.h"

#include "ui_TfResourceEditRec.h"

#include "data/params/Params.h"
#include "data/tables/uTableData.h"
#include "platform/database/Database.h"
#include "platform/dates/DayCount.h"
#include "shell/directory/Commands.h"
#include "shell/directory/Pickers.h"
#include "foundation/recordform/DesignedPages.h"
#include "shell/resources/TfResourceTree.h"
#include "shell/resources/UserCodeTemplate.h"

#include <QSet>

TfResourceEditRec::TfResourceEditRec(QWidget* parent)
    : TRFormEditRec(parent), m_ui(std::make_unique<Ui::TfResourceEditRec>())
{
    setObjectName(QStringLiteral("fResourceEditRec"));
    SetComponentTag(this, 1);
    SubDataContain = true;
    // setupUi fills a helper widget, as the base form already has a layout of its own. The copy
    // panel is moved into that layout, and what remains on the helper is hidden with it.
    auto* holder = new QWidget(this);
    m_ui->setupUi(holder);
    AdoptDesignedPages(*this, m_ui->pcPages);
    layout()->addWidget(m_ui->pnlCopyAccessLevels);
    holder->hide();

    frAccessLevel = new TRFrameEditTable(m_ui->tbshAccessLevel);
    frAccessLevel->setObjectName(QStringLiteral("frAccessLevel"));
    frAccessLevel->DataSource = &AccessLevelDataSource;
    // RecordID is read at each call, not when the form is built, so the filter follows the record
    // that is open now.
    frAccessLevel->OnFillMainFilter = [this](TTableViewFilter& filter) {
        filter.AddCondition(QStringLiteral("ResourceID=") + QString::number(RecordID));
    };
    // Every action keeps the access level on the edited resource.
    frAccessLevel->OnBeforeTableEdit = [this](TTableEdit& table, TTableViewAction, bool&) {
        TTableEditField* resource = table.FieldByName(QStringLiteral("ResourceID"));
        resource->Editable = false;
        resource->SetDefaultValue(RecordID);
    };
    m_ui->tbshAccessLevel->layout()->addWidget(frAccessLevel);
    // The frame gets its view in OnBeforeInitComponent; before that there is nothing to refresh,
    // hence the test of TableView().
    connect(PageControl, &QTabWidget::currentChanged, this, [this](int index) {
        if (PageControl->widget(index) == m_ui->tbshAccessLevel && frAccessLevel->TableView())
            frAccessLevel->RefreshTable(0, 0);
    });

    SetupUserCodeTemplateEditor(m_ui->edtUserCodeTemplate, m_ui->pnlUserCodeTemplate, m_ui->sbtnUserCodeTemplateMenu);
    connect(m_ui->btnUserCodeTemplateClear, &QToolButton::clicked, this,
        [this] { ClearField(*this, m_ui->edtUserCodeTemplate); });
    connect(
        m_ui->btnUpResourceIDClear, &QToolButton::clicked, this, [this] { ClearField(*this, m_ui->edtUpResourceID); });
    connect(m_ui->btnUpResourceIDTree, &QToolButton::clicked, this,
        [this] { PickTreeIntoField(*this, m_ui->edtUpResourceID, EnsureResourceTreeForm()); });
    connect(m_ui->btnPeriodTypeIDClear, &QToolButton::clicked, this, [this] {
        SetComponentValue(m_ui->edtPeriodTypeID, 0, false);
        m_ui->edtPeriodTypeID->setFocus();
    });
    connect(m_ui->btnPassGeneratorIDClear, &QToolButton::clicked, this,
        [this] { ClearField(*this, m_ui->edtPassGeneratorID); });
    connect(m_ui->btnPassGeneratorIDTable, &QToolButton::clicked, this, [this] {
        PickIntoField(*this, m_ui->edtPassGeneratorID, QStringLiteral("PassGenerator"), 0, [this] { OpenLists(); });
    });

    OnBeforeInitComponent = [this] {
        OpenLists();
        QStringList items;
        TableEdit().FillListStrings(QStringLiteral("PeriodTypeID"), items);
        // Emptying and refilling the combo would otherwise emit change signals for values nobody
        // picked. The blocker lasts to the end of the lambda.
        const QSignalBlocker block(m_ui->edtPeriodTypeID);
        m_ui->edtPeriodTypeID->clear();
        m_ui->edtPeriodTypeID->addItems(items);
        // Offered, and ticked, only while copying: the levels are copied with the resource.
        m_ui->pnlCopyAccessLevels->setVisible(RecordAction == raCopy);
        m_ui->cbCopyAccessLevels->setChecked(RecordAction == raCopy);
        // Once the frame has a view, later openings skip this block. If TableViewList is still
        // null, the next opening tries again.
        if (!frAccessLevel->TableView() && TableViewList) {
            AccessLevelDataSource.Connection = TableEdit().Connection();
            frAccessLevel->SetTableEdit(*tAccessLevel);
            frAccessLevel->SetTableView(TableViewList->FindView(QStringLiteral("ResourceEditRecAccessLevel")));
            if (TRFormEditRec* levelForm = RecordForm(QStringLiteral("AccessLevel")))
                frAccessLevel->SetEditForms(levelForm, {tvacAdd, tvacEdit, tvacCopy, tvacDelete});
        }
    };
    OnCheck = [this] { return CheckParentLoop(); };
    OnBeforeExecute = [this](bool&) {
        TableEdit().FieldByName(QStringLiteral("_UserCode"))->SetValue(Param.User.Code);
        TableEdit().FieldByName(QStringLiteral("_UserDateTime"))->SetValue(vt::nowDayCount());
    };
    OnAdd = [this](int newID, int previousID) {
        // The tick counts only in copy mode, where previousID is the resource copied from.
        if (RecordAction == raCopy && m_ui->cbCopyAccessLevels->isChecked())
            CopyAccessLevels(previousID, newID);
    };
}

TfResourceEditRec::~TfResourceEditRec() = default;

void TfResourceEditRec::OpenLists()
{
    if (!TableEdit().Connection())
        return;
    vt::Database& db = *TableEdit().Connection();
    // Both the filling and the setting of the keys below stay silent, so loading the lists does
    // not look like a user's choice.
    const QSignalBlocker b1(m_ui->edtUpResourceID);
    const QSignalBlocker b2(m_ui->edtPassGeneratorID);
    m_ui->edtUpResourceID->FillFromSQL(
        db, QStringLiteral("SELECT ResourceID, Name FROM vResource ORDER BY Code, Name"));
    m_ui->edtPassGeneratorID->FillFromSQL(
        db, QStringLiteral("SELECT PassGeneratorID, Name FROM vPassGenerator ORDER BY Name"));
    // The keys come from the record's fields, not from the combos, so the selection after a refill
    // matches what TableEdit holds.
    m_ui->edtUpResourceID->SetKeyValue(TableEdit().FieldByName(QStringLiteral("UpResourceID"))->Value.toString());
    m_ui->edtPassGeneratorID->SetKeyValue(TableEdit().FieldByName(QStringLiteral("PassGeneratorID"))->Value.toString());
}

bool TfResourceEditRec::CheckParentLoop()
{
    const QString header = QStringLiteral("Ошибка ввода в поле \"Родительский ресурс\"");
    int parent = TableEdit().FieldByName(QStringLiteral("UpResourceID"))->Value.toInt();
    // An added or copied resource is not stored yet, so nothing can lie below it; self is then 0
    // and the check passes.
    const int self = RecordAction == raEdit ? RecordID : 0;
    if (parent <= 0 || self <= 0)
        return true;
    if (parent == self) {
        TableEdit().ReportError(QStringLiteral("UpResourceID"), header,
            QStringLiteral("Ресурс не может быть родительским для самого себя"), tesError);
        return false;
    }
    // Up from the new parent: meeting the edited resource means the parent lies below it.
    QSet<int> seen;
    // Say resource 5 gets parent 9, which lies under 7, which lies under 5. The walk reads 7, then
    // 5, and refuses. A top resource yields 0 and ends the walk. The seen set ends it when the
    // stored parents already form a ring that does not include the edited resource; without it the
    // loop would never finish.
    while (parent > 0 && !seen.contains(parent)) {
        seen.insert(parent);
        QVariant up;
        // A parent that cannot be read ends the walk as a top resource does, and the check passes.
        if (!TableEdit().GetTableValue(
                QStringLiteral("tResource"), QStringLiteral("UpResourceID"), QStringLiteral("ResourceID"), parent, up))
            break;
        parent = up.toInt();
        if (parent == self) {
            TableEdit().ReportError(QStringLiteral("UpResourceID"), header,
                QStringLiteral("Ресурс не может быть подчинен ресурсу, входящему в него самого"), tesError);
            return false;
        }
    }
    return true;
}

// Copies all levels in one statement. The values follow the question marks in order: the new
// resource, the user, the time, then the source resource in the WHERE. A column added to
// tAccessLevel is copied only if it is named in both column lists.
void TfResourceEditRec::CopyAccessLevels(int fromID, int toID)
{
    if (fromID <= 0)
        return;
    // Inside the copy's transaction: a failure takes the new resource back too.
    TableEdit().Connection()->exec(
        QStringLiteral("INSERT INTO tAccessLevel (ResourceID, Name, Priority, UserCodeTemplate, "
                       "MergeUserCodeTemplate, Description, _UserCode, _UserDateTime) "
                       "SELECT ?, Name, Priority, UserCodeTemplate, MergeUserCodeTemplate, Description, ?, ? "
                       "FROM tAccessLevel WHERE ResourceID=?"),
        {toID, Param.User.Code, vt::nowDayCount(), fromID});
}
