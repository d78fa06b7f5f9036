/*
 * Holds the description of a table (its columns, saved sorts, filters and colour schemes) and
 * turns it into the SELECT text and the fields, colour sets and images the grid uses. For each
 * kind of saved object there is a list of entries with a Checked mark and a separate copy in use.
 * The Apply, Reapply and Cancel methods refresh that copy, and the composing methods read only the
 * copy, so a change to a saved entry has no effect until it is applied. SelectSQL resets the
 * InSort and InFilter marks that GetGridFields reads, so the two are not independent.
 */
#include "foundation/views/TableView.h"

#include "foundation/griddata/SqlGridDataSet.h"
#include "foundation/sql/RSql.h"
#include "platform/database/DatabaseError.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

// The list keeps ownership. The pointer stays good while the list grows or is reordered, because
// the objects are held by unique_ptr, and ends when its entry is deleted.
template <typename T> T* CheckedGet(const std::vector<std::unique_ptr<T>>& list, int index)
{
    CheckListIndex(list, index);
    return list[index].get();
}

} // namespace

// Used for both the columns and the colour rules, so a rule and a column of the same field type
// get the same grid kind. Strings, memos and lists share the memo kind, and a type without a case
// becomes text.
uint8_t GridKindOf(TTableViewFieldType type)
{
    switch (type) {
    case tvftInteger:
        return gfkInteger;
    case tvftFloat:
        return gfkFloat;
    case tvftString:
    case tvftMemo:
    case tvftList:
        return gfkMemo;
    case tvftBoolean:
        return gfkBoolean;
    case tvftDateTime:
        return gfkDateTime;
    case tvftDate:
        return gfkDate;
    case tvftTime:
        return gfkTime;
    case tvftImage:
        return gfkImage;
    case tvftImageJoin:
        return gfkImageJoin;
    }
    return gfkText;
}

// The four objects made here are the ones in use, apart from the saved lists. They keep a pointer
// to this view, so the view must stay at one address; TTableViewList therefore holds views by
// pointer.
TTableView::TTableView(const QString& source, const QString& caption, const QString& keyField)
    : Source(source), Caption(caption), KeyField(keyField), m_sort(std::make_unique<TTableViewSort>(this)),
      m_filter(std::make_unique<TTableViewFilter>(this)), m_mainFilter(std::make_unique<TTableViewFilter>(this)),
      m_colorScheme(std::make_unique<TTableViewColorScheme>(this))
{
    m_mainFilter->Mode = ltOr;
    // Flags 0 make the key column neither visible nor main. SelectSQL names the key by itself, so
    // rows have their ID although the column is hidden.
    const int i = AddField(keyField, QStringLiteral("ID"), tvftInteger, 40, taCenter, 0);
    Q_UNUSED(i);
}

TTableView::~TTableView() = default;

// ---------------------------------------------------------------- columns

int TTableView::AddField(const QString& fieldName, const QString& caption, TTableViewFieldType fieldType, int width,
    TTableFieldAlignment alignment, int flags)
{
    // A name already taken leaves the existing column as it is and gives -1, so callers that use
    // the index must check it.
    if (FieldExists(fieldName))
        return -1;
    auto f = std::make_unique<TTableViewField>(this);
    f->FieldName = fieldName;
    f->Caption = caption;
    f->DefaultCaption = caption;
    f->FieldType = fieldType;
    f->Width = width;
    f->Alignment = alignment;
    // Bit 0 is visible and bit 1 is main: flags 1 give a visible column, 3 a visible main one.
    f->Visible = flags & 1;
    f->Main = flags & 2;
    m_fields.push_back(std::move(f));
    return FieldCount() - 1;
}

TTableViewField* TTableView::GetField(int index) const { return CheckedGet(m_fields, index); }

// Names are compared without regard to case; -1 means there is no such column.
int TTableView::IndexOfField(const QString& name) const
{
    for (int i = 0; i < FieldCount(); ++i)
        if (m_fields[i]->FieldName.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

TTableViewField* TTableView::FindField(const QString& name) const
{
    const int i = IndexOfField(name);
    return i < 0 ? nullptr : m_fields[i].get();
}

// For callers that need the column to exist: it throws where FindField returns null.
TTableViewField* TTableView::FieldByName(const QString& name) const
{
    TTableViewField* f = FindField(name);
    if (!f)
        throw ERIndexNotFound(name);
    return f;
}

int TTableView::VisibleFieldCount() const
{
    int n = 0;
    for (const auto& f : m_fields)
        n += f->Visible ? 1 : 0;
    return n;
}

// The named column is left out of the search, so an editor can keep a column's own caption without
// it counting as a duplicate.
bool TTableView::CaptionExists(const QString& caption, const QString& exceptFieldName) const
{
    for (const auto& f : m_fields)
        if (f->FieldName.compare(exceptFieldName, Qt::CaseInsensitive) != 0
            && f->Caption.compare(caption, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The order of this list is also the order of the columns in the SELECT and in the grid.
void TTableView::MoveField(int from, int to) { MoveListItem(m_fields, from, to); }

// ---------------------------------------------------------------- quick filter

void TTableView::SetSearchFields(const QString& text)
{
    // Old numbers are cleared first, as the loop below takes a number of 0 or more to mean that
    // the name was already listed.
    for (auto& f : m_fields)
        f->SearchIndex = -1;
    int n = 0;
    for (const QString& name : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        TTableViewField* f = FindField(name.trimmed());
        // Unknown and repeated names use up no number: "Name; Code;Name" gives Name 0 and Code 1,
        // so the numbers run without gaps and SearchField can find each of them.
        if (f && f->SearchIndex < 0)
            f->SearchIndex = n++;
    }
    m_searchFieldCount = n;
    m_searchIndex = n > 0 ? 0 : -1;
    m_savedSearchIndex = m_searchIndex;
}

// Keeps the index usable: -1 only when there are no search fields, otherwise a value out of range
// falls back to 0. With three fields, 3 and -1 both become 0.
void TTableView::SetSearchIndex(int index)
{
    if (m_searchFieldCount == 0)
        m_searchIndex = -1;
    else
        m_searchIndex = (index < 0 || index >= m_searchFieldCount) ? 0 : index;
}

void TTableView::SetSavedSearchIndex(int index)
{
    if (m_searchFieldCount == 0)
        m_savedSearchIndex = -1;
    else
        m_savedSearchIndex = (index < 0 || index >= m_searchFieldCount) ? 0 : index;
}

// Looks for the column by its search number, which follows the order given to SetSearchFields and
// not that of the columns.
TTableViewField* TTableView::SearchField() const
{
    if (m_searchIndex < 0)
        return nullptr;
    for (const auto& f : m_fields)
        if (f->SearchIndex == m_searchIndex)
            return f.get();
    return nullptr;
}

// ---------------------------------------------------------------- saved objects

TTableViewSort* TTableView::GetSort(int index) const { return CheckedGet(m_sorts, index); }
TTableViewFilter* TTableView::GetFilter(int index) const { return CheckedGet(m_filters, index); }
TTableViewColorScheme* TTableView::GetColorScheme(int index) const { return CheckedGet(m_schemes, index); }

// Stores a copy tied to this view; the caller keeps its own object. Returns the new index, or -1
// for null.
int TTableView::AddSort(const TTableViewSort* sort)
{
    if (!sort)
        return -1;
    auto s = std::make_unique<TTableViewSort>(this);
    s->Assign(sort);
    m_sorts.push_back(std::move(s));
    return SortCount() - 1;
}

int TTableView::AddFilter(const TTableViewFilter* filter)
{
    if (!filter)
        return -1;
    auto f = std::make_unique<TTableViewFilter>(this);
    // SetOnGetFilterSQL reaches only the filters already in the list, so one added later gets the
    // stored handler here.
    f->SetOnGetSQL(m_onFilterFieldGetSQL);
    f->Assign(filter);
    m_filters.push_back(std::move(f));
    return FilterCount() - 1;
}

int TTableView::AddColorScheme(const TTableViewColorScheme* scheme)
{
    if (!scheme)
        return -1;
    auto s = std::make_unique<TTableViewColorScheme>(this);
    s->Assign(scheme);
    m_schemes.push_back(std::move(s));
    return ColorSchemeCount() - 1;
}

// Removes the saved entry only. The copy in use goes on sorting until the sort is applied again or
// cancelled.
void TTableView::DeleteSort(int index)
{
    CheckListIndex(m_sorts, index);
    m_sorts.erase(m_sorts.begin() + index);
}

void TTableView::DeleteFilter(int index)
{
    CheckListIndex(m_filters, index);
    m_filters.erase(m_filters.begin() + index);
}

void TTableView::DeleteColorScheme(int index)
{
    CheckListIndex(m_schemes, index);
    m_schemes.erase(m_schemes.begin() + index);
}

// The sort need not come from the saved list. One from elsewhere is put in use with no entry
// checked; one from the list becomes the single checked entry. Null switches sorting off.
void TTableView::ApplySort(TTableViewSort* sort)
{
    for (auto& s : m_sorts)
        s->Checked = false;
    if (!sort) {
        m_sort->Clear();
        SortActive = false;
        return;
    }
    for (auto& s : m_sorts)
        if (s.get() == sort)
            s->Checked = true;
    m_sort->Assign(sort);
    // An empty sort stays inactive, otherwise SelectSQL would write ORDER BY with nothing after
    // it.
    SortActive = m_sort->FieldCount() > 0;
}

void TTableView::ApplyFilter(TTableViewFilter* filter)
{
    for (auto& f : m_filters)
        f->Checked = false;
    if (!filter) {
        m_filter->Clear();
        FilterActive = false;
        return;
    }
    for (auto& f : m_filters)
        if (f.get() == filter)
            f->Checked = true;
    m_filter->Assign(filter);
    // A filter may consist of fields, of conditions or of both; either is enough to make it
    // active.
    FilterActive = m_filter->FieldCount() > 0 || m_filter->ConditionCount() > 0;
}

void TTableView::ApplyColorScheme(TTableViewColorScheme* scheme)
{
    for (auto& s : m_schemes)
        s->Checked = false;
    // AddScheme adds to what is already there, so without this the old rules would stay beside the
    // new ones.
    m_colorScheme->Clear();
    if (!scheme) {
        ColorSchemeActive = false;
        return;
    }
    for (auto& s : m_schemes)
        if (s.get() == scheme)
            s->Checked = true;
    m_colorScheme->AddScheme(scheme);
    ColorSchemeActive = m_colorScheme->FieldCount() > 0;
}

// Rebuilds the sort in use from the check marks, for instance after the saved list was edited. The
// first checked entry wins and the marks themselves are left alone.
void TTableView::ReapplySort()
{
    m_sort->Clear();
    SortActive = false;
    for (auto& s : m_sorts)
        if (s->Checked) {
            m_sort->Assign(s.get());
            SortActive = m_sort->FieldCount() > 0;
            break;
        }
}

void TTableView::ReapplyFilter()
{
    m_filter->Clear();
    FilterActive = false;
    for (auto& f : m_filters)
        if (f->Checked) {
            m_filter->Assign(f.get());
            FilterActive = m_filter->FieldCount() > 0;
            break;
        }
}

// Unlike sorts and filters, all checked schemes are used together, merged in list order. Two
// checked schemes with one rule each give two rules.
void TTableView::ReapplyColorSchemes()
{
    m_colorScheme->Clear();
    bool any = false;
    for (auto& s : m_schemes)
        if (s->Checked) {
            m_colorScheme->AddScheme(s.get());
            any = true;
        }
    ColorSchemeActive = any;
}

// Also removes the check marks, so that a later ReapplySort does not bring the sort back.
void TTableView::CancelSort()
{
    m_sort->Clear();
    SortActive = false;
    for (auto& s : m_sorts)
        s->Checked = false;
}

void TTableView::CancelFilter()
{
    m_filter->Clear();
    FilterActive = false;
    for (auto& f : m_filters)
        f->Checked = false;
}

void TTableView::CancelColorSchemes()
{
    m_colorScheme->Clear();
    ColorSchemeActive = false;
    for (auto& s : m_schemes)
        s->Checked = false;
}

void TTableView::SetOnGetFilterSQL(const TTableFilterFieldGetSQLEvent& event)
{
    m_onFilterFieldGetSQL = event;
    for (auto& f : m_filters)
        f->SetOnGetSQL(event);
    m_mainFilter->SetOnGetSQL(event);
}

// ---------------------------------------------------------------- composed texts

QString TTableView::GetSelectSQL() { return SelectSQL(nullptr); }

QString TTableView::GetSelectSQL(QVariantList& bound) { return SelectSQL(&bound); }

QString TTableView::SelectSQL(QVariantList* bound)
{
    // The marks are cleared on every call, so columns of an earlier sort or filter do not stay
    // marked in the grid.
    for (auto& f : m_fields) {
        f->InSort = false;
        f->InFilter = false;
    }
    // The key comes first whether or not its column is visible. The loop below skips it so that it
    // is not selected twice.
    QString columns = QLatin1Char('[') + KeyField + QLatin1Char(']');
    for (const auto& f : m_fields)
        if (f->Visible && f->Enabled && !f->IsKey())
            columns += QStringLiteral(", [") + f->FieldName + QLatin1Char(']');
    // A colour rule may test a hidden column. Its value has to be in the result for the rule to
    // work, so it is selected although the grid has no such column.
    for (int i = 0; i < m_colorScheme->FieldCount(); ++i) {
        const TTableViewField* f = FindField(m_colorScheme->GetField(i).FieldName);
        if (f && !f->Visible)
            columns += QStringLiteral(", [") + f->FieldName + QLatin1Char(']');
    }

    // The main filter applies even when the user's filter is off. It is composed first because it
    // stands first in the WHERE text, and bound values must follow the same order as the text.
    const QString mainPart = m_mainFilter->GetSQL(bound);
    const QString userPart = FilterActive ? m_filter->GetSQL(bound) : QString();
    QString where = mainPart;
    // With parts A and B this gives "A AND B", with only one of them that part alone, and with
    // none no WHERE at all.
    if (!userPart.isEmpty())
        where = where.isEmpty() ? userPart : where + QStringLiteral(" AND ") + userPart;
    if (!where.isEmpty())
        where = QStringLiteral(" WHERE ") + where;
    const QString order = SortActive ? QStringLiteral(" ORDER BY ") + m_sort->GetOrderBy() : QString();
    return (Distinct ? QStringLiteral("SELECT DISTINCT ") : QStringLiteral("SELECT ")) + columns
        + QStringLiteral(" FROM ") + Source + where + order;
}

TGridFields TTableView::GetGridFields() const
{
    TGridFields result;
    const bool multiSort = m_sort->FieldCount() > 1;
    for (const auto& f : m_fields) {
        // Hidden and disabled columns get no grid field, so positions in the result are not
        // indexes into m_fields.
        if (!f->Visible || !f->Enabled)
            continue;
        TGridField g;
        InitGridField(g);
        g.Kind = GridKindOf(f->FieldType);
        g.FieldName = f->FieldName;
        g.Caption = f->Caption;
        g.Width = f->Width;
        g.Alignment = f->Alignment;
        g.FontDefault = f->FontDefault;
        g.Sorted = SortActive && f->InSort;
        g.Filtered = FilterActive && f->InFilter;
        const int pos = m_sort->IndexOf(f->FieldName);
        if (pos >= 0) {
            // Mark 1 is ascending and 2 descending. In a sort by several columns the caption also
            // gets its place: name ascending, then date descending, shows "1. " with mark 1 and
            // "2. " with mark 2. Only the grid's copy of the caption changes.
            g.SortMark = m_sort->GetField(pos).Direction == 0 ? 1 : 2;
            if (multiSort)
                g.Caption = QString::number(pos + 1) + QStringLiteral(". ") + g.Caption;
        }
        if (!f->FontDefault) {
            g.FontName = f->Font.Name;
            g.FontSize = f->Font.Size;
            g.FontStyle = f->Font.Style();
        }
        result.append(g);
    }
    return result;
}

// One set for each rule, in the same order as the rules of the scheme in use.
TGridColorSets TTableView::GetGridColorSets() const
{
    TGridColorSets result;
    for (int i = 0; i < m_colorScheme->FieldCount(); ++i) {
        const TTableViewColorSchemeField& r = m_colorScheme->GetField(i);
        TGridColorSet s;
        s.UseCondition = r.UseCondition;
        s.Kind = GridKindOf(r.FieldType);
        s.FieldName = r.FieldName;
        // A value such as "today" becomes a real date here, so the sets are only as current as the
        // last call.
        s.Value = ResolveValueKind(r.ValueKind, r.Value);
        // The grid compares date cells by their day count.
        if (r.FieldType == tvftDateTime || r.FieldType == tvftDate || r.FieldType == tvftTime)
            s.Value = VarToDayCount(s.Value);
        s.CompareType = r.CompareType;
        s.ApplyToRow = r.ApplyToRow;
        s.TextColor = r.TextColor;
        s.SelectedTextColor = r.SelectedTextColor;
        s.FirstRowColor = r.FirstRowColor;
        s.SecondRowColor = r.SecondRowColor;
        s.SelectedColor = r.SelectedColor;
        result.append(s);
    }
    return result;
}

TGridImages TTableView::GetGridImages(const QSqlDatabase& db) const
{
    TGridImages result;
    // A closed connection gives an empty list, not an error.
    if (!db.isOpen())
        return result;
    for (const auto& f : m_fields) {
        if (!f->Enabled || f->FieldType != tvftImageJoin || f->JoinSQL.trimmed().isEmpty() || f->JoinMode != 2)
            continue;
        QSqlQuery q(db);
        q.setForwardOnly(true);
        // A failed query throws with its text, so a wrong JoinSQL is not mistaken for a column
        // without pictures.
        if (!q.exec(f->JoinSQL))
            throw vt::DatabaseError(q.lastError().text(), f->JoinSQL);
        while (q.next()) {
            TGridImage image;
            image.FieldName = f->FieldName;
            // JoinSQL must return the ID in its first column and the picture's bytes in its
            // second.
            image.ID = q.value(0).toInt();
            image.Image.loadFromData(q.value(1).toByteArray());
            result.append(image);
        }
    }
    return result;
}

void TTableView::AttachFields(TSqlGridDataSet& dataSet) const
{
    // Clears what an earlier view left in the data set before this view's fields, hidden ones
    // included, attach themselves.
    dataSet.ClearTextFuncs();
    for (const auto& f : m_fields)
        f->AttachField(dataSet);
}

// ---------------------------------------------------------------- list

int TTableViewList::Add(const QString& source, const QString& caption, const QString& keyField)
{
    m_views.push_back(std::make_unique<TTableView>(source, caption, keyField));
    return Count() - 1;
}

TTableView* TTableViewList::GetView(int index) const { return CheckedGet(m_views, index); }

// Returns the first view with this settings name, ignoring case. It throws when there is none, so
// callers need no null check.
TTableView* TTableViewList::FindView(const QString& settingsName) const
{
    for (const auto& v : m_views)
        if (v->SettingsName.compare(settingsName, Qt::CaseInsensitive) == 0)
            return v.get();
    throw ERIndexNotFound(settingsName);
}

// Unmodified views are skipped, so a change that does not set Modified is not stored. This loop
// does not reset the mark itself.
void TTableViewList::SaveModified(const QString& keyPath)
{
    for (const auto& v : m_views)
        if (v->Modified)
            v->SaveSettings(keyPath);
}
