/*
 * Holds the building blocks a view owns and edits. Sorts and colour schemes share one list
 * template that stores their items by value, while a filter keeps its conditions on the heap and
 * adds raw SQL conditions to them. The parts point back to their view without owning it, and the
 * pointer may be null. Index access and moves go through two shared helpers that throw on a bad
 * index before the list is touched.
 */
#pragma once
// The parts of a grid view: columns, sorts, filter conditions, colour rules.

#include "foundation/core/RTypes.h"
#include "foundation/views/ViewTypes.h"

#include <memory>
#include <vector>

class TTableView;
class TTableViewField;
class TSqlGridDataSet;

using TViewFieldGetTextEvent = std::function<void(const TTableViewField& field, const QVariant& value, QString& text)>;
// Replaces the default text of the data set's values for the column.
using TViewFieldInitEvent = std::function<QString(const QVariant& value)>;

// Step-by-step move of an element inside a list (ERIndexOutOfBounds outside it).
template <typename List> void MoveListItem(List& list, int from, int to)
{
    const int n = int(list.size());
    if (from < 0 || from >= n || to < 0 || to >= n)
        throw ERIndexOutOfBounds();
    // Neighbours are swapped one step at a time, so the elements in between keep their order:
    // moving 1 to 3 in A B C D gives A C D B. At most one of the two loops runs.
    for (int i = from; i < to; ++i)
        std::swap(list[i], list[i + 1]);
    for (int i = from; i > to; --i)
        std::swap(list[i], list[i - 1]);
}

// Works for the value lists and for the filter's vector of pointers alike; an empty list rejects
// every index.
template <typename List> void CheckListIndex(const List& list, int index)
{
    if (index < 0 || index >= int(list.size()))
        throw ERIndexOutOfBounds();
}

// A named list of parts of a view (the fields of a sort, the rules of a colour scheme).
template <typename Item> class TViewPartList {
public:
    // The view is not owned and has to outlive its use through this pointer.
    explicit TViewPartList(TTableView* view) : View(view) { }
    TTableView* View;
    QString Caption;
    bool Checked = false;

    int FieldCount() const { return int(m_fields.size()); }
    // Returns the number of items left, not the index removed.
    int Delete(int index)
    {
        CheckListIndex(m_fields, index);
        m_fields.removeAt(index);
        return FieldCount();
    }
    void Move(int from, int to) { MoveListItem(m_fields, from, to); }
    // The reference points into the list's own storage, so adding or deleting items can invalidate
    // it; don't hold it across such calls.
    Item& GetField(int index)
    {
        CheckListIndex(m_fields, index);
        return m_fields[index];
    }
    const Item& GetField(int index) const
    {
        CheckListIndex(m_fields, index);
        return m_fields[index];
    }
    // Fields, caption and mark.
    void Clear()
    {
        m_fields.clear();
        Caption.clear();
        Checked = false;
    }
    void Assign(const TViewPartList* other)
    {
        if (!other) {
            Clear();
            return;
        }
        // View is left alone, so a list copied from another view still belongs to its own. The
        // items are value copies, and later edits on one side don't show on the other.
        Caption = other->Caption;
        Checked = other->Checked;
        m_fields = other->m_fields;
    }

protected:
    QVector<Item> m_fields;
};

// One column of a view: its data type and source name, how it is shown, and marks for its use in
// sorting and filtering.
class TTableViewField {
public:
    explicit TTableViewField(TTableView* view = nullptr) : View(view) { }

    TTableView* View;
    QString FieldName;
    QString DefaultCaption;
    TTableViewFieldType FieldType = tvftString;
    bool Enabled = true;
    bool InSort = false;
    // Set by the filter's GetSQL when a condition on this column contributes text.
    bool InFilter = false;
    int SearchIndex = -1;
    QString JoinSQL;
    uint8_t JoinMode = 0;
    // Not consulted when OnGetText is set, nor for date and date-time columns, whose text is built
    // from the day count.
    TViewFieldInitEvent OnInitField;
    // Takes precedence over the other ways of making text; it receives the default text and may
    // replace it. For a null value that text starts empty.
    TViewFieldGetTextEvent OnGetText;
    QString Caption;
    // Assigning this directly bypasses the check in SetVisible that keeps one column visible.
    bool Visible = false;
    int Width = 120;
    TTableFieldAlignment Alignment = taLeftJustify;
    bool FontDefault = true;
    TTableViewFont Font;
    bool Main = false;
    bool IncludeQFilter = false;
    bool MultiLine = true;
    bool Fixed = false;
    bool ShowCaption = true;

    // Hiding the only visible column is refused with a warning.
    void SetVisible(bool value);
    // False for a blank caption or one that another column of the view already has; the column's
    // own caption is no conflict. Without a view only the blank test applies.
    bool CheckCaption(const QString& text) const;
    bool IsKey() const;
    // Copies everything but the view, which is taken over only if this column has none yet.
    void Assign(const TTableViewField& other);
    // Display text of a value of this column, as the grid shows it.
    QString DisplayText(const QVariant& value) const;
    // Gives the data set this column's display text.
    void AttachField(TSqlGridDataSet& dataSet) const;
};

struct TTableViewSortField {
    QString FieldName;
    uint8_t Direction = 0; // 0 ascending, 1 descending
};

class TTableViewSort : public TViewPartList<TTableViewSortField> {
public:
    explicit TTableViewSort(TTableView* view = nullptr) : TViewPartList(view) { }
    void Add(const QString& fieldName, uint8_t direction);
    void AddField(const TTableViewSortField& field);
    int IndexOf(const QString& fieldName) const;
    bool Contains(const QString& fieldName) const { return IndexOf(fieldName) >= 0; }
    QString GetOrderBy() const;
    QString BuildName();
    void Toggle(const QString& fieldName, bool replace);
};

// One column compared with one or more values; the operator is the same for all of them unless
// OnGetSQL changes it for a value.
class TTableViewFilterField {
public:
    QString FieldName;
    TTableViewFieldType FieldType = tvftInteger;
    TTableViewCompareType CompareType = tvctEqual;
    // Other than fvkValue, the condition compares with a single value resolved from this kind, and
    // the stored list supplies at most its first value.
    TFilterValueKind ValueKind = fvkValue;
    // Links this condition to the one before it, so it has no effect on the first condition that
    // yields text.
    TLinkType LinkType = ltAnd;
    // Joins the comparisons of this condition's own values; ltOr makes "equal" with several values
    // mean any of them.
    TLinkType ValueJoin = ltOr;
    TTableFilterFieldGetSQLEvent OnGetSQL;

    int ValueCount() const { return int(m_values.size()); }
    void AddValue(const QVariant& value) { m_values.append(value); }
    void SetValue(const QVariant& value) { m_values = {value}; }
    void ClearValues() { m_values.clear(); }
    QVariant GetValue(int index) const;
    // An invalid QVariant when no value is stored, so callers need no count check.
    QVariant FirstValue() const { return m_values.isEmpty() ? QVariant() : m_values.first(); }
    const TVariantValues& Values() const { return m_values; }
    void Assign(const TTableViewFilterField& other);
    // With bound given, whole-number values are written as "?" and appended to it in order.
    QString GetSQL(QVariantList* bound = nullptr) const;

private:
    TVariantValues m_values;
};

class TTableViewFilter {
public:
    explicit TTableViewFilter(TTableView* view = nullptr) : View(view) { }
    TTableView* View;
    QString Caption;
    bool Checked = false;
    TLinkType Mode = ltAnd;

    int FieldCount() const { return int(m_fields.size()); }
    int ConditionCount() const { return int(m_conditions.size()); }
    const TStrValues& Conditions() const { return m_conditions; }
    int Add(const QString& fieldName, TTableViewFieldType fieldType, const QVariant& value,
        TTableViewCompareType compareType);
    int AddValues(const QString& fieldName, TTableViewFieldType fieldType, TTableViewCompareType compareType,
        const TStrValues& values);
    int AddValueList(const QString& fieldName, TTableViewFieldType fieldType, const QString& text,
        TTableViewCompareType compareType);
    int AddForField(const TTableViewField* field, const QVariant& value, TTableViewCompareType compareType);
    int AddValueListForField(const TTableViewField* field, const QString& text, TTableViewCompareType compareType);
    int AddField(const TTableViewFilterField& condition);
    void AddCondition(const QString& sqlText);
    void Delete(int index);
    void Move(int from, int to);
    TTableViewFilterField& GetField(int index);
    const TTableViewFilterField& GetField(int index) const;
    // Removes the typed conditions alone; raw conditions, caption and mode remain.
    void ClearFields() { m_fields.clear(); }
    void ClearConditions() { m_conditions.clear(); }
    void Clear();
    void Assign(const TTableViewFilter* other);
    void SetOnGetSQL(const TTableFilterFieldGetSQLEvent& event);
    QString GetSQL(QVariantList* bound = nullptr) const;
    QString BuildName();

private:
    // Held by pointer, so a reference from GetField stays valid while other conditions are added,
    // moved or deleted.
    std::vector<std::unique_ptr<TTableViewFilterField>> m_fields;
    TStrValues m_conditions;
    TTableFilterFieldGetSQLEvent m_onGetSQL;
};

// One colour rule: a comparison on a column and the colours that go with it.
struct TTableViewColorSchemeField {
    QString FieldName;
    TTableViewFieldType FieldType = tvftInteger;
    QVariant Value;
    TTableViewCompareType CompareType = tvctGreater;
    TFilterValueKind ValueKind = fvkValue;
    bool UseCondition = false;
    bool ApplyToRow = false;
    int ColorSetIndex = 0;
    // A negative colour means not set, and 0 counts as a real colour, which is why the Has methods
    // test for >= 0.
    int TextColor = -1;
    int FirstRowColor = -1;
    int SecondRowColor = -1;
    int SelectedColor = -1;
    int SelectedTextColor = -1;

    void Assign(const TTableViewColorSchemeField* other);
    bool HasTextColor() const { return TextColor >= 0; }
    bool HasFirstRowColor() const { return FirstRowColor >= 0; }
    bool HasSecondRowColor() const { return SecondRowColor >= 0; }
    bool HasSelectedColor() const { return SelectedColor >= 0; }
    bool HasSelectedTextColor() const { return SelectedTextColor >= 0; }
};

class TTableViewColorScheme : public TViewPartList<TTableViewColorSchemeField> {
public:
    explicit TTableViewColorScheme(TTableView* view = nullptr) : TViewPartList(view) { }
    int AddField(const TTableViewColorSchemeField& rule);
    // Appends the other scheme's rules after the present ones and leaves caption and mark
    // unchanged; null adds nothing.
    void AddScheme(const TTableViewColorScheme* other);
    QString BuildName();
};
