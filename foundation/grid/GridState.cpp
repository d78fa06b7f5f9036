/*
 * Holds the rows, selection, checks, colours and scroll position of a grid and turns key and mouse
 * events into changes of them. BeginLoad reads the first rows from the data set and ContinueLoad
 * or FinishLoad the rest, with the marks of the previous rows carried over by identifier. Heights,
 * colours and the scroll to the current row are worked out when they are read, so code that
 * changes what a pending scroll depends on has to call ResolveScroll first. The selected and
 * checked index sets mirror flags in the records, and both must change together.
 */
#include "foundation/grid/GridState.h"

#include "foundation/core/RStrUtils.h"
#include "foundation/griddata/GridDataSet.h"
#include "platform/database/BusyWait.h"

#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <exception>

namespace {

const char* const kBadField = "Неверный индекс поля таблицы";
const char* const kBadRecord = "Неверный индекс записи таблицы";
constexpr int kIndicatorWidth = 12;
// Width that HeaderHeight takes off a caption when the column shows a marker.
constexpr int kMarkerSpace = 9;
constexpr int kSizingMargin = 3;

// The database's own whole numbers without the general conversion; anything else as Qt converts it.
int IntOf(const QVariant& v)
{
    // The direct read relies on the type check, since constData is an untyped pointer. A null goes
    // on to toInt, which gives 0.
    if (v.typeId() == QMetaType::LongLong && !v.isNull())
        return int(*static_cast<const qlonglong*>(v.constData()));
    return v.toInt();
}

// Cells of these kinds are word-wrapped and measured by MeasureRow; the other kinds take one line
// of their font.
bool IsTextKind(uint8_t kind) { return kind == gfkText || kind == gfkMemo; }

// The comparisons that text, whole numbers and reals share. The prefix and substring types are
// handled for text before this call and end in the default here, so a number never matches them.
template <typename T> bool CompareOrdered(const T& a, const T& b, uint8_t type)
{
    switch (type) {
    case gctGreater:
        return a > b;
    case gctLess:
        return a < b;
    case gctEqual:
        return a == b;
    case gctNotEqual:
        return a != b;
    case gctGreaterOrEqual:
        return a >= b;
    case gctLessOrEqual:
        return a <= b;
    default:
        return false;
    }
}

} // namespace


// ---------------------------------------------------------------- data

// What a load keeps of the rows before it and how it reads the data set's columns; held
// while rows are still to be read.
struct TGridState::TRowLoad {
    // Where one cell of a row comes from: the data set column, or -1 when the data set has none,
    // and the kind that decides which typed value is stored.
    struct Source {
        int column;
        uint8_t kind;
    };
    // In cell order: the view's fields first, then the columns that only colour sets need.
    // ReadSlice fills cell c from entry c.
    QVector<Source> map;
    int idColumn = -1;
    QSet<int> keepSelected;
    QSet<int> keepChecked;
    bool checkAll = false; // rows that arrive are checked unless seen unchecked before
    // Identifiers of rows that stood unchecked while checkAll was in force, so that a reload does
    // not check them again.
    QSet<int> seenUnchecked;
    bool notifyChecks = false; // the checked set changed while rows were still to come
    // Identifier of the row to make current again; RestoreSelection looks for it only when it is
    // positive.
    int keepCurrentID = -1;
    // The selection as the load last set it: another version means the user has moved since,
    // and rows that arrive later leave the selection as it is.
    quint64 selectionVersion = 0;
};

// The fixed-pitch metrics serve until SetMetrics supplies others, and again when it is given null,
// so m_metrics always points to something.
TGridState::TGridState() : m_ownMetrics(std::make_unique<TFixedGridMetrics>()) { m_metrics = m_ownMetrics.get(); }

// Defined after TRowLoad, which the unique_ptr member must see complete in order to delete it.
TGridState::~TGridState() = default;

// A negative budget sets no time limit, so the rows are read to the end within this call.
void TGridState::LoadData(int id) { BeginLoad(id, -1); }

namespace {

// Reads rows into records until the source ends (true) or, once minRows are read, budgetMs
// pass (< 0: no limit). onRow: the source stands on a row not read yet.
// While reading, the rows of an earlier load are let go a slice at a time, so that both are
// never held whole at once.
template <typename ReadRow>
bool readRows(TGridDataSet& ds, TGridRecords& records, TGridRecords& old, int budgetMs, qsizetype minRows, bool onRow,
    ReadRow readRow)
{
    // Old rows leave at the pace new ones come: at every 256th new record the last 256 of the old
    // list are freed.
    constexpr qsizetype FreeSlice = 256;
    constexpr qsizetype PrefaultRows = 16384;
    // The clock is looked at once in 64 rows, so a slice may overrun its budget by that many.
    constexpr qsizetype ClockSlice = 64;
    QElapsedTimer clock;
    clock.start();
    qsizetype read = 0;
    // With onRow the caller has already stepped to the first row, and another Next here would skip
    // it.
    for (bool more = onRow || ds.Next(); more; more = ds.Next()) {
        TGridRecord rec;
        readRow(rec);
        // A changed capacity after the append is how growth of the list is noticed.
        const qsizetype room = records.capacity();
        records.append(std::move(rec));
        // Grown: the new room's pages are faulted in ahead of the rows, off this thread.
        if (records.capacity() != room && records.capacity() >= PrefaultRows)
            TGridBlockArena::Prefault(records.data() + records.size(),
                size_t(records.capacity() - records.size()) * sizeof(TGridRecord));
        if (records.size() % FreeSlice == 0 && !old.isEmpty())
            old.resize(qMax<qsizetype>(0, old.size() - FreeSlice));
        // With a minimum of 100 rows the clock is first read after row 128, the first multiple of
        // 64 that reaches the minimum.
        if (budgetMs >= 0 && ++read % ClockSlice == 0 && read >= minRows && clock.elapsed() >= budgetMs)
            return false;
    }
    return true;
}

} // namespace

// Replaces the rows: saves the marks by identifier, maps fields to data set columns, reads a first
// slice and restores the marks. When the budget runs out the load is kept in m_load for
// ContinueLoad. Without a data source the present rows stay and are only marked again.
void TGridState::BeginLoad(int id, int budgetMs)
{
    // CancelLoad goes first because it leaves the checks still owed to unread rows in
    // m_checksToCome, which this load takes over below. The scroll is settled while the rows and
    // heights it refers to still exist.
    CancelLoad();
    ResolveScroll();
    m_selectedToTop = false;
    m_checkedToTop = false;

    // Remember selection and checks by identifier.
    auto load = std::make_unique<TRowLoad>();
    int keepIndex = -1;
    // A given id replaces the remembered selection. Otherwise the old position is kept as well,
    // for the case that the current row's identifier does not come back.
    if (id > 0) {
        load->keepSelected.insert(id);
        load->keepCurrentID = id;
    } else {
        keepIndex = m_current;
        if (m_current >= 0)
            load->keepCurrentID = m_records[m_current].ID;
        // Rows without a positive identifier could not be recognised after the load, so they are
        // not remembered.
        for (int i : m_selected)
            if (m_records[i].ID > 0)
                load->keepSelected.insert(m_records[i].ID);
    }
    if (m_checkedTable) {
        for (int i : m_checked)
            load->keepChecked.insert(m_records[i].ID);
        // Checks meant for rows that an interrupted load had not reached.
        load->keepChecked.unite(m_checksToCome.checked);
        load->checkAll = m_checksToCome.all;
        load->notifyChecks = m_checksToCome.notify;
        // Only here do unchecked rows have to be remembered: a row missing from seenUnchecked
        // counts as new and arrives checked.
        if (load->checkAll) {
            load->seenUnchecked = m_checksToCome.seenUnchecked;
            for (int i = 0; i < m_records.size(); ++i)
                if (!m_records[i].Checked)
                    load->seenUnchecked.insert(m_records[i].ID);
        }
    }
    m_checksToCome = {};

    // A failure while stepping or reading is held back until the rows read so far are in place;
    // ShowRows throws it at the very end.
    std::exception_ptr failure;
    bool complete = true;
    if (DataSource) {
        TGridDataSet& ds = *DataSource;
        ds.Open();
        for (int c = 0; c < ds.FieldCount(); ++c)
            if (!IDFieldName.isEmpty() && ds.FieldName(c).compare(IDFieldName, Qt::CaseInsensitive) == 0)
                load->idColumn = c;
        // Names match without regard to case and the first match wins; -1 means the data set has
        // no such column.
        const auto columnOf = [&ds](const QString& name) {
            for (int c = 0; c < ds.FieldCount(); ++c)
                if (ds.FieldName(c).compare(name, Qt::CaseInsensitive) == 0)
                    return c;
            return -1;
        };
        QVector<TRowLoad::Source>& map = load->map;
        map.reserve(m_fields.size());
        // A field without a column gets an entry too, so that cell c always belongs to field c.
        for (TGridField& f : m_fields) {
            const int found = columnOf(f.FieldName);
            f.Present = found >= 0;
            map.append({found, f.Kind});
        }
        m_colorColumns.clear();
        // A column that a colour set tests but no field shows is read as an extra cell. A set
        // whose column is a field, or was added for an earlier set, needs none.
        for (const TGridColorSet& set : m_colorSets) {
            const auto named = [&set](const auto& c) {
                return c.FieldName.compare(set.FieldName, Qt::CaseInsensitive) == 0;
            };
            const int found = columnOf(set.FieldName);
            if (found < 0 || std::any_of(m_fields.cbegin(), m_fields.cend(), named)
                || std::any_of(m_colorColumns.cbegin(), m_colorColumns.cend(), named))
                continue;
            // Both lists grow together: the extra cell k after the fields belongs to
            // m_colorColumns[k], as ApplyColorSets and ColorRecord assume.
            m_colorColumns.append({set.FieldName, set.Kind});
            map.append({found, set.Kind});
        }

        // The first step may take long (a sorted list sorts every row first): the window paints
        // meanwhile, so it is taken while the rows of before still stand whole.
        bool onRow = false;
        try {
            // The guard ends with the try block, before the old rows are taken apart below.
            const vt::LongStepsPaint painted;
            onRow = ds.Next();
        } catch (...) {
            failure = std::current_exception();
        }
        // From here m_records is empty until the new rows are moved in.
        TGridRecords old;
        std::swap(old, m_records);
        if (!old.isDetached())
            old = TGridRecords(); // another holder keeps them: nothing to free here
        TGridRecords records;
        const int hint = ds.RecordCountHint();
        records.reserve(hint > 0 ? hint : old.size());
        // ReadSlice reads the column map through m_load, so the load is lent to the member for the
        // call and taken back after it, also when reading throws.
        m_load = std::move(load);
        try {
            // Not standing on a row means that the source is empty or its first step failed; the
            // load is complete either way.
            complete = !onRow || ReadSlice(records, old, budgetMs, FirstRows, true);
        } catch (...) {
            // The rows read so far are shown, as when a step fails and the rows end early.
            failure = std::current_exception();
            complete = true;
        }
        load = std::move(m_load);
        // While rows are still to come the data set stays open and the spare room is kept. At the
        // end, 1000 rows may keep up to 3024 slots before the list is squeezed.
        if (complete) {
            ds.Close();
            if (records.capacity() > 2 * records.size() + 1024)
                records.squeeze();
        }
        m_records = std::move(records);
        DisposeRecords(std::move(old));
    }

    // A height of 0 means not measured; RowHeight measures such a row when it is asked for.
    m_heights.fill(0, m_records.size());
    if (!DataSource) // rows kept from before: their marks are restored below like loaded ones
        for (TGridRecord& r : m_records)
            r.Selected = r.Checked = false;
    m_selected.clear();
    ++m_selectionVersion;
    m_checked.clear();
    // The header depends on the columns, not on the rows: it stays measured across a load.
    m_maxTopRow = -1;
    ApplyColorSets();

    if (m_checkedTable)
        for (int i = 0; i < m_records.size(); ++i)
            if (CheckedOnArrival(*load, m_records[i].ID))
                SetCheckedFlag(i, true);
    RestoreSelection(*load, keepIndex);
    // While rows are missing the notice stays in the load, and ContinueLoad sends it after the
    // last one.
    const bool notify = complete && load->notifyChecks;
    if (!complete) {
        // Noted after RestoreSelection has counted the version up, so that only a later change
        // makes it differ.
        load->selectionVersion = m_selectionVersion;
        m_load = std::move(load);
    }
    if (m_topRow >= RecordCount())
        m_topRow = 0;
    // Scrolled to, and the rows shown measured, when the layout is next read.
    m_scrollPending = true;
    ShowRows(notify, failure);
}

// Common end of the first and the later slices. The exception comes last, when layout, status and
// view already reflect the rows that were read.
void TGridState::ShowRows(bool notifyChecks, const std::exception_ptr& failure)
{
    LayoutChanged();
    UpdateStatus();
    Changed();
    if (notifyChecks)
        NotifyChangeCheck();
    if (failure)
        std::rethrow_exception(failure);
}

// Appends rows to records and returns true at the end of the source. DataSource and m_load must be
// set. Each cell gets its display text and, for kinds other than text, a typed value for
// comparing.
bool TGridState::ReadSlice(TGridRecords& records, TGridRecords& old, int budgetMs, int minRows, bool onRow)
{
    TGridDataSet& ds = *DataSource;
    const TRowLoad& load = *m_load;
    const int n = int(load.map.size());
    TGridValues::Builder cells;
    QByteArray& text = cells.TextBuffer();
    return readRows(ds, records, old, budgetMs, minRows, onRow, [&](TGridRecord& rec) {
        if (load.idColumn >= 0) {
            bool ok = false;
            const qint64 x = ds.IntegerValue(load.idColumn, &ok);
            // An identifier not available as a whole number is tried as text, so " 42 " still
            // gives 42. If that fails too the row gets -1, which the remembered selection never
            // contains.
            const int recordID = ok ? int(x) : ds.Value(load.idColumn).toString().trimmed().toInt(&ok);
            rec.ID = ok ? recordID : -1;
        }
        cells.Start(n);
        for (int c = 0; c < n; ++c) {
            const TRowLoad::Source& s = load.map[c];
            if (s.column >= 0) {
                ds.AppendDisplayText(s.column, text);
                switch (s.kind) {
                case gfkInteger: {
                    bool ok = false;
                    const qint64 x = ds.IntegerValue(s.column, &ok);
                    // The fallback conversion gives 0 for a value that is no number.
                    cells.SetInt(c, ok ? int(x) : ds.Value(s.column).toInt());
                    break;
                }
                case gfkBoolean: {
                    const QVariant v = ds.Value(s.column);
                    // A number is true when it is not 0; other forms, such as the text "true", are
                    // left to toBool.
                    cells.SetBool(c, IntOf(v) != 0 || v.toBool());
                    break;
                }
                case gfkFloat:
                case gfkDateTime:
                case gfkDate:
                case gfkTime:
                    cells.SetFloat(c, ds.RealValue(s.column));
                    break;
                default:
                    break;
                }
            }
            // Runs for a cell without a column too, which has had nothing appended and so ends
            // with empty text.
            cells.EndText(c);
        }
        rec.Values = cells.Finish();
    });
}

// Expects all selected flags to be cleared. The current row is sought by identifier, then by the
// old position, then among the selected rows, and is row 0 at last. If no row was selected again
// the current one is, so a grid with rows ends up with a selection.
void TGridState::RestoreSelection(const TRowLoad& keep, int keepIndex)
{
    const int count = RecordCount();
    m_current = -1;
    bool currentReselected = false;
    for (int i = 0; i < count; ++i) {
        if (keep.keepSelected.contains(m_records[i].ID))
            SetSelected(i, true);
        if (m_current < 0 && keep.keepCurrentID > 0 && m_records[i].ID == keep.keepCurrentID)
            m_current = i;
    }
    // With an old position of 7 and 5 rows left, the last row, index 4, is taken.
    if (m_current < 0 && keepIndex >= 0 && count > 0)
        m_current = keepIndex < count ? keepIndex : count - 1;
    if (m_current >= 0)
        currentReselected = m_records[m_current].Selected;
    // The current row has to be one of the selected rows here, because CurrentID gives -1 for one
    // that is not.
    if (!m_selected.empty() && !currentReselected) {
        m_current = *m_selected.begin();
    } else if (m_selected.empty() && count > 0) {
        if (m_current < 0)
            m_current = 0;
        SetSelected(m_current, true);
    }
}

// Reads the next slice straight into m_records and returns true when no rows are left to come.
// Checks are restored only on the rows that arrived, so what the user checked or unchecked
// meanwhile stays.
bool TGridState::ContinueLoad(int budgetMs)
{
    if (!m_load)
        return true;
    ResolveScroll();
    const int from = RecordCount();
    TGridRecords none;
    std::exception_ptr failure;
    bool complete = true;
    try {
        // The source stands on a row that the previous slice has already read, hence false for
        // onRow.
        complete = ReadSlice(m_records, none, budgetMs, 0, false);
    } catch (...) {
        failure = std::current_exception();
    }
    const int count = RecordCount();
    // New entries are 0, so heights measured earlier stay and only the new rows are measured
    // later.
    m_heights.resize(count);
    m_maxTopRow = -1;
    bool keptArrived = false;
    for (int i = from; i < count; ++i) {
        const int id = m_records[i].ID;
        if (m_checkedTable && CheckedOnArrival(*m_load, id))
            SetCheckedFlag(i, true);
        keptArrived = keptArrived || id == m_load->keepCurrentID || m_load->keepSelected.contains(id);
    }
    // A row the user had selected arrives, and the user has not moved since the first rows:
    // the selection is set as a whole load would have set it.
    if (keptArrived && m_selectionVersion == m_load->selectionVersion) {
        ClearSelectedFlags();
        RestoreSelection(*m_load, -1);
        // RestoreSelection counted the version up; taking it over lets the next slice still tell
        // the user's moves from this one.
        m_load->selectionVersion = m_selectionVersion;
        m_scrollPending = true;
        SelectionChanged();
    }
    bool notify = false;
    if (complete) {
        // Copied before the load goes. The load must be gone when ShowRows runs, or
        // NotifyChangeCheck would only note the change again instead of telling it.
        notify = m_load->notifyChecks;
        DataSource->Close();
        m_load.reset();
        if (m_records.capacity() > 2 * m_records.size() + 1024)
            m_records.squeeze();
    }
    ShowRows(notify, failure);
    return complete;
}

// With checkAll set and 5 in seenUnchecked, row 5 arrives unchecked and a row 9 not met before
// arrives checked.
bool TGridState::CheckedOnArrival(const TRowLoad& load, int id) const
{
    return load.keepChecked.contains(id) || (load.checkAll && !load.seenUnchecked.contains(id));
}

void TGridState::ReadRest()
{
    const vt::LongStepsPaint painted;
    ContinueLoad(-1);
}

// For callers that need the whole list, such as SelectAll and ReorderBy. It does nothing once the
// load is complete, and a read failure is thrown out of it.
void TGridState::FinishLoad()
{
    if (m_load)
        ReadRest();
}

// Stops reading but keeps the rows that are in. Checks owed to unread rows move to m_checksToCome,
// so a later BeginLoad can still apply them.
void TGridState::CancelLoad()
{
    if (!m_load)
        return;
    if (m_checkedTable)
        m_checksToCome = {m_load->keepChecked, m_load->checkAll, m_load->seenUnchecked, m_load->notifyChecks};
    m_load.reset();
    if (DataSource)
        DataSource->Close();
}

void TGridState::SetFields(const TGridFields& fields)
{
    // Goes first: it drops the load, whose map describes the old columns, and fits each record to
    // the new number of cells. The cells are not read again here.
    SetFieldCount(int(fields.size()));
    m_fields = fields;
    m_headerHeight = -1;
    InvalidateHeights();
    // Colour sets find their columns by field name, so this has to follow the assignment of the
    // fields.
    ApplyColorSets();
    LayoutChanged();
    Changed();
}

void TGridState::SetFieldCount(int n)
{
    // Reading on with the old map would append rows with a different number of cells.
    CancelLoad();
    n = qMax(0, n);
    m_fields.resize(n);
    m_colorColumns.clear(); // their cells go with the resize
    for (TGridRecord& r : m_records)
        r.Values.resize(n);
    if (m_leftCol >= qMax(1, n))
        m_leftCol = 0;
    m_headerHeight = -1;
    InvalidateHeights();
    LayoutChanged();
    Changed();
}

// Cuts the list or extends it with blank rows that have one cell per field. A running load is
// dropped, as its rows would be appended after these.
void TGridState::SetRecordCount(int n)
{
    CancelLoad();
    ResolveScroll();
    n = qMax(0, n);
    const int old = RecordCount();
    m_records.resize(n);
    for (int i = old; i < n; ++i)
        m_records[i].Values.resize(m_fields.size());
    m_heights.resize(n);
    m_heights.fill(0);
    // The flags went with the removed records, so only the indices from n on have to leave the
    // sets.
    m_selected.erase(m_selected.lower_bound(n), m_selected.end());
    ++m_selectionVersion;
    m_checked.erase(m_checked.lower_bound(n), m_checked.end());
    // With n = 0 this gives -1, the value for no current row.
    if (m_current >= n)
        m_current = n - 1;
    if (m_topRow >= qMax(1, n))
        m_topRow = 0;
    m_maxTopRow = -1;
    LayoutChanged();
    UpdateStatus();
    Changed();
}

TGridField TGridState::GetField(int index) const
{
    if (index < 0 || index >= FieldCount())
        throw EInvalidGridOperation(QString::fromUtf8(kBadField));
    return m_fields[index];
}

void TGridState::SetField(int index, const TGridField& field)
{
    if (index < 0 || index >= FieldCount())
        throw EInvalidGridOperation(QString::fromUtf8(kBadField));
    m_fields[index] = field;
    // Caption and width enter the header height, and the width also the row heights, so both are
    // measured again.
    m_headerHeight = -1;
    InvalidateHeights();
    Changed();
}

// Colours the record on its first read after a change of scheme; the stamp is mutable, so a const
// grid can do it. The reference holds only until the rows are next reloaded, resized or reordered.
const TGridRecord& TGridState::GetRecord(int index) const
{
    if (index < 0 || index >= RecordCount())
        throw EInvalidGridOperation(QString::fromUtf8(kBadRecord));
    const TGridRecord& r = m_records[index];
    if (r.ColorStamp != m_colorStamp)
        ColorRecord(r);
    return r;
}

// Write access to a record. Flags set through it bypass the index sets and new text leaves the
// measured height as it was, so RefreshLayout has to follow.
TGridRecord& TGridState::RecordRef(int index)
{
    if (index < 0 || index >= RecordCount())
        throw EInvalidGridOperation(QString::fromUtf8(kBadRecord));
    m_records[index].ColorStamp = 0; // its values may change: coloured again when next read
    return m_records[index];
}

// A copy, or an empty record when there is no current row. Unlike GetRecord it does not colour the
// record first.
TGridRecord TGridState::GetCurrentRecord() const
{
    if (m_current < 0 || m_current >= RecordCount())
        return TGridRecord();
    return m_records[m_current];
}

// An unknown row or field gives an empty string, not an exception as in GetRecord.
QString TGridState::GetCellText(int recordIndex, const QString& fieldName) const
{
    if (recordIndex < 0 || recordIndex >= RecordCount())
        return QString();
    for (int c = 0; c < FieldCount(); ++c)
        if (m_fields[c].FieldName.compare(fieldName, Qt::CaseInsensitive) == 0)
            return m_records[recordIndex].Values.Text(c);
    return QString();
}

// ---------------------------------------------------------------- colours

void TGridState::SetColorSets(const TGridColorSets& sets) { m_colorSets = sets; }

// SetColorSets only stores the list; this call works out which sets belong to which column and
// lets each row be coloured anew when it is read.
void TGridState::RefreshColors()
{
    ApplyColorSets();
    Changed();
}

void TGridState::RefreshLayout()
{
    RebuildSets(); // flags may have been set through RecordRef
    m_headerHeight = -1;
    InvalidateHeights();
    ApplyColorSets();
    LayoutChanged();
    Changed();
}

// The kind decides which part of the cell is compared. A kind not listed matches only a set
// without a condition.
bool TGridState::ColorSetMatches(const TGridColorSet& set, const TGridValue& value, uint8_t kind) const
{
    if (!set.UseCondition)
        return true;
    switch (kind) {
    case gfkText:
    case gfkMemo: {
        // Both sides go through the same case conversion, so text is compared without regard to
        // case.
        const QString a = UpperCase1251(value.CompareText());
        const QString b = UpperCase1251(set.Value.toString());
        if (set.CompareType == gctBeginStr)
            return a.startsWith(b);
        if (set.CompareType == gctSubStr)
            return a.contains(b);
        return CompareOrdered(a, b, set.CompareType);
    }
    case gfkInteger:
        return CompareOrdered(value.IntValue, set.Value.toInt(), set.CompareType);
    case gfkFloat:
    case gfkDateTime:
    case gfkDate:
    case gfkTime:
        return CompareOrdered(value.FloatValue, set.Value.toDouble(), set.CompareType);
    case gfkBoolean:
        // Booleans know equality only; another comparison type never matches.
        return set.CompareType == gctEqual && value.BoolValue == set.Value.toBool();
    default:
        return false;
    }
}

// Which sets apply to which column, once per change; the rows themselves are coloured when
// they are read (painted), so a scheme costs nothing for the rows never shown.
void TGridState::ApplyColorSets()
{
    const int n = FieldCount();
    // One list per cell, fields first and then the extra colour columns. Set numbers are appended
    // in ascending order, which decides who wins in ColorRecord.
    m_setsOf = QVector<QVector<int>>(n + m_colorColumns.size());
    for (int c = 0; c < m_setsOf.size(); ++c) {
        const QString& name = c < n ? m_fields[c].FieldName : m_colorColumns[c - n].FieldName;
        for (int s = 0; s < m_colorSets.size(); ++s)
            if (m_colorSets[s].FieldName.compare(name, Qt::CaseInsensitive) == 0)
                m_setsOf[c].append(s);
    }
    // A new stamp makes the colours of all records stale at once without visiting them. 0 is never
    // current, which is why RecordRef can use it to force colouring.
    if (++m_colorStamp == 0) { // wrapped: no record may look coloured by the new stamp
        for (const TGridRecord& r : m_records)
            r.ColorStamp = 0;
        m_colorStamp = 1;
    }
}

// Stores for each cell the number of the set that colours it, -1 for none. Later columns and sets
// overwrite earlier ones: if set 0 colours the whole row through column 1 and set 2 then matches
// column 3 alone, cell 3 ends with 2 and the others with 0.
void TGridState::ColorRecord(const TGridRecord& r) const
{
    r.ColorStamp = m_colorStamp;
    const TGridValues& values = r.Values;
    for (int c = 0; c < values.size(); ++c)
        values.SetColorSetIndex(c, -1);
    // Rows added by SetRecordCount have no cells for the extra colour columns, hence the second
    // bound.
    for (int c = 0; c < m_setsOf.size() && c < values.size(); ++c) {
        if (m_setsOf[c].isEmpty())
            continue;
        const TGridValue value = values[c];
        const uint8_t kind = c < m_fields.size() ? m_fields[c].Kind : m_colorColumns[c - m_fields.size()].Kind;
        for (int s : m_setsOf[c]) {
            const TGridColorSet& set = m_colorSets[s];
            if (!ColorSetMatches(set, value, kind))
                continue;
            if (set.ApplyToRow)
                for (int k = 0; k < values.size(); ++k)
                    values.SetColorSetIndex(k, s);
            else
                values.SetColorSetIndex(c, s);
        }
    }
}

// ---------------------------------------------------------------- selection

void TGridState::SetSelected(int index, bool on)
{
    // Selecting a selected row must not count the version up, or a load would take it for a move
    // of the user.
    if (m_records[index].Selected == on)
        return;
    m_records[index].Selected = on;
    ++m_selectionVersion;
    if (on)
        m_selected.insert(index);
    else
        m_selected.erase(index);
}

// Visits only the rows in the set, so its cost follows the selection; it relies on the set listing
// each flagged record.
void TGridState::ClearSelectedFlags()
{
    for (int i : m_selected)
        m_records[i].Selected = false;
    m_selected.clear();
    ++m_selectionVersion;
}

// Makes index current and updates the selection: Shift adds the span from the old current row,
// Ctrl toggles the one row, otherwise it becomes the only one. Without MultiSelect the modifiers
// have no effect. An index out of range is ignored, which stops the arrow keys at both ends.
void TGridState::MoveTo(int index, Qt::KeyboardModifiers shift)
{
    if (m_current < 0 || index < 0 || index >= RecordCount())
        return;
    // A move more than a screen of rows away from an earlier one still pending lands where it
    // would have from that one's screen, whichever row it began at; a nearer one starts from
    // that screen.
    if (m_scrollPending) {
        // With a data height of 200 and a pitch of 20, a move of up to 10 rows settles the pending
        // scroll first. A longer one puts the old current row on top instead, which saves
        // measuring a screen that is not shown.
        if (qAbs(index - m_current) <= DataHeight() / MinRowPitch())
            ResolveScroll();
        else
            m_topRow = m_current;
    }
    if (MultiSelect && (shift & Qt::ShiftModifier)) {
        // Rows selected before stay selected, also when a drag turns back.
        const int a = qMin(m_current, index), b = qMax(m_current, index);
        for (int i = a; i <= b; ++i)
            SetSelected(i, true);
        m_current = index;
    } else if (MultiSelect && (shift & Qt::ControlModifier)) {
        SetSelected(index, !m_records[index].Selected);
        // The last selected row cannot be toggled off, so the selection never becomes empty this
        // way.
        if (m_selected.empty())
            SetSelected(index, true);
        m_current = index;
    } else {
        ClearSelectedFlags();
        m_current = index;
        SetSelected(index, true);
    }
    // Scrolled to when the layout is next read.
    m_scrollPending = true;
    LayoutChanged();
    Changed();
    SelectionChanged();
}

void TGridState::ClearSelection()
{
    ClearSelectedFlags();
    if (m_current >= 0)
        SetSelected(m_current, true);
    Changed();
    SelectionChanged();
}

void TGridState::SelectAll()
{
    // Rows not loaded yet belong to the selection too. The current row stays where it is.
    FinishLoad();
    for (int i = 0; i < RecordCount(); ++i)
        SetSelected(i, true);
    Changed();
    SelectionChanged();
}

// In the order of the rows, since the set is sorted by index.
QVector<int> TGridState::GetSelectedIDs() const
{
    QVector<int> ids;
    ids.reserve(int(m_selected.size()));
    for (int i : m_selected)
        ids.append(m_records[i].ID);
    return ids;
}

// Gives -1 also when the current row is not selected, as after a Ctrl click that took it out of
// the selection.
int TGridState::CurrentID() const
{
    if (m_current < 0 || !m_records[m_current].Selected)
        return -1;
    return m_records[m_current].ID;
}

// Searches the loaded rows first and reads the rest only if the identifier is not among them. An
// id of 0 stands for the first row; one that is not found leaves the selection as it is.
void TGridState::LocateID(int id)
{
    int index = id == 0 ? 0 : -1;
    for (int i = 0; index < 0 && i < RecordCount(); ++i)
        if (m_records[i].ID == id)
            index = i;
    if (index < 0 && m_load) {
        const int from = RecordCount();
        FinishLoad();
        // FinishLoad only appends, so the rows before from need no second search.
        for (int i = from; index < 0 && i < RecordCount(); ++i)
            if (m_records[i].ID == id)
                index = i;
    }
    if (RecordCount() == 0)
        return;
    if (index < 0)
        return;
    // MoveTo does nothing without a current row, so one is set first.
    if (m_current < 0)
        m_current = index;
    MoveTo(index);
    UpdateStatus();
}

// Puts the marked rows first and keeps the previous order within both groups: of A B C D with B
// and D marked comes B D A C.
void TGridState::ReorderBy(bool byChecked)
{
    FinishLoad();
    // Left pending, the scroll would be settled by InvalidateHeights below with the new index but
    // the heights of the old order.
    ResolveScroll();
    const int n = RecordCount();
    QVector<int> order;
    order.reserve(n);
    for (int i = 0; i < n; ++i)
        if (byChecked ? m_records[i].Checked : m_records[i].Selected)
            order.append(i);
    for (int i = 0; i < n; ++i)
        if (!(byChecked ? m_records[i].Checked : m_records[i].Selected))
            order.append(i);
    TGridRecords records;
    records.reserve(n);
    int newCurrent = -1;
    for (int k = 0; k < n; ++k) {
        // order[k] is the old index of the row now at k, so the current row is followed to its new
        // place.
        if (order[k] == m_current)
            newCurrent = k;
        records.append(std::move(m_records[order[k]]));
    }
    m_records = std::move(records);
    m_current = newCurrent;
    // The sets hold indices that are now stale, while the flags moved along with their records, so
    // the sets are read off the flags again.
    RebuildSets();
    InvalidateHeights();
    ScrollToCurrent();
    Changed();
}

void TGridState::SelectedToTop()
{
    ReorderBy(false);
    // The two flags exclude each other, as each reordering undoes the other's.
    m_selectedToTop = true;
    m_checkedToTop = false;
    UpdateStatus();
}

void TGridState::RebuildSets()
{
    m_selected.clear();
    ++m_selectionVersion;
    m_checked.clear();
    for (int i = 0; i < RecordCount(); ++i) {
        if (m_records[i].Selected)
            m_selected.insert(i);
        if (m_records[i].Checked)
            m_checked.insert(i);
    }
}

// ---------------------------------------------------------------- checks

void TGridState::SetCheckedFlag(int index, bool on)
{
    if (m_records[index].Checked == on)
        return;
    m_records[index].Checked = on;
    if (on)
        m_checked.insert(index);
    else
        m_checked.erase(index);
}

// Asking for the identifiers finishes the load, so during one only a flag is set; ContinueLoad
// tells the change when the last row is in.
void TGridState::NotifyChangeCheck()
{
    // The checked identifiers are told once every row is in, so that no check reads them all.
    if (m_load)
        m_load->notifyChecks = true;
    else if (OnChangeCheck)
        OnChangeCheck(GetCheckedIDs());
}

// Existing checks are dropped whether the column is switched on or off.
void TGridState::SetCheckedTable(bool on)
{
    // Settled before m_checkedTable changes, because the row heights depend on it.
    ResolveScroll();
    m_checkedTable = on;
    for (int i : m_checked)
        m_records[i].Checked = false;
    m_checked.clear();
    m_checkedToTop = false;
    // The check column takes 30 pixels from the data columns, so the furthest left position may
    // have moved.
    if (m_leftCol > MaxLeftCol())
        m_leftCol = 0;
    InvalidateHeights();
    NotifyChangeCheck();
    LayoutChanged();
    UpdateStatus();
    Changed();
}

// Unlike ToggleChecks and CheckAll it does not tell OnChangeCheck, so setting many rows brings no
// notice for each.
void TGridState::SetChecked(int index, bool checked)
{
    if (index < 0 || index >= RecordCount())
        throw EInvalidGridOperation(QString::fromUtf8(kBadRecord));
    if (!m_checkedTable)
        return;
    SetCheckedFlag(index, checked);
    UpdateStatus();
    Changed();
}

void TGridState::CheckAll()
{
    if (!m_checkedTable)
        return;
    FinishLoad();
    for (int i = 0; i < RecordCount(); ++i)
        SetCheckedFlag(i, true);
    NotifyChangeCheck();
    UpdateStatus();
    Changed();
}

// Checks the loaded rows now and the others as they arrive, without reading them all first as
// CheckAll does. Rows that were exempt because they had been seen unchecked are no longer so.
void TGridState::CheckAllAsTheyCome()
{
    if (!m_checkedTable)
        return;
    for (int i = 0; i < RecordCount(); ++i)
        SetCheckedFlag(i, true);
    if (m_load) {
        m_load->checkAll = true;
        m_load->seenUnchecked.clear();
    }
    NotifyChangeCheck();
    UpdateStatus();
    Changed();
}

void TGridState::UncheckAll()
{
    if (!m_checkedTable)
        return;
    // Checks kept for rows not loaded yet go as well; otherwise the next slice or load would bring
    // them back.
    m_checksToCome = {};
    if (m_load) {
        m_load->keepChecked.clear();
        m_load->checkAll = false;
        m_load->seenUnchecked.clear();
    }
    for (int i : m_checked)
        m_records[i].Checked = false;
    m_checked.clear();
    NotifyChangeCheck();
    UpdateStatus();
    Changed();
}

QVector<int> TGridState::GetCheckedIDs()
{
    QVector<int> ids;
    if (!m_checkedTable)
        return ids;
    FinishLoad(); // rows still to come may be checked from before
    ids.reserve(int(m_checked.size()));
    for (int i : m_checked)
        ids.append(m_records[i].ID);
    return ids;
}

void TGridState::CheckedToTop()
{
    if (!m_checkedTable)
        return;
    ReorderBy(true);
    m_checkedToTop = true;
    m_selectedToTop = false;
    m_headerHeight = -1;
    UpdateStatus();
}

QVector<int> TGridState::GetAllIDs()
{
    FinishLoad();
    QVector<int> ids;
    ids.reserve(RecordCount());
    for (const TGridRecord& r : m_records)
        ids.append(r.ID);
    return ids;
}

// The new mark comes from the given row. If that row is selected, all selected rows get the same
// mark instead of each being flipped. The status text is left to the callers.
void TGridState::ToggleChecks(int recordIndex)
{
    if (!m_checkedTable || recordIndex < 0 || recordIndex >= RecordCount())
        return;
    bool mark = !m_records[recordIndex].Checked;
    // Called before the first flag changes.
    if (OnChecked)
        OnChecked(m_records[recordIndex], mark);
    if (m_records[recordIndex].Selected) {
        for (int i : m_selected)
            SetCheckedFlag(i, mark);
    } else {
        SetCheckedFlag(recordIndex, mark);
    }
    NotifyChangeCheck();
    Changed();
}

// ---------------------------------------------------------------- status

QString TGridState::StatusText() const
{
    QString s;
    const int selected = SelectedCount();
    // Two or more selected rows show their number, a single one its position counted from 1, and
    // none the total. Rows still to be read are not in the total.
    if (selected >= 2)
        s = QStringLiteral("Выбрано: %1 из %2").arg(selected).arg(RecordCount());
    else if (selected == 1)
        s = QStringLiteral("Запись: %1 из %2").arg(m_current + 1).arg(RecordCount());
    else
        s = QStringLiteral("Записей: %1").arg(RecordCount());
    if (m_checkedTable)
        s += QStringLiteral("; Отмечено: %1").arg(CheckedCount());
    bool sorted = false, filtered = false;
    for (const TGridField& f : m_fields) {
        sorted = sorted || f.Sorted;
        filtered = filtered || f.Filtered;
    }
    if (sorted && filtered)
        s += QStringLiteral(" (сортировка, фильтр)");
    else if (sorted)
        s += QStringLiteral(" (сортировка)");
    else if (filtered)
        s += QStringLiteral(" (фильтр)");
    return s;
}

// May be called after any change, since listeners hear only of a text that differs from the last
// one.
void TGridState::UpdateStatus()
{
    const QString s = StatusText();
    if (s == m_status)
        return;
    m_status = s;
    StatusChanged(s);
    if (OnStatusText)
        OnStatusText(s);
}

// ---------------------------------------------------------------- layout

void TGridState::SetMetrics(TGridMetrics* metrics)
{
    m_metrics = metrics ? metrics : m_ownMetrics.get();
    m_headerHeight = -1;
    // Not through InvalidateHeights: the metrics going away must not measure a pending scroll.
    m_heights.fill(0, m_records.size());
    m_maxTopRow = -1;
}

void TGridState::SetClientSize(int width, int height)
{
    if (width == m_clientWidth && height == m_clientHeight)
        return;
    // A scroll still pending is settled with the size it was asked for. Row heights do not depend
    // on the window size and stay valid.
    ResolveScroll();
    m_clientWidth = width;
    m_clientHeight = height;
    m_maxTopRow = -1;
    LayoutChanged();
}

void TGridState::InvalidateHeights()
{
    ResolveScroll(); // with the heights the move was made under
    m_heights.fill(0, m_records.size());
    m_maxTopRow = -1;
}

// A field width of 80, if not below MinColWidth, gives 81 here, and MouseMove takes the pixel off
// again when it stores a dragged width. A column without a field gets the default width.
int TGridState::ColWidth(int gridCol) const
{
    if (gridCol == 0)
        return kIndicatorWidth;
    if (IsCheckColumn(gridCol))
        return 30;
    const int i = DataIndex(gridCol);
    if (i < 0 || i >= FieldCount())
        return DefaultColWidth;
    return qMax(m_fields[i].Width, MinColWidth) + 1;
}

bool TGridState::HeaderShowsMarker(int gridCol) const
{
    if (IsCheckColumn(gridCol))
        return m_checkedToTop;
    if (!IsDataColumn(gridCol))
        return false;
    const TGridField& f = m_fields[DataIndex(gridCol)];
    return f.SortMark == 1 || f.SortMark == 2 || f.Filtered;
}

// The values that can change the header height without m_headerHeight being reset. HeaderHeight
// compares them with those it last measured under.
TGridState::THeaderInputs TGridState::CurrentHeaderInputs() const
{
    return {Title.MinHeight, MinColWidth, Title.FontName, Title.FontSize, Title.FontStyle};
}

// The tallest wrapped caption decides. A column 81 wide with a sort mark leaves 81 - 5 - 9 = 67
// pixels for text; two lines of 13 then need 30, and the header is 31 if nothing else is taller.
int TGridState::HeaderHeight()
{
    const THeaderInputs inputs = CurrentHeaderInputs();
    if (m_headerHeight >= 0 && inputs == m_headerInputs)
        return m_headerHeight;
    m_headerInputs = inputs;
    int h = Title.MinHeight;
    for (int c = 0; c < FieldCount(); ++c) {
        const int gridCol = c + FixedCols();
        const int w = ColWidth(gridCol) - 5 - (HeaderShowsMarker(gridCol) ? kMarkerSpace : 0);
        bool fits = true;
        int th = m_metrics->TitleWrappedHeight(m_fields[c].Caption, w, &fits);
        // A caption with a word wider than its column is counted as a single line.
        if (!fits)
            th = m_metrics->TitleLineHeight();
        h = qMax(h, th + 4);
    }
    m_headerHeight = h + 1;
    return m_headerHeight;
}

// The row is as high as its most demanding cell, and each text's height is stored with its cell.
// Widths come from ColWidth, so a changed width needs InvalidateHeights.
void TGridState::MeasureRow(int index)
{
    int h = MinRowHeight;
    if (m_checkedTable)
        h = qMax(h, 20);
    TGridRecord& r = m_records[index];
    for (int c = 0; c < FieldCount() && c < r.Values.size(); ++c) {
        const TGridField& f = m_fields[c];
        if (IsTextKind(f.Kind)) {
            bool fits = true;
            const int th = m_metrics->WrappedHeight(r.Values.Text(c), ColWidth(c + FixedCols()) - 5, &f, &fits);
            if (fits) {
                // Only the height stored with the cell is capped; the row uses the full one.
                r.Values.SetTextHeight(c, qMin(th, 32767));
                h = qMax(h, th + 4);
            } else {
                // A stored 0 marks text with a word wider than the column, for which the row
                // provides one line.
                r.Values.SetTextHeight(c, 0);
                h = qMax(h, m_metrics->LineHeight(&f));
            }
        } else {
            h = qMax(h, m_metrics->LineHeight(&f));
        }
    }
    m_heights[index] = h + (GridHorizLine ? 1 : 0);
}

// Measures a row when its height is first asked for, so rows never shown cost nothing. An empty
// grid answers with the height of a blank row, an index out of range with 0.
int TGridState::RowHeight(int recordIndex)
{
    if (RecordCount() == 0)
        return qMax(MinRowHeight, m_checkedTable ? 20 : 0) + 1;
    if (recordIndex < 0 || recordIndex >= RecordCount())
        return 0;
    // Rows arriving in a slice are counted before the slice sizes their heights: the window may
    // paint during a long step of it.
    if (m_heights.size() < RecordCount())
        m_heights.resize(RecordCount());
    if (m_heights[recordIndex] == 0)
        MeasureRow(recordIndex);
    return m_heights[recordIndex];
}

bool TGridState::RowMeasured(int recordIndex) const
{
    return recordIndex >= 0 && recordIndex < m_heights.size() && m_heights[recordIndex] > 0;
}

int TGridState::MeasuredRowCount() const
{
    return int(std::count_if(m_heights.begin(), m_heights.end(), [](int h) { return h > 0; }));
}

// At least 1, also when the header is taller than the window.
int TGridState::DataHeight() { return qMax(1, m_clientHeight - HeaderHeight()); }

// The first row of the last full screen, cached until something resets it to -1. It walks up from
// the end and so measures only the rows there: 50 rows of 20 in a data height of 100 give 45.
int TGridState::MaxTopRow()
{
    if (m_maxTopRow >= 0)
        return m_maxTopRow;
    const int n = RecordCount();
    int top = n > 0 ? n - 1 : 0;
    int sum = n > 0 ? RowHeight(top) : 0;
    while (top > 0 && sum + RowHeight(top - 1) <= DataHeight()) {
        --top;
        sum += RowHeight(top);
    }
    m_maxTopRow = top;
    return m_maxTopRow;
}

// An answer that measures nothing: exact once MaxTopRow has run, and until then the last row,
// which is never too small.
int TGridState::ScrollMax() const { return m_maxTopRow >= 0 ? m_maxTopRow : qMax(0, RecordCount() - 1); }

// MeasureRow gives no row less than this, so a height divided by it is an upper limit for the rows
// on a screen. The lower bound of 1 keeps that division valid.
int TGridState::MinRowPitch() const
{
    return qMax(1, qMax(MinRowHeight, m_checkedTable ? 20 : 0) + (GridHorizLine ? 1 : 0));
}

void TGridState::SetTopRow(int recordIndex)
{
    // Only a position within a screen of the end needs the exact last position, and the rows
    // measured for it are the ones then shown.
    ResolveScroll();
    // With 1000 rows, a data height of 200 and a pitch of 20 this is 989. The last position cannot
    // lie before it, so up to there nothing has to be measured.
    const int safe = RecordCount() - 1 - DataHeight() / MinRowPitch();
    const int t = recordIndex <= safe ? qMax(0, recordIndex) : qBound(0, recordIndex, MaxTopRow());
    if (t == m_topRow)
        return;
    m_topRow = t;
    LayoutChanged();
    Changed();
}

// The smallest left position from which all columns to the last one fit beside the fixed ones. If
// even the last is too wide, it is that column itself.
int TGridState::MaxLeftCol() const
{
    // The last data column must be reachable; keep the fixed columns in view.
    int avail = m_clientWidth;
    for (int c = 0; c < FixedCols(); ++c)
        avail -= ColWidth(c);
    int left = qMax(0, FieldCount() - 1);
    int sum = FieldCount() > 0 ? ColWidth(left + FixedCols()) : 0;
    while (left > 0 && sum + ColWidth(left - 1 + FixedCols()) <= avail) {
        --left;
        sum += ColWidth(left + FixedCols());
    }
    return left;
}

void TGridState::SetLeftCol(int dataIndex)
{
    const int l = qBound(0, dataIndex, MaxLeftCol());
    if (l == m_leftCol)
        return;
    m_leftCol = l;
    LayoutChanged();
    Changed();
}

int TGridState::VisibleRowCount()
{
    ResolveScroll();
    int count = 0;
    int sum = 0;
    for (int i = m_topRow; i < RecordCount(); ++i) {
        sum += RowHeight(i);
        // A row cut off at the bottom is not counted.
        if (sum > DataHeight())
            break;
        ++count;
    }
    return count;
}

// Carries out the scroll that MoveTo or a load left pending. It must run before m_topRow is used
// and before rows, heights or the window size change.
void TGridState::ResolveScroll()
{
    if (m_scrollPending)
        ScrollToCurrent();
}

// Moves the top row no further than needed to show the current row whole. With top 0, current 12,
// rows of 20 and a data height of 200, the sum passes 200 at row 2, so row 3 becomes the top.
void TGridState::ScrollToCurrent()
{
    // Cleared first, so that reading the layout during LayoutChanged does not start the scroll
    // again.
    m_scrollPending = false;
    if (m_current < 0)
        return;
    int top = m_topRow;
    if (m_current < top) {
        top = m_current;
    } else {
        int sum = 0;
        for (int i = m_current; i >= top; --i) {
            sum += RowHeight(i);
            if (sum > DataHeight()) {
                // The minimum matters when the current row alone is taller than the window: it
                // then becomes the top row itself.
                top = qMin(i + 1, m_current);
                break;
            }
        }
    }
    if (top != m_topRow) {
        m_topRow = top;
        LayoutChanged();
    }
}

// Gives -1 for a data column scrolled out to the left. Fixed columns do not scroll, so data
// columns are added up from m_leftCol.
int TGridState::ColumnLeft(int gridCol) const
{
    int x = 0;
    const int fixed = FixedCols();
    if (gridCol < fixed) {
        for (int c = 0; c < gridCol; ++c)
            x += ColWidth(c);
        return x;
    }
    for (int c = 0; c < fixed; ++c)
        x += ColWidth(c);
    const int i = DataIndex(gridCol);
    if (i < m_leftCol)
        return -1;
    for (int k = m_leftCol; k < i; ++k)
        x += ColWidth(k + fixed);
    return x;
}

// Finds the column first, then the row. Row 0 is the header and record i has row i + 1; a negative
// column means that nothing was hit.
TGridCell TGridState::HitTest(int x, int y)
{
    TGridCell cell;
    if (x < 0 || y < 0)
        return cell;
    int cx = 0;
    for (int c = 0; c < FixedCols(); ++c) {
        if (x < cx + ColWidth(c)) {
            cell.Col = c;
            break;
        }
        cx += ColWidth(c);
    }
    for (int k = m_leftCol; cell.Col < 0 && k < FieldCount(); ++k) {
        const int g = k + FixedCols();
        if (x < cx + ColWidth(g))
            cell.Col = g;
        cx += ColWidth(g);
    }
    if (cell.Col < 0)
        return cell;
    ResolveScroll();
    const int header = HeaderHeight();
    if (y < header) {
        cell.Row = 0;
        return cell;
    }
    int cy = header;
    for (int i = m_topRow; i < RecordCount() && cy < m_clientHeight; ++i) {
        cy += RowHeight(i);
        if (y < cy) {
            cell.Row = i + 1;
            return cell;
        }
    }
    // Below the last row the column found is dropped too, so the whole cell counts as a miss.
    return TGridCell();
}

// Only the right edges of data columns count, with 3 pixels to either side and within the height
// of the header.
bool TGridState::InSizingArea(int x, int y)
{
    if (y < 0 || y >= HeaderHeight())
        return false;
    for (int k = m_leftCol; k < FieldCount(); ++k) {
        const int g = k + FixedCols();
        const int right = ColumnLeft(g) + ColWidth(g);
        if (qAbs(x - right) <= kSizingMargin)
            return true;
    }
    return false;
}

// ---------------------------------------------------------------- input

int TGridState::PageTarget(int from, int direction)
{
    // Counts the rows that fill one screen beyond the starting row. Rows of 20 in a data height of
    // 100 lead from 10 to 15; at least one step is taken, so a row taller than the window does not
    // stop the paging.
    int steps = 0;
    int sum = 0;
    for (int i = from + direction; i >= 0 && i < RecordCount(); i += direction) {
        sum += RowHeight(i);
        if (sum > DataHeight())
            break;
        ++steps;
    }
    return qBound(0, from + direction * qMax(1, steps), RecordCount() - 1);
}

// Returns true for a key the grid has used. Keys that need Ctrl, MultiSelect or the check column
// report false without them, so the caller can pass them on.
bool TGridState::KeyDown(int key, Qt::KeyboardModifiers mods)
{
    bool consumed = false;
    // Only Shift reaches MoveTo; with Ctrl passed on, an arrow key would toggle the row it moves
    // to.
    const Qt::KeyboardModifiers shift = mods & Qt::ShiftModifier;
    const bool ctrl = mods & Qt::ControlModifier;
    switch (key) {
    case Qt::Key_Escape:
        ClearSelection();
        consumed = true;
        break;
    case Qt::Key_Space:
        if (m_checkedTable && m_current >= 0) {
            ToggleChecks(m_current);
            consumed = true;
        }
        break;
    case Qt::Key_Up:
        MoveTo(m_current - 1, shift);
        consumed = true;
        break;
    case Qt::Key_Down:
        MoveTo(m_current + 1, shift);
        consumed = true;
        break;
    case Qt::Key_PageUp:
        if (m_current >= 0)
            MoveTo(PageTarget(m_current, -1), shift);
        consumed = true;
        break;
    case Qt::Key_PageDown:
        if (m_current >= 0)
            MoveTo(PageTarget(m_current, 1), shift);
        consumed = true;
        break;
    case Qt::Key_Home:
        MoveTo(0, shift);
        consumed = true;
        break;
    case Qt::Key_End:
        // End means the last row of the data set, not the last one loaded so far.
        FinishLoad();
        MoveTo(RecordCount() - 1, shift);
        consumed = true;
        break;
    case Qt::Key_Left:
        SetLeftCol(m_leftCol - 1);
        consumed = true;
        break;
    case Qt::Key_Right:
        SetLeftCol(m_leftCol + 1);
        consumed = true;
        break;
    case Qt::Key_A:
        if (ctrl && MultiSelect) {
            SelectAll();
            consumed = true;
        }
        break;
    case Qt::Key_D:
        if (ctrl && m_checkedTable) {
            CheckAll();
            consumed = true;
        }
        break;
    case Qt::Key_F:
        if (ctrl && m_checkedTable) {
            UncheckAll();
            consumed = true;
        }
        break;
    default:
        break;
    }
    UpdateStatus();
    return consumed;
}

// Tests in turn for a column edge, a header button, the check column and a data row. The first,
// second and last start something that MouseMove or MouseUp carries on.
void TGridState::MouseDown(int x, int y, Qt::MouseButton button, Qt::KeyboardModifiers mods)
{
    if (button != Qt::LeftButton)
        return;
    HeaderHeight();
    if (InSizingArea(x, y)) {
        for (int k = m_leftCol; k < FieldCount(); ++k) {
            const int g = k + FixedCols();
            // The loop runs on after a match, so of edges lying close together the rightmost is
            // taken.
            if (qAbs(x - (ColumnLeft(g) + ColWidth(g))) <= kSizingMargin) {
                m_sizingCol = g;
                m_sizingStartX = x;
                m_sizingStartWidth = ColWidth(g);
            }
        }
        return;
    }
    const TGridCell cell = HitTest(x, y);
    if (cell.Col < 0)
        return;
    if (cell.Row == 0) {
        if (TopFixedButtons && (IsDataColumn(cell.Col) || IsCheckColumn(cell.Col))) {
            bool enabled = true;
            // The handler can refuse the press by clearing enabled.
            if (OnFixedButton)
                OnFixedButton(cell.Col, cell.Row, enabled);
            if (enabled) {
                // Only the press is recorded here; the action waits until the button is released
                // over the same header cell.
                m_pressedCol = cell.Col;
                m_pressedRow = 0;
                Changed();
            }
        }
        return;
    }
    const int index = cell.Row - 1;
    if (IsCheckColumn(cell.Col)) {
        ToggleChecks(index);
    } else if (cell.Col > 0) {
        // Column 0, the indicator, is left out above, so a click there does not move.
        MoveTo(index, mods);
        m_selecting = true;
        m_lastMoveRow = cell.Row;
    }
    UpdateStatus();
}

void TGridState::MouseMove(int x, int y, Qt::MouseButtons buttons, Qt::KeyboardModifiers mods)
{
    if (!(buttons & Qt::LeftButton))
        return;
    if (m_sizingCol >= 0) {
        // Reckoned from the state at the press: pressed at x 200 on a column of 81 and moved to
        // 230, w is 111 and the field's width 110.
        const int w = qMax(MinColWidth + 1, m_sizingStartWidth + x - m_sizingStartX);
        m_fields[DataIndex(m_sizingCol)].Width = w - 1;
        Changed();
        return;
    }
    if (!m_selecting)
        return;
    // A pointer above the rows is brought down to the header's lower edge, so the drag hits the
    // top row and not the header.
    const TGridCell cell = HitTest(x, qMax(y, HeaderHeight()));
    if (cell.Row <= 0 || cell.Row == m_lastMoveRow)
        return;
    m_lastMoveRow = cell.Row;
    // A plain drag extends the selection as Shift would.
    if (!(mods & (Qt::ShiftModifier | Qt::ControlModifier)))
        mods |= Qt::ShiftModifier;
    MoveTo(cell.Row - 1, mods);
    UpdateStatus();
}

void TGridState::MouseUp(int x, int y, Qt::MouseButton button)
{
    if (button != Qt::LeftButton)
        return;
    m_selecting = false;
    m_lastMoveRow = -1;
    if (m_sizingCol >= 0) {
        m_sizingCol = -1;
        // Header and rows are measured again once, at the end of the drag, not at each move.
        m_headerHeight = -1;
        InvalidateHeights();
        if (OnColEndSizing)
            OnColEndSizing();
        LayoutChanged();
        Changed();
        return;
    }
    if (m_pressedCol < 0)
        return;
    const int col = m_pressedCol;
    m_pressedCol = -1;
    m_pressedRow = -1;
    Changed();
    const TGridCell cell = HitTest(x, y);
    // Released over another cell, the press is taken back without an action.
    if (cell.Col != col || cell.Row != 0)
        return;
    // The check column is reordered here, while a data column leaves the sorting to the handler;
    // both react only when OnChangeSort is set.
    if (OnChangeSort && FieldCount() > 0) {
        if (IsCheckColumn(col))
            CheckedToTop();
        else if (IsDataColumn(col))
            OnChangeSort(m_fields[DataIndex(col)]);
    }
}

// On a data cell of a table with checks the row's check is toggled as well. OnDblClick follows,
// except on the header.
void TGridState::DoubleClick(int x, int y, Qt::MouseButton button)
{
    if (button != Qt::LeftButton)
        return;
    const TGridCell cell = HitTest(x, y);
    if (cell.Row > 0 && cell.Col > 0 && !IsCheckColumn(cell.Col) && m_checkedTable && RecordCount() > 0) {
        ToggleChecks(cell.Row - 1);
        UpdateStatus();
    }
    if (cell.Row != 0 && OnDblClick)
        OnDblClick();
}

// Positive steps scroll towards the first row.
void TGridState::Wheel(int steps) { SetTopRow(TopRow() - steps); }

void TGridState::Changed() { GridChanged(); }

void TGridState::SelectionChanged()
{
    // The row is passed as a grid row, 1 for the first record, and is 0 when there is no current
    // row.
    if (OnSelectCell)
        OnSelectCell(FixedCols(), m_current + 1);
}
