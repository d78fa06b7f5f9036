#pragma once
// The generic table frame: a grid view over the shared connection in the in-memory grid, with a
// tool bar of 16 actions, a quick filter, context menus, the record forms for add, edit, copy and
// delete, multi-record edit and delete, and master and child frames.
//
//   frame.DataSource = &dataSource;          // the shared connection
//   frame.SetTableEdit(*tPost);
//   frame.SetEditForms(&postForm, {tvacAdd, tvacEdit, tvacCopy, tvacDelete});
//   frame.SetTableView(view);               // first load
//
// The view-setting editors and the table export are other forms; they plug into
// FrameEditorHooks(). Until a hook is set its action or menu item is not offered.
#include "foundation/forms/RForms.h"
#include "foundation/grid/RDBDrawGrid.h"
#include "foundation/tablemodel/RDB.h"
#include "foundation/views/TableView.h"

#include <QFrame>
#include <QHash>
#include <QMenu>
#include <QPointer>
#include <QTimer>

#include <initializer_list>

class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QToolButton;
class TRDateEdit;
class TRFormEditRec;
class TRFrameEditTable;
class TRPopupMenu;
class TRSplitter;

enum TTableViewAction : quint8 {
    tvacRefresh = 0,
    tvacAdd,
    tvacEdit,
    tvacCopy,
    tvacDelete,
    tvacCheckedAll,
    tvacCheckedClear,
    tvacUnload,
    tvacSubData,
    tvacExecuteAction,
    tvacField,
    tvacSort,
    tvacFilter,
    tvacColorScheme,
    tvacMoveUp,
    tvacMoveDown
};
constexpr int TableViewActionCount = 16;

// Bit i = action i.
class TTableViewActions {
public:
    TTableViewActions() = default;
    TTableViewActions(std::initializer_list<TTableViewAction> actions)
    {
        for (auto a : actions)
            m_bits |= quint16(1u << a);
    }
    static TTableViewActions All()
    {
        TTableViewActions s;
        s.m_bits = 0xFFFF;
        return s;
    }
    bool Has(int a) const { return m_bits & (1u << a); }
    void Add(int a) { m_bits |= quint16(1u << a); }
    void Remove(int a) { m_bits &= quint16(~(1u << a)); }
    TTableViewActions operator&(TTableViewActions o) const
    {
        TTableViewActions s;
        s.m_bits = m_bits & o.m_bits;
        return s;
    }
    bool operator==(const TTableViewActions&) const = default;
    quint16 Bits() const { return m_bits; }

private:
    quint16 m_bits = 0;
};

// Tool-button hint and table-menu caption of an action.
QString TableViewActionHint(int action);
QString TableViewActionMenuCaption(int action);

enum TFrameEditTableType : quint8 { frtEdit = 0, frtFind = 1, frtView = 2 };

// The shared connection of the frames.
class TSqlGridDataSet;

struct TFrameDataSource {
    vt::Database* Connection = nullptr;
    bool Connected() const;
};

// The forms of other parts of the program that the frame opens. Each returns true on OK.
struct TFrameEditorHooks {
    std::function<bool(TRFrameEditTable&)> FieldEditor; // columns of the view
    std::function<bool(TRFrameEditTable&)> CurrentSortEditor; // edits and applies the current sort
    std::function<bool(TRFrameEditTable&)> SortList; // saved sorts
    std::function<bool(TRFrameEditTable&)> CurrentFilterEditor;
    std::function<bool(TRFrameEditTable&)> FilterList;
    std::function<bool(TRFrameEditTable&)> CurrentColorSchemeEditor;
    std::function<bool(TRFrameEditTable&)> ColorSchemeList;
    std::function<void(TRFrameEditTable&)> Export; // the shown rows to a file
};
TFrameEditorHooks& FrameEditorHooks();

using TFillMainFilterEvent = std::function<void(TTableViewFilter& mainFilter)>;
using TBeforeTableEditEvent = std::function<void(TTableEdit& table, TTableViewAction action, bool& canExecute)>;
using TAfterTableEditEvent = std::function<void(TTableEdit& table, TTableViewAction action)>;
using TSelectRecordEvent = std::function<void(int recordID, bool& canSelect)>;
using TChangeIDsEvent = std::function<void(QObject* sender, const TIntValues& ids)>;

// Text measures of a frame's grid, kept between loads: the same captions and cell texts come
// back at every refresh of a list.
class TFrameGridMetrics : public TGridMetrics {
public:
    explicit TFrameGridMetrics(TRDBDrawGrid* grid);
    void Reset();
    int LineHeight(const TGridField* field) override { return m_widget.LineHeight(field); }
    int WrappedHeight(const QString& text, int width, const TGridField* field, bool* fits) override;
    int TitleLineHeight() override { return m_widget.TitleLineHeight(); }
    int TitleWrappedHeight(const QString& text, int width, bool* fits) override;

private:
    // A text, the width it is laid into and the font it is measured in (empty name, size and
    // style -1: the grid's font); built without allocating, as most lookups miss on a new screen.
    struct TMeasureKey {
        QString Text;
        QString FontName;
        int FontSize = -1;
        int FontStyle = -1;
        int Width = 0;
        bool Title = false;
        bool operator==(const TMeasureKey&) const = default;
        friend size_t qHash(const TMeasureKey& k, size_t seed = 0)
        {
            return qHashMulti(seed, k.Text, k.FontName, k.FontSize, k.FontStyle, k.Width, k.Title);
        }
    };
    int Cached(const TMeasureKey& key, const std::function<int(bool*)>& measure, bool* fits);
    TRDBDrawGrid* m_grid;
    TWidgetGridMetrics m_widget;
    QHash<TMeasureKey, QPair<int, bool>> m_cache;
};

// The grid of a frame: tells the frame when the current row or selection changed and about
// mouse presses and keys.
class TFrameGrid : public TRDBDrawGrid {
    Q_OBJECT
public:
    explicit TFrameGrid(QWidget* parent = nullptr);
    std::function<void()> OnSelectionMoved;
    std::function<bool(QKeyEvent*)> OnKey; // true: handled by the frame
    std::function<void()> OnLeftDown, OnLeftUp;
    bool Loading = false;
    void ResetSelectionMark();

protected:
    void GridChanged() override;
    void changeEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    // The current record and the state of the selection: a move or a new selection changes it.
    struct TSelectionMark {
        int currentID = -1;
        quint64 selection = 0;
        bool operator==(const TSelectionMark&) const = default;
    };
    TSelectionMark SelectionMark() const;
    TFrameGridMetrics m_metrics;
    TSelectionMark m_mark;
};

class TRFrameEditTable : public QFrame {
    Q_OBJECT
public:
    explicit TRFrameEditTable(QWidget* parent = nullptr);
    ~TRFrameEditTable() override;

    // --- published settings
    TFrameDataSource* DataSource = nullptr;
    TFillMainFilterEvent OnFillMainFilter;
    TBeforeTableEditEvent OnBeforeTableEdit;
    TAfterTableEditEvent OnAfterTableEdit;
    TSelectRecordEvent OnSelectRecord;
    TChangeIDsEvent OnChangeSelect;
    TChangeIDsEvent OnChangeCheck;
    TSimpleEvent OnRefresh;
    TExecuteEvent OnTableDblClick;
    TTableFilterFieldGetSQLEvent OnFilterFieldGetSQL;

    TTableViewActions EnabledActions() const { return m_enabledActions; }
    void SetEnabledActions(TTableViewActions a);
    TTableViewActions ButtonActions() const { return m_buttonActions; }
    void SetButtonActions(TTableViewActions a);
    TTableViewActions MenuActions = DefaultButtonActions();
    bool QFilterVisible() const { return m_qFilterVisible; }
    void SetQFilterVisible(bool on);
    int QFilterMinWidth = 150;
    int QFilterMaxWidth = 300;
    QMenu* ExecutePopupMenu() const { return m_executeMenu; }
    void SetExecutePopupMenu(QMenu* menu);
    bool CheckedTable() const;
    void SetCheckedTable(bool on);
    TFrameEditTableType FrameEditTableType() const { return m_type; }
    void SetFrameEditTableType(TFrameEditTableType type);
    static TTableViewActions DefaultButtonActions();

    // --- wiring
    void SetTableEdit(const TTableEdit& model);
    void SetEditForms(TRFormEditRec* form, TTableViewActions actions);
    int AddChildTable(TRFrameEditTable* child);
    void SetTableView(TTableView* view);

    TTableView* TableView() const { return m_view; }
    TTableEdit& TableEdit() const { return *m_tableEdit; }
    TRFrameEditTable* MasterTable() const { return m_master; }
    TTableViewActions AvailableActions() const { return m_available; }

    // --- loading
    // A load reads its first screen within FirstScreenMs of its first row, then the rest a
    // slice of RowSliceMs at each turn of the event loop (the grid's RowsPending()).
    static inline int FirstScreenMs = 150;
    static inline int RowSliceMs = 40;
    void RefreshTable(quint8 kind, int id);
    void UpdateTable(quint8 kind, int id);
    int CurrentID() const;
    void LocateID(int id);
    bool FilterChanged() const;
    void RefreshColorSchemes();
    void RefreshChildTables();
    void ApplyGridColors();
    void UpdateActions();
    // The SELECT text of the last load and its parts.
    QString LastSQL() const { return m_lastSQL; }
    QString WherePart() const { return m_wherePart; }
    QString OrderByPart() const { return m_orderByPart; }
    int LoadCount() const { return m_loads; }

    // --- actions (each only when available)
    void ExecuteAction(TTableViewAction action);
    void Add();
    void Edit();
    void Copy();
    void Delete();

    // --- quick filter
    void SetupQFilterInputs();
    void ClearQFilter();
    // Fills the list input with the values of a list column.
    void FillQFilterList();
    bool QFilterListStale() const { return m_qFilterListStale; }

    // --- menus: builds pmMenu for a kind (1 table, 2 search field, 3 fields, 4 sorts, 5 filters,
    // 6 colour schemes; others empty)
    void BuildMenu(int kind);

    // --- controls
    QWidget* plTop;
    QWidget* plQFilter;
    QLabel* lbQFilter;
    QToolButton* sbtnQFilterMenu;
    QLineEdit* edtQFilterString;
    QComboBox* edtQFilterStringList;
    TRDateEdit* edtQFilterDate;
    QComboBox* edtQFilterBoolean;
    TRSplitter* splQFilter;
    QWidget* plToolsLeftBorder;
    QWidget* ToolBar;
    QToolButton* Buttons[TableViewActionCount];
    QWidget* btnDivRefresh;
    QWidget* btnDivEdit;
    QWidget* btnDivChecked;
    QWidget* btnDivUnload;
    QWidget* btnDivExecute;
    QWidget* plTableInfo;
    QLabel* lbTableName;
    QLabel* lbTableInfo;
    TFrameGrid* grdData;
    TRPopupMenu* pmMenu;
    QTimer* TimerQFilter;
    QTimer* TimerRefreshChildTables;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void ArrangeToolBar();
    // The width that holds the quick filter and the whole tool bar side by side.
    int OneRowWidth() const;
    // Narrower than that, the tool bar moves under the quick filter instead of over it.
    void ArrangeTop();
    void BuildMainFilter();
    void AddQuickFilter(TTableViewFilter& filter);
    void SetQFilterCaption(const QString& caption);
    void OnSelectionMoved();
    bool OnGridKey(QKeyEvent* e);
    void OnHeaderSort(const TGridField& field);
    void OnColumnsSized();
    void OnDoubleClick();
    void ClickButton(int action);
    bool RunHook(const std::function<bool(TRFrameEditTable&)>& hook);
    void RunFieldEditor();
    void RunSortEditor(bool list);
    void RunFilterEditor(bool list);
    void RunColorSchemeEditor(bool list);
    // False, after telling the user and showing the rows left, when the record is gone.
    bool RecordStillThere(int id);
    void OpenRecordForm(TTableViewAction action, TRFormEditRec* form, const std::function<void()>& prepare);
    void MultiEdit(TRFormEditRec* form, const TIntValues& ids);
    void MultiDelete(const TIntValues& ids);
    void BuildTableMenu();
    void BuildSearchMenu();
    void BuildFieldMenu();
    void BuildSortMenu();
    void BuildFilterMenu();
    void BuildColorSchemeMenu();
    void AddActionItem(int action, const QString& caption);
    void MarkModified();
    // The rows of a long list after its first screen, a slice each turn of the event loop.
    void ContinueRows();
    void StopRows();

    TTableView* m_view = nullptr;
    std::unique_ptr<TTableEdit> m_tableEdit;
    QPointer<TRFormEditRec> m_forms[5]; // by action 1..4
    QList<QPointer<TRFrameEditTable>> m_children;
    QPointer<TRFrameEditTable> m_master;
    TTableViewActions m_enabledActions = TTableViewActions::All();
    TTableViewActions m_buttonActions = DefaultButtonActions();
    TTableViewActions m_available;
    bool m_qFilterVisible = true;
    QHBoxLayout* m_filterRow = nullptr;
    QHBoxLayout* m_toolsRow = nullptr;
    int m_toolsRight = 0; // the right edge of the last tool button
    bool m_twoRows = false;
    QString m_qFilterCaption = QStringLiteral("Поле фильтра"); // whole, as the view names it
    QPointer<QMenu> m_executeMenu;
    TFrameEditTableType m_type = frtEdit;
    int m_popupKind = 0;
    QString m_currentSQL, m_lastSQL, m_wherePart, m_orderByPart, m_loadedWherePart, m_loadedOrderByPart;
    bool m_skipUnchangedSQL = true;
    int m_mouseDownID = -1;
    int m_loads = 0;
    std::unique_ptr<TSqlGridDataSet> m_rowSource; // open while the grid reads its rows
    QTimer* m_rowTimer = nullptr;
    vt::Database* m_rowConnection = nullptr; // told to have the rest read before a write
    int m_rowReader = 0;
    bool m_qFilterListStale = false; // a list search field whose values are not read yet
};
