// Record actions, grid events, keys and the view-setting editors of the table frame.
#include "foundation/frame/RFrameEditTable.h"

#include "foundation/message/RMessage.h"
#include "foundation/multiedit/RMultiEditRec.h"
#include "foundation/recordform/RFormEditRec.h"

#include <QGuiApplication>
#include <QMenu>
#include <QToolButton>
#include <QKeyEvent>

// Runs an action by its number. The record actions check m_available themselves after refreshing
// it; the others are checked here, so a call for an unavailable action does nothing. The buttons
// are brought up to date afterwards in either case.
void TRFrameEditTable::ExecuteAction(TTableViewAction action)
{
    switch (action) {
    case tvacRefresh:
        if (m_available.Has(tvacRefresh))
            RefreshTable(0, 0);
        break;
    case tvacAdd:
        Add();
        break;
    case tvacEdit:
        Edit();
        break;
    case tvacCopy:
        Copy();
        break;
    case tvacDelete:
        Delete();
        break;
    case tvacCheckedAll:
        if (m_available.Has(action))
            grdData->CheckAll();
        break;
    case tvacCheckedClear:
        if (m_available.Has(action))
            grdData->UncheckAll();
        break;
    case tvacUnload:
        if (m_available.Has(action) && FrameEditorHooks().Export)
            FrameEditorHooks().Export(*this);
        break;
    case tvacField:
        if (m_available.Has(action))
            RunFieldEditor();
        break;
    case tvacSort:
        if (m_available.Has(action))
            RunSortEditor(false);
        break;
    case tvacFilter:
        if (m_available.Has(action))
            RunFilterEditor(false);
        break;
    case tvacColorScheme:
        if (m_available.Has(action))
            RunColorSchemeEditor(false);
        break;
    default:
        break;
    }
    UpdateActions();
}

// Handles a click on the main part of a tool button. The execute and subordinate-data buttons do
// nothing here, since they work through their menus, and neither do the numbers from tvacMoveUp
// on.
void TRFrameEditTable::ClickButton(int action)
{
    // A settings button whose editor is not part of the program opens its menu instead.
    const auto& hooks = FrameEditorHooks();
    const bool noEditor = (action == tvacField && !hooks.FieldEditor)
        || (action == tvacSort && !hooks.CurrentSortEditor) || (action == tvacFilter && !hooks.CurrentFilterEditor)
        || (action == tvacColorScheme && !hooks.CurrentColorSchemeEditor);
    if (noEditor) {
        // Showing the menu emits aboutToShow on the button's own menu, which is where its items
        // are built.
        Buttons[action]->showMenu();
        return;
    }
    if (action != tvacExecuteAction && action != tvacSubData && action < tvacMoveUp)
        ExecuteAction(TTableViewAction(action));
}

// True only when the hook is set, a view is present and the hook itself returns true. Callers
// reload on true, so a cancelled editor should return false.
bool TRFrameEditTable::RunHook(const std::function<bool(TRFrameEditTable&)>& hook)
{
    return hook && m_view && hook(*this);
}

void TRFrameEditTable::RunFieldEditor()
{
    if (RunHook(FrameEditorHooks().FieldEditor)) {
        // UpdateTable returns before it sets the columns when the SELECT text is unchanged.
        // RefreshTable gets past that check, so edits that leave the SELECT alone still reach the
        // grid.
        RefreshTable(0, 0);
        SetupQFilterInputs();
    }
}

void TRFrameEditTable::RunSortEditor(bool list)
{
    // UpdateTable is enough here: if the editor left the SELECT as it was, nothing is read again.
    if (RunHook(list ? FrameEditorHooks().SortList : FrameEditorHooks().CurrentSortEditor))
        UpdateTable(0, 0);
}

void TRFrameEditTable::RunFilterEditor(bool list)
{
    if (RunHook(list ? FrameEditorHooks().FilterList : FrameEditorHooks().CurrentFilterEditor))
        UpdateTable(0, 0);
}

void TRFrameEditTable::RunColorSchemeEditor(bool list)
{
    if (RunHook(list ? FrameEditorHooks().ColorSchemeList : FrameEditorHooks().CurrentColorSchemeEditor))
        RefreshColorSchemes();
}

void TRFrameEditTable::MarkModified()
{
    if (m_view)
        m_view->Modified = true;
}

// ---- record actions

void TRFrameEditTable::OpenRecordForm(
    TTableViewAction action, TRFormEditRec* form, const std::function<void()>& prepare)
{
    // Common path of the single-record actions. OnBeforeTableEdit can veto by clearing canExecute,
    // before the form is touched beyond its refresh callback. The form receives the table
    // description first and only then prepare, which loads the record for the action.
    // OnAfterTableEdit fires after the form closes, whether or not the user confirmed.
    bool canExecute = true;
    form->OnRefreshTable = [this](quint8 kind, int id) { RefreshTable(kind, id); };
    if (OnBeforeTableEdit)
        OnBeforeTableEdit(*m_tableEdit, action, canExecute);
    if (!canExecute)
        return;
    form->AssignTableEdit(*m_tableEdit);
    prepare();
    ExecModal(form);
    if (OnAfterTableEdit)
        OnAfterTableEdit(*m_tableEdit, action);
}

// Guards an action against a row that is still shown but has gone from the table. The warning is
// followed by a reload, so that the stale row leaves the grid.
bool TRFrameEditTable::RecordStillThere(int id)
{
    if (RecordExists(*m_tableEdit, id))
        return true;
    ShowMessageBox(RecordMissingText(*m_tableEdit, id), mkWarning, mbsOK);
    RefreshTable(0, 0);
    return false;
}

void TRFrameEditTable::Add()
{
    // The state may be out of date when a key or double click leads here, so it is computed again
    // before the check.
    UpdateActions();
    if (!m_available.Has(tvacAdd))
        return;
    TRFormEditRec* form = m_forms[tvacAdd];
    OpenRecordForm(tvacAdd, form, [form] { form->PrepareAdd(0); });
    UpdateActions();
}

void TRFrameEditTable::Edit()
{
    UpdateActions();
    if (!m_available.Has(tvacEdit))
        return;
    TRFormEditRec* form = m_forms[tvacEdit];
    const TIntValues ids = grdData->GetSelectedIDs();
    // One selected row opens the record form directly. Several go through the form once, to
    // collect the changes, and then through MultiEdit, which applies them to the listed records.
    if (ids.size() == 1) {
        const int id = CurrentID();
        if (RecordStillThere(id))
            OpenRecordForm(tvacEdit, form, [form, id] { form->PrepareEdit(id); });
    } else {
        bool canExecute = true;
        form->OnRefreshTable = [this](quint8 kind, int id) { RefreshTable(kind, id); };
        if (OnBeforeTableEdit)
            OnBeforeTableEdit(*m_tableEdit, tvacEdit, canExecute);
        if (canExecute) {
            form->AssignTableEdit(*m_tableEdit);
            form->PrepareMultiEdit(ids);
            ExecModal(form);
            // Done tells whether the form was confirmed; without it no record is written.
            if (form->Done)
                MultiEdit(form, ids);
            if (OnAfterTableEdit)
                OnAfterTableEdit(*m_tableEdit, tvacEdit);
        }
    }
    UpdateActions();
}

void TRFrameEditTable::MultiEdit(TRFormEditRec* form, const TIntValues& ids)
{
    TfMultiEditRec* multi = EnsureMultiEditRecForm();
    // The multi-edit form borrows the address of the record form's table description, so the
    // record form must outlive this run.
    multi->TableEdit = &form->TableEdit();
    multi->OnRecordWritten = form->OnMultiEdit;
    multi->Prepare(ids);
    ExecModal(multi);
    // Reloads regardless of how the run ended, because some records may already be written.
    RefreshTable(0, 0);
}

void TRFrameEditTable::Copy()
{
    UpdateActions();
    if (!m_available.Has(tvacCopy))
        return;
    TRFormEditRec* form = m_forms[tvacCopy];
    const int id = CurrentID();
    if (RecordStillThere(id))
        OpenRecordForm(tvacCopy, form, [form, id] { form->PrepareCopy(id); });
    UpdateActions();
}

void TRFrameEditTable::Delete()
{
    UpdateActions();
    if (!m_available.Has(tvacDelete))
        return;
    // One row goes through the record form, several through MultiDelete. With an empty selection
    // neither branch runs.
    const TIntValues ids = grdData->GetSelectedIDs();
    if (ids.size() == 1) {
        TRFormEditRec* form = m_forms[tvacDelete];
        const int id = CurrentID();
        if (RecordStillThere(id))
            OpenRecordForm(tvacDelete, form, [form, id] { form->PrepareDelete(id); });
    } else if (ids.size() > 1) {
        bool canExecute = true;
        if (OnBeforeTableEdit)
            OnBeforeTableEdit(*m_tableEdit, tvacDelete, canExecute);
        if (canExecute) {
            MultiDelete(ids);
            if (OnAfterTableEdit)
                OnAfterTableEdit(*m_tableEdit, tvacDelete);
        }
    }
    UpdateActions();
}

void TRFrameEditTable::MultiDelete(const TIntValues& ids)
{
    TfMultiDeleteRec* multi = EnsureMultiDeleteRecForm();
    // No record form takes part here, so the description is the frame's own.
    multi->TableEdit = m_tableEdit.get();
    multi->Prepare(ids);
    ExecModal(multi);
    RefreshTable(0, 0);
}

// ---- grid events

void TRFrameEditTable::OnSelectionMoved()
{
    bool canSelect = true;
    if (OnSelectRecord)
        OnSelectRecord(CurrentID(), canSelect);
    if (OnChangeSelect)
        OnChangeSelect(this, grdData->GetSelectedIDs());
    UpdateActions();
    // Starting the timer again resets its 200 ms, so running quickly through rows reloads the
    // child tables once, after the last move.
    TimerRefreshChildTables->start();
}

// Returns true when the key is used up; TFrameGrid then keeps it from the base grid. Keys that
// return false go on to the grid as usual.
bool TRFrameEditTable::OnGridKey(QKeyEvent* e)
{
    // Some cases below test m_available directly, so it must be current first.
    UpdateActions();
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        Edit();
        return true;
    case Qt::Key_Insert:
        Add();
        return true;
    case Qt::Key_Delete:
        Delete();
        return true;
    case Qt::Key_F5:
        if (ctrl) {
            if (m_available.Has(tvacColorScheme))
                RunColorSchemeEditor(true);
            return true;
        }
        Copy();
        return true;
    case Qt::Key_S:
        if (!ctrl)
            return false;
        ExecuteAction(tvacUnload);
        return true;
    case Qt::Key_F2:
        ExecuteAction(tvacField);
        return true;
    case Qt::Key_F3:
        if (m_available.Has(tvacSort))
            RunSortEditor(ctrl);
        return true;
    case Qt::Key_F4:
        if (m_available.Has(tvacFilter))
            RunFilterEditor(ctrl);
        return true;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_End:
    case Qt::Key_Home:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
        // The child reload is put off again and the key is passed on, since the grid still has to
        // move the cursor.
        TimerRefreshChildTables->start();
        return false;
    default:
        return false;
    }
}

void TRFrameEditTable::OnHeaderSort(const TGridField& field)
{
    if (!m_view)
        return;
    const bool ctrl = QGuiApplication::keyboardModifiers() & Qt::ControlModifier;
    // The second argument is true for a plain click and false with Ctrl held. The sort must be
    // changed before UpdateTable, which builds the SELECT from it.
    m_view->Sort()->Toggle(field.FieldName, !ctrl);
    m_view->SortActive = true;
    UpdateTable(0, 0);
}

void TRFrameEditTable::OnColumnsSized()
{
    if (!m_view)
        return;
    // Copies the widths back into the view by field name; grid columns without a view field are
    // skipped. SameGridFields compares widths, so a width kept in the grid alone could be
    // overwritten at the next load.
    for (const TGridField& g : grdData->Fields())
        if (TTableViewField* f = m_view->FindField(g.FieldName))
            f->Width = g.Width;
    MarkModified();
}

void TRFrameEditTable::OnDoubleClick()
{
    bool canExecute = true;
    if (OnTableDblClick)
        OnTableDblClick(canExecute);
    if (!canExecute)
        return;
    // In a find frame a double click picks the row by accepting the dialog around it; outside a
    // dialog nothing happens.
    if (m_type == frtEdit) {
        Edit();
    } else if (m_type == frtFind) {
        if (auto* dialog = qobject_cast<QDialog*>(window()))
            dialog->accept();
    }
}
