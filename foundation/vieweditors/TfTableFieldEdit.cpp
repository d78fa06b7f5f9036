/*
 * Edits the visibility, order, settings and default font of a view's columns on the copies in
 * m_fields. SetView makes the copies, the list and buttons change them, and RefreshLines redraws
 * the list from them, so list row i stands for m_fields[i]. Ok closes the dialog without touching
 * the view's columns; ApplyToView writes the copies back. The default font lives in a static
 * shared by all instances of the dialog and is handed to the columns marked FontDefault.
 */
#include "foundation/vieweditors/TfTableFieldEdit.h"

#include "foundation/message/RMessage.h"
#include "foundation/vieweditors/TfTableFieldEditRec.h"
#include "ui_TfTableFieldEdit.h"

#include <QListWidget>

namespace {
// The default-font controls keep their state for the whole program run.
TTableViewFont& defaultFont()
{
    static TTableViewFont font;
    return font;
}
}

TfTableFieldEdit::TfTableFieldEdit(QWidget* parent) : QDialog(parent), ui(new Ui::TfTableFieldEdit)
{
    ui->setupUi(this);
    SetupViewList(ui->lbxField);
    m_font = {ui->edtFontName, ui->edtFontSize, ui->sbtnFontBold, ui->sbtnFontItalic, ui->sbtnFontUnderline,
        ui->lbFontExample};
    m_font.Setup();
    // Shown before the signals are connected, so loading the font doesn't run FontChanged.
    m_font.Show(defaultFont());
    InstallViewListKeys(ui->lbxField, {ui->btnEdit, nullptr, nullptr, nullptr, ui->btnMoveUp, ui->btnMoveDown});
    MakeLinkLabel(ui->lbFontDefault, [this] { FontForAll(); });
    connect(ui->lbxField, &QListWidget::currentRowChanged, this, [this] { UpdateButtons(); });
    connect(ui->lbxField, &QListWidget::itemChanged, this,
        [this](QListWidgetItem* item) { ItemChanged(ui->lbxField->row(item)); });
    connect(ui->lbxField, &QListWidget::itemDoubleClicked, this, [this] { EditField(); });
    connect(ui->btnEdit, &QToolButton::clicked, this, [this] { EditField(); });
    connect(ui->btnMoveUp, &QToolButton::clicked, this, [this] { Move(-1); });
    connect(ui->btnMoveDown, &QToolButton::clicked, this, [this] { Move(1); });
    connect(ui->btnCheckedAll, &QToolButton::clicked, this, [this] { SetAllVisible(true); });
    connect(ui->btnCheckedClear, &QToolButton::clicked, this, [this] { SetAllVisible(false); });
    connect(ui->edtFontName, &QComboBox::currentIndexChanged, this, [this] { FontChanged(); });
    connect(ui->edtFontSize, &QComboBox::currentIndexChanged, this, [this] { FontChanged(); });
    for (QAbstractButton* b : {ui->sbtnFontBold, ui->sbtnFontItalic, ui->sbtnFontUnderline})
        connect(b, &QAbstractButton::toggled, this, [this] { FontChanged(); });
    connect(ui->btnOK, &QPushButton::clicked, this, [this] { Ok(); });
    connect(ui->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TfTableFieldEdit::~TfTableFieldEdit() = default;

void TfTableFieldEdit::SetView(TTableView* view)
{
    View = view;
    m_fields.clear();
    // A null view gives an empty list with no current row.
    for (int i = 0; view && i < view->FieldCount(); ++i) {
        auto f = std::make_unique<TTableViewField>(view);
        f->Assign(*view->GetField(i));
        m_fields.push_back(std::move(f));
    }
    RefreshLines();
    ui->lbxField->setCurrentRow(m_fields.empty() ? -1 : 0);
}

// Copies by position, so a moved column reaches the view as new contents in the same field
// objects: after the first two are swapped, GetField(0) receives what was column 1. If the view's
// column count differs from the number of copies, nothing is copied, yet the view is still
// returned.
TTableView* TfTableFieldEdit::ApplyToView()
{
    if (View && int(m_fields.size()) == View->FieldCount())
        for (int i = 0; i < View->FieldCount(); ++i)
            View->GetField(i)->Assign(*m_fields[i]);
    return View;
}

void TfTableFieldEdit::showEvent(QShowEvent* e)
{
    Modified = false;
    setWindowTitle(ViewEditorCaption(View, QStringLiteral(": настройка таблицы")));
    // Gives the current default font to the columns marked FontDefault before the user sees them.
    FontChanged();
    ui->pcMain->setCurrentIndex(0);
    if (!m_fields.empty())
        ui->lbxField->setCurrentRow(0);
    ui->lbxField->setFocus();
    UpdateButtons();
    QDialog::showEvent(e);
}

void TfTableFieldEdit::RefreshLines()
{
    // setFlags, setText and setCheckState can emit itemChanged, which would run ItemChanged and
    // come back here; the flag cuts that loop. Lines are reused, not cleared, since this can run
    // inside the signal of one of these very items.
    m_filling = true;
    const int row = ui->lbxField->currentRow();
    while (ui->lbxField->count() > int(m_fields.size()))
        delete ui->lbxField->takeItem(ui->lbxField->count() - 1);
    while (ui->lbxField->count() < int(m_fields.size())) {
        auto* item = new QListWidgetItem(ui->lbxField);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    }
    for (int i = 0; i < int(m_fields.size()); ++i) {
        const TTableViewField& f = *m_fields[i];
        QString text = f.Caption.isEmpty() ? QStringLiteral("<без наименования>") : f.Caption;
        if (f.InSort && f.InFilter)
            text += QStringLiteral(" (сортировка, фильтр)");
        else if (f.InSort)
            text += QStringLiteral(" (сортировка)");
        else if (f.InFilter)
            text += QStringLiteral(" (фильтр)");
        QListWidgetItem* item = ui->lbxField->item(i);
        item->setText(text);
        item->setCheckState(f.Visible ? Qt::Checked : Qt::Unchecked);
    }
    if (row >= 0 && row < ui->lbxField->count())
        ui->lbxField->setCurrentRow(row);
    m_filling = false;
    // Needed even if the row stays the same, as no currentRowChanged comes then.
    UpdateButtons();
}

// With three lines, row 0 can only move down, row 2 only up, and row -1 disables all three
// buttons.
void TfTableFieldEdit::UpdateButtons()
{
    const int row = ui->lbxField->currentRow();
    const int n = ui->lbxField->count();
    ui->btnEdit->setEnabled(row >= 0);
    ui->btnMoveUp->setEnabled(row > 0);
    ui->btnMoveDown->setEnabled(row >= 0 && row < n - 1);
}

void TfTableFieldEdit::ItemChanged(int row)
{
    if (m_filling || row < 0 || row >= int(m_fields.size()))
        return;
    TTableViewField& f = *m_fields[row];
    const bool checked = ui->lbxField->item(row)->checkState() == Qt::Checked;
    // itemChanged also reports other changes of an item, so only a real change of the tick goes
    // on.
    if (checked == f.Visible)
        return;
    f.SetVisible(checked);
    RefreshLines();
}

void TfTableFieldEdit::SetAllVisible(bool on)
{
    for (auto& f : m_fields)
        f->SetVisible(on);
    RefreshLines();
}

void TfTableFieldEdit::Move(int delta)
{
    const int row = ui->lbxField->currentRow();
    const int to = row + delta;
    if (row < 0 || to < 0 || to >= int(m_fields.size()))
        return;
    // From row 2 with delta -1, entries 2 and 1 change places and row 1 becomes current, so the
    // selection follows the column.
    std::swap(m_fields[row], m_fields[to]);
    Modified = true;
    RefreshLines();
    ui->lbxField->setCurrentRow(to);
}

void TfTableFieldEdit::EditField()
{
    const int row = ui->lbxField->currentRow();
    if (row < 0)
        return;
    TfTableFieldEditRec* form = EnsureTableFieldEditRecForm();
    form->View = View;
    // The editor works on its own copy, so Cancel leaves this column untouched; only an accepted
    // result is assigned back.
    form->SetField(*m_fields[row]);
    form->PrepareEdit();
    if (ExecModal(form) != QDialog::Accepted)
        return;
    m_fields[row]->Assign(*form->Field);
    Modified = true;
    RefreshLines();
}

void TfTableFieldEdit::FontChanged()
{
    m_font.UpdateSample();
    // The static is updated first because the loop hands its value out; columns with a font of
    // their own are skipped.
    defaultFont() = m_font.Read();
    for (auto& f : m_fields)
        if (f->FontDefault)
            f->Font = defaultFont();
    Modified = true;
}

void TfTableFieldEdit::FontForAll()
{
    if (ShowMessageEx(QStringLiteral("Шрифт будет установлен для всех полей таблицы без исключения."),
            QStringLiteral("Продолжить?"), mkConfirmation, mbsYesNo)
        != mrYes)
        return;
    for (auto& f : m_fields) {
        // The mark is set along with the font, so later changes of the default reach these columns
        // too.
        f->FontDefault = true;
        f->Font = m_font.Read();
    }
    Modified = true;
}

void TfTableFieldEdit::Ok()
{
    bool any = false;
    for (auto& f : m_fields)
        any = any || f->Visible;
    if (!any) {
        ShowMessageBox(QStringLiteral("Необходимо выбрать хотя бы одно поле"), mkWarning, mbsOK);
        ui->lbxField->setFocus();
        return;
    }
    if (Modified && View)
        View->Modified = true;
    accept();
}

TfTableFieldEdit* EnsureTableFieldEditForm() { return EnsureViewEditorForm<TfTableFieldEdit>(); }
