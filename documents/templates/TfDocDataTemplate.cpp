/*
 * Lists the tags of the document scheme in a grid, narrowed by data type and template kind, and in
 * pick mode hands one tag back through SelectedTag. Showing the dialog or changing either combo
 * rebuilds the grid from the scheme. SetSelectMode clears SelectedTag, so a caller sets the mode
 * first, runs the dialog, and copies the tag before setting the mode again.
 */
#include "documents/templates/TfDocDataTemplate.h"

#include "documents/scheme/DBScheme.h"
#include "foundation/forms/EnsureForm.h"

#include <QHeaderView>

namespace {

// Indexed by a template's Kind, 0 to 3, in the same order as the kind combo's items after its
// first one.
const char* const kKindShort[] = {"Осн.", "Доп.", "Спец.", "Польз."};

} // namespace

TfDocDataTemplate* EnsureDocDataTemplateForm() { return EnsureForm<TfDocDataTemplate>(); }

TfDocDataTemplate::TfDocDataTemplate(QWidget* parent) : QDialog(parent)
{
    setupUi(this);
    // The data types after "Все типы данных" are the scheme's own captions.
    for (int type = 10; type <= 80; type += 10)
        cbDataType->addItem(TDBScheme::DataTypeCaption(TDataType(type)), type);
    // Never narrower than the column's caption.
    int column = 0;
    for (int width : {140, 80, 160, 400}) {
        grTemplates->setColumnWidth(column, qMax(width, grTemplates->horizontalHeader()->sectionSizeHint(column)));
        ++column;
    }
    // OK and a double click act only in pick mode.
    connect(btnOK, &QPushButton::clicked, this, &TfDocDataTemplate::Pick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(grTemplates, &QTableWidget::cellDoubleClicked, this, &TfDocDataTemplate::Pick);
    connect(cbDataType, &QComboBox::currentIndexChanged, this, &TfDocDataTemplate::FillTemplates);
    connect(cbTemplateKind, &QComboBox::currentIndexChanged, this, &TfDocDataTemplate::FillTemplates);
    SetSelectMode(false);
}

const TDBScheme& TfDocDataTemplate::Scheme() const
{
    // Static because a reference is returned: the fallback must outlive the call when no shared
    // scheme exists.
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
    // The first item gives -1 and switches the kind filter off; the second gives kind 0.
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
            // A kind of 4 or more has no caption in the array and leaves the cell blank.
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
    // Column 2 holds the tag, following the order in which FillTemplates writes the cells.
    SelectedTag = grTemplates->item(grTemplates->currentRow(), 2)->text();
    accept();
}

void TfDocDataTemplate::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FillTemplates();
}
