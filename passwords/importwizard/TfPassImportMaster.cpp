#include "passwords/importwizard/TfPassImportMaster.h"

#include "data/dm/DatabaseBackup.h"
#include "data/params/Params.h"
#include "data/tables/uTableData.h"
#include "data/views/GridViews.h"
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
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString text(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

QCheckBox* checkBox(const char* name, const QString& caption, QLayout* layout)
{
    auto* box = new QCheckBox(caption);
    box->setObjectName(QString::fromLatin1(name));
    layout->addWidget(box);
    return box;
}

QPushButton* button(const char* name, const QString& caption)
{
    auto* b = new QPushButton(caption);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

TRLookupCombo* lookup(const char* name)
{
    auto* c = new TRLookupCombo;
    c->setObjectName(QString::fromLatin1(name));
    return c;
}

}

TfPassImportMaster::TfPassImportMaster(vt::Database* db, QWidget* parent)
    : TfWizard(QStringLiteral("Мастер импорта паролей"), parent), m_db(db)
{
    setObjectName(QStringLiteral("fPassImportMaster"));
    resize(800, 600);
    m_source.Connection = db;
    AddPage(MakeLoadPage(), QStringLiteral("  Шаг 1: загрузка данных для импорта"));
    AddPage(MakeAnalysisPage(), QStringLiteral("  Шаг 2: анализ загруженных данных"));
    AddPage(MakeImportPage(), QStringLiteral("  Шаг 3: импорт паролей"));
    AddRunControl(btnImportPasswords);

    frImport->OnFillMainFilter = [](TTableViewFilter& filter) {
        filter.AddCondition(QStringLiteral("ImportTypeID=") + IntToSQL(PassImportTypeID));
    };
    frImport->OnTableDblClick = [this](bool&) {
        if (CurrentImportID() > 0)
            ShowPage(1);
    };
    frImportPass->OnRefresh = [this] {
        UpdateImportInfo();
        ShowMessages();
    };
    frImportPass->OnSelectRecord = [this](int, bool&) { ShowMessages(); };
    if (tImport && tImportPass && TableViewList) {
        frImport->SetTableEdit(*tImport);
        frImportPass->SetTableEdit(*tImportPass);
        frImport->AddChildTable(frImportPass);
        frImport->SetTableView(TableViewList->FindView(QStringLiteral("PassImportMasterImport")));
        frImportPass->SetTableView(TableViewList->FindView(QStringLiteral("PassImportMasterImportPass")));
    }
    UpdateDateControls();
    UpdateModeControls();
}

QWidget* TfPassImportMaster::MakeLoadPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* grid = new QGridLayout;
    layout->addLayout(grid);
    edtResource = lookup("edtResource");
    sbtnResource = button("sbtnResource", QStringLiteral("..."));
    sbtnResource->setToolTip(QStringLiteral("Выбор ресурса"));
    edtAccessLevel = lookup("edtAccessLevel");
    edtAccessLevel->setMaxVisibleItems(8);
    edtImportSchemePass = lookup("edtImportSchemePass");
    sbtnImportSchemePass = button("sbtnImportSchemePass", QStringLiteral("..."));
    edtFileName = new QLineEdit;
    edtFileName->setObjectName(QStringLiteral("edtFileName"));
    sbtnFileName = button("sbtnFileName", QStringLiteral("..."));
    grid->addWidget(new QLabel(QStringLiteral("Ресурс")), 0, 0);
    grid->addWidget(edtResource, 0, 1);
    grid->addWidget(sbtnResource, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Уровень доступа")), 1, 0);
    grid->addWidget(edtAccessLevel, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Схема импорта")), 2, 0);
    grid->addWidget(edtImportSchemePass, 2, 1);
    grid->addWidget(sbtnImportSchemePass, 2, 2);
    grid->addWidget(new QLabel(QStringLiteral("Имя файла")), 3, 0);
    grid->addWidget(edtFileName, 3, 1);
    grid->addWidget(sbtnFileName, 3, 2);
    btnLoadFromFile = button("btnLoadFromFile", QStringLiteral("Загрузить данные из файла"));
    layout->addWidget(btnLoadFromFile, 0, Qt::AlignLeft);

    frImport = new TRFrameEditTable;
    frImport->setObjectName(QStringLiteral("frImport"));
    frImport->DataSource = &m_source;
    frImport->SetQFilterVisible(false);
    frImport->grdData->MultiSelect = false;
    frImport->SetButtonActions({tvacRefresh, tvacExecuteAction, tvacField, tvacSort, tvacFilter});
    auto* menu = new QMenu(frImport);
    actDeleteAllImports = menu->addAction(QStringLiteral("Удалить все импорты"));
    frImport->SetExecutePopupMenu(menu);
    layout->addWidget(frImport, 1);

    connect(edtResource, &TRLookupCombo::keyValueChanged, this, [this] { ReloadAccessLevels(); });
    connect(sbtnResource, &QPushButton::clicked, this, [this] {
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
        if (!name.isEmpty())
            edtFileName->setText(name);
    });
    connect(btnLoadFromFile, &QPushButton::clicked, this, [this] { LoadFromFile(); });
    connect(actDeleteAllImports, &QAction::triggered, this, [this] { DeleteAllImports(); });
    return page;
}

QWidget* TfPassImportMaster::MakeMessagePanel(const QString& name, QToolButton*& caption, QPlainTextEdit*& memo)
{
    auto* panel = new QWidget;
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    caption = new QToolButton;
    caption->setText(name);
    caption->setCheckable(true);
    caption->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    caption->setArrowType(Qt::RightArrow);
    caption->setAutoRaise(true);
    memo = new QPlainTextEdit;
    memo->setReadOnly(true);
    memo->setFixedHeight(80);
    memo->hide();
    layout->addWidget(caption);
    layout->addWidget(memo);
    QPlainTextEdit* shown = memo;
    QToolButton* toggle = caption;
    connect(caption, &QToolButton::toggled, this, [shown, toggle](bool open) {
        shown->setVisible(open);
        toggle->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
    });
    return panel;
}

QWidget* TfPassImportMaster::MakeAnalysisPage()
{
    auto* page = new QWidget;
    auto* layout = new QHBoxLayout(page);
    auto* left = new QVBoxLayout;
    lbImportInfo = new QLabel(QStringLiteral("<нет данных по импорту>"));
    lbImportInfo->setObjectName(QStringLiteral("lbImportInfo"));
    lbImportInfo->setTextFormat(Qt::PlainText);
    left->addWidget(lbImportInfo);
    frImportPass = new TRFrameEditTable;
    frImportPass->setObjectName(QStringLiteral("frImportPass"));
    frImportPass->DataSource = &m_source;
    frImportPass->SetCheckedTable(true);
    frImportPass->grdData->MultiSelect = true;
    frImportPass->SetButtonActions({tvacRefresh, tvacCheckedAll, tvacCheckedClear, tvacUnload, tvacExecuteAction,
        tvacField, tvacSort, tvacFilter, tvacColorScheme});
    auto* menu = new QMenu(frImportPass);
    actDeleteSelectedRows = menu->addAction(QStringLiteral("Удалить выбранные записи"));
    actDeleteImport = menu->addAction(QStringLiteral("Удалить импорт"));
    frImportPass->SetExecutePopupMenu(menu);
    left->addWidget(frImportPass, 1);
    layout->addLayout(left, 1);

    auto* right = new QVBoxLayout;
    auto* analysis = new QGroupBox(QStringLiteral("Параметры анализа"));
    auto* analysisLayout = new QVBoxLayout(analysis);
    chbxCreateAccessLevel =
        checkBox("chbxCreateAccessLevel", QStringLiteral("Создавать уровни доступа"), analysisLayout);
    chbxCreateAccount = checkBox("chbxCreateAccount", QStringLiteral("Создавать учетные записи"), analysisLayout);
    chbxChangeAccessLevel =
        checkBox("chbxChangeAccessLevel", QStringLiteral("Менять уровни доступа учетных записей"), analysisLayout);
    chbxDeleteAccount = checkBox("chbxDeleteAccount", QStringLiteral("Удалять учетные записи"), analysisLayout);
    btnImportAnaliz = button("btnImportAnaliz", QStringLiteral("Анализ загруженных данных"));
    analysisLayout->addWidget(btnImportAnaliz);
    right->addWidget(analysis);
    auto* mode = new QGroupBox(QStringLiteral("Режим импорта"));
    auto* modeLayout = new QVBoxLayout(mode);
    rbtnImportData = new QRadioButton(QStringLiteral("Импорт данных"));
    rbtnImportData->setObjectName(QStringLiteral("rbtnImportData"));
    rbtnImportData->setChecked(true);
    rbtnSynchronize = new QRadioButton(QStringLiteral("Синхронизация"));
    rbtnSynchronize->setObjectName(QStringLiteral("rbtnSynchronize"));
    modeLayout->addWidget(rbtnImportData);
    modeLayout->addWidget(rbtnSynchronize);
    right->addWidget(mode);
    auto* messages = new QGroupBox(QStringLiteral("Сообщения"));
    auto* messagesLayout = new QVBoxLayout(messages);
    messagesLayout->addWidget(MakeMessagePanel(QStringLiteral("Ошибки"), btnErrors, mErrors));
    messagesLayout->addWidget(MakeMessagePanel(QStringLiteral("Предупреждения"), btnWarnings, mWarnings));
    messagesLayout->addWidget(MakeMessagePanel(QStringLiteral("Информация"), btnInformation, mInformation));
    right->addWidget(messages);
    auto* marks = new QGroupBox(QStringLiteral("Отметка по состоянию"));
    auto* marksLayout = new QVBoxLayout(marks);
    lbxImportStateList = new QListWidget;
    lbxImportStateList->setObjectName(QStringLiteral("lbxImportStateList"));
    marksLayout->addWidget(lbxImportStateList);
    chbxCheckTable = checkBox("chbxCheckTable", QStringLiteral("Отметить записи таблицы по списку "), marksLayout);
    right->addWidget(marks, 1);
    layout->addLayout(right);

    // Each analysis option mirrors itself into the box of the same caption on step 3.
    connect(btnImportAnaliz, &QPushButton::clicked, this, [this] { AnalyzeImport(); });
    connect(rbtnSynchronize, &QRadioButton::toggled, this, [this] { UpdateModeControls(); });
    connect(chbxCheckTable, &QCheckBox::clicked, this, [this] { MarkByStates(); });
    connect(lbxImportStateList, &QListWidget::itemChanged, this, [this] { MarkByStates(); });
    connect(actDeleteSelectedRows, &QAction::triggered, this, [this] { DeleteSelectedRows(); });
    connect(actDeleteImport, &QAction::triggered, this, [this] { DeleteCurrentImport(); });
    return page;
}

QWidget* TfPassImportMaster::MakeImportPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* top = new QHBoxLayout;
    auto* options = new QGroupBox(QStringLiteral("Параметры импорта"));
    auto* optionsLayout = new QVBoxLayout(options);
    chbxCreateAccessLevel3 =
        checkBox("chbxCreateAccessLevel3", QStringLiteral("Создавать уровни доступа"), optionsLayout);
    chbxCreateAccount3 = checkBox("chbxCreateAccount3", QStringLiteral("Создавать учетные записи"), optionsLayout);
    chbxChangeAccessLevel3 =
        checkBox("chbxChangeAccessLevel3", QStringLiteral("Менять уровни доступа учетных записей"), optionsLayout);
    chbxDeleteAccount3 = checkBox("chbxDeleteAccount3", QStringLiteral("Удалять учетные записи"), optionsLayout);
    top->addWidget(options);
    auto* dates = new QVBoxLayout;
    auto* begin = new QGroupBox(QStringLiteral("Дата начала периода"));
    auto* beginLayout = new QHBoxLayout(begin);
    chbxBeginDate = checkBox("chbxBeginDate", QStringLiteral("Установить дату"), beginLayout);
    edtBeginDate = new TRDateEdit;
    edtBeginDate->setObjectName(QStringLiteral("edtBeginDate"));
    beginLayout->addWidget(edtBeginDate);
    dates->addWidget(begin);
    auto* end = new QGroupBox(QStringLiteral("Дата конца периода"));
    auto* endLayout = new QVBoxLayout(end);
    chbxEndDate = checkBox("chbxEndDate", QStringLiteral("Установить дату"), endLayout);
    rbtnEndDateByResource = new QRadioButton(QStringLiteral("Установить по параметрам ресурса"));
    rbtnEndDateByResource->setObjectName(QStringLiteral("rbtnEndDateByResource"));
    rbtnEndDateByResource->setChecked(true);
    rbtnEndDateByValue = new QRadioButton(QStringLiteral("Задать значение"));
    rbtnEndDateByValue->setObjectName(QStringLiteral("rbtnEndDateByValue"));
    edtEndDate = new TRDateEdit;
    edtEndDate->setObjectName(QStringLiteral("edtEndDate"));
    endLayout->addWidget(rbtnEndDateByResource);
    endLayout->addWidget(rbtnEndDateByValue);
    endLayout->addWidget(edtEndDate);
    dates->addWidget(end);
    top->addLayout(dates);
    layout->addLayout(top);
    chbxBackupDatabase = checkBox("chbxBackupDatabase", QStringLiteral("Создавать резервную копию БД"), layout);
    btnImportPasswords = button("btnImportPasswords", QStringLiteral("Импортировать пароли"));
    layout->addWidget(btnImportPasswords, 0, Qt::AlignLeft);
    layout->addWidget(MakeProtocolPanel(QStringLiteral("Протокол импорта паролей")), 1);

    const std::pair<QCheckBox*, QCheckBox*> mirrors[] = {{chbxCreateAccessLevel, chbxCreateAccessLevel3},
        {chbxCreateAccount, chbxCreateAccount3}, {chbxChangeAccessLevel, chbxChangeAccessLevel3},
        {chbxDeleteAccount, chbxDeleteAccount3}};
    for (const auto& [from, to] : mirrors) {
        QCheckBox* target = to;
        connect(from, &QCheckBox::clicked, this, [target](bool on) { target->setChecked(on); });
    }
    for (QAbstractButton* b :
        std::initializer_list<QAbstractButton*>{chbxBeginDate, chbxEndDate, rbtnEndDateByValue, rbtnEndDateByResource})
        connect(b, &QAbstractButton::toggled, this, [this] { UpdateDateControls(); });
    connect(btnImportPasswords, &QPushButton::clicked, this, [this] { ImportPasswords(); });
    return page;
}

void TfPassImportMaster::PresetAll()
{
    if (!m_db)
        return;
    const QString resource = edtResource->KeyValue();
    const QString scheme = edtImportSchemePass->KeyValue();
    {
        const QSignalBlocker hold(edtResource);
        edtResource->Clear();
        edtResource->FillFromSQL(*m_db, QStringLiteral("SELECT ResourceID, Name FROM tResource ORDER BY Name"));
        edtResource->SetKeyValue(resource);
    }
    edtImportSchemePass->Clear();
    edtImportSchemePass->FillFromSQL(
        *m_db, QStringLiteral("SELECT ImportSchemePassID, Name FROM tImportSchemePass ORDER BY Name"));
    edtImportSchemePass->SetKeyValue(scheme);
    ReloadAccessLevels();
}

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

void TfPassImportMaster::showEvent(QShowEvent* event)
{
    TfWizard::showEvent(event);
    if (event->spontaneous())
        return;
    if (!m_activated && m_db) {
        m_activated = true;
        const vt::Rows states =
            m_db->query(QStringLiteral("SELECT ImportStateID, Name FROM tImportState ORDER BY ImportStateID"));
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
    chbxDeleteAccount->setChecked(false);
    chbxDeleteAccount3->setChecked(false);
    if (frImport->TableView())
        frImport->RefreshTable(0, 0);
    UpdateModeControls();
}

void TfPassImportMaster::PageChanged(int index)
{
    TfWizard::PageChanged(index);
    if (index == 1)
        ShowMessages();
}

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

void TfPassImportMaster::UpdateDateControls()
{
    edtBeginDate->setEnabled(chbxBeginDate->isChecked());
    rbtnEndDateByResource->setEnabled(chbxEndDate->isChecked());
    rbtnEndDateByValue->setEnabled(chbxEndDate->isChecked());
    edtEndDate->setEnabled(chbxEndDate->isChecked() && rbtnEndDateByValue->isChecked());
}

int TfPassImportMaster::CurrentImportID() const { return frImport->TableView() ? frImport->CurrentID() : 0; }

TPassImportOptions TfPassImportMaster::AnalysisOptions() const
{
    return {chbxCreateAccessLevel->isChecked(), chbxCreateAccount->isChecked(), chbxChangeAccessLevel->isChecked(),
        chbxDeleteAccount->isChecked(), rbtnSynchronize->isChecked()};
}

TPassImportOptions TfPassImportMaster::ImportOptions() const
{
    return {chbxCreateAccessLevel3->isChecked(), chbxCreateAccount3->isChecked(), chbxChangeAccessLevel3->isChecked(),
        chbxDeleteAccount3->isChecked(), rbtnSynchronize->isChecked()};
}

void TfPassImportMaster::LoadFromFile()
{
    if (!m_db)
        return;
    const TPassImportLoadParams params{edtResource->KeyValue().toInt(), edtAccessLevel->KeyValue().toInt(),
        edtImportSchemePass->KeyValue().toInt(), edtFileName->text().trimmed(), Param.User.Code};
    const QString why = PassImportLoadCheck(params);
    if (!why.isEmpty()) {
        ShowMessageBox(why, mkInformation, mbsOK);
        return;
    }
    TPassImportLoadResult result;
    try {
        TPassImportLoader loader;
        result = loader.Load(*m_db, params);
    } catch (const EPassImportLoad& e) {
        ShowMessageEx(QString::fromUtf8(e.what()), e.Detail(), mkError, mbsOK);
        return;
    } catch (const std::exception& e) {
        ShowMessageBox(QString::fromUtf8(e.what()), mkError, mbsOK);
        return;
    }
    if (!result.Error.isEmpty())
        ShowMessageBox(result.Error, mkError, mbsOK);
    frImport->RefreshTable(0, 0);
    frImport->LocateID(result.ImportID);
    ShowPage(1);
    QApplication::processEvents();
    AnalyzeImport();
}

void TfPassImportMaster::AnalyzeImport()
{
    const int importID = CurrentImportID();
    if (!m_db || importID <= 0)
        return;
    setEnabled(false);
    try {
        TPassImportAnalysis analysis(m_db);
        analysis.Options = AnalysisOptions();
        analysis.UserCode = Param.User.Code;
        analysis.Analyze(importID);
    } catch (...) {
        setEnabled(true);
        throw;
    }
    setEnabled(true);
    frImportPass->RefreshTable(0, 0);
    ShowMessages();
}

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

void TfPassImportMaster::ImportPasswords()
{
    const int importID = CurrentImportID();
    if (!m_db || importID <= 0)
        return;
    TPassImportApply run(m_db);
    run.Options = ImportOptions();
    run.Dates = {chbxBeginDate->isChecked(), edtBeginDate->Date(), chbxEndDate->isChecked(),
        rbtnEndDateByValue->isChecked(), edtEndDate->Date()};
    run.Backup = chbxBackupDatabase->isChecked();
    run.CompressBackup = Param.Common.CompressDataAfterArchive;
    run.Connection = Param.MSAccess;
    run.BackupPattern = BackupPattern(Param.Common.PathDatabase, QStringLiteral("DB_<Дата/Время>"));
    run.UserCode = Param.User.Code;
    const TPassImportApply::Result ready = run.Prepare(importID, CheckedRowIDs());
    if (ready == TPassImportApply::NoRowsChecked) {
        ShowPage(1);
        frImportPass->grdData->setFocus();
        return;
    }
    if (ready != TPassImportApply::Ready)
        return;
    Execute(run,
        {QStringLiteral("Импорт паролей"), 100, {}, Param.Common.PathLog, TPassImportApply::LogNameTemplate, true});
    UpdateImportCounts(importID);
}

void TfPassImportMaster::UpdateImportCounts(int importID)
{
    ::UpdateImportCounts(m_db, importID);
    frImport->RefreshTable(0, 0);
    frImport->LocateID(importID);
}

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

void TfPassImportMaster::DeleteSelectedRows()
{
    const int importID = CurrentImportID();
    const QVector<int> selected = frImportPass->grdData->GetSelectedIDs();
    if (!m_db || selected.isEmpty())
        return;
    if (selected.size() > 1
        && ShowMessageEx(QStringLiteral("Удалить импортированные парольные данные?"),
               QStringLiteral("Выбрано для удаления записей таблицы: ") + QString::number(selected.size()),
               mkConfirmation, mbsYesNo)
            != mrYes)
        return;
    ::DeleteImportRows(m_db, importID, TIntValues(selected.begin(), selected.end()));
    UpdateImportCounts(importID);
}

void TfPassImportMaster::DeleteCurrentImport()
{
    const int importID = CurrentImportID();
    if (!m_db || importID <= 0
        || ShowMessageBox(QStringLiteral("Удалить текущий импорт?"), mkConfirmation, mbsYesNo) != mrYes)
        return;
    ::DeleteImport(m_db, importID);
    frImport->RefreshTable(0, 0);
    UpdateImportInfo();
    ShowMessages();
}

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

void TfPassImportMaster::MarkByStates()
{
    if (!chbxCheckTable->isChecked())
        return;
    TGridState& grid = *frImportPass->grdData;
    for (int i = 0; i < lbxImportStateList->count(); ++i) {
        const QListWidgetItem* state = lbxImportStateList->item(i);
        for (int r = 0; r < grid.RecordCount(); ++r)
            if (grid.GetCellText(r, QStringLiteral("ImportStateName")).compare(state->text(), Qt::CaseInsensitive) == 0)
                grid.SetChecked(r, state->checkState() == Qt::Checked);
    }
}
