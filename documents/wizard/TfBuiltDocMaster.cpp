/*
 * Runs a four-page wizard that turns ticked document templates and ticked data records into built
 * documents, then lists and opens the results. The templates ticked on the first page fix one main
 * data type, and this picks the table view, the key columns and the usable filters of the second
 * page. The third page passes the checked record IDs, the templates and a date to a run object,
 * whose first and last document IDs then bound the list on the fourth page. Both tables share one
 * data source, which gets its connection when the form is shown. Shell commands open the form, in
 * most cases after presetting its filters for one record.
 */
#include "documents/wizard/TfBuiltDocMaster.h"

#include "data/constants/CodeTables.h"
#include "data/dm/DM.h"
#include "data/params/Params.h"
#include "data/tables/uTableData.h"
#include "documents/builtdoc/TBuiltDocRun.h"
#include "documents/templates/TDocList.h"
#include "foundation/files/RUtils.h"
#include "foundation/forms/EnsureForm.h"
#include "foundation/forms/RForms.h"
#include "foundation/frame/RFrameEditTable.h"
#include "foundation/message/RMessage.h"
#include "foundation/views/TableView.h"
#include "passwords/filtercolumn/TFilterColumn.h"
#include "platform/database/Database.h"
#include "platform/dates/DayCount.h"
#include "shell/directory/Commands.h"

#include <QButtonGroup>
#include <QFileInfo>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>

namespace {

// Filters a main data type allows (the others are cleared and disabled).
QList<int> AvailableFilters(int mainType)
{
    // The case values must agree with the Type column of kRecordTypes. A type with no case gets an
    // empty list, which would switch off every filter kind except fkAll.
    switch (mainType) {
    case 20:
        return {fkDivision, fkDate, fkDivisionList};
    case 30:
        return {fkDivision, fkDep};
    case 40:
    case 80:
        return {fkEmployer, fkDivision, fkDep, fkResource, fkAccessLevel, fkDate, fkDivisionList, fkResourceList};
    case 50:
        return {fkEmployer, fkDivision, fkDate, fkDivisionList};
    case 60:
        return {fkResource, fkDate, fkResourceList};
    case 70:
        return {fkResource, fkAccessLevel, fkDate};
    default:
        return {};
    }
}

// Ties a main data type to the view that lists its records and to the column names the filter
// column puts in its conditions. TabNum and FIO are empty strings for types that name no such
// columns.
struct TRecordType {
    int Type;
    const char* View;
    const char* TabNum;
    const char* FIO;
    const char* Key;
};
// ChooseRecordType looks a type up here and refuses to leave the first page when it finds no row,
// so a new main type needs a row here as well as a case in AvailableFilters.
const TRecordType kRecordTypes[] = {{20, "BuiltDocMasterDivision", "", "", "DivisionID"},
    {30, "BuiltDocMasterDep", "", "", "DepID"}, {40, "BuiltDocMasterEmployer", "TabNum", "FIO", "EmployerID"},
    {50, "BuiltDocMasterKey", "EmployerTabNum", "EmployerFIO", "KeyID"},
    {60, "BuiltDocMasterResource", "", "", "ResourceID"}, {70, "BuiltDocMasterAccessLevel", "", "", "AccessLevelID"},
    {80, "BuiltDocMasterAccount", "EmployerTabNum", "EmployerFIO", "AccountID"}};

// Account columns of the type 40 view. FillDataFilter shows them while the rows come from the
// account source and no resource list is in force, and hides them otherwise.
const QStringList kEmployerAccountColumns = {QStringLiteral("ResourceCode"), QStringLiteral("ResourceName"),
    QStringLiteral("AccessLevelName"), QStringLiteral("UserCode")};

} // namespace

TfBuiltDocMaster::TfBuiltDocMaster(QWidget* parent)
    : TfWizard(QStringLiteral("Мастер формирования документов"), parent), m_source(std::make_unique<TFrameDataSource>())
{
    setObjectName(QStringLiteral("fBuiltDocMaster"));
    // A replaceable hook for opening one file. OpenDocumentFiles calls it and does not look at the
    // result.
    OpenFile = [](const QString& path) {
        OpenFileWithDesktop(path);
        return true;
    };
    SetUpPages();
}

TfBuiltDocMaster::~TfBuiltDocMaster() = default;

void TfBuiltDocMaster::SetUpPages()
{
    // The generated pages are first built on this holder widget, which stays hidden; its tabs are
    // then handed to the wizard one by one.
    auto* pages = new QWidget(this);
    setupUi(pages);
    pages->hide();
    // The order of these calls sets the page indexes used elsewhere: 0 for templates, 1 for data,
    // 2 for building and 3 for the results.
    AddPage(tsDocList, QStringLiteral("  Шаг 1: выбор документов"));
    AddPage(tsData, QStringLiteral("  Шаг 2: выбор исходных данных"));
    AddPage(tsBuild, QStringLiteral("  Шаг 3: формирование документов"));
    AddPage(tsDoc, QStringLiteral("  Шаг 4: просмотр сформированных документов"));
    SetProtocolMemo(Ui::TfBuiltDocMasterPages::mProtocol);
    AddRunControl(btnBuild);
    AddRunControl(edtDocDate);

    // ---- step 1
    MainDocList = std::make_unique<TDocList>(sbMainDoc);
    // The two lists split the templates by IsMain, and both keep to those marked IncludeInList.
    // The second list spells out its IsMain=0 condition by hand in front of the shared filter
    // text.
    MainDocList->Filter = DocListFilter({QStringLiteral("IsMain"), QStringLiteral("IncludeInList")});
    AddDocList = std::make_unique<TDocList>(sbAddDoc);
    AddDocList->Filter = QStringLiteral("(IsMain=0) AND ") + DocListFilter({QStringLiteral("IncludeInList")});
    // Both handlers capture a raw list pointer, which stays valid because the form owns the lists.
    // Enabled states are brought up to date before the summary text is rebuilt.
    for (TDocList* list : {MainDocList.get(), AddDocList.get()})
        list->OnCheck = [this, list] {
            list->UpdateEnabled();
            UpdateCheckedDocInfo();
        };
    // A refresh also drops the ticks, so the user picks again from the freshly loaded templates.
    const auto reload = [this](TDocList* list) {
        list->Load();
        list->UncheckAll();
    };
    // The three captions side by side are wider than the wizard: refresh and the directory are
    // glyph buttons whose hint carries the caption.
    sbtnRefreshMainDoc->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    sbtnRefreshAddDoc->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    sbtnDocTemplate->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    connect(sbtnRefreshMainDoc, &QToolButton::clicked, this, [this, reload] { reload(MainDocList.get()); });
    connect(sbtnRefreshAddDoc, &QToolButton::clicked, this, [this, reload] { reload(AddDocList.get()); });
    connect(btnUncheckMainDoc, &QPushButton::clicked, this, [this] { MainDocList->UncheckAll(); });
    connect(btnUncheckAddDoc, &QPushButton::clicked, this, [this] { AddDocList->UncheckAll(); });
    connect(sbtnDocTemplate, &QToolButton::clicked, this, [this, reload] {
        RunCommand(QStringLiteral("DocTemplateEdit"));
        reload(MainDocList.get());
    });
    // The summary describes the list on the current tab, so it has to be rebuilt when the tab
    // changes even though no tick has changed.
    connect(pcDocList, &QTabWidget::currentChanged, this, [this] { UpdateCheckedDocInfo(); });

    // ---- step 2: the filter column is made from the wizard's filter set, so not in the page file.
    frFilter = new TFilterColumn(FilterColumnForDocuments(), tsData);
    frFilter->setObjectName(QStringLiteral("frFilter"));
    frFilter->setFixedWidth(qMax(260, frFilter->minimumWidth())); // never narrower than its captions
    layoutData->insertWidget(0, frFilter);
    QWidget::setTabOrder(frFilter, frData);
    frData->DataSource = m_source.get();
    frData->SetCheckedTable(true);
    frData->SetQFilterVisible(false);
    frData->SetButtonActions(
        {tvacRefresh, tvacCheckedAll, tvacCheckedClear, tvacField, tvacSort, tvacFilter, tvacColorScheme});
    // The predicate tells the filter column whether the data page is the current one.
    frFilter->Bind(frData, [this] { return CurrentPage() == 1; });
    // The table asks for its main filter through this callback, so FillDataFilter can adjust the
    // view's source and columns before the conditions are added.
    frData->OnFillMainFilter = [this](TTableViewFilter& filter) { FillDataFilter(filter); };

    // ---- step 3
    connect(btnBuild, &QPushButton::clicked, this, &TfBuiltDocMaster::BuildAllDocuments);

    // ---- step 4
    frDoc->DataSource = m_source.get();
    frDoc->SetButtonActions({tvacRefresh, tvacUnload, tvacField, tvacSort, tvacFilter});
    connect(bgDocs, &QButtonGroup::buttonClicked, this, [this] { RefreshDocs(); });
    // Turns the chosen period button into a condition. The period starts as bdpLast, so the button
    // for the last run needs no test of its own. The document IDs are read at call time and
    // therefore reflect the latest build.
    frDoc->OnFillMainFilter = [this](TTableViewFilter& filter) {
        TBuiltDocPeriod period = bdpLast;
        if (rbtnAll->isChecked())
            period = bdpAll;
        else if (rbtnToday->isChecked())
            period = bdpToday;
        else if (rbtnYesterday->isChecked())
            period = bdpYesterday;
        else if (rbtnThreeDays->isChecked())
            period = bdpThreeDays;
        else if (rbtnWeek->isChecked())
            period = bdpWeek;
        const QString condition = BuiltDocCondition(period, FirstDocID, LastDocID, vt::todayDayCount());
        if (!condition.isEmpty())
            filter.AddCondition(condition);
    };
    frDoc->OnTableDblClick = [this](bool& handled) {
        handled = true;
        if (frDoc->CurrentID() > 0)
            OpenDocumentFiles({frDoc->CurrentID()});
    };
    connect(btnOpen, &QPushButton::clicked, this, [this] { OpenDocumentFiles(frDoc->grdData->GetSelectedIDs()); });
    connect(btnOpenAll, &QPushButton::clicked, this, [this] { OpenDocumentFiles(frDoc->grdData->GetAllIDs()); });
}

// Only tab index 1 selects the additional list; any other index falls back to the main one.
// Checking, building and the summary all go through here, so ticks on the other tab are ignored.
TDocList* TfBuiltDocMaster::ActiveList() const
{
    return pcDocList->currentIndex() == 1 ? AddDocList.get() : MainDocList.get();
}

void TfBuiltDocMaster::UpdateCheckedDocInfo()
{
    TDocList* list = ActiveList();
    lbCheckedDocInfo->setText(QStringLiteral("Выбрано документов для формирования: ")
        + QString::number(list->CheckedCount()) + QLatin1Char('\n') + list->CheckedInfo());
}

void TfBuiltDocMaster::showEvent(QShowEvent* event)
{
    // The connection is taken again at each showing, since the form can be shown more than once
    // and DM may be absent.
    m_source->Connection = DM ? DM->Connection() : nullptr;
    // One-time loading waits for a connection. If there is none, the flag stays false and the next
    // showing tries again.
    if (!m_activated && m_source->Connection) {
        m_activated = true;
        if (TableViewList)
            frDoc->SetTableView(TableViewList->FindView(QStringLiteral("BuiltDocMasterDoc")));
        if (tDoc)
            frDoc->SetTableEdit(*tDoc);
        pcDocList->setCurrentIndex(0);
        MainDocList->Load();
        AddDocList->Load();
        UpdateCheckedDocInfo();
    }
    // Each showing starts again at the first page with today's date, whatever was left from the
    // previous use.
    ShowPage(0);
    edtDocDate->SetDate(vt::todayDayCount());
    TfWizard::showEvent(event);
}

// Prepares the data page for the ticked templates and returns false to keep the wizard on the
// first page. It fails when nothing is ticked, when the main type has no row in kRecordTypes, or
// when the view cannot be found.
bool TfBuiltDocMaster::ChooseRecordType()
{
    TDocList* list = ActiveList();
    if (list->CheckedCount() == 0) {
        ShowMessageEx(
            QStringLiteral("Необходимо выбрать хотя бы один документ для формирования"), QString(), mkError, mbsOK);
        return false;
    }
    MainType = list->CheckedMainType;
    const TRecordType* type = nullptr;
    for (const TRecordType& t : kRecordTypes)
        if (t.Type == MainType)
            type = &t;
    if (!type) {
        ShowMessageEx(QStringLiteral("Неверный тип исходных данных"), QString(), mkError, mbsOK);
        return false;
    }
    const QList<int> available = AvailableFilters(MainType);
    // Refreshing is held off while filters, column names and view are changed together, because a
    // half-changed set would mix the old view with new columns. The early returns above come
    // before this line, so they cannot leave it switched off.
    frFilter->SetRefreshEnabled(false);
    // fkAll is skipped and keeps its state; other kinds are switched on or off by main type. For
    // type 30, for example, fkDivision and fkDep become available and the rest do not.
    for (int kind : TFilterColumn::Kinds())
        if (kind != fkAll)
            frFilter->SetFilterAvailable(kind, available.contains(kind));
    // This is a reference, so the assignments below change the filter column's own field names in
    // place.
    TAccountFilterFields& fields = frFilter->Fields();
    fields.TabNum = QString::fromLatin1(type->TabNum);
    fields.FIO = QString::fromLatin1(type->FIO);
    fields.Key = QString::fromLatin1(type->Key);
    fields.Date = QStringLiteral("_UserDateTime");
    TTableView* view = TableViewList ? TableViewList->FindView(QString::fromLatin1(type->View)) : nullptr;
    frData->SetTableView(view);
    frFilter->SetRefreshEnabled(true);
    return view != nullptr;
}

// Completes the data table's filter. For type 40 it first chooses where the rows come from, and
// for all types it then lets the filter column add its conditions.
void TfBuiltDocMaster::FillDataFilter(TTableViewFilter& mainFilter)
{
    TTableView* view = frData->TableView();
    if (!view)
        return;
    if (MainType == 40) {
        // Employees are found through their accounts while a resource filter is in force.
        const TAccountFilter f = frFilter->Filter();
        // A single resource or access level counts only when its filter is on and its ID is above
        // zero. With fkResource on and ResourceID 0 the source stays vEmployer; with ResourceID 5
        // it becomes vEmployerAccount and the account columns appear.
        const bool byList = f.On.contains(fkResourceList);
        const bool byAccount = byList || (f.On.contains(fkResource) && f.ResourceID > 0)
            || (f.On.contains(fkAccessLevel) && f.AccessLevelID > 0);
        view->Source = byAccount ? QStringLiteral("vEmployerAccount") : QStringLiteral("vEmployer");
        // With a resource list one employee can match through several accounts. Distinct merges
        // such rows, and the account columns are hidden below because their differing values would
        // keep the rows apart.
        view->Distinct = byList;
        for (const QString& name : kEmployerAccountColumns)
            if (TTableViewField* column = view->FindField(name))
                column->SetVisible(byAccount && !byList);
    }
    frFilter->FillMainFilter(mainFilter);
}

bool TfBuiltDocMaster::CanLeavePage(int from, int to)
{
    // Only the step from templates to data is checked, as that step sets up the table. Other moves
    // are allowed.
    if (from == 0 && to == 1)
        return ChooseRecordType();
    return true;
}

void TfBuiltDocMaster::PageChanged(int index)
{
    TfWizard::PageChanged(index);
    if (index == 3)
        RefreshDocs();
}

// Does nothing until the results table has a view and the source is connected, so it can be called
// before the first full activation.
void TfBuiltDocMaster::RefreshDocs()
{
    if (frDoc->TableView() && m_source->Connected())
        frDoc->RefreshTable(0, 0);
}

// Checks the input, runs the build and moves to the results. Missing records send the user back to
// the data page, while a bad date keeps the current page and moves the focus to the date field.
void TfBuiltDocMaster::BuildAllDocuments()
{
    const TIntValues ids = frData->grdData->GetCheckedIDs();
    if (ids.isEmpty()) {
        ShowMessageEx(QStringLiteral("Ошибка исходных данных"),
            QStringLiteral("Нет исходных данных. Необходимо выбрать хотя бы одну запись таблицы."), mkError, mbsOK);
        ShowPage(1);
        frData->setFocus();
        return;
    }
    if (!IsValidDate(edtDocDate->Date())) {
        ShowMessageEx(QStringLiteral("Некорректный ввод даты"), QString(), mkError, mbsOK);
        edtDocDate->setFocus();
        return;
    }
    TBuiltDocRun run;
    run.IDs = ids;
    run.Templates = ActiveList()->GetChecked();
    run.DocDate = edtDocDate->Date();
    // The range is cleared before the run so that IDs from an earlier build are not taken for this
    // one's while it is in progress.
    FirstDocID = 0;
    LastDocID = 0;
    Execute(
        run, {QStringLiteral("Формирование документов"), 100, {}, Param.Common.PathLog, TBuiltDocRun::LogNameTemplate});
    // The run object is local, so its range is copied into the form, where the results filter
    // reads it later.
    FirstDocID = run.FirstDocID;
    LastDocID = run.LastDocID;
    // Must come before the page change: entering page 3 refreshes the table, and the filter
    // callback reads the buttons at that moment. Setting the button from code does not emit
    // buttonClicked, so it causes no refresh itself.
    rbtnLast->setChecked(true);
    ShowPage(3);
    MainDocList->Load();
    AddDocList->Load();
    UpdateCheckedDocInfo();
}

// Opens the files of the given documents one after another. An empty ID list and a missing
// connection end in the same message.
void TfBuiltDocMaster::OpenDocumentFiles(const TIntValues& docIDs)
{
    if (docIDs.isEmpty() || !m_source->Connection) {
        ShowMessageEx(QStringLiteral("Нет выбранных/сформированных документов"), QString(), mkInformation, mbsOK);
        return;
    }
    const QStringList files = BuiltDocFiles(*m_source->Connection, docIDs);
    // The limit counts files, not documents, and is checked before anything is opened. With a
    // limit of 10, four documents of three files each give 12 and none is opened; exactly 10 files
    // would pass.
    if (files.size() > Param.Common.MaxDocViewCount) {
        ShowMessageEx(QStringLiteral("Для выбранных документов необходимо открыть количество файлов, превышающее "
                                     "максимально допустимое количество одновременно открываемых файлов"),
            QStringLiteral("Количество файлов для открытия: %1\nМаксимально допустимое количество: %2")
                .arg(files.size())
                .arg(Param.Common.MaxDocViewCount),
            mkWarning, mbsOK);
        return;
    }
    for (const QString& name : files) {
        // The stored name is joined to the document folder first, so template parts in either are
        // expanded with the current time before the path is resolved.
        const QString path = ResolveProgramPath(
            ExpandFileNameTemplate(IncludeBackslash(Param.Common.PathDoc) + name, vt::nowDayCount()));
        if (QFileInfo(path).isFile()) {
            OpenFile(path);
            continue;
        }
        // A missing file does not end the loop: OK goes on to the next one, and Cancel drops the
        // rest. The Cancel button is added to the set as a bit.
        if (ShowMessageEx(QStringLiteral("Файл не найден"), path, mkWarning, mbsOK | (1u << mbCancel)) == mrCancel)
            return;
    }
}

// ---------------------------------------------------------------- presets

// Each preset unchecks both template lists; the filter column switches and fills its filters.
void TfBuiltDocMaster::UncheckLists()
{
    MainDocList->UncheckAll();
    AddDocList->UncheckAll();
}

// Unlike the other presets, this one leaves the template ticks and PresetDone alone.
void TfBuiltDocMaster::PresetAll() { frFilter->PresetAll(); }

// PresetDone is false while the preset is being applied and true once it has finished. A depID of
// 0 is passed when the command names a division alone.
void TfBuiltDocMaster::PresetDivision(int divisionID, int depID)
{
    PresetDone = false;
    UncheckLists();
    frFilter->PresetDivision(divisionID, depID);
    PresetDone = true;
}

// Takes the resource together with an access level, or with 0 when the command names a resource
// alone.
void TfBuiltDocMaster::PresetResource(int resourceID, int accessLevelID)
{
    PresetDone = false;
    UncheckLists();
    frFilter->PresetResource(resourceID, accessLevelID);
    PresetDone = true;
}

void TfBuiltDocMaster::PresetEmployer(int employerID)
{
    PresetDone = false;
    UncheckLists();
    frFilter->PresetEmployer(employerID);
    PresetDone = true;
}

void TfBuiltDocMaster::PresetAccount(int accountID)
{
    PresetDone = false;
    UncheckLists();
    frFilter->PresetAccount(accountID);
    PresetDone = true;
}

// ---------------------------------------------------------------- registration

TfBuiltDocMaster* EnsureBuiltDocMasterForm()
{
    return EnsureForm<TfBuiltDocMaster>(QStringLiteral("fBuiltDocMaster"), [] {
        // A new form gets its filters initialised and then set to the general preset, so a
        // command's own preset starts from a known state.
        auto* form = new TfBuiltDocMaster;
        form->frFilter->InitFilters();
        form->PresetAll();
        return form;
    });
}

void RegisterBuiltDocMaster()
{
    // Wraps a preset into a command handler. The preset is captured by value because the handler
    // outlives this function, and it is applied before ExecModal, which does not return until the
    // form is closed. An empty preset opens the form with its filters as they are.
    const auto show = [](const std::function<void(TfBuiltDocMaster&)>& preset) {
        return [preset] {
            TfBuiltDocMaster* form = EnsureBuiltDocMasterForm();
            if (preset)
                preset(*form);
            ExecModal(form);
        };
    };
    // The IDs are read when a command runs, not when it is registered, so each call sees its own
    // selection.
    const auto id = [](int index) { return CommandIDs().value(index); };
    RegisterCommand(QStringLiteral("BuiltDocMaster"), show({}));
    RegisterCommand(
        QStringLiteral("BuiltDocMasterDivision"), show([id](TfBuiltDocMaster& f) { f.PresetDivision(id(0), 0); }));
    // A department or an access level comes alone: its division or resource is read with it.
    const auto upper = [](const char* sql, int key) {
        // Looks up the parent ID of a record. The key goes into the text as an integer: key 7 with
        // the department query ends in DepID=7. Without a connection the result is 0.
        vt::Database* db = DM ? DM->Connection() : nullptr;
        return db ? db->scalar(QString::fromLatin1(sql).arg(key)).toInt() : 0;
    };
    // The command's ID is the department, so it becomes the second argument, and the division
    // found for it becomes the first.
    RegisterCommand(QStringLiteral("BuiltDocMasterDep"), show([id, upper](TfBuiltDocMaster& f) {
        f.PresetDivision(upper("SELECT DivisionID FROM tDep WHERE DepID=%1", id(0)), id(0));
    }));
    RegisterCommand(
        QStringLiteral("BuiltDocMasterResource"), show([id](TfBuiltDocMaster& f) { f.PresetResource(id(0), 0); }));
    RegisterCommand(QStringLiteral("BuiltDocMasterAccessLevel"), show([id, upper](TfBuiltDocMaster& f) {
        f.PresetResource(upper("SELECT ResourceID FROM tAccessLevel WHERE AccessLevelID=%1", id(0)), id(0));
    }));
    RegisterCommand(
        QStringLiteral("BuiltDocMasterEmployer"), show([id](TfBuiltDocMaster& f) { f.PresetEmployer(id(0)); }));
    RegisterCommand(
        QStringLiteral("BuiltDocMasterAccount"), show([id](TfBuiltDocMaster& f) { f.PresetAccount(id(0)); }));
}
