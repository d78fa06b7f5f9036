#pragma once
// The data grid's state and behaviour without painting: columns and in-memory records,
// selection, check marks, colour sets, lazy row layout, keys, mouse and status text.
// TRDBDrawGrid paints it; tests drive it headless.

#include "foundation/grid/GridMetrics.h"
#include "foundation/griddata/GridTypes.h"

#include <QVector>
#include <exception>
#include <functional>
#include <memory>
#include <set>
#include <stdexcept>

class TGridDataSet;

// Invalid grid operation (bad field or record index).
class EInvalidGridOperation : public Exception {
public:
    using Exception::Exception;
};

using TCheckedEvent = std::function<void(const TGridRecord& record, bool& checked)>;
using TChangeCheckEvent = std::function<void(const QVector<int>& checkedIDs)>;
using TChangeSelectEvent = std::function<void(const QVector<int>& selectedIDs)>;
using TChangeSortEvent = std::function<void(const TGridField& field)>;
using TFixedButtonEvent = std::function<void(int col, int row, bool& enabled)>;
using TNotifyEvent = std::function<void()>;

struct TGridCell {
    int Col = -1; // grid column: 0 indicator, then the check column, then data columns
    int Row = -1; // grid row: 0 header, record i in row i + 1
};

class TGridState {
public:
    TGridState();
    virtual ~TGridState();

    // --- published properties
    int DefaultColWidth = 80;
    int DefaultRowHeight = 24;
    int MinRowHeight = 20;
    int MinColWidth = 30;
    int FirstRowColor = 0xD8FFFF;
    int SecondRowColor = 0xBEFFFF;
    int SelectedColor = 0x80E080;
    int SelectedTextColor = 0;
    int GridLineColor = 0xC0C0C0;
    int FontColor = int(0xFF000008); // window text
    int Color = 0xFFFFFF; // background beyond the cells and of a disabled grid
    bool GridVertLine = true;
    bool GridHorizLine = true;
    bool TopFixedButtons = true;
    bool MultiSelect = true;
    TGridTitle Title;
    TGridDataSet* DataSource = nullptr;
    QString IDFieldName;

    // --- events
    TCheckedEvent OnChecked;
    TChangeCheckEvent OnChangeCheck;
    TChangeSortEvent OnChangeSort;
    TFixedButtonEvent OnFixedButton;
    TNotifyEvent OnColEndSizing;
    TNotifyEvent OnRowEndSizing;
    TNotifyEvent OnDblClick;
    // After the current record or the selection changed: the current cell's grid column and row.
    std::function<void(int col, int row)> OnSelectCell;
    std::function<void(const QString&)> OnStatusText;

    // --- data
    // Reads every row of DataSource; id > 0 makes that record the current one.
    void LoadData(int id = 0);
    // Reads the rows that come within budgetMs (< 0: all of them) and shows them; the rest
    // stay in DataSource, which stays open, until ContinueLoad reads them, a slice a call, so
    // that a long list is usable from its first screen. What needs every row (all IDs,
    // checked IDs, select or check all, End, a record not read yet) reads the rest first.
    void BeginLoad(int id, int budgetMs);
    // True once every row is read and DataSource is closed.
    bool ContinueLoad(int budgetMs);
    void FinishLoad();
    // Rows still to be read stay unread; those read stay shown.
    void CancelLoad();
    bool RowsPending() const { return m_load != nullptr; }
    // A first slice reads at least this many rows, whatever its budget: a short list is read
    // whole at once.
    static constexpr int FirstRows = 2048;
    void SetFields(const TGridFields& fields);
    void SetFieldCount(int n);
    void SetRecordCount(int n);
    int FieldCount() const { return int(m_fields.size()); }
    int RecordCount() const { return int(m_records.size()); }
    TGridField GetField(int index) const;
    void SetField(int index, const TGridField& field);
    const TGridRecord& GetRecord(int index) const;
    TGridRecord& RecordRef(int index); // for filling rows by hand; call RefreshLayout after
    TGridRecord GetCurrentRecord() const;
    QString GetCellText(int recordIndex, const QString& fieldName) const;
    const TGridFields& Fields() const { return m_fields; }

    void SetColorSets(const TGridColorSets& sets);
    const TGridColorSets& ColorSets() const { return m_colorSets; }
    void RefreshColors();
    void RefreshLayout();

    // --- selection
    int CurrentIndex() const { return m_current; }
    void MoveTo(int index, Qt::KeyboardModifiers shift = Qt::NoModifier);
    void ClearSelection();
    void SelectAll();
    int SelectedCount() const { return int(m_selected.size()); }
    // Grows with every change of the selected rows, so that a watcher compares one number
    // instead of the whole selection.
    quint64 SelectionVersion() const { return m_selectionVersion; }
    QVector<int> GetSelectedIDs() const;
    int CurrentID() const;
    void LocateID(int id);
    void SelectedToTop();

    // --- checks
    bool CheckedTable() const { return m_checkedTable; }
    void SetCheckedTable(bool on);
    void SetChecked(int index, bool checked);
    void CheckAll(); // reads rows still pending first
    // Checks every row, those still to come as they arrive: a new list taken whole stays usable
    // while it loads.
    void CheckAllAsTheyCome();
    void UncheckAll();
    int CheckedCount() const { return m_checkedTable ? int(m_checked.size()) : 0; }
    QVector<int> GetCheckedIDs(); // reads rows still pending first
    void CheckedToTop();
    QVector<int> GetAllIDs(); // reads rows still pending first
    bool SelectedOnTop() const { return m_selectedToTop; }
    bool CheckedOnTop() const { return m_checkedToTop; }

    // --- status
    QString StatusText() const;
    void UpdateStatus();
    QString LastStatus() const { return m_status; }

    // --- layout (lazy: a row is measured the first time it is laid out)
    void SetMetrics(TGridMetrics* metrics); // not owned; null = fixed-pitch estimate
    TGridMetrics* Metrics() const { return m_metrics; }
    void SetClientSize(int width, int height);
    int ClientWidth() const { return m_clientWidth; }
    int ClientHeight() const { return m_clientHeight; }
    int FixedCols() const { return m_checkedTable ? 2 : 1; }
    int ColCount() const { return FixedCols() + qMax(1, FieldCount()); }
    int RowCount() const { return 1 + qMax(1, RecordCount()); }
    int ColWidth(int gridCol) const;
    int HeaderHeight();
    int RowHeight(int recordIndex); // measures the row when not yet measured
    bool RowMeasured(int recordIndex) const;
    int MeasuredRowCount() const;
    int TopRow()
    {
        ResolveScroll();
        return m_topRow;
    } // record index of the first row shown
    void SetTopRow(int recordIndex);
    int MaxTopRow(); // exact: measures the last screen of rows
    // The scroll range's end without measuring rows: exact once known, else the last record.
    int ScrollMax() const;
    int LeftCol() const { return m_leftCol; } // first data column shown after the fixed ones
    void SetLeftCol(int dataIndex);
    int MaxLeftCol() const;
    int VisibleRowCount(); // rows fully shown from TopRow
    void ScrollToCurrent();
    // The first row brought into view after a move, when not done yet (done when anything reads
    // the layout: a move measures the screen of rows it scrolls to only once it is shown).
    void ResolveScroll();
    bool IsDataColumn(int gridCol) const { return gridCol >= FixedCols() && gridCol - FixedCols() < FieldCount(); }
    int DataIndex(int gridCol) const { return gridCol - FixedCols(); }
    bool IsCheckColumn(int gridCol) const { return m_checkedTable && gridCol == 1; }
    // Left edge of a grid column on screen, -1 when scrolled out.
    int ColumnLeft(int gridCol) const;
    TGridCell HitTest(int x, int y);
    bool InSizingArea(int x, int y); // the right border of a header cell
    int PressedCol() const { return m_pressedCol; }
    bool CheckSortMark() const { return m_checkedToTop; }
    bool HeaderShowsMarker(int gridCol) const;

    // --- input
    bool KeyDown(int key, Qt::KeyboardModifiers mods);
    void MouseDown(int x, int y, Qt::MouseButton button, Qt::KeyboardModifiers mods);
    void MouseMove(int x, int y, Qt::MouseButtons buttons, Qt::KeyboardModifiers mods);
    void MouseUp(int x, int y, Qt::MouseButton button);
    void DoubleClick(int x, int y, Qt::MouseButton button);
    void Wheel(int steps); // positive = up
    bool Sizing() const { return m_sizingCol >= 0; }

protected:
    // Hooks for the painted grid.
    virtual void GridChanged() { } // repaint everything
    virtual void LayoutChanged() { } // scroll ranges changed
    virtual void StatusChanged(const QString&) { }
    // The rows of the previous load; the painted grid frees them after the first screen is shown.
    virtual void DisposeRecords(TGridRecords&& old) { old = TGridRecords(); }
    // Reads every row still to come in one step; the painted grid shows the busy cursor meanwhile.
    // In one go; a long step of it lets the window paint (BusyWait.h).
    virtual void ReadRest();

private:
    struct TRowLoad;
    bool ReadSlice(TGridRecords& records, TGridRecords& old, int budgetMs, int minRows, bool onRow);
    void RestoreSelection(const TRowLoad& keep, int keepIndex);
    // After a slice of rows: the layout, status and view told, and the checks where asked;
    // then the slice's failure, if any, raised.
    void ShowRows(bool notifyChecks, const std::exception_ptr& failure);
    void ToggleChecks(int recordIndex); // space / check column click
    void SetSelected(int index, bool on);
    void ClearSelectedFlags();
    void SetCheckedFlag(int index, bool on);
    void NotifyChangeCheck();
    void RebuildSets();
    void ReorderBy(bool byChecked);
    void InvalidateHeights();
    void ApplyColorSets();
    void ColorRecord(const TGridRecord& record) const;
    bool ColorSetMatches(const TGridColorSet& set, const TGridValue& value, uint8_t kind) const;
    int DataHeight();
    void MeasureRow(int index);
    int PageTarget(int from, int direction);
    int MinRowPitch() const; // no row is lower than this
    void Changed();
    void SelectionChanged();

    TGridFields m_fields;
    TGridRecords m_records;
    std::unique_ptr<TRowLoad> m_load; // while rows of DataSource are still to be read
    // The checks of rows that a cancelled load had still to bring, for a new load of the same rows.
    struct TChecksToCome {
        QSet<int> checked;
        bool all = false; // every row not among those seen unchecked
        QSet<int> seenUnchecked;
        bool notify = false; // the checked set changed and is still to be told
    };
    TChecksToCome m_checksToCome;
    bool CheckedOnArrival(const TRowLoad& load, int id) const;
    QVector<int> m_heights; // per record; 0 = not measured
    TGridColorSets m_colorSets;
    // Columns that colour sets test but the grid does not show, read at the last load into the
    // cells after the shown ones.
    struct TColorColumn {
        QString FieldName;
        uint8_t Kind = gfkText;
    };
    QVector<TColorColumn> m_colorColumns;
    QVector<QVector<int>> m_setsOf; // per cell (shown columns, then colour columns) the colour sets of its field
    quint16 m_colorStamp = 1; // records of another stamp are coloured again when read
    std::set<int> m_selected; // record indices
    quint64 m_selectionVersion = 0;
    std::set<int> m_checked;
    int m_current = -1;
    bool m_checkedTable = false;
    bool m_selectedToTop = false;
    bool m_checkedToTop = false;
    int m_pressedCol = -1;
    int m_pressedRow = -1;
    int m_sizingCol = -1;
    int m_sizingStartX = 0;
    int m_sizingStartWidth = 0;
    bool m_selecting = false;
    int m_lastMoveRow = -1;
    QString m_status;

    TGridMetrics* m_metrics;
    std::unique_ptr<TFixedGridMetrics> m_ownMetrics;
    int m_clientWidth = 400;
    int m_clientHeight = 300;
    // What the header was measured with beyond the columns, which invalidate it themselves:
    // the published title and width settings may change without a call.
    struct THeaderInputs {
        int MinHeight = 0;
        int MinColWidth = 0;
        QString FontName;
        int FontSize = 0;
        uint8_t FontStyle = 0;
        bool operator==(const THeaderInputs&) const = default;
    };
    THeaderInputs CurrentHeaderInputs() const;
    int m_headerHeight = -1; // -1 = not measured
    THeaderInputs m_headerInputs;
    int m_maxTopRow = -1; // -1 = not computed
    int m_topRow = 0;
    bool m_scrollPending = false; // m_topRow does not yet show m_current
    int m_leftCol = 0;
};
