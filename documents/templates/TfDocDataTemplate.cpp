#include "documents/templates/TfDocDataTemplate.h"

#include "documents/scheme/DBScheme.h"
#include "foundation/forms/EnsureForm.h"
#include "foundation/forms/RDialogButtons.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const char* const kKindShort[] = {"Осн.", "Доп.", "Спец.", "Польз."};

QWidget* SchemePage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tbshScheme"));
    auto* grid = new QGridLayout(page);
    const auto box = [](const char* caption) {
        auto* l = new QLabel(QString::fromUtf8(caption));
        l->setFrameShape(QFrame::Box);
        l->setAlignment(Qt::AlignCenter);
        l->setMinimumSize(140, 32);
        return l;
    };
    auto* title = new QLabel(QStringLiteral("База данных Vortelin"));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    grid->addWidget(title, 0, 0, 1, 3, Qt::AlignCenter);
    grid->addWidget(box("Подразделения"), 1, 0);
    grid->addWidget(box("Ресурсы"), 1, 2);
    grid->addWidget(box("Отделы"), 2, 0);
    grid->addWidget(box("Учетные записи"), 2, 1);
    grid->addWidget(box("Уровни доступа"), 2, 2);
    grid->addWidget(box("Сотрудники"), 3, 0);
    grid->addWidget(box("Электронные ключи"), 3, 1);
    auto* text = new QLabel(QStringLiteral(
        "Подразделения включают отделы и сотрудников; сотрудникам принадлежат электронные ключи и учетные записи. "
        "Учетная запись связывает сотрудника с ресурсом и уровнем доступа к нему. Шаблон данных, указанный в "
        "документе, заменяется значением записи того уровня данных, к которому он относится."));
    text->setWordWrap(true);
    grid->addWidget(text, 4, 0, 1, 3);
    grid->setRowStretch(5, 1);
    return page;
}

} // namespace

TfDocDataTemplate* EnsureDocDataTemplateForm() { return EnsureForm<TfDocDataTemplate>(); }

TfDocDataTemplate::TfDocDataTemplate(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fDocDataTemplate"));
    setWindowTitle(QStringLiteral("Справочник шаблонов данных"));
    resize(860, 520);
    auto* layout = new QVBoxLayout(this);
    pcPages = new QTabWidget(this);
    layout->addWidget(pcPages);

    auto* list = new QWidget;
    list->setObjectName(QStringLiteral("tbshList"));
    auto* listLayout = new QVBoxLayout(list);
    auto* filters = new QHBoxLayout;
    cbDataType = new QComboBox;
    cbDataType->setObjectName(QStringLiteral("cbDataType"));
    cbDataType->addItem(QStringLiteral("Все типы данных"), 0);
    for (int type = 10; type <= 80; type += 10)
        cbDataType->addItem(TDBScheme::DataTypeCaption(TDataType(type)), type);
    cbTemplateKind = new QComboBox;
    cbTemplateKind->setObjectName(QStringLiteral("cbTemplateKind"));
    cbTemplateKind->addItems({QStringLiteral("Все типы"), QStringLiteral("Основные"), QStringLiteral("Дополнительные"),
        QStringLiteral("Специальные"), QStringLiteral("Пользовательские")});
    filters->addWidget(new QLabel(QStringLiteral("Тип данных")));
    filters->addWidget(cbDataType);
    filters->addWidget(new QLabel(QStringLiteral("Тип шаблона")));
    filters->addWidget(cbTemplateKind);
    filters->addStretch();
    listLayout->addLayout(filters);
    grTemplates = new QTableWidget(0, 4);
    grTemplates->setObjectName(QStringLiteral("grTemplates"));
    grTemplates->setHorizontalHeaderLabels({QStringLiteral("Тип данных"), QStringLiteral("Тип шаблона"),
        QStringLiteral("Наименование"), QStringLiteral("Описание")});
    int column = 0;
    for (int width : {140, 80, 160, 400})
        grTemplates->setColumnWidth(column++, width);
    grTemplates->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grTemplates->setSelectionBehavior(QAbstractItemView::SelectRows);
    grTemplates->setSelectionMode(QAbstractItemView::SingleSelection);
    grTemplates->verticalHeader()->hide();
    listLayout->addWidget(grTemplates);
    pcPages->addTab(list, QStringLiteral("Список шаблонов"));
    pcPages->addTab(SchemePage(), QStringLiteral("Схема данных"));

    const TDialogButtons buttons = AddDialogButtons(*this, *layout, true);
    btnOK = buttons.OK;
    btnClose = buttons.Close;
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnClose->setObjectName(QStringLiteral("btnClose"));
    // OK and a double click act only in pick mode.
    disconnect(btnOK, nullptr, this, nullptr);
    connect(btnOK, &QPushButton::clicked, this, &TfDocDataTemplate::Pick);
    connect(grTemplates, &QTableWidget::cellDoubleClicked, this, &TfDocDataTemplate::Pick);
    connect(cbDataType, &QComboBox::currentIndexChanged, this, &TfDocDataTemplate::FillTemplates);
    connect(cbTemplateKind, &QComboBox::currentIndexChanged, this, &TfDocDataTemplate::FillTemplates);
    SetSelectMode(false);
}

const TDBScheme& TfDocDataTemplate::Scheme() const
{
    static const TDBScheme own;
    return DBScheme ? *DBScheme : own;
}

void TfDocDataTemplate::SetSelectMode(bool on)
{
    m_selectMode = on;
    btnOK->setVisible(on);
    SelectedTag.clear();
}

void TfDocDataTemplate::FillTemplates()
{
    const int type = cbDataType->currentData().toInt();
    const int kind = cbTemplateKind->currentIndex() - 1;
    const TDBScheme& scheme = Scheme();
    grTemplates->setRowCount(0);
    for (int t = 0; t < scheme.TableCount(); ++t) {
        const TDBTable table = scheme.GetTable(t);
        if (type > 0 && table.Type != type)
            continue;
        for (const TDBTemplate& entry : table.Templates) {
            if (kind >= 0 && entry.Kind != kind)
                continue;
            const int row = grTemplates->rowCount();
            grTemplates->insertRow(row);
            const QString kindText = entry.Kind < 4 ? QString::fromUtf8(kKindShort[entry.Kind]) : QString();
            int column = 0;
            for (const QString& text : {table.Caption, kindText, entry.Tag, entry.Description})
                grTemplates->setItem(row, column++, new QTableWidgetItem(text));
        }
    }
    if (grTemplates->rowCount() > 0)
        grTemplates->setCurrentCell(0, 0);
}

void TfDocDataTemplate::Pick()
{
    if (!m_selectMode || grTemplates->currentRow() < 0)
        return;
    SelectedTag = grTemplates->item(grTemplates->currentRow(), 2)->text();
    accept();
}

void TfDocDataTemplate::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FillTemplates();
}
