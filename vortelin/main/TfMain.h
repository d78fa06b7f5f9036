#pragma once
// The main window: the control tree on the left, the employee table above the current
// employee's accounts on the right, the status bar below. Its creation, first showing and first
// activation carry out the later start-up steps and end with the login; its menus and shortcuts
// open the program's windows; closing it stores the window layout and the form placements.
#include "shell/controltree/TControlTreeView.h"
#include "vortelin/login/UserLoginSource.h"
#include "data/params/Params.h"
#include "foundation/core/RTypes.h"
#include "foundation/frame/RFrameEditTable.h"
#include "foundation/forms/RForms.h"

#include <QMainWindow>
#include <QTimer>

class QLabel;
class QMenu;
class QSplitter;
class QToolButton;
class TRPopupMenu;
class TRSplitter;

class TfMain : public QMainWindow {
    Q_OBJECT
public:
    TfMain();
    ~TfMain() override;

    bool FirstActivationDone = false;
    // The kind the tree selects after a record form reports a new record.
    int NewNodeKind = 0;

    // ---- status bar
    void ShowUserStatus();
    QString UserStatusText() const;

    // ---- control tree
    void RefreshControlTree(int mode, int id);
    void RestoreTreeMenus();
    void RefreshNodeTexts();
    int SelectedNodeID() const { return trvControlTree->SelectedNodeID(); }
    int SelectedNodeKind() const { return trvControlTree->SelectedNodeKind(); }
    int SelectedParentID() const { return trvControlTree->SelectedParentID(); }
    int SelectedParentKind() const { return trvControlTree->SelectedParentKind(); }
    QTreeWidgetItem* FindNode(int id, int kind) const { return trvControlTree->FindNode(id, kind); }
    void ConvertDivisionToDep();
    void ConvertDepToDivision();
    void ConvertResourceToAccessLevel();
    void ConvertAccessLevelToResource();
    // Record operations on the selected node, through the record forms of the registry.
    void EditNode();
    void CopyNode();
    void DeleteNode();
    void AddNode();
    void AddDep();
    void AddAccessLevel();
    // Whether the record form of a node kind is there.
    bool TreeFormAvailable(int kind) const;

    // ---- employee table
    // The raw conditions of the employee table's main filter from the tree selection.
    TStrValues EmployerMainConditions() const;
    void RequeryEmployerTable();
    // How often the employee table was asked to requery (tests and the benchmark).
    int EmployerRequeryCount() const { return m_employerRequeries; }

    // ---- settings
    // Follows the settings just confirmed: multi-record forms, account table, tree, grid colours.
    void ApplyCommonParams();

    // ---- menus
    // The item with that caption (without its shortcut text) in a menu, its sub-menus included;
    // without a menu, in the main menu.
    QAction* FindAction(const QString& caption, const QWidget* menu = nullptr) const;
    QMenu* TreeMenu() const;

    // Controls (named as the window's parts).
    QWidget* plLeft;
    QWidget* plTreeType;
    QLabel* lbControlTreeDataType;
    QToolButton* sbtnControlTreeDataType;
    QToolButton* sbtnControlTreeFullCollapse;
    QToolButton* sbtnControlTreeFullExpand;
    TControlTreeView* trvControlTree;
    TRSplitter* splControlTree;
    QWidget* plData;
    QSplitter* splEmployerAccount;
    TRFrameEditTable* frEmployer;
    TRFrameEditTable* frAccount;
    QMenu* pmExecuteEmployer;
    QMenu* pmExecuteAccount;
    QLabel* lbUserStatus;
    QMenu* pmControlTreeDataType;
    TRPopupMenu* pmControlTreeDivision;
    TRPopupMenu* pmControlTreeResource;
    QTimer TimerRefreshEmployerTable;

protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildLayout();
    void registerCommands();
    void buildMainMenu();
    void buildTreeMenus();
    void placeWindow();
    void firstShow();
    void firstActivate();
    void login();
    // After the connection dialog: a database other than before asks for a login of its own
    // users; a cancelled login goes back to the previous connection and its settings.
    void loginAfterConnectionChange(const QString& previousTarget, const TParamMSAccess& previousSettings);
    void buildTables();
    // The multi-record edit and delete forms take the protocol, backup and file settings.
    void setupMultiRecordForms();
    void setMultiRecordDatabase();
    // Wires both tables after a login: views, table models, filters, child frame.
    void wireTables();
    TTableView* employerView() const;
    struct TTreeSelection treeSelection() const;
    void treeSelectionChanged();
    // Rebuilds the tree after a conversion and selects the new node, if there is one.
    void finishConversion(int newID, int kind);
    void treeContextMenu(const QPoint& pos);
    void treeDocumentsClick();
    void updateTreeMenu(TRPopupMenu* menu);
    void dataTypeClick(int dataType);
    void sortClick(bool resources, int sortType);
    void helpClick();
    // Runs one start-up step; an exception goes to the application exception handler.
    template <class F> void step(F&& f);
    void recordNode(TRecordAction action);
    void openNodeForm(int kind, TRecordAction action, int id, const std::function<void(TTableEdit&)>& prepare);

    std::unique_ptr<TUserLoginSource> m_loginSource;
    TFrameDataSource m_dataSource;
    bool m_firstShown = false;
    int m_employerRequeries = 0;
    bool m_holdEmployerRequery = false; // while a tree switch is about to give the table another view
    QStringList m_commands; // registered by this window, removed with it
};

// A grid view of the program's list by its settings name; nullptr before the tables are built.
TTableView* FindTableView(const QString& settingsName);

// The program's main window (set by its constructor).
extern TfMain* fMain;
