#include "passwords/exportwizard/TfPassExportMaster.h"

#include "data/dm/DM.h"
#include "data/params/Params.h"
#include "data/tables/uTableData.h"
#include "foundation/forms/EnsureForm.h"
#include "foundation/forms/RForms.h"
#include "foundation/frame/RFrameEditTable.h"
#include "foundation/forms/RDateEdit.h"
#include "foundation/message/RMessage.h"
#include "passwords/filtercolumn/TFilterColumn.h"
#include "platform/dates/DayCount.h"
#include "platform/desktop/DesktopOpen.h"
#include "shell/directory/Commands.h"
#include "shell/directory/DirectoryFrame.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int FieldNameRole = Qt::UserRole;

QPushButton* fieldButton(const char* name, const QString& text, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

QListWidget* fieldList(const char* name, QWidget* parent)
{
    auto* list = new QListWidget(parent);
    list->setObjectName(QLatin1String(name));
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    return list;
}

} // namespace

TfPassExportMaster::TfPassExportMaster(QWidget* parent) : TfWizard(QStringLiteral("Мастер экспорта паролей"), parent)
{
    setObjectName(QStringLiteral("fPassExportMaster"));

    // ---- step 1
    auto* page1 = new QWidget;
    gbFormat = new QGroupBox(QStringLiteral("Формат экспортируемых данных"), page1);
    edtFormat = new QComboBox(gbFormat);
    edtFormat->setObjectName(QStringLiteral("edtFormat"));
    edtFormat->addItem(QStringLiteral("Текстовый файл с разделителями"));
    edtSeparator = new QComboBox(gbFormat);
    edtSeparator->setObjectName(QStringLiteral("edtSeparator"));
    edtSeparator->addItems(TPassExport::SeparatorNames());
    auto* formatLayout = new QFormLayout(gbFormat);
    formatLayout->addRow(edtFormat);
    formatLayout->addRow(QStringLiteral("Разделитель"), edtSeparator);

    gbFields = new QGroupBox(QStringLiteral("Набор экпортируемых полей"), gbFormat->parentWidget());
    lbxTableFields = fieldList("lbxTableFields", gbFields);
    lbxExportFields = fieldList("lbxExportFields", gbFields);
    btnFieldInclude = fieldButton("btnFieldInclude", QStringLiteral(">"), gbFields);
    btnFieldInclude->setToolTip(QStringLiteral("Включить поле в экспорт"));
    btnFieldExclude = fieldButton("btnFieldExclude", QStringLiteral("<"), gbFields);
    btnFieldExclude->setToolTip(QStringLiteral("Исключить поле из экспорта"));
    btnFieldUp = fieldButton("btnFieldUp", QStringLiteral("Вверх"), gbFields);
    btnFieldUp->setToolTip(QStringLiteral("Переместить вверх"));
    btnFieldDown = fieldButton("btnFieldDown", QStringLiteral("Вниз"), gbFields);
    btnFieldDown->setToolTip(QStringLiteral("Переместить вниз"));
    btnFieldClear = fieldButton("btnFieldClear", QStringLiteral("Очистить"), gbFields);
    btnFieldClear->setToolTip(QStringLiteral("Очистить список экспортируемых полей"));
    auto* middle = new QVBoxLayout;
    middle->addStretch(1);
    middle->addWidget(btnFieldInclude);
    middle->addWidget(btnFieldExclude);
    middle->addStretch(1);
    auto* right = new QVBoxLayout;
    right->addStretch(1);
    right->addWidget(btnFieldUp);
    right->addWidget(btnFieldDown);
    right->addSpacing(12);
    right->addWidget(btnFieldClear);
    right->addStretch(1);
    auto* fieldsLayout = new QGridLayout(gbFields);
    fieldsLayout->addWidget(new QLabel(QStringLiteral("Имеющиеся поля"), gbFields), 0, 0);
    fieldsLayout->addWidget(new QLabel(QStringLiteral("Экспортируемые поля"), gbFields), 0, 2);
    fieldsLayout->addWidget(lbxTableFields, 1, 0);
    fieldsLayout->addLayout(middle, 1, 1);
    fieldsLayout->addWidget(lbxExportFields, 1, 2);
    fieldsLayout->addLayout(right, 1, 3);

    edtPreset = new QComboBox(page1);
    edtPreset->setObjectName(QStringLiteral("edtPreset"));
    edtPreset->setEnabled(false); // there is no preset of the field choice
    auto* presetRow = new QHBoxLayout;
    presetRow->addWidget(new QLabel(QStringLiteral("Предустановки"), page1));
    presetRow->addWidget(edtPreset, 1);
    auto* layout1 = new QVBoxLayout(page1);
    layout1->addLayout(presetRow);
    layout1->addWidget(gbFormat);
    layout1->addWidget(gbFields, 1);
    AddPage(page1, QStringLiteral("  Шаг 1: параметры экспорта паролей"));

    // Items as tall as the text and 4 pixels.
    const int itemHeight = lbxTableFields->fontMetrics().height() + 4;
    for (QListWidget* list : {lbxTableFields, lbxExportFields}) {
        SetFilterListColors(list);
        list->setProperty("itemHeight", itemHeight);
        connect(list, &QListWidget::itemSelectionChanged, this, &TfPassExportMaster::UpdateFieldButtons);
        connect(list, &QListWidget::currentRowChanged, this, &TfPassExportMaster::UpdateFieldButtons);
    }
    connect(lbxTableFields, &QListWidget::itemDoubleClicked, this, [this] { IncludeField(); });
    connect(lbxExportFields, &QListWidget::itemDoubleClicked, this, [this] { ExcludeField(); });
    connect(btnFieldInclude, &QPushButton::clicked, this, &TfPassExportMaster::IncludeField);
    connect(btnFieldExclude, &QPushButton::clicked, this, &TfPassExportMaster::ExcludeField);
    connect(btnFieldUp, &QPushButton::clicked, this, [this] { MoveField(-1); });
    connect(btnFieldDown, &QPushButton::clicked, this, [this] { MoveField(1); });
    connect(btnFieldClear, &QPushButton::clicked, this, &TfPassExportMaster::ClearFields);

    // ---- step 2
    auto* page2 = new QWidget;
    frFilter = new TFilterColumn(FilterColumnForExport(), page2);
    frData = new TRFrameEditTable(page2);
    frData->setObjectName(QStringLiteral("frData"));
    frFilter->Bind(frData, [this] { return CurrentPage() == 1; });
    auto* layout2 = new QHBoxLayout(page2);
    layout2->setContentsMargins(0, 0, 0, 0);
    layout2->addWidget(frFilter);
    layout2->addWidget(frData, 1);
    AddPage(page2, QStringLiteral("  Шаг 2: выбор учетных записей"));

    // ---- step 3
    auto* page3 = new QWidget;
    edtExportFileNamePrefix = new QComboBox(page3);
    edtExportFileNamePrefix->setObjectName(QStringLiteral("edtExportFileNamePrefix"));
    edtExportFileNamePrefix->setEditable(true);
    edtExportFileNamePrefix->addItem(TPassExport::DefaultPrefix);
    edtExportFileNamePrefix->setCurrentText(TPassExport::DefaultPrefix);
    chbxViewFile = new QCheckBox(QStringLiteral("Просмотр файла после экспорта"), page3);
    chbxViewFile->setObjectName(QStringLiteral("chbxViewFile"));
    chbxViewFile->setChecked(true);
    btnExport = new QPushButton(QStringLiteral("Экспортировать пароли"), page3);
    btnExport->setObjectName(QStringLiteral("btnExport"));
    btnExport->setAutoDefault(false);
    auto* options = new QFormLayout;
    options->addRow(QStringLiteral("Префикс имени файла экспорта"), edtExportFileNamePrefix);
    options->addRow(chbxViewFile);
    auto* exportRow = new QHBoxLayout;
    exportRow->addLayout(options, 1);
    exportRow->addWidget(btnExport, 0, Qt::AlignBottom);
    auto* layout3 = new QVBoxLayout(page3);
    layout3->addLayout(exportRow);
    layout3->addWidget(MakeProtocolPanel(QStringLiteral("Протокол экспорта паролей")), 1);
    AddPage(page3, QStringLiteral("  Шаг 3: экспорт паролей"));
    AddRunControl(btnExport);
    connect(btnExport, &QPushButton::clicked, this, &TfPassExportMaster::ExportPasswords);

    UpdateFieldButtons();
}

QListWidgetItem* TfPassExportMaster::MakeItem(const TListField& field) const
{
    auto* item = new QListWidgetItem(field.Caption);
    item->setData(FieldNameRole, field.Name);
    item->setSizeHint(QSize(0, lbxTableFields->property("itemHeight").toInt()));
    return item;
}

TListFields TfPassExportMaster::ExportFields() const
{
    TListFields fields;
    for (int i = 0; i < lbxExportFields->count(); ++i)
        fields.append({lbxExportFields->item(i)->data(FieldNameRole).toString(), lbxExportFields->item(i)->text()});
    return fields;
}

void TfPassExportMaster::FillTableFields(const QString& selectName)
{
    QStringList chosen;
    for (const TListField& f : ExportFields())
        chosen << f.Name;
    lbxTableFields->clear();
    if (vAccountExport)
        for (const TListField& f : TPassExport::TableFields(*vAccountExport)) {
            if (chosen.contains(f.Name))
                continue;
            lbxTableFields->addItem(MakeItem(f));
            if (f.Name == selectName)
                lbxTableFields->setCurrentRow(lbxTableFields->count() - 1);
        }
    UpdateFieldButtons();
}

void TfPassExportMaster::UpdateFieldButtons()
{
    const int row = lbxExportFields->currentRow();
    const bool exportSelected = row >= 0 && lbxExportFields->currentItem()->isSelected();
    btnFieldInclude->setEnabled(lbxTableFields->currentItem() && lbxTableFields->currentItem()->isSelected());
    btnFieldExclude->setEnabled(exportSelected);
    btnFieldUp->setEnabled(exportSelected && row > 0);
    btnFieldDown->setEnabled(exportSelected && row < lbxExportFields->count() - 1);
    btnFieldClear->setEnabled(lbxExportFields->count() > 0);
}

void TfPassExportMaster::IncludeField()
{
    QListWidgetItem* item = lbxTableFields->currentItem();
    if (!item || !item->isSelected())
        return;
    const int row = lbxTableFields->row(item);
    lbxExportFields->addItem(lbxTableFields->takeItem(row));
    lbxExportFields->setCurrentRow(lbxExportFields->count() - 1);
    // The offered list keeps a field selected where the moved one stood.
    if (lbxTableFields->count() > 0)
        lbxTableFields->setCurrentRow(std::min(row, lbxTableFields->count() - 1));
    UpdateFieldButtons();
}

void TfPassExportMaster::ExcludeField()
{
    QListWidgetItem* item = lbxExportFields->currentItem();
    if (!item || !item->isSelected())
        return;
    const int row = lbxExportFields->row(item);
    const QString name = item->data(FieldNameRole).toString();
    delete lbxExportFields->takeItem(row);
    if (lbxExportFields->count() > 0)
        lbxExportFields->setCurrentRow(std::min(row, lbxExportFields->count() - 1));
    FillTableFields(name);
}

void TfPassExportMaster::MoveField(int delta)
{
    const int row = lbxExportFields->currentRow();
    const int to = row + delta;
    if (row < 0 || to < 0 || to >= lbxExportFields->count())
        return;
    lbxExportFields->insertItem(to, lbxExportFields->takeItem(row));
    lbxExportFields->setCurrentRow(to);
    UpdateFieldButtons();
}

void TfPassExportMaster::ClearFields()
{
    lbxExportFields->clear();
    FillTableFields();
}

void TfPassExportMaster::InitFilters()
{
    frFilter->InitFilters();
    const double today = vt::todayDayCount();
    frFilter->edtFDateBegin->SetDate(today);
    frFilter->edtFDateEnd->SetDate(today);
}

void TfPassExportMaster::PresetAll()
{
    frFilter->SetRefreshEnabled(false);
    frFilter->OpenDivisionList();
    frFilter->RefreshDepList();
    frFilter->OpenResourceList();
    frFilter->RefreshAccessLevelList();
    frFilter->FillDivisionList();
    frFilter->FillResourceList();
    frFilter->SetRefreshEnabled(true);
}

void TfPassExportMaster::RefreshData() { frFilter->RefreshData(); }

void TfPassExportMaster::showEvent(QShowEvent* event)
{
    TfWizard::showEvent(event);
    if (!m_activated) {
        m_activated = true;
        lbxExportFields->clear();
        FillTableFields();
    }
    ShowPage(0);
    RefreshData();
}

void TfPassExportMaster::hideEvent(QHideEvent* event)
{
    frFilter->CloseLookups();
    TfWizard::hideEvent(event);
}

void TfPassExportMaster::PageChanged(int index)
{
    if (index == 0)
        UpdateFieldButtons();
}

void TfPassExportMaster::ExportPasswords()
{
    if (!DM)
        return;
    TPassExport run(*DM);
    run.ExportFields = ExportFields();
    run.SeparatorIndex = edtSeparator->currentIndex();
    run.AccountIDs = frData->grdData->GetCheckedIDs();
    run.Prefix = edtExportFileNamePrefix->currentText();
    run.ExportFolder = Param.Common.PathExport;

    TPassExport::TCheck check = run.Check();
    if (check.Kind == TPassExport::ckBlankPrefix) {
        if (ShowMessageEx(check.Message, check.Detail, mkConfirmation, mbsYesNo) != mrYes) {
            edtExportFileNamePrefix->setFocus();
            return;
        }
        check = run.Check(true);
    }
    if (check.Kind != TPassExport::ckNone) {
        ShowMessageEx(check.Message, check.Detail, mkError, mbsOK);
        if (check.Page >= 0)
            ShowPage(check.Page);
        if (check.Kind == TPassExport::ckNoAccounts)
            frData->grdData->setFocus();
        else if (check.Kind == TPassExport::ckBadPrefix)
            edtExportFileNamePrefix->setFocus();
        return;
    }

    TWizardRunSettings settings;
    settings.ProgressCaption = QStringLiteral("Экспорт паролей");
    settings.LogFolder = Param.Common.PathLog;
    settings.LogName = TPassExport::LogNameTemplate;
    Execute(run, settings);
    m_lastFile = run.FileName;
    m_lastExported = run.Exported;
    if (chbxViewFile->isChecked() && !run.FileName.isEmpty() && QFileInfo::exists(run.FileName))
        OpenWithDesktop(run.FileName);
}

TfPassExportMaster* EnsurePassExportMasterForm()
{
    return EnsureForm<TfPassExportMaster>(QStringLiteral("fPassExportMaster"), [] {
        auto* form = new TfPassExportMaster;
        form->InitFilters();
        TRFrameEditTable* frame = form->frData;
        frame->SetCheckedTable(true);
        frame->SetQFilterVisible(false);
        const TTableViewActions actions = {
            tvacRefresh, tvacCheckedAll, tvacCheckedClear, tvacField, tvacSort, tvacFilter, tvacColorScheme};
        frame->SetButtonActions(actions);
        frame->SetEnabledActions(actions);
        frame->MenuActions = actions;
        WireDirectoryFrame(frame, QString(), QStringLiteral("vAccount"), QStringLiteral("PassExportMasterAccount"));
        return form;
    });
}

void RegisterPassExportMaster()
{
    RegisterCommand(QStringLiteral("PassExportMaster"), [] {
        TfPassExportMaster* form = EnsurePassExportMasterForm();
        form->PresetAll();
        ExecModal(form);
    });
}
