/*
 * Edits one sort, filter or colour scheme as a working copy, with the view's columns in one list
 * and the chosen fields or conditions in the other. The caller sets view and connection, passes a
 * source item unless it is adding, calls a Prepare method and runs the form; after OK it reads
 * Sort, Filter or ColorScheme. Field changes go straight into the working copy and FillLists
 * redraws both lists from it, while the caption and the filter's Mode are taken over only in
 * ExecuteOk. Kind is fixed at construction and decides which of the three objects and which
 * controls are in play.
 */
#include "foundation/vieweditors/TfTableSetEditRec.h"

#include "foundation/message/RMessage.h"
#include "foundation/vieweditors/TRViewConditionPanel.h"
#include "foundation/vieweditors/TfTableColorSchemeFieldEditRec.h"
#include "foundation/vieweditors/TfTableFilterFieldEditRec.h"
#include "ui_TfTableSetEditRec.h"

#include <QListWidget>

namespace {

struct TKindTexts {
    const char* Form;
    const char* ItemsTitle; // title of the item list
    const char* ItemsList;
    const char* Include;
    const char* IncludeHint;
    const char* Clear;
    const char* ClearHint;
    const char* InList;
    const char* Current;
    const char* Add;
    const char* Edit;
    const char* Copy;
};

// The kind indexes this table, so the rows must follow the order of the TViewSetKind values. The
// Latin entries become object names of the form and its controls; the others are texts for the
// user.
const TKindTexts kTexts[] = {
    {"TfTableSortEditRec", "Поля сортировки", "lbxSortField", "sbtnIncludeField", "Включить поле в сортировку",
        "sbtnSortClear", "Очистить сортировку", "Добавить в список сортировок", ": текущая сортировка",
        ": добавление сортировки", ": редактирование сортировки", ": копирование сортировки"},
    {"TfTableFilterEditRec", "Поля фильтра", "lbxFilterField", "sbtnAddField", "Включить поле в фильтр",
        "sbtnFilterClear", "Очистить фильтр", "Добавить в список фильтров", ": текущий фильтр", ": добавление фильтра",
        ": редактирование фильтра", ": копирование фильтра"},
    {"TfTableColorSchemeEditRec", "Поля цветовой схемы", "lbxColorSchemeField", "sbtnAddField",
        "Включить поле в цветовую схему", "sbtnColorSchemeClear", "Очистить фильтр", "Добавить в список цветовых схем",
        ": текущая цветовая схема", ": добавление цветовой схемы", ": редактирование цветовой схемы",
        ": копирование цветовой схемы"},
};

QString u(const char* text) { return QString::fromUtf8(text); }

// Columns of these types are left out of the column list for all kinds, so no sort, condition or
// colour rule can be started on them here.
bool isPicture(TTableViewFieldType t) { return t == tvftImage || t == tvftImageJoin; }

} // namespace

// All three items are created whatever the kind, so SetView and Prepare can touch each of them
// without a null check.
TfTableSetEditRec::TfTableSetEditRec(TViewSetKind kind, QWidget* parent)
    : TRViewEditorDialog(parent), Kind(kind), Sort(std::make_unique<TTableViewSort>()),
      Filter(std::make_unique<TTableViewFilter>()), ColorScheme(std::make_unique<TTableViewColorScheme>()),
      ui(new Ui::TfTableSetEditRec)
{
    ui->setupUi(this);
    const TKindTexts& t = kTexts[kind];
    setObjectName(u(t.Form));
    ui->lbItems->setText(u(t.ItemsTitle));
    ui->lbxItems->setObjectName(u(t.ItemsList));
    ui->sbtnIncludeField->setObjectName(u(t.Include));
    ui->sbtnIncludeField->setToolTip(u(t.IncludeHint));
    ui->sbtnClear->setObjectName(u(t.Clear));
    ui->sbtnClear->setToolTip(u(t.ClearHint));
    ui->chbxIncludeInList->setText(u(t.InList));
    const bool sort = kind == vskSort;
    ui->sbtnExcludeField->setVisible(sort);
    ui->sbtnSortAsc->setVisible(sort);
    ui->sbtnSortDesc->setVisible(sort);
    // A sort field has only a direction and is switched in place. Conditions and colour rules are
    // edited in dialogs of their own, so only they get edit, copy and delete buttons.
    for (QWidget* w : std::initializer_list<QWidget*>{ui->sbtnEditField, ui->sbtnCopyField, ui->sbtnDeleteField})
        w->setVisible(!sort);
    for (QWidget* w : std::initializer_list<QWidget*>{ui->sbtnMergeTypeAnd, ui->sbtnMergeTypeOr, ui->edtMainMergeType})
        w->setVisible(kind == vskFilter);
    ui->chbxColoredList->setVisible(kind == vskColorScheme);
    SetupViewList(ui->lbxField);
    TRViewListDelegate* items = SetupViewList(ui->lbxItems);
    // Only filters use the link column; FillLists stores the and/or text for each line after the
    // first.
    items->LinkColumn = kind == vskFilter;
    // The slots are edit, add, delete, copy, up and down, and a null pointer marks an action
    // without a button here. For a sort the delete slot holds the button that runs Exclude.
    if (sort)
        InstallViewListKeys(
            ui->lbxItems, {nullptr, nullptr, ui->sbtnExcludeField, nullptr, ui->sbtnMoveUp, ui->sbtnMoveDown});
    else
        InstallViewListKeys(ui->lbxItems,
            {ui->sbtnEditField, nullptr, ui->sbtnDeleteField, ui->sbtnCopyField, ui->sbtnMoveUp, ui->sbtnMoveDown});

    connect(ui->lbxField, &QListWidget::currentRowChanged, this, [this] { UpdateButtons(); });
    connect(ui->lbxItems, &QListWidget::currentRowChanged, this, [this] { ItemSelected(); });
    connect(ui->lbxField, &QListWidget::itemDoubleClicked, this, [this] { Include(); });
    connect(ui->lbxItems, &QListWidget::itemDoubleClicked, this,
        [this] { Kind == vskSort ? Exclude() : EditItem(raEdit); });
    connect(ui->sbtnIncludeField, &QToolButton::clicked, this, [this] { Include(); });
    connect(ui->sbtnExcludeField, &QToolButton::clicked, this, [this] { Exclude(); });
    connect(ui->sbtnEditField, &QToolButton::clicked, this, [this] { EditItem(raEdit); });
    connect(ui->sbtnCopyField, &QToolButton::clicked, this, [this] { EditItem(raCopy); });
    connect(ui->sbtnDeleteField, &QToolButton::clicked, this, [this] { DeleteItem(); });
    connect(ui->sbtnMoveUp, &QToolButton::clicked, this, [this] { MoveItem(-1); });
    connect(ui->sbtnMoveDown, &QToolButton::clicked, this, [this] { MoveItem(1); });
    connect(ui->sbtnClear, &QToolButton::clicked, this, [this] { ClearItems(); });
    connect(ui->sbtnCalcCaption, &QToolButton::clicked, this, [this] { CalcCaption(); });
    connect(ui->sbtnSortAsc, &QToolButton::clicked, this, [this] { SetDirection(0); });
    connect(ui->sbtnSortDesc, &QToolButton::clicked, this, [this] { SetDirection(1); });
    connect(ui->sbtnMergeTypeAnd, &QToolButton::clicked, this, [this] { SetLink(ltAnd); });
    connect(ui->sbtnMergeTypeOr, &QToolButton::clicked, this, [this] { SetLink(ltOr); });
    connect(ui->chbxColoredList, &QCheckBox::toggled, this, [this] { ColorLines(); });
    connect(ui->btnOK, &QPushButton::clicked, this, [this] { ExecuteOk(); });
    connect(ui->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    InstallKeys();
}

TfTableSetEditRec::~TfTableSetEditRec() = default;

// Must run before Prepare, which takes the title and the column list from View. The filter also
// gets the view's SQL handler, which can be read only when there is a view.
void TfTableSetEditRec::SetView(TTableView* view)
{
    View = view;
    Sort->View = view;
    Filter->View = view;
    ColorScheme->View = view;
    if (view)
        Filter->SetOnGetSQL(view->OnFilterFieldGetSQL());
}

void TfTableSetEditRec::SetSort(const TTableViewSort* sort) { Sort->Assign(sort); }
void TfTableSetEditRec::SetFilter(const TTableViewFilter* filter) { Filter->Assign(filter); }
void TfTableSetEditRec::SetColorScheme(const TTableViewColorScheme* scheme) { ColorScheme->Assign(scheme); }

// Common setup behind the four Prepare methods. It shows what the working copy holds, so the
// source item must be assigned first; only raAdd clears the copy itself, which keeps fields of the
// previous use from appearing.
void TfTableSetEditRec::Prepare(TRecordAction action, const QString& suffix, const QString& okCaption)
{
    RecordAction = action;
    setWindowTitle(ViewEditorCaption(View, suffix));
    SetOkButton(ui->btnOK, okCaption, action);
    // The user can change this box only for the current set. raAdd shows it ticked and locked,
    // while raEdit and raCopy hide it but still tick it, so ValidateInput makes its checks in
    // those three cases.
    ui->chbxIncludeInList->setVisible(action == raCurrent || action == raAdd);
    ui->chbxIncludeInList->setEnabled(action == raCurrent);
    ui->chbxIncludeInList->setChecked(action != raCurrent);
    ui->chbxColoredList->setChecked(false);
    if (action == raAdd) {
        Sort->Clear();
        Filter->Clear();
        ColorScheme->Clear();
    }
    ui->edtCaption->setText(ItemCaption());
    // Index 1 stands for OR and index 0 for AND; ExecuteOk maps them back the same way, so the
    // order of the combo box entries must not change.
    ui->edtMainMergeType->setCurrentIndex(Filter->Mode == ltOr ? 1 : 0);
    ui->pcMain->setCurrentIndex(0);
    FillLists(0);
}

void TfTableSetEditRec::PrepareCurrent() { Prepare(raCurrent, u(kTexts[Kind].Current), QStringLiteral("OK")); }
void TfTableSetEditRec::PrepareAdd() { Prepare(raAdd, u(kTexts[Kind].Add), QStringLiteral("Добавить")); }
void TfTableSetEditRec::PrepareEdit() { Prepare(raEdit, u(kTexts[Kind].Edit), QStringLiteral("Изменить")); }
void TfTableSetEditRec::PrepareCopy() { Prepare(raCopy, u(kTexts[Kind].Copy), QStringLiteral("Копировать")); }

bool TfTableSetEditRec::IncludeInList() const { return ui->chbxIncludeInList->isChecked(); }

void TfTableSetEditRec::showEvent(QShowEvent* e)
{
    TRViewEditorDialog::showEvent(e);
    ui->lbxField->setFocus();
}

int TfTableSetEditRec::ItemCount() const
{
    switch (Kind) {
    case vskSort:
        return Sort->FieldCount();
    case vskFilter:
        return Filter->FieldCount();
    default:
        return ColorScheme->FieldCount();
    }
}

QString TfTableSetEditRec::ItemCaption() const
{
    return Kind == vskSort ? Sort->Caption : Kind == vskFilter ? Filter->Caption : ColorScheme->Caption;
}

// The conditional yields an lvalue because all three captions have the same type, so the text is
// stored in the object that Kind selects.
void TfTableSetEditRec::SetItemCaption(const QString& caption)
{
    (Kind == vskSort ? Sort->Caption : Kind == vskFilter ? Filter->Caption : ColorScheme->Caption) = caption;
}

QString TfTableSetEditRec::ConditionLine(int i) const
{
    const QString pos = QString::number(i + 1) + QStringLiteral(". ");
    if (Kind == vskSort) {
        const TTableViewSortField& f = Sort->GetField(i);
        return pos + ViewFieldCaption(View, f.FieldName)
            + (f.Direction == 0 ? QStringLiteral(" (по возр.)") : QStringLiteral(" (по убыв.)"));
    }
    if (Kind == vskFilter) {
        const TTableViewFilterField& f = Filter->GetField(i);
        return pos + ViewFieldCaption(View, f.FieldName)
            + ConditionText(f.FieldType, f.CompareType, f.ValueKind, f.FirstValue());
    }
    const TTableViewColorSchemeField& r = ColorScheme->GetField(i);
    // A colour rule may have no condition; its line then names the column alone, without operator
    // and value.
    return pos + ViewFieldCaption(View, r.FieldName)
        + (r.UseCondition ? ConditionText(r.FieldType, r.CompareType, r.ValueKind, r.Value)
                          : QStringLiteral(" : столбец"));
}

// Rebuilds both lists from the view and the working copy. selectField names the column to select,
// and without a match the first column is taken; selectItem is the wanted line and may lie past
// the end.
void TfTableSetEditRec::FillLists(int selectItem, const QString& selectField)
{
    // Filling moves the current line of lbxItems. The flag holds ItemSelected back meanwhile, and
    // the call at the end runs it once on the finished lists.
    m_filling = true;
    ui->lbxField->clear();
    for (int i = 0; View && i < View->FieldCount(); ++i) {
        const TTableViewField* f = View->GetField(i);
        // A column can be in a sort only once, so it leaves the choice when included. Filters and
        // colour schemes go on offering it, since it may carry several conditions.
        if (isPicture(f->FieldType) || (Kind == vskSort && Sort->Contains(f->FieldName)))
            continue;
        auto* item = new QListWidgetItem(f->Caption, ui->lbxField);
        // The line shows the caption, but Include looks the field up by name, so the name travels
        // as item data.
        item->setData(Qt::UserRole, f->FieldName);
        if (!selectField.isEmpty() && f->FieldName == selectField)
            ui->lbxField->setCurrentItem(item);
    }
    if (ui->lbxField->currentRow() < 0 && ui->lbxField->count() > 0)
        ui->lbxField->setCurrentRow(0);
    ui->lbxItems->clear();
    for (int i = 0; i < ItemCount(); ++i) {
        auto* item = new QListWidgetItem(ConditionLine(i), ui->lbxItems);
        // A link joins a line to the one before it, so the first line gets none.
        if (Kind == vskFilter && i > 0)
            item->setData(
                vlrLinkText, Filter->GetField(i).LinkType == ltOr ? QStringLiteral("<ИЛИ>") : QStringLiteral("<И>"));
    }
    ColorLines();
    // After deleting the last of three lines, selectItem 2 is clamped to 1. An empty list skips
    // the call, because the upper bound would be -1, below the lower one.
    if (ItemCount() > 0)
        ui->lbxItems->setCurrentRow(qBound(0, selectItem, ItemCount() - 1));
    m_filling = false;
    ItemSelected();
}

void TfTableSetEditRec::ColorLines()
{
    // The cast is unchecked, so this list must keep the delegate type that SetupViewList returns.
    auto* delegate = static_cast<TRViewListDelegate*>(ui->lbxItems->itemDelegate());
    const bool colored = Kind == vskColorScheme && ui->chbxColoredList->isChecked();
    // The colours below are stored whether or not the box is ticked, so toggling it really changes
    // only this flag.
    delegate->OwnColors = colored;
    for (int i = 0; Kind == vskColorScheme && i < ui->lbxItems->count() && i < ColorScheme->FieldCount(); ++i) {
        const TTableViewColorSchemeField& r = ColorScheme->GetField(i);
        QListWidgetItem* item = ui->lbxItems->item(i);
        item->setData(vlrTextColor, r.TextColor);
        item->setData(vlrBackColor, i % 2 == 0 ? r.FirstRowColor : r.SecondRowColor);
        item->setData(vlrSelectedTextColor, r.SelectedTextColor);
        item->setData(vlrSelectedColor, r.SelectedColor);
    }
    // OwnColors is not item data, so changing it does not make the list repaint by itself.
    ui->lbxItems->viewport()->update();
}

// Makes the direction or link buttons show the state of the selected line. With no line selected
// they keep their last state.
void TfTableSetEditRec::ItemSelected()
{
    if (m_filling)
        return;
    const int row = ui->lbxItems->currentRow();
    if (row >= 0 && row < ItemCount()) {
        if (Kind == vskSort) {
            const bool asc = Sort->GetField(row).Direction == 0;
            ui->sbtnSortAsc->setChecked(asc);
            ui->sbtnSortDesc->setChecked(!asc);
        } else if (Kind == vskFilter) {
            const bool orLink = Filter->GetField(row).LinkType == ltOr;
            ui->sbtnMergeTypeAnd->setChecked(!orLink);
            ui->sbtnMergeTypeOr->setChecked(orLink);
        }
    }
    UpdateButtons();
}

void TfTableSetEditRec::UpdateButtons()
{
    const int field = ui->lbxField->currentRow();
    const int row = ui->lbxItems->currentRow();
    const int n = ItemCount();
    // The list may lag behind the data: FillLists selects a column, which leads here, while
    // lbxItems still has its old lines. After excluding the last of three fields, row 2 is not
    // below n = 2, so the item buttons are off until the refill ends.
    const bool item = row >= 0 && row < n;
    ui->sbtnIncludeField->setEnabled(field >= 0);
    ui->sbtnExcludeField->setEnabled(item);
    ui->sbtnSortAsc->setEnabled(item);
    ui->sbtnSortDesc->setEnabled(item);
    ui->sbtnEditField->setEnabled(item);
    ui->sbtnCopyField->setEnabled(item);
    ui->sbtnDeleteField->setEnabled(item);
    // The first line has no line before it, so it can neither be linked nor moved up.
    ui->sbtnMergeTypeAnd->setEnabled(item && row > 0);
    ui->sbtnMergeTypeOr->setEnabled(item && row > 0);
    ui->sbtnMoveUp->setEnabled(item && row > 0);
    ui->sbtnMoveDown->setEnabled(item && row < n - 1);
    ui->sbtnClear->setEnabled(n > 0);
}

void TfTableSetEditRec::Include()
{
    QListWidgetItem* current = ui->lbxField->currentItem();
    if (!current)
        return;
    const QString name = current->data(Qt::UserRole).toString();
    const TTableViewField* field = View ? View->FindField(name) : nullptr;
    // Ends here without a change when there is no view or it has no field of that name.
    if (!field)
        return;
    if (Kind == vskSort) {
        // A new sort field needs no dialog and starts ascending, which is direction 0. The refill
        // then takes its column out of the choice.
        Sort->Add(name, 0);
        FillLists(Sort->FieldCount() - 1);
        ui->lbxItems->setFocus();
        return;
    }
    if (Kind == vskFilter) {
        TfTableFilterFieldEditRec* form = EnsureTableFilterFieldEditRecForm();
        // The condition dialog is shared, so view and connection are passed on each time, before
        // SetField and PrepareAdd.
        form->View = View;
        form->Connection = Connection;
        TTableViewFilterField condition;
        condition.FieldName = name;
        condition.FieldType = field->FieldType;
        // The new condition starts with the link the buttons show. If the selected line is joined
        // by OR, the new one starts with OR as well.
        condition.LinkType = ui->sbtnMergeTypeAnd->isChecked() ? ltAnd : ltOr;
        form->SetField(condition);
        form->PrepareAdd();
        if (ExecModal(form) != QDialog::Accepted)
            return;
        // Added only after the dialog's OK, so cancelling leaves the filter as it was.
        Filter->AddField(*form->Condition);
    } else {
        TfTableColorSchemeFieldEditRec* form = EnsureTableColorSchemeFieldEditRecForm();
        form->View = View;
        form->Connection = Connection;
        TTableViewColorSchemeField rule;
        rule.FieldName = name;
        rule.FieldType = field->FieldType;
        form->SetField(rule);
        form->PrepareAdd();
        if (ExecModal(form) != QDialog::Accepted)
            return;
        ColorScheme->AddField(*form->Rule);
    }
    // Selects the new last line but keeps the same column current, so a second condition on that
    // column can follow directly.
    FillLists(ItemCount() - 1, name);
    ui->lbxItems->setFocus();
}

void TfTableSetEditRec::Exclude()
{
    const int row = ui->lbxItems->currentRow();
    if (Kind != vskSort || row < 0 || row >= ItemCount())
        return;
    // The name is copied before Delete, because a reference into the removed field could not be
    // used afterwards. FillLists needs it to select the column that has returned to the choice.
    const QString name = Sort->GetField(row).FieldName;
    Sort->Delete(row);
    FillLists(row, name);
    ui->lbxField->setFocus();
}

// Loads the condition or rule dialog from the selected line and takes its result only after OK.
// raEdit overwrites the line in place, while raCopy appends a new one and leaves the source line
// alone.
void TfTableSetEditRec::EditItem(TRecordAction action)
{
    const int row = ui->lbxItems->currentRow();
    if (Kind == vskSort || row < 0 || row >= ItemCount())
        return;
    if (Kind == vskFilter) {
        TfTableFilterFieldEditRec* form = EnsureTableFilterFieldEditRecForm();
        form->View = View;
        form->Connection = Connection;
        form->SetField(Filter->GetField(row));
        action == raEdit ? form->PrepareEdit() : form->PrepareCopy();
        if (ExecModal(form) != QDialog::Accepted)
            return;
        if (action == raEdit)
            Filter->GetField(row).Assign(*form->Condition);
        else
            Filter->AddField(*form->Condition);
    } else {
        TfTableColorSchemeFieldEditRec* form = EnsureTableColorSchemeFieldEditRecForm();
        form->View = View;
        form->Connection = Connection;
        form->SetField(ColorScheme->GetField(row));
        action == raEdit ? form->PrepareEdit() : form->PrepareCopy();
        if (ExecModal(form) != QDialog::Accepted)
            return;
        if (action == raEdit)
            ColorScheme->GetField(row).Assign(form->Rule.get());
        else
            ColorScheme->AddField(*form->Rule);
    }
    // Selects the edited line again, or the last line, where a copy has just been appended.
    FillLists(action == raEdit ? row : ItemCount() - 1);
    ui->lbxItems->setFocus();
}

void TfTableSetEditRec::DeleteItem()
{
    const int row = ui->lbxItems->currentRow();
    if (Kind == vskSort || row < 0 || row >= ItemCount())
        return;
    const QString question = Kind == vskFilter ? QStringLiteral("Удалить поле из фильтра?")
                                               : QStringLiteral("Удалить поле из цветовой схемы?");
    if (ShowMessageBox(question, mkConfirmation, mbsYesNo) != mrYes)
        return;
    if (Kind == vskFilter)
        Filter->Delete(row);
    else
        ColorScheme->Delete(row);
    // The same row number now selects the line that followed the deleted one, or the new last line
    // if none did.
    FillLists(row);
}

void TfTableSetEditRec::MoveItem(int delta)
{
    const int row = ui->lbxItems->currentRow();
    const int to = row + delta;
    // Keeps both places inside the list: row 0 with delta -1 gives -1 and is ignored, as is a step
    // down from the last line.
    if (row < 0 || to < 0 || to >= ItemCount())
        return;
    if (Kind == vskSort)
        Sort->Move(row, to);
    else if (Kind == vskFilter)
        Filter->Move(row, to);
    else
        ColorScheme->Move(row, to);
    // The moved line stays selected by its place: one column may be in several conditions.
    FillLists(to);
    ui->lbxItems->setFocus();
}

void TfTableSetEditRec::ClearItems()
{
    if (Kind == vskSort)
        Sort->Clear();
    else if (Kind == vskFilter)
        Filter->Clear();
    else
        ColorScheme->Clear();
    // FillLists redraws only the two lists, so the caption box has to be emptied here.
    ui->edtCaption->clear();
    FillLists(0);
}

// The generated name goes only into the edit box, where the user can still change it; ExecuteOk
// stores the final text in the item.
void TfTableSetEditRec::CalcCaption()
{
    ui->edtCaption->setText(Kind == vskSort ? Sort->BuildName()
            : Kind == vskFilter             ? Filter->BuildName()
                                            : ColorScheme->BuildName());
}

void TfTableSetEditRec::SetDirection(quint8 direction)
{
    const int row = ui->lbxItems->currentRow();
    if (Kind != vskSort || row < 0 || row >= ItemCount())
        return;
    Sort->GetField(row).Direction = direction;
    ui->sbtnSortAsc->setChecked(direction == 0);
    ui->sbtnSortDesc->setChecked(direction == 1);
    // The direction is part of the line's text, so the lines are rebuilt; passing row keeps the
    // selection in place.
    FillLists(row);
}

void TfTableSetEditRec::SetLink(TLinkType link)
{
    const int row = ui->lbxItems->currentRow();
    // The buttons are set before the row check, so the pair shows the requested link even when no
    // line can take it.
    ui->sbtnMergeTypeAnd->setChecked(link == ltAnd);
    ui->sbtnMergeTypeOr->setChecked(link == ltOr);
    // Row 0 is refused along with no selection, since a link needs a line before it.
    if (Kind != vskFilter || row <= 0 || row >= ItemCount())
        return;
    Filter->GetField(row).LinkType = link;
    FillLists(row);
}

// The checks apply only to an item meant for the saved list. A current set with the box unticked
// may have no fields and no name, which lets the user confirm an emptied sort or filter.
bool TfTableSetEditRec::ValidateInput()
{
    if (!IncludeInList())
        return true;
    if (ItemCount() == 0) {
        ShowMessageBox(QStringLiteral("В список \"") + u(kTexts[Kind].ItemsTitle)
                + QStringLiteral("\" необходимо добавить хотя бы одно поле таблицы"),
            mkWarning, mbsOK);
        ui->lbxField->setFocus();
        return false;
    }
    // Blanks alone count as no name: three spaces are trimmed to an empty string and refused.
    if (ui->edtCaption->text().trimmed().isEmpty()) {
        ShowMessageBox(QStringLiteral("Поле \"Наименование\" не должно быть пустым"), mkWarning, mbsOK);
        ui->edtCaption->setFocus();
        return false;
    }
    return true;
}

// Validation comes first, so a refused OK keeps the form open with the item's caption and Mode
// unchanged. Both are read from the controls only here, because no signal handler copies them
// while the user edits.
void TfTableSetEditRec::ExecuteOk()
{
    if (!ValidateInput())
        return;
    SetItemCaption(ui->edtCaption->text());
    if (Kind == vskFilter)
        Filter->Mode = ui->edtMainMergeType->currentIndex() == 1 ? ltOr : ltAnd;
    accept();
}

namespace {
// Creates the form for a kind on first request and returns the same one later. It still holds the
// item of its last use, so a Prepare call has to come before each showing.
TfTableSetEditRec* ensureSet(TViewSetKind kind)
{
    static TfTableSetEditRec* forms[3] = {};
    if (!forms[kind]) {
        forms[kind] = new TfTableSetEditRec(kind);
        FormControl().PlaceForm(forms[kind]);
    }
    return forms[kind];
}
}

TfTableSetEditRec* EnsureTableSortEditRecForm() { return ensureSet(vskSort); }
TfTableSetEditRec* EnsureTableFilterEditRecForm() { return ensureSet(vskFilter); }
TfTableSetEditRec* EnsureTableColorSchemeEditRecForm() { return ensureSet(vskColorScheme); }
