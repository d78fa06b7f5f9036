/*
 * Drives three wizard pages over one database: a text file becomes a new import, the import's rows
 * are analysed, and the checked rows are applied. The two grids share one data source, the row
 * grid being a child of the import grid, so the current import and row are read from the grids and
 * not stored in the form. Loading therefore has to move the import grid to the new record before
 * it starts the analysis. Reading, analysing and applying are done by separate classes, which
 * Execute runs with progress and the protocol. The analysis options are copied one way to the
 * import page, where they can still be changed before the rows are applied.
 */
#include "passwords/importwizard/TfPassImportMaster.h"

#include "data/dm/DatabaseBackup.h"
#include "data/params/Params.h"
#include "data/tables/uTableData.h"
#include "data/views/GridViews.h"
#include "foundation/controls/CaptionHover.h"
#include "foundation/forms/RDateEdit.h"
#include "foundation/forms/RLookupCombo.h"
#include "foundation/message/RMessage.h"
#include "foundation/sql/RSql.h"
#include "passwords/importanalysis/PassImportAnalysis.h"
#include "passwords/importanalysis/PassImportApply.h"
#include "passwords/importanalysis/PassImportManage.h"
#include "passwords/importreader/PassImportLoader.h"
#include "platform/database/Database.h"
#include "platform/dates/DayCount.h"
#include "shell/directory/Pickers.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QShowEvent>
#include <QToolButton>

namespace {

// A null column becomes an empty string, so captions and message codes can be put together without
// a check at each use.
QString text(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

// A message panel is as high as its caption when closed and shows its memo below it when open.
constexpr int MessagePanelClosedHeight = 30;
constexpr int MessagePanelOpenHeight = 110;

}

// Builds the pages, then connects them step by step, and binds the frames to their tables at the
// end. Both db and the global tables may be missing; the form is still built then, and the methods
// that need them return early.
TfPassImportMaster::TfPassImportMaster(vt::Database* db, QWidget* parent)
    : TfWizard(QStringLiteral("Мастер импорта паролей"), parent), m_db(db)
{
    setObjectName(QStringLiteral("fPassImportMaster"));
    m_source.Connection = db;
    // The widgets used below are members of the Ui base class, and this call creates them, so it
    // has to stay ahead of any line that touches one.
    SetupPages<Ui::TfPassImportMasterPages>(*this,
        {QStringLiteral("  Шаг 1: загрузка данных для импорта"), QStringLiteral("  Шаг 2: анализ загруженных данных"),
            QStringLiteral("  Шаг 3: импорт паролей")});
    // The qualified name is needed because the header's using declaration makes plain mProtocol
    // mean the wizard's own member, which is what is being set here.
    SetProtocolMemo(Ui::TfPassImportMasterPages::mProtocol);
    AddRunControl(btnImportPasswords);

    // ---- step 1
    frImport->DataSource = &m_source;
    frImport->SetQFilterVisible(false);
    // One import at a time is current, and everything on step 2 follows it, so selecting several
    // here would have no meaning.
    frImport->grdData->MultiSelect = false;
    frImport->SetButtonActions({tvacRefresh, tvacExecuteAction, tvacField, tvacSort, tvacFilter});
    auto* importMenu = new QMenu(frImport);
    importMenu->addAction(actDeleteAllImports);
    frImport->SetExecutePopupMenu(importMenu);
    // The table also holds imports of other types; this condition limits the grid to password
    // imports.
    frImport->OnFillMainFilter = [](TTableViewFilter& filter) {
        filter.AddCondition(QStringLiteral("ImportTypeID=") + IntToSQL(PassImportTypeID));
    };
    // Pages are counted from 0, so ShowPage(1) opens step 2. A double click with no current import
    // does nothing.
    frImport->OnTableDblClick = [this](bool&) {
        if (CurrentImportID() > 0)
            ShowPage(1);
    };
    // Access levels belong to a resource, so a change of its key, by the user or by code, rebuilds
    // the level list.
    connect(edtResource, &TRLookupCombo::keyValueChanged, this, [this] { ReloadAccessLevels(); });
    connect(sbtnResource, &QPushButton::clicked, this, [this] {
        // The lists are read again before the picked key is set, so a record added while the
        // picker was open is already in the list. A cancelled picker gives no value and leaves the
        // choice as it was.
        if (const std::optional<int> id = PickID(QStringLiteral("Resource"), edtResource->KeyValue().toInt())) {
            PresetAll();
            edtResource->SetKeyValue(QString::number(*id));
        }
    });
    connect(sbtnImportSchemePass, &QPushButton::clicked, this, [this] {
        if (const std::optional<int> id =
                PickID(QStringLiteral("ImportSchemePass"), edtImportSchemePass->KeyValue().toInt())) {
            PresetAll();
            edtImportSchemePass->SetKeyValue(QString::number(*id));
        }
    });
    connect(sbtnFileName, &QPushButton::clicked, this, [this] {
        const QString name = QFileDialog::getOpenFileName(this, QString(), edtFileName->text(),
            QStringLiteral("Текстовые файлы (*.txt);;HTML файлы (*.htm);;Все файлы (*.*)"));
        // A cancelled dialog returns an empty name, and the earlier file name stays.
        if (!name.isEmpty())
            edtFileName->setText(name);
    });
    connect(btnLoadFromFile, &QPushButton::clicked, this, [this] { LoadFromFile(); });
    connect(actDeleteAllImports, &QAction::triggered, this, [this] { DeleteAllImports(); });

    // ---- step 2
    frImportPass->DataSource = &m_source;
    frImportPass->SetCheckedTable(true);
    frImportPass->grdData->MultiSelect = true;
    frImportPass->SetButtonActions({tvacRefresh, tvacCheckedAll, tvacCheckedClear, tvacUnload, tvacExecuteAction,
        tvacField, tvacSort, tvacFilter, tvacColorScheme});
    auto* rowsMenu = new QMenu(frImportPass);
    rowsMenu->addAction(actDeleteSelectedRows);
    rowsMenu->addAction(actDeleteImport);
    frImportPass->SetExecutePopupMenu(rowsMenu);
    // The frame refreshes when the import changes or its rows are reread, so the heading and the
    // message panels are brought up to date together here.
    frImportPass->OnRefresh = [this] {
        UpdateImportInfo();
        ShowMessages();
    };
    frImportPass->OnSelectRecord = [this](int, bool&) { ShowMessages(); };
    SetupMessagePanel(plErrors, btnErrors, mErrors);
    SetupMessagePanel(plWarnings, btnWarnings, mWarnings);
    SetupMessagePanel(plInformation, btnInformation, mInformation);
    // The side column scrolls once the opened message panels need more height than the window
    // has, so that the window keeps its size and no panel is drawn over another; it is as wide
    // as its groups need beside the scroll bar.
    sbxAnalysisSide->setMinimumWidth(
        plAnalysisSide->minimumSizeHint().width() + sbxAnalysisSide->verticalScrollBar()->sizeHint().width());
    connect(btnImportAnaliz, &QPushButton::clicked, this, [this] { AnalyzeImport(); });
    connect(rbtnSynchronize, &QRadioButton::toggled, this, [this] { UpdateModeControls(); });
    // Both signals rewrite the marks in the grid: ticking the box applies the state list at once,
    // and while it stays ticked a change in the list is applied again.
    connect(chbxCheckTable, &QCheckBox::clicked, this, [this] { MarkByStates(); });
    connect(lbxImportStateList, &QListWidget::itemChanged, this, [this] { MarkByStates(); });
    connect(actDeleteSelectedRows, &QAction::triggered, this, [this] { DeleteSelectedRows(); });
    connect(actDeleteImport, &QAction::triggered, this, [this] { DeleteCurrentImport(); });

    // ---- step 3: each analysis option mirrors itself into the box of the same caption here.
    const std::pair<QCheckBox*, QCheckBox*> mirrors[] = {{chbxCreateAccessLevel, chbxCreateAccessLevel3},
        {chbxCreateAccount, chbxCreateAccount3}, {chbxChangeAccessLevel, chbxChangeAccessLevel3},
        {chbxDeleteAccount, chbxDeleteAccount3}};
    // clicked is sent for the user's clicks but not for setChecked, so the copy runs from step 2
    // to step 3 alone: a box changed on step 3 stays different until its partner is clicked again.
    // Code that sets one of these boxes has to set its partner too.
    for (const auto& [from, to] : mirrors) {
        // The lambda keeps its own copy of the pointer, since the array it is taken from ends with
        // the constructor.
        QCheckBox* target = to;
        connect(from, &QCheckBox::clicked, this, [target](bool on) { target->setChecked(on); });
    }
    // toggled, unlike clicked, also reports changes made by code or by a neighbouring radio
    // button, so the enabled state cannot fall behind the checks.
    for (QAbstractButton* b :
        std::initializer_list<QAbstractButton*>{chbxBeginDate, chbxEndDate, rbtnEndDateByValue, rbtnEndDateByResource})
        connect(b, &QAbstractButton::toggled, this, [this] { UpdateDateControls(); });
    connect(btnImportPasswords, &QPushButton::clicked, this, [this] { ImportPasswords(); });

    // The frames get their tables and the parent link first and their views last. Without the
    // global tables or the view list they get no view at all, which is why other methods test
    // TableView() before they ask for a current record.
    if (tImport && tImportPass && TableViewList) {
        frImport->SetTableEdit(*tImport);
        frImportPass->SetTableEdit(*tImportPass);
        frImport->AddChildTable(frImportPass);
        frImport->SetTableView(TableViewList->FindView(QStringLiteral("PassImportMasterImport")));
        frImportPass->SetTableView(TableViewList->FindView(QStringLiteral("PassImportMasterImportPass")));
    }
    // No toggled signal has been sent for the states the boxes start with, so the dependent
    // controls are set once by hand.
    UpdateDateControls();
    UpdateModeControls();
}

void TfPassImportMaster::SetupMessagePanel(QWidget* panel, QToolButton* caption, QPlainTextEdit* memo)
{
    // The lambda holds the three pointers by value because it is called long after this method has
    // returned. It takes the button's new state straight from toggled.
    const auto show = [panel, caption, memo](bool open) {
        memo->setVisible(open);
        caption->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
        panel->setFixedHeight(open ? MessagePanelOpenHeight : MessagePanelClosedHeight);
    };
    connect(caption, &QToolButton::toggled, this, show);
    // The caption starts unchecked and so sends no signal; this call brings the memo, the arrow
    // and the height into the matching closed state.
    show(false);
    InstallCaptionHover(caption);
}

// Rereads the lists and puts the chosen keys back, so it can be called again at any time without
// losing the user's choices. The keys have to be saved before Clear.
void TfPassImportMaster::PresetAll()
{
    if (!m_db)
        return;
    const QString resource = edtResource->KeyValue();
    const QString scheme = edtImportSchemePass->KeyValue();
    {
        // Clearing the list and restoring the key would otherwise reach ReloadAccessLevels with an
        // empty resource in between. That would query ResourceID=0, find no levels, and lose the
        // chosen access level before the resource is back.
        const QSignalBlocker hold(edtResource);
        edtResource->Clear();
        edtResource->FillFromSQL(*m_db, QStringLiteral("SELECT ResourceID, Name FROM tResource ORDER BY Name"));
        edtResource->SetKeyValue(resource);
    }
    edtImportSchemePass->Clear();
    edtImportSchemePass->FillFromSQL(
        *m_db, QStringLiteral("SELECT ImportSchemePassID, Name FROM tImportSchemePass ORDER BY Name"));
    edtImportSchemePass->SetKeyValue(scheme);
    // The resource's signal was held above, so the levels are reloaded here, once, with the
    // restored resource.
    ReloadAccessLevels();
}

// Lists the levels of the current resource. An empty key turns into 0 through toInt, so with no
// resource chosen the query asks for ResourceID=0.
void TfPassImportMaster::ReloadAccessLevels()
{
    if (!m_db)
        return;
    const QString level = edtAccessLevel->KeyValue();
    edtAccessLevel->Clear();
    edtAccessLevel->FillFromSQL(*m_db,
        QStringLiteral("SELECT AccessLevelID, Name FROM tAccessLevel WHERE ResourceID=")
            + IntToSQL(edtResource->KeyValue().toInt()) + QStringLiteral(" ORDER BY Name"));
    edtAccessLevel->SetKeyValue(level); // kept while it is still listed
}

// Brings the wizard to its starting state each time the program shows it, since the same form is
// opened again and again. The resource, scheme and file name are left alone.
void TfPassImportMaster::showEvent(QShowEvent* event)
{
    TfWizard::showEvent(event);
    // A spontaneous event comes from the window system, for example when a minimised window is
    // restored; resetting then would throw the user back to step 1 in the middle of the work.
    if (event->spontaneous())
        return;
    // The state list is filled on the first showing alone. Filling it again would add each state a
    // second time and drop the user's ticks.
    if (!m_activated && m_db) {
        m_activated = true;
        const vt::Rows states =
            m_db->query(QStringLiteral("SELECT ImportStateID, Name FROM tImportState ORDER BY ImportStateID"));
        // Setting flags and check states sends itemChanged for each item, and each one would run
        // MarkByStates over the grid.
        const QSignalBlocker hold(lbxImportStateList);
        for (int i = 0; i < states.rowCount(); ++i) {
            auto* item = new QListWidgetItem(text(states.value(i, 1)), lbxImportStateList);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
        }
    }
    ShowPage(0);
    edtBeginDate->SetDate(vt::todayDayCount());
    edtEndDate->SetDate(vt::todayDayCount());
    chbxBackupDatabase->setChecked(true);
    // Deletion has to be chosen anew at each opening. Both boxes are cleared by name because
    // setChecked does not pass through the mirror.
    chbxDeleteAccount->setChecked(false);
    chbxDeleteAccount3->setChecked(false);
    if (frImport->TableView())
        frImport->RefreshTable(0, 0);
    UpdateModeControls();
}

// The current row may have changed while another page was shown, so the panels are filled again on
// entering step 2.
void TfPassImportMaster::PageChanged(int index)
{
    TfWizard::PageChanged(index);
    if (index == 1)
        ShowMessages();
}

// Deleting accounts belongs to synchronisation. On leaving that mode both boxes are also cleared,
// because a disabled box that stayed ticked would still be read by AnalysisOptions and
// ImportOptions.
void TfPassImportMaster::UpdateModeControls()
{
    const bool sync = rbtnSynchronize->isChecked();
    chbxDeleteAccount->setEnabled(sync);
    chbxDeleteAccount3->setEnabled(sync);
    if (!sync) {
        chbxDeleteAccount->setChecked(false);
        chbxDeleteAccount3->setChecked(false);
    }
}

// The value edit needs two conditions: the end date is to be set, and it is to be given by value.
// With the end date off, the radio buttons keep their choice but cannot be changed.
void TfPassImportMaster::UpdateDateControls()
{
    edtBeginDate->setEnabled(chbxBeginDate->isChecked());
    rbtnEndDateByResource->setEnabled(chbxEndDate->isChecked());
    rbtnEndDateByValue->setEnabled(chbxEndDate->isChecked());
    edtEndDate->setEnabled(chbxEndDate->isChecked() && rbtnEndDateByValue->isChecked());
}

// 0 stands for no import, both without a view and for callers that test for a positive number.
int TfPassImportMaster::CurrentImportID() const { return frImport->TableView() ? frImport->CurrentID() : 0; }

// The values are matched to the structure's fields by position. All five are bool, so a swapped
// pair would compile without complaint and switch on the wrong option.
TPassImportOptions TfPassImportMaster::AnalysisOptions() const
{
    return {chbxCreateAccessLevel->isChecked(), chbxCreateAccount->isChecked(), chbxChangeAccessLevel->isChecked(),
        chbxDeleteAccount->isChecked(), rbtnSynchronize->isChecked()};
}

// Same field order as AnalysisOptions, read from the boxes of step 3. The synchronisation mode has
// one pair of buttons for both steps.
TPassImportOptions TfPassImportMaster::ImportOptions() const
{
    return {chbxCreateAccessLevel3->isChecked(), chbxCreateAccount3->isChecked(), chbxChangeAccessLevel3->isChecked(),
        chbxDeleteAccount3->isChecked(), rbtnSynchronize->isChecked()};
}

// Checks the input, loads the file into a new import, makes that import current and analyses it. A
// failed check or an exception from the loader ends here, with the wizard still on step 1.
void TfPassImportMaster::LoadFromFile()
{
    if (!m_db)
        return;
    // A list with nothing chosen has an empty key, which toInt turns into 0. PassImportLoadCheck
    // sees that and answers with the text to show, or with an empty string when loading may start.
    const TPassImportLoadParams params{edtResource->KeyValue().toInt(), edtAccessLevel->KeyValue().toInt(),
        edtImportSchemePass->KeyValue().toInt(), edtFileName->text().trimmed(), Param.User.Code};
    const QString why = PassImportLoadCheck(params);
    if (!why.isEmpty()) {
        ShowMessageBox(why, mkInformation, mbsOK);
        return;
    }
    // Declared outside the lambda because its import number and error text are needed after
    // Execute returns.
    TPassImportLoadResult result;
    // The loading's own lines (values left out, where it stopped) go to the protocol.
    TWizardRunFunction load([&](TProtocol& protocol, const TStopFlag&, TRunProgress& progress) {
        TPassImportLoader loader;
        // Starts at a number that is no percentage, so that 0% is shown as well. With 1 byte of
        // 500 read, 100 / 500 gives 0, which differs from -1, and the first row is reported;
        // further rows stay silent until 5 bytes give 1.
        int shownPercent = -1;
        loader.OnProgress = [&](int rows, qint64 read, qint64 size) {
            // The window is told when its bar moves: a row costs less than a repaint.
            const int percent = size > 0 ? int(read * 100 / size) : 100;
            if (percent != shownPercent) {
                shownPercent = percent;
                progress.SetProgress(QStringLiteral("Учетная запись №") + QString::number(rows), percent);
            }
            return true;
        };
        result = loader.Load(*m_db, params);
        // The lines are handed over in one piece once Load has returned; if it throws, this line
        // is not reached.
        protocol.Add(result.Protocol);
    });
    // The loader's own exception is caught first because it carries a detail text for the message;
    // the general handler below would show what() alone.
    try {
        Execute(load, {QStringLiteral("Загрузка данных из файла"), 100, {}, {}, {}, true});
    } catch (const EPassImportLoad& e) {
        ShowMessageEx(QString::fromUtf8(e.what()), e.Detail(), mkError, mbsOK);
        return;
    } catch (const std::exception& e) {
        ShowMessageBox(QString::fromUtf8(e.what()), mkError, mbsOK);
        return;
    }
    // Unlike an exception, an error in the result does not end the method: the user sees the
    // message, and the import is then shown and analysed with the rows it has.
    if (!result.Error.isEmpty())
        ShowMessageBox(result.Error, mkError, mbsOK);
    // AnalyzeImport and the row grid ask the import grid for its current record, so the new import
    // has to be listed and located before either is used.
    frImport->RefreshTable(0, 0);
    frImport->LocateID(result.ImportID);
    ShowPage(1);
    // Lets step 2 appear on the screen before the analysis takes over the event loop.
    QApplication::processEvents();
    AnalyzeImport();
}

// Analyses the current import with the options of step 2. It may be run repeatedly, for example
// after the options were changed; with no current import it does nothing.
void TfPassImportMaster::AnalyzeImport()
{
    const int importID = CurrentImportID();
    if (!m_db || importID <= 0)
        return;
    // The analysis object stays on the stack for the whole run, because the lambda below refers to
    // it and to importID.
    TPassImportAnalysis analysis(m_db);
    analysis.Options = AnalysisOptions();
    analysis.UserCode = Param.User.Code;
    TWizardRunFunction run([&](TProtocol&, const TStopFlag&, TRunProgress& progress) {
        // Adapts one callback to the other: the analysis reports the percent first and the text
        // second, while the progress window takes them the other way round.
        analysis.OnProgress = [&progress](int percent, const QString& what) { progress.SetProgress(what, percent); };
        analysis.Analyze(importID);
    });
    // The protocol keeps what the loading before it said.
    Execute(run, {QStringLiteral("Анализ загруженных данных"), 100, {}, {}, {}, false});
    // The grid still shows the states from before the analysis, so it is reread first, and the
    // panels then follow its current row.
    frImportPass->RefreshTable(0, 0);
    ShowMessages();
}

// Walks all the grid's rows and keeps those that are checked, which gives display order and drops
// checked numbers no longer listed. With rows 3, 5, 7 in the grid and 7, 3 checked, the result is
// 3, 7.
TIntValues TfPassImportMaster::CheckedRowIDs() const
{
    const QVector<int> checked = frImportPass->grdData->GetCheckedIDs();
    const QSet<int> set(checked.begin(), checked.end());
    TIntValues ids;
    for (int id : frImportPass->grdData->GetAllIDs())
        if (set.contains(id))
            ids.append(id);
    return ids;
}

// Collects the options of step 3, lets the apply object check them, makes the backup if wanted,
// and then writes the rows. Each stage can end the import, and nothing is applied before the last
// one.
void TfPassImportMaster::ImportPasswords()
{
    const int importID = CurrentImportID();
    if (!m_db || importID <= 0)
        return;
    TPassImportApply run(m_db);
    run.Options = ImportOptions();
    // Matched to the fields by position, as the options are: a flag and a date for the beginning,
    // then a flag, the way of setting and a date for the end.
    run.Dates = {chbxBeginDate->isChecked(), edtBeginDate->Date(), chbxEndDate->isChecked(),
        rbtnEndDateByValue->isChecked(), edtEndDate->Date()};
    run.Backup = chbxBackupDatabase->isChecked();
    run.CompressBackup = Param.Common.CompressDataAfterArchive;
    run.Connection = Param.MSAccess;
    run.BackupPattern = BackupPattern(Param.Common.PathDatabase, QStringLiteral("DB_<Дата/Время>"));
    run.UserCode = Param.User.Code;
    // With no row checked the user is taken to the place where rows are checked, with the keyboard
    // already in the grid.
    const TPassImportApply::Result ready = run.Prepare(importID, CheckedRowIDs());
    if (ready == TPassImportApply::NoRowsChecked) {
        ShowPage(1);
        frImportPass->grdData->setFocus();
        return;
    }
    // For other refusals, such as a missing begin date, the form has nothing to add and stays on
    // step 3 with its settings as they are.
    if (ready != TPassImportApply::Ready)
        return;
    // The backup under the progress window, with its own text and a stop: a stop or a refusal
    // there ends the import before any row is written, with no log.
    bool backedUp = !run.Backup;
    TWizardRunFunction backup(
        [&](TProtocol&, const TStopFlag& stop, TRunProgress& progress) { backedUp = run.MakeBackup(stop, progress); });
    if (run.Backup)
        Execute(backup, {QStringLiteral("Импорт паролей"), 100, {}, {}, {}, false});
    // The flag starts as true when no backup was asked for, so this stops the import just when a
    // requested backup was not completed.
    if (!backedUp)
        return;
    // The apply object is itself the function that Execute runs, still holding what Prepare worked
    // out. This run, unlike the backup, is given a log folder and a file name template.
    Execute(run,
        {QStringLiteral("Импорт паролей"), 100, {}, Param.Common.PathLog, TPassImportApply::LogNameTemplate, true});
    UpdateImportCounts(importID);
}

// The member has the same name as the free function and hides it, so the :: inside is what keeps
// this from calling itself. Rereading the grid can move its current record, so the import is
// located again afterwards.
void TfPassImportMaster::UpdateImportCounts(int importID)
{
    ::UpdateImportCounts(m_db, importID);
    frImport->RefreshTable(0, 0);
    frImport->LocateID(importID);
}

// Writes the heading above the rows in the form "name от date №number", from the database record
// of the current import. Without a current import, or when its record is gone, a fixed text takes
// its place.
void TfPassImportMaster::UpdateImportInfo()
{
    const int importID = CurrentImportID();
    const vt::Rows row = importID > 0 && m_db
        ? m_db->query(QStringLiteral("SELECT Name, Date, Number FROM tImport WHERE ImportID=") + IntToSQL(importID))
        : vt::Rows();
    if (row.isEmpty()) {
        lbImportInfo->setText(QStringLiteral("<нет данных по импорту>"));
        return;
    }
    lbImportInfo->setText(text(row.value(0, 0)) + QStringLiteral(" от ")
        + vt::dateFromDayCount(row.value(0, 1).toDouble()).toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" №")
        + QString::number(row.value(0, 2).toInt()));
}

// Fills the three panels from the state and message codes stored for the current row. They are
// read from the database and not from the grid's cells, so they are right whichever columns the
// grid shows. Having no current row takes the same path with an empty result, which also resets
// the counts in the captions.
void TfPassImportMaster::ShowMessages()
{
    mErrors->clear();
    mWarnings->clear();
    mInformation->clear();
    const int rowID = frImportPass->TableView() ? frImportPass->CurrentID() : 0;
    const vt::Rows row = rowID > 0 && m_db
        ? m_db->query(
            QStringLiteral("SELECT ImportStateID, MsgCodes FROM tImportPass WHERE ImportPassID=") + IntToSQL(rowID))
        : vt::Rows();
    const TImportRowMessages m = ImportRowMessages(row.value(0, 0).toInt(), text(row.value(0, 1)));
    mErrors->setPlainText(m.Errors.join(u'\n'));
    mWarnings->setPlainText(m.Warnings.join(u'\n'));
    mInformation->setPlainText(m.Information.join(u'\n'));
    btnErrors->setText(m.ErrorsCaption());
    btnWarnings->setText(m.WarningsCaption());
    btnInformation->setText(m.InformationCaption());
}

// Works on the selected rows, which are not the same as the checked ones that an import applies.
void TfPassImportMaster::DeleteSelectedRows()
{
    const int importID = CurrentImportID();
    const QVector<int> selected = frImportPass->grdData->GetSelectedIDs();
    if (!m_db || selected.isEmpty())
        return;
    // A single row is deleted without a question; from two rows on, the user is told their number
    // and has to agree.
    if (selected.size() > 1
        && ShowMessageEx(QStringLiteral("Удалить импортированные парольные данные?"),
               QStringLiteral("Выбрано для удаления записей таблицы: ") + QString::number(selected.size()),
               mkConfirmation, mbsYesNo)
            != mrYes)
        return;
    ::DeleteImportRows(m_db, importID, TIntValues(selected.begin(), selected.end()));
    UpdateImportCounts(importID);
}

// The conditions are tested from left to right, so the question is asked only when there is an
// import to delete.
void TfPassImportMaster::DeleteCurrentImport()
{
    const int importID = CurrentImportID();
    if (!m_db || importID <= 0
        || ShowMessageBox(QStringLiteral("Удалить текущий импорт?"), mkConfirmation, mbsYesNo) != mrYes)
        return;
    ::DeleteImport(m_db, importID);
    // The grid is reread first: the heading and the messages ask it for the current import, which
    // until then is the deleted one.
    frImport->RefreshTable(0, 0);
    UpdateImportInfo();
    ShowMessages();
}

// Asks every time, whatever the grid's filter shows, since the deletion works on the database and
// not on the listed records.
void TfPassImportMaster::DeleteAllImports()
{
    if (!m_db
        || ShowMessageEx(QStringLiteral("Внимание! Будут удалены все импорты парольных данных."),
               QStringLiteral("Выполнить удаление?"), mkWarning, mbsYesNo)
            != mrYes)
        return;
    ::DeleteAllImports(m_db);
    frImport->RefreshTable(0, 0);
    UpdateImportInfo();
    ShowMessages();
}

// Makes the check marks follow the state list: rows of a ticked state are checked and rows of an
// unticked state are unchecked. Marks set by hand on such rows are overwritten, while a row whose
// state is not in the list keeps its mark. With the box unticked nothing is touched.
void TfPassImportMaster::MarkByStates()
{
    if (!chbxCheckTable->isChecked())
        return;
    TGridState& grid = *frImportPass->grdData;
    grid.FinishLoad(); // every row of a long list, not those read so far
    for (int i = 0; i < lbxImportStateList->count(); ++i) {
        const QListWidgetItem* state = lbxImportStateList->item(i);
        // States are matched by their displayed name, without regard to case, so the grid's
        // ImportStateName column and the list have to take their names from the same table. With
        // "A" ticked and "B" not, rows A, B, A end up checked, unchecked, checked.
        for (int r = 0; r < grid.RecordCount(); ++r)
            if (grid.GetCellText(r, QStringLiteral("ImportStateName")).compare(state->text(), Qt::CaseInsensitive) == 0)
                grid.SetChecked(r, state->checkState() == Qt::Checked);
    }
}
