/*
 * Turns the controls of a three-page wizard into a TPassGenerationRun and executes it. A caller
 * gets the shared form, applies one preset to the filter column that narrows the account grid, and
 * then shows the form, which resets the page, dates and mode. Both run buttons go through MakeRun,
 * which copies the controls into a run object, and RunAndOpen, which prepares it, executes it and
 * opens the resulting documents. The column's refresh switch is shared state: it is off from the
 * creation of the form until its first preset ends.
 */
#include "passwords/generationwizard/TfPassGeneratorMaster.h"

#include "data/constants/CodeTables.h"
#include "data/dm/DM.h"
#include "data/params/Params.h"
#include "foundation/sql/RSql.h"
#include "passwords/filtercolumn/TFilterColumn.h"
#include "documents/templates/TDocList.h"
#include "foundation/forms/EnsureForm.h"
#include "foundation/forms/RForms.h"
#include "foundation/frame/RFrameEditTable.h"
#include "platform/dates/DayCount.h"
#include "shell/directory/Commands.h"
#include "shell/directory/DirectoryFrame.h"

#include <QDate>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QToolButton>

namespace {

// The caption is both the button's label and the exact text inserted into the template, so
// changing it changes what the user's click writes. Both strings are read as UTF-8.
struct TTemplateButton {
    const char* caption;
    const char* hint;
};

// The template language's tokens, each inserted at the caret of the template edit.
const TTemplateButton templateButtons[] = {
    {"%П", "Старый пароль (можно писать латинскими P и p или кириллическими П и п)"},
    {"%=5", "Вставка 5 символов старого пароля (количество символов от 1 до 9)"},
    {"%^5", "Пропустить 5 символов старого пароля (количество символов от 1 до 9)"},
    {"%(1>5)", "Замена символа 1 символом 5 (допускаются последовательности символов)"},
    {"%Z", "Символ латиницы (прописной)"},
    {"%z", "Символ латиницы (строчный)"},
    {"%Я", "Символ кириллицы (прописной)"},
    {"%я", "Символ кириллицы (строчный)"},
    {"%9", "Цифра"},
    {"%#", "Специальный символ"},
    {"%-(#)",
        "Исключить символы наборов: Z - латиница прописные, z - латиница строчные, Я - кириллица прописные, "
        "я - кириллица строчные, 9 - цифры, # - специальные символы, 0 - похожие символы"},
    {"%+5(Zz)", "Добавить символы из наборов (те же буквы наборов); цифра перед скобками - количество, от 1 до 9"},
    {"%-[abc]", "Исключить символы, перечисленные в квадратных скобках"},
    {"%+5[abc]",
        "Добавить символы из перечисленных в квадратных скобках; цифра перед скобками - количество, от 1 до 9"},
};

double today() { return vt::toDayCount(QDate::currentDate()); }

} // namespace

const QStringList& TfPassGeneratorMaster::TemplateCaptions()
{
    // Built once, on the first call, from the same table as the buttons, so index i here matches
    // TemplateButtons[i].
    static const QStringList captions = [] {
        QStringList out;
        for (const TTemplateButton& b : templateButtons)
            out << QString::fromUtf8(b.caption);
        return out;
    }();
    return captions;
}

TfPassGeneratorMaster::TfPassGeneratorMaster(QWidget* parent)
    : TfWizard(QStringLiteral("Мастер генерации паролей"), parent)
{
    setObjectName(QStringLiteral("fPassGeneratorMaster"));
    SetComponentTag(this, 2); // the 800 x 600 placement class
    // The pages come first: the code below places widgets on them and connects their controls.
    SetupPages<Ui::TfPassGeneratorMasterPages>(*this,
        {QStringLiteral("  Шаг 1: выбор учетных записей"), QStringLiteral("  Шаг 2: выбор документов для формирования"),
            QStringLiteral("  Шаг 3: генерация паролей")});
    SetProtocolMemo(Ui::TfPassGeneratorMasterPages::mProtocol);
    AddRunControl(btnGenerate);
    AddRunControl(btnBuiltDoc);

    // Step 1: the accounts, checked in the grid.
    frData = new TRFrameEditTable(tsAccounts);
    frData->setObjectName(QStringLiteral("frData"));
    frData->SetCheckedTable(true);
    frData->grdData->MultiSelect = true;
    frData->SetQFilterVisible(false);
    frData->SetButtonActions(
        {tvacRefresh, tvacCheckedAll, tvacCheckedClear, tvacField, tvacSort, tvacFilter, tvacColorScheme});
    frFilter = new TFilterColumn(FilterColumnForGenerator(), tsAccounts);
    frFilter->setObjectName(QStringLiteral("frFilter"));
    // The callback is evaluated at the time of the call, so it reports whether the accounts page
    // is showing then, not at binding.
    frFilter->Bind(frData, [this] { return CurrentPage() == 0; });
    layoutAccounts->addWidget(frFilter);
    layoutAccounts->addWidget(frData, 1);

    // Step 2: the templates offered for issuance.
    DocList = std::make_unique<TDocList>(sbxDocList);
    DocList->Filter = DocListFilter({QStringLiteral("IncludeInPassGenerateList")});
    connect(sbtnRefreshDocList, &QToolButton::clicked, this, &TfPassGeneratorMaster::sbtnRefreshDocListClick);
    connect(sbtnDocTemplate, &QToolButton::clicked, this, &TfPassGeneratorMaster::sbtnDocTemplateClick);

    // Step 3: the template buttons under the template edit.
    auto* buttons = new QHBoxLayout(plPassTemplates);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(2);
    for (const TTemplateButton& b : templateButtons) {
        auto* button = new QToolButton(plPassTemplates);
        button->setText(QString::fromUtf8(b.caption));
        button->setToolTip(QString::fromUtf8(b.hint));
        button->setFocusPolicy(Qt::NoFocus); // the caret stays in the template edit
        // Inserting replaces any selected text, as usual for a line edit. The text is taken from
        // the button itself, so the handler needs no reference to the table entry.
        connect(button, &QToolButton::clicked, this, [this, button] {
            edtPassword->insert(button->text());
            edtPassword->setFocus();
        });
        buttons->addWidget(button);
        TemplateButtons << button;
    }
    buttons->addStretch(1);
    // Both radio buttons report to one handler, so a single switch between them can call it twice.
    // That is harmless because the handler only derives the controls' state from rbtnPassSet.
    connect(rbtnPassGenerate, &QRadioButton::toggled, this, &TfPassGeneratorMaster::rbtnPassClick);
    connect(rbtnPassSet, &QRadioButton::toggled, this, &TfPassGeneratorMaster::rbtnPassClick);
    connect(sbtnCalcPass, &QToolButton::clicked, this, &TfPassGeneratorMaster::sbtnCalcPassClick);
    connect(chbxEndDate, &QCheckBox::toggled, this, &TfPassGeneratorMaster::chbxEndDateClick);
    connect(btnGenerate, &QPushButton::clicked, this, &TfPassGeneratorMaster::GeneratePasswords);
    connect(btnBuiltDoc, &QPushButton::clicked, this, &TfPassGeneratorMaster::BuildDocuments);
    // Checked once, at construction: a command registered after the form is made does not enable
    // this button.
    sbtnDocTemplate->setEnabled(Commands().Has(QStringLiteral("DocTemplateEdit")));

    InitFilters();
    // Called directly because connecting the signals does not emit them; without these two calls
    // the dependent controls would keep their designed state until the first click.
    rbtnPassClick();
    chbxEndDateClick();
}

TfPassGeneratorMaster::~TfPassGeneratorMaster() = default;

void TfPassGeneratorMaster::InitFilters() { frFilter->InitFilters(); }

namespace {
// The presets work with the column's refresh switched off; switching it on refreshes once.
struct TPresetHold {
    TFilterColumn* column;
    explicit TPresetHold(TFilterColumn* c) : column(c) { column->SetRefreshEnabled(false); }
    // Switches refresh on unconditionally instead of restoring the earlier state. This is what
    // ends the hold that EnsurePassGeneratorMasterForm puts on a new form. Holds must not be
    // nested, since the inner one would end the outer one early.
    ~TPresetHold() { column->SetRefreshEnabled(true); }
};

// Switches several filters at once and also opens those being switched on; those switched off are
// not opened.
void enable(TFilterColumn* column, std::initializer_list<int> kinds, bool on)
{
    for (int kind : kinds) {
        column->EnableFilter(kind, on);
        if (on)
            column->OpenFilter(kind);
    }
}
} // namespace

// Loads the lists without switching any filter on or off, so filters left from an earlier use of
// the form stay as they were.
void TfPassGeneratorMaster::PresetAll()
{
    TPresetHold hold(frFilter);
    frFilter->OpenDivisionList();
    frFilter->RefreshDepList();
    frFilter->OpenResourceList();
    frFilter->RefreshAccessLevelList();
    frFilter->FillDivisionList();
    frFilter->FillResourceList();
}

// Switches off the unrelated filters first, so nothing left from an earlier preset narrows the
// grid further. For example, (5, 0) leaves only the division filter on, while (5, 3) adds the
// department filter with 3 selected.
void TfPassGeneratorMaster::PresetDivision(int divisionID, int depID)
{
    TPresetHold hold(frFilter);
    enable(frFilter, {fkAll, fkEmployer, fkResource, fkAccessLevel, fkDate, fkDivisionList, fkResourceList}, false);
    enable(frFilter, {fkDivision}, true);
    enable(frFilter, {fkDep}, depID > 0);
    frFilter->OpenDivisionList();
    // Order matters: the division is set before the department list is refreshed, and the
    // department is chosen only after that refresh.
    frFilter->SetDivision(divisionID);
    frFilter->RefreshDepList();
    frFilter->SetDep(depID);
    frFilter->OpenResourceList();
    frFilter->RefreshAccessLevelList();
}

// Mirrors PresetDivision with the resource as parent and the access level as child: (101, 0)
// filters by resource 101 alone, (101, 4) by its level 4 as well. The division lists are still
// loaded, though their filters are off, so the user can turn to them later.
void TfPassGeneratorMaster::PresetResource(int resourceID, int accessLevelID)
{
    TPresetHold hold(frFilter);
    enable(frFilter, {fkAll, fkEmployer, fkDivision, fkDep, fkDate, fkDivisionList, fkResourceList}, false);
    enable(frFilter, {fkResource}, true);
    enable(frFilter, {fkAccessLevel}, accessLevelID > 0);
    frFilter->OpenResourceList();
    frFilter->SetResource(resourceID);
    frFilter->RefreshAccessLevelList();
    frFilter->SetAccessLevel(accessLevelID);
    frFilter->OpenDivisionList();
    frFilter->RefreshDepList();
}

void TfPassGeneratorMaster::PresetEmployer(int employerID)
{
    TPresetHold hold(frFilter);
    enable(
        frFilter, {fkAll, fkDivision, fkDep, fkResource, fkAccessLevel, fkDate, fkDivisionList, fkResourceList}, false);
    enable(frFilter, {fkEmployer}, true);
    // The filter takes the employee's number and name rather than the ID, so both are looked up
    // first.
    const vt::Rows row = DM->Connection()->query(
        QStringLiteral("SELECT TabNum, FIO FROM tEmployer WHERE EmployerID=") + IntToSQL(employerID));
    frFilter->SetEmployer(row.value(0, 0).toString(), row.value(0, 1).toString());
    frFilter->OpenDivisionList();
    frFilter->RefreshDepList();
    frFilter->OpenResourceList();
    frFilter->RefreshAccessLevelList();
}

// Filters by the account's employee, resource and access level, not by its ID, so other accounts
// sharing all three also match.
void TfPassGeneratorMaster::PresetAccount(int accountID)
{
    TPresetHold hold(frFilter);
    enable(frFilter, {fkAll, fkDivision, fkDep, fkDate, fkDivisionList, fkResourceList}, false);
    enable(frFilter, {fkEmployer, fkResource, fkAccessLevel}, true);
    const vt::Rows row = DM->Connection()->query(
        QStringLiteral("SELECT EmployerTabNum, EmployerFIO, ResourceID, AccessLevelID FROM vAccount WHERE AccountID=")
        + IntToSQL(accountID));
    frFilter->SetEmployer(row.value(0, 0).toString(), row.value(0, 1).toString());
    frFilter->OpenResourceList();
    frFilter->SetResource(row.value(0, 2).toInt());
    frFilter->RefreshAccessLevelList();
    frFilter->SetAccessLevel(row.value(0, 3).toInt());
    frFilter->OpenDivisionList();
    frFilter->RefreshDepList();
}

// A resource filter that is switched on with nothing selected (ID 0) counts as off.
bool TfPassGeneratorMaster::ResourceFilterOn() const
{
    return frFilter->IsFilterOn(fkResource) && frFilter->Filter().ResourceID > 0;
}

int TfPassGeneratorMaster::FilterResourceID() const { return frFilter->Filter().ResourceID; }

void TfPassGeneratorMaster::hideEvent(QHideEvent* event)
{
    // The lookups are closed while the form is still handling its own hiding, before the base
    // class gets the event.
    frFilter->CloseLookups();
    TfWizard::hideEvent(event);
}

void TfPassGeneratorMaster::showEvent(QShowEvent* event)
{
    FormShow();
    TfWizard::showEvent(event);
}

// The form is reused between calls, so each showing starts again from page one with today's dates
// and generate mode. The template text and the options to build and open documents are not reset
// here.
void TfPassGeneratorMaster::FormShow()
{
    ShowPage(0);
    const double now = today();
    edtDocDate->SetDate(now);
    edtBeginDate->SetDate(now);
    edtEndDate->SetDate(now);
    chbxEndDate->setChecked(false);
    // setChecked emits toggled only when the state changes, so the handler is called directly to
    // cover a box that was already clear. The same holds for rbtnPassClick below.
    chbxEndDateClick();
    chbxBackupDatabase->setChecked(true);
    rbtnPassGenerate->setChecked(true);
    rbtnPassClick();
    // Skipped while refresh is held, so showing a form that has had no preset does not load the
    // grid.
    if (frData->TableView() && frFilter->RefreshEnabled())
        frData->RefreshTable(0, 0);
    DocList->Load();
}

void TfPassGeneratorMaster::rbtnPassClick()
{
    const bool set = rbtnPassSet->isChecked();
    btnGenerate->setText(set ? QStringLiteral("Установить пароли") : QStringLiteral("Сгенерировать пароли"));
    edtPassword->setEnabled(set);
    sbtnCalcPass->setEnabled(set);
    for (QToolButton* b : TemplateButtons)
        b->setEnabled(set);
}

void TfPassGeneratorMaster::chbxEndDateClick() { edtEndDate->setEnabled(chbxEndDate->isChecked()); }

void TfPassGeneratorMaster::sbtnCalcPassClick()
{
    const QString t = TPassGenerationRun::CalcPassTemplate(ResourceFilterOn(), FilterResourceID());
    // An empty result leaves the current template and its length limit untouched.
    if (t.isEmpty())
        return;
    // Its "%" signs are doubled: a long password must not lose its end to the edit's limit.
    edtPassword->setMaxLength(qMax(40, int(t.size())));
    // The limit has to be raised before the text is set, since a line edit cuts text to its limit.
    // A 38-character password with four "%" signs becomes 42 characters and gets a limit of 42; a
    // 30-character result gets 40.
    edtPassword->setText(t);
}

void TfPassGeneratorMaster::sbtnRefreshDocListClick()
{
    DocList->Load();
    // Ticks do not survive this refresh, so the user must choose the templates again.
    DocList->UncheckAll();
    sbxDocList->setFocus();
}

void TfPassGeneratorMaster::sbtnDocTemplateClick()
{
    RunCommand(QStringLiteral("DocTemplateEdit"));
    sbtnRefreshDocListClick();
}

// Takes a snapshot: later changes to the controls do not reach the run. Values are copied even
// where the mode makes them irrelevant, such as the end date with its box clear; UseEndDate and
// Mode travel with them to tell the run. DocumentsOnly is left for BuildDocuments to set.
TPassGenerationRun TfPassGeneratorMaster::MakeRun() const
{
    TPassGenerationRun run;
    run.AccountIDs = frData->grdData->GetCheckedIDs();
    run.Mode = rbtnPassSet->isChecked() ? TPassGenerationMode::Set : TPassGenerationMode::Generate;
    run.PassTemplate = edtPassword->text();
    run.ResourceFilter = ResourceFilterOn();
    run.ResourceID = FilterResourceID();
    run.BeginDate = edtBeginDate->Date();
    run.UseEndDate = chbxEndDate->isChecked();
    run.EndDate = edtEndDate->Date();
    run.Backup = chbxBackupDatabase->isChecked();
    run.BuildDocs = chbxBuiltDoc->isChecked();
    run.DocDate = edtDocDate->Date();
    run.Templates = DocList->GetChecked();
    run.OpenDocs = chbxViewDocAfterBuilt->isChecked();
    return run;
}

void TfPassGeneratorMaster::FocusStop(TPassRunStop stop)
{
    // Only the first two cases change the page; the others focus a control without switching to
    // its page. A stop with no case here moves nothing.
    switch (stop) {
    case TPassRunStop::Accounts:
        ShowPage(0);
        frData->grdData->setFocus();
        break;
    case TPassRunStop::DocDate:
        ShowPage(1);
        edtDocDate->setFocus();
        break;
    case TPassRunStop::BeginDate:
        edtBeginDate->setFocus();
        break;
    case TPassRunStop::EndDate:
        edtEndDate->setFocus();
        break;
    case TPassRunStop::Template:
        edtPassword->setFocus();
        break;
    default:
        break;
    }
}

void TfPassGeneratorMaster::RunAndOpen(TPassGenerationRun& run)
{
    if (!run.Prepare()) {
        FocusStop(run.StopAt);
        return;
    }
    // The run clears the protocol itself once its backup is made: a backup refused or stopped
    // leaves the last protocol shown and saves no log.
    if (!Execute(run, {run.ProgressCaption(), 100, {}, Param.Common.PathLog, run.LogName(), false}))
        return;
    // Reached only after Execute succeeds, so a run that fails to prepare or execute leaves the
    // previous document numbers in place.
    m_firstDoc = run.FirstDoc;
    m_lastDoc = run.LastDoc;
    if (run.OpenAfterRun())
        OpenDocumentFiles(run.NewDocuments());
}

void TfPassGeneratorMaster::GeneratePasswords()
{
    TPassGenerationRun run = MakeRun();
    RunAndOpen(run);
}

void TfPassGeneratorMaster::BuildDocuments()
{
    TPassGenerationRun run = MakeRun();
    // Set before Prepare is called, so preparation already sees that this run is for documents
    // only.
    run.DocumentsOnly = true;
    RunAndOpen(run);
}

void TfPassGeneratorMaster::OpenDocumentFiles(const TIntValues& docIDs)
{
    // The window takes no input while the files are being opened. The run object here is a fresh
    // one, used only for its opening routine, so the IDs need not come from the last run.
    setEnabled(false);
    TPassGenerationRun run;
    run.OpenDocumentFiles(docIDs);
    setEnabled(true);
}

TfPassGeneratorMaster* EnsurePassGeneratorMasterForm()
{
    return EnsureForm<TfPassGeneratorMaster>(QStringLiteral("fPassGeneratorMaster"), [] {
        auto* form = new TfPassGeneratorMaster;
        form->frFilter->SetRefreshEnabled(false); // the callers' preset loads the grid once
        WireDirectoryFrame(
            form->frData, QString(), QStringLiteral("tAccount"), QStringLiteral("PassGeneratorMasterAccount"));
        return form;
    });
}

void RegisterPassGeneratorMaster()
{
    // Each caller ensures the form, runs one preset with the records it stands on, then shows it.
    const auto command = [](const char* name, std::function<void(TfPassGeneratorMaster*, const TIntValues&)> preset) {
        // The preset is captured by value because the command runs long after this registration
        // function has returned.
        RegisterCommand(QString::fromLatin1(name), [preset] {
            TfPassGeneratorMaster* form = EnsurePassGeneratorMasterForm();
            preset(form, CommandIDs());
            ExecModal(form);
        });
    };
    command("PassGeneratorMaster", [](TfPassGeneratorMaster* f, const TIntValues&) { f->PresetAll(); });
    command("PassGeneratorMasterDivision",
        [](TfPassGeneratorMaster* f, const TIntValues& ids) { f->PresetDivision(ids.value(0), ids.value(1)); });
    // Passes 0 as the level, which keeps the access-level filter off; the next command uses the
    // same preset with the level as its second ID.
    command("PassGeneratorMasterResource",
        [](TfPassGeneratorMaster* f, const TIntValues& ids) { f->PresetResource(ids.value(0), 0); });
    command("PassGeneratorMasterAccessLevel",
        [](TfPassGeneratorMaster* f, const TIntValues& ids) { f->PresetResource(ids.value(0), ids.value(1)); });
    command("PassGeneratorMasterEmployer",
        [](TfPassGeneratorMaster* f, const TIntValues& ids) { f->PresetEmployer(ids.value(0)); });
    command("PassGeneratorMasterAccount",
        [](TfPassGeneratorMaster* f, const TIntValues& ids) { f->PresetAccount(ids.value(0)); });
}
