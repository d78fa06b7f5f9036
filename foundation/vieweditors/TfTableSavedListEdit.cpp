/*
 * Runs the dialog that manages a view's saved sorts, filters or colour schemes on its own copies.
 * SetView fills the copies through TSavedListItems, whose template subclass handles one item type
 * and reaches the view and the set editor through TSavedTraits. The buttons change the copies and
 * RefreshLines then redraws the list from them, so the copies hold the state and the list only
 * shows it. Ok just flags the view and closes; the view gets the new items when ApplyToView is
 * called. SetView has to come before the form is shown, because showEvent builds the title from
 * View.
 */
#include "foundation/vieweditors/TfTableSavedListEdit.h"

#include "foundation/message/RMessage.h"
#include "ui_TfTableSavedListEdit.h"

#include <QListWidget>

// The copies of one kind of saved item.
class TSavedListItems {
public:
    virtual ~TSavedListItems() = default;
    virtual void Fill(TTableView* view) = 0;
    virtual int Count() const = 0;
    virtual QString Caption(int index) const = 0;
    virtual bool Checked(int index) const = 0;
    virtual void SetChecked(int index, bool on) = 0;
    // Opens the set editor on a copy (or an empty item for raAdd); true after its OK.
    virtual bool Edit(TTableView* view, vt::Database* db, int index, TRecordAction action) = 0;
    virtual void Delete(int index) = 0;
    virtual void Move(int from, int to) = 0;
    virtual void Apply(TTableView* view) = 0;
};

namespace {

// Binds the generic list code to the differently named view methods of each item type. The primary
// template has no body, so a type without a specialization fails to compile.
template <typename Item> struct TSavedTraits;

template <> struct TSavedTraits<TTableViewSort> {
    static int Count(TTableView* v) { return v->SortCount(); }
    static TTableViewSort* Get(TTableView* v, int i) { return v->GetSort(i); }
    // Replaces the whole set instead of merging: deletions and a new order take effect because the
    // view is emptied first. The reapply stands after the loop so that it runs once, on the
    // complete set.
    static void Apply(TTableView* v, const std::vector<std::unique_ptr<TTableViewSort>>& items)
    {
        v->ClearSorts();
        for (const auto& s : items)
            v->AddSort(s.get());
        v->ReapplySort();
    }
    static TfTableSetEditRec* Form() { return EnsureTableSortEditRecForm(); }
    static void Set(TfTableSetEditRec* f, const TTableViewSort* s) { f->SetSort(s); }
    // The pointer leads into the shared form, which still owns the object, so the result has to be
    // copied before the form is used again.
    static const TTableViewSort* Result(TfTableSetEditRec* f) { return f->Sort.get(); }
};

template <> struct TSavedTraits<TTableViewFilter> {
    static int Count(TTableView* v) { return v->FilterCount(); }
    static TTableViewFilter* Get(TTableView* v, int i) { return v->GetFilter(i); }
    static void Apply(TTableView* v, const std::vector<std::unique_ptr<TTableViewFilter>>& items)
    {
        v->ClearFilters();
        for (const auto& s : items)
            v->AddFilter(s.get());
        v->ReapplyFilter();
    }
    static TfTableSetEditRec* Form() { return EnsureTableFilterEditRecForm(); }
    static void Set(TfTableSetEditRec* f, const TTableViewFilter* s) { f->SetFilter(s); }
    static const TTableViewFilter* Result(TfTableSetEditRec* f) { return f->Filter.get(); }
};

template <> struct TSavedTraits<TTableViewColorScheme> {
    static int Count(TTableView* v) { return v->ColorSchemeCount(); }
    static TTableViewColorScheme* Get(TTableView* v, int i) { return v->GetColorScheme(i); }
    static void Apply(TTableView* v, const std::vector<std::unique_ptr<TTableViewColorScheme>>& items)
    {
        v->ClearColorSchemes();
        for (const auto& s : items)
            v->AddColorScheme(s.get());
        v->ReapplyColorSchemes();
    }
    static TfTableSetEditRec* Form() { return EnsureTableColorSchemeEditRecForm(); }
    static void Set(TfTableSetEditRec* f, const TTableViewColorScheme* s) { f->SetColorScheme(s); }
    static const TTableViewColorScheme* Result(TfTableSetEditRec* f) { return f->ColorScheme.get(); }
};

// Holds the copies for one item type, with list row i standing for m_items[i]. The methods that
// take an index do no range check, so the caller must pass a valid row.
template <typename Item> class TSavedItemsOf : public TSavedListItems {
    using Traits = TSavedTraits<Item>;

public:
    void Fill(TTableView* view) override
    {
        m_items.clear();
        // The test on view comes before Count is called, so a null view simply gives an empty
        // list.
        for (int i = 0; view && i < Traits::Count(view); ++i)
            m_items.push_back(Copy(view, Traits::Get(view, i)));
    }
    int Count() const override { return int(m_items.size()); }
    QString Caption(int i) const override { return m_items[i]->Caption; }
    bool Checked(int i) const override { return m_items[i]->Checked; }
    void SetChecked(int i, bool on) override { m_items[i]->Checked = on; }
    // The set editor is shared, so view and connection are handed over on each call. The order
    // matters: the Prepare call reads the item already set, so Set must come first. For raAdd no
    // source is read and index may be -1.
    bool Edit(TTableView* view, vt::Database* db, int index, TRecordAction action) override
    {
        TfTableSetEditRec* form = Traits::Form();
        form->SetView(view);
        form->Connection = db;
        if (action == raAdd) {
            form->PrepareAdd();
        } else {
            Traits::Set(form, m_items[index].get());
            action == raEdit ? form->PrepareEdit() : form->PrepareCopy();
        }
        if (ExecModal(form) != QDialog::Accepted)
            return false;
        // The mark belongs to this list and not to the editor, so it is saved and put back around
        // Assign. A checked filter stays checked after an edit.
        if (action == raEdit) {
            const bool checked = m_items[index]->Checked;
            m_items[index]->Assign(Traits::Result(form));
            m_items[index]->Checked = checked;
        } else {
            // Added and copied items go to the end and start unchecked, so copying the checked
            // sort cannot produce two checked sorts.
            m_items.push_back(Copy(view, Traits::Result(form)));
            m_items.back()->Checked = false;
        }
        return true;
    }
    void Delete(int i) override { m_items.erase(m_items.begin() + i); }
    // A swap equals a move only between neighbours, and the dialog passes steps of -1 or 1. Moving
    // index 2 up in A, B, C gives A, C, B.
    void Move(int from, int to) override { std::swap(m_items[from], m_items[to]); }
    void Apply(TTableView* view) override { Traits::Apply(view, m_items); }

private:
    static std::unique_ptr<Item> Copy(TTableView* view, const Item* item)
    {
        auto copy = std::make_unique<Item>(view);
        copy->Assign(item);
        return copy;
    }
    std::vector<std::unique_ptr<Item>> m_items;
};

struct TKindTexts {
    const char* Form;
    const char* Design;
    const char* Page;
    const char* List;
    const char* Suffix;
    const char* DeleteQuestion;
};

// The kind indexes this table, so the rows must stay in the order of the TViewSetKind values.
const TKindTexts kTexts[] = {
    {"TfTableSortEdit", "Настройка сортировок", "Сортировки", "lbxSort", ": настройка сортировок",
        "Удалить сортировку?"},
    {"TfTableFilterEdit", "Настройка фильтров", "Фильтры", "lbxFilter", ": настройка фильтров", "Удалить фильтр?"},
    {"TfTableColorSchemeEdit", "Настройка цветовых схем", "Цветовые схемы", "lbxColorScheme",
        ": настройка цветовых схем", "Удалить цветовую схему?"},
};

} // namespace

TfTableSavedListEdit::TfTableSavedListEdit(TViewSetKind kind, QWidget* parent)
    : QDialog(parent), Kind(kind), ui(new Ui::TfTableSavedListEdit)
{
    ui->setupUi(this);
    const TKindTexts& t = kTexts[kind];
    setObjectName(QString::fromUtf8(t.Form));
    setWindowTitle(QString::fromUtf8(t.Design));
    ui->pcMain->setTabText(0, QString::fromUtf8(t.Page));
    ui->lbxItems->setObjectName(QString::fromUtf8(t.List));
    SetupViewList(ui->lbxItems);
    // The last branch takes each kind other than sort and filter. Later code uses m_items without
    // a null check, so it has to be set before the signals below are connected.
    if (kind == vskSort)
        m_items = std::make_unique<TSavedItemsOf<TTableViewSort>>();
    else if (kind == vskFilter)
        m_items = std::make_unique<TSavedItemsOf<TTableViewFilter>>();
    else
        m_items = std::make_unique<TSavedItemsOf<TTableViewColorScheme>>();
    // Checking or clearing all lines fits only colour schemes, where several may be checked at
    // once.
    ui->btnCheckedAll->setVisible(kind == vskColorScheme);
    ui->btnCheckedClear->setVisible(kind == vskColorScheme);
    // The buttons are passed by position: edit, add, delete, copy, up, down.
    InstallViewListKeys(
        ui->lbxItems, {ui->btnEdit, ui->btnAdd, ui->btnDelete, ui->btnCopy, ui->btnMoveUp, ui->btnMoveDown});
    connect(ui->lbxItems, &QListWidget::currentRowChanged, this, [this] { UpdateButtons(); });
    connect(ui->lbxItems, &QListWidget::itemChanged, this,
        [this](QListWidgetItem* item) { ItemChanged(ui->lbxItems->row(item)); });
    connect(ui->lbxItems, &QListWidget::itemDoubleClicked, this, [this] { Edit(raEdit); });
    connect(ui->btnAdd, &QToolButton::clicked, this, [this] { Edit(raAdd); });
    connect(ui->btnEdit, &QToolButton::clicked, this, [this] { Edit(raEdit); });
    connect(ui->btnCopy, &QToolButton::clicked, this, [this] { Edit(raCopy); });
    connect(ui->btnDelete, &QToolButton::clicked, this, [this] { Delete(); });
    connect(ui->btnMoveUp, &QToolButton::clicked, this, [this] { Move(-1); });
    connect(ui->btnMoveDown, &QToolButton::clicked, this, [this] { Move(1); });
    connect(ui->btnCheckedAll, &QToolButton::clicked, this, [this] { SetAllChecked(true); });
    connect(ui->btnCheckedClear, &QToolButton::clicked, this, [this] { SetAllChecked(false); });
    connect(ui->btnOK, &QPushButton::clicked, this, [this] { Ok(); });
    connect(ui->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TfTableSavedListEdit::~TfTableSavedListEdit() = default;

int TfTableSavedListEdit::LineCount() const { return m_items->Count(); }

void TfTableSavedListEdit::SetView(TTableView* view)
{
    View = view;
    m_items->Fill(view);
    ui->lbxItems->clear();
    RefreshLines(0);
}

// With no view set, nothing is applied and null is returned.
TTableView* TfTableSavedListEdit::ApplyToView()
{
    if (View)
        m_items->Apply(View);
    return View;
}

void TfTableSavedListEdit::showEvent(QShowEvent* e)
{
    // Both flags restart at each showing, so Ok judges only the changes made since then.
    Modified = false;
    m_marksChanged = false;
    setWindowTitle(ViewEditorCaption(View, QString::fromUtf8(kTexts[Kind].Suffix)));
    ui->pcMain->setCurrentIndex(0);
    ui->lbxItems->setFocus();
    UpdateButtons();
    QDialog::showEvent(e);
}

// Brings the list in line with the copies, then selects a row. Rows are reused instead of cleared,
// so the row whose itemChanged signal led here is still alive when that signal returns.
void TfTableSavedListEdit::RefreshLines(int select)
{
    // Setting text and check state emits itemChanged. Without this flag ItemChanged would take
    // those signals for clicks and call back into this method.
    m_filling = true;
    QListWidget* list = ui->lbxItems;
    while (list->count() > m_items->Count())
        delete list->takeItem(list->count() - 1);
    while (list->count() < m_items->Count()) {
        auto* item = new QListWidgetItem(list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    }
    for (int i = 0; i < m_items->Count(); ++i) {
        list->item(i)->setText(m_items->Caption(i));
        list->item(i)->setCheckState(m_items->Checked(i) ? Qt::Checked : Qt::Unchecked);
    }
    // After deleting row 2 of three, two rows are left and select 2 becomes 1. Deleting the only
    // row gives -1, which means no current row and leaves only Add enabled.
    if (select >= m_items->Count())
        select = m_items->Count() - 1;
    list->setCurrentRow(select);
    m_filling = false;
    UpdateButtons();
}

void TfTableSavedListEdit::UpdateButtons()
{
    const int row = ui->lbxItems->currentRow();
    const int n = ui->lbxItems->count();
    ui->btnAdd->setEnabled(true);
    ui->btnEdit->setEnabled(row >= 0);
    ui->btnCopy->setEnabled(row >= 0);
    ui->btnDelete->setEnabled(row >= 0);
    ui->btnMoveUp->setEnabled(row > 0);
    ui->btnMoveDown->setEnabled(row >= 0 && row < n - 1);
}

void TfTableSavedListEdit::ItemChanged(int row)
{
    if (m_filling || row < 0 || row >= m_items->Count())
        return;
    const bool on = ui->lbxItems->item(row)->checkState() == Qt::Checked;
    if (Kind == vskColorScheme) {
        m_items->SetChecked(row, on);
    } else {
        // At most one sort or filter in use; clicking the checked line keeps it checked.
        for (int i = 0; i < m_items->Count(); ++i)
            m_items->SetChecked(i, i == row);
    }
    // Marks are tracked apart from Modified, which Edit, Delete and Move set; Ok treats both as a
    // change.
    m_marksChanged = true;
    ui->lbxItems->setCurrentRow(row);
    // Writes the marks back to the list. If filter 0 was checked and filter 2 is clicked, the
    // copies now mark only 2, and the tick at 0 goes away here.
    RefreshLines(row);
}

void TfTableSavedListEdit::SetAllChecked(bool on)
{
    for (int i = 0; i < m_items->Count(); ++i)
        m_items->SetChecked(i, on);
    m_marksChanged = true;
    RefreshLines(ui->lbxItems->currentRow());
}

void TfTableSavedListEdit::Edit(TRecordAction action)
{
    const int row = ui->lbxItems->currentRow();
    if (action != raAdd && row < 0)
        return;
    // A cancelled editor returns false, and then neither the copies nor the Modified flag change.
    if (!m_items->Edit(View, Connection, row, action))
        return;
    Modified = true;
    // An edited item keeps its row, while an added or copied one is now the last.
    RefreshLines(action == raEdit ? row : m_items->Count() - 1);
}

void TfTableSavedListEdit::Delete()
{
    const int row = ui->lbxItems->currentRow();
    if (row < 0)
        return;
    if (ShowMessageBox(QString::fromUtf8(kTexts[Kind].DeleteQuestion), mkConfirmation, mbsYesNo) != mrYes)
        return;
    m_items->Delete(row);
    Modified = true;
    RefreshLines(row);
}

void TfTableSavedListEdit::Move(int delta)
{
    const int row = ui->lbxItems->currentRow();
    const int to = row + delta;
    // At the ends the target falls outside the list: row 0 with delta -1 gives -1, and nothing
    // moves.
    if (row < 0 || to < 0 || to >= m_items->Count())
        return;
    m_items->Move(row, to);
    Modified = true;
    RefreshLines(to);
}

void TfTableSavedListEdit::Ok()
{
    // A changed mark is a changed setting too: the choice must still be in use after a restart.
    if ((Modified || m_marksChanged) && View)
        View->Modified = true;
    accept();
}

namespace {
// Creates one form per kind on first request and returns the same one afterwards. It keeps its
// earlier view and copies, so SetView is needed before each new use.
TfTableSavedListEdit* ensureList(TViewSetKind kind)
{
    static TfTableSavedListEdit* forms[3] = {};
    if (!forms[kind]) {
        forms[kind] = new TfTableSavedListEdit(kind);
        FormControl().PlaceForm(forms[kind]);
    }
    return forms[kind];
}
}

TfTableSavedListEdit* EnsureTableSortEditForm() { return ensureList(vskSort); }
TfTableSavedListEdit* EnsureTableFilterEditForm() { return ensureList(vskFilter); }
TfTableSavedListEdit* EnsureTableColorSchemeEditForm() { return ensureList(vskColorScheme); }
