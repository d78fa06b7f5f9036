/*
 * Connects table frames to the editors by filling the shared FrameEditorHooks with one callback
 * per editor. A callback fetches its form, loads the frame's view into it, runs it modally and
 * writes back only when it was accepted; the returned bool says whether that happened. The list
 * editors share runList and the editors of a current setting share runCurrent. The forms are
 * reused from call to call, so view and connection must be set anew on each run.
 */
#include "foundation/vieweditors/RViewEditorHooks.h"

#include "foundation/frame/RFrameEditTable.h"
#include "foundation/vieweditors/TfTableFieldEdit.h"
#include "foundation/vieweditors/TfTableSavedListEdit.h"

namespace {

// Gives null when there is no data source or it is not connected, so a form never keeps the
// connection of the frame it served before.
vt::Database* connectionOf(const TRFrameEditTable& frame)
{
    return frame.DataSource && frame.DataSource->Connected() ? frame.DataSource->Connection : nullptr;
}

bool runList(TRFrameEditTable& frame, TfTableSavedListEdit* form)
{
    form->Connection = connectionOf(frame);
    form->SetView(frame.TableView());
    if (ExecModal(form) != QDialog::Accepted)
        return false;
    form->ApplyToView();
    return true;
}

// The current sort, filter or scheme: made current as edited, or first saved and then made
// current when "add to the list" was ticked.
template <typename Item, typename Add, typename Apply>
void applyCurrent(TTableView* view, TfTableSetEditRec* form, Item* edited, Add add, Apply apply)
{
    // The edited object joins the saved list first, because apply needs its index. If add returns
    // 3, apply takes item 3 of the list; with -1 it takes the form's own object.
    if (form->IncludeInList()) {
        const int index = add(edited);
        view->Modified = true;
        apply(index);
    } else {
        apply(-1);
    }
}

bool runCurrent(TRFrameEditTable& frame, TfTableSetEditRec* form)
{
    TTableView* view = frame.TableView();
    form->SetView(view);
    form->Connection = connectionOf(frame);
    // Kind belongs to the form and picks the setting to load here and the one to store below; both
    // switches treat any other kind as a colour scheme. PrepareCurrent comes after the setting is
    // loaded and before the form is shown.
    switch (form->Kind) {
    case vskSort:
        form->SetSort(view->Sort());
        break;
    case vskFilter:
        form->SetFilter(view->Filter());
        break;
    default:
        form->SetColorScheme(view->ColorScheme());
    }
    form->PrepareCurrent();
    if (ExecModal(form) != QDialog::Accepted)
        return false;
    switch (form->Kind) {
    case vskSort:
        applyCurrent(
            view, form, form->Sort.get(), [&](TTableViewSort* s) { return view->AddSort(s); },
            [&](int i) { view->ApplySort(i >= 0 ? view->GetSort(i) : form->Sort.get()); });
        break;
    case vskFilter:
        applyCurrent(
            view, form, form->Filter.get(), [&](TTableViewFilter* f) { return view->AddFilter(f); },
            [&](int i) { view->ApplyFilter(i >= 0 ? view->GetFilter(i) : form->Filter.get()); });
        break;
    default:
        applyCurrent(
            view, form, form->ColorScheme.get(), [&](TTableViewColorScheme* s) { return view->AddColorScheme(s); },
            [&](int i) { view->ApplyColorScheme(i >= 0 ? view->GetColorScheme(i) : form->ColorScheme.get()); });
    }
    return true;
}

} // namespace

void InstallViewEditorHooks()
{
    // Taken by reference, so the assignments change the shared hooks. The callbacks capture
    // nothing and ask for their form only when they are called.
    TFrameEditorHooks& hooks = FrameEditorHooks();
    hooks.FieldEditor = [](TRFrameEditTable& frame) {
        TfTableFieldEdit* form = EnsureTableFieldEditForm();
        form->SetView(frame.TableView());
        if (ExecModal(form) != QDialog::Accepted)
            return false;
        form->ApplyToView();
        return true;
    };
    hooks.SortList = [](TRFrameEditTable& frame) { return runList(frame, EnsureTableSortEditForm()); };
    hooks.FilterList = [](TRFrameEditTable& frame) { return runList(frame, EnsureTableFilterEditForm()); };
    hooks.CurrentSortEditor = [](TRFrameEditTable& frame) { return runCurrent(frame, EnsureTableSortEditRecForm()); };
    hooks.CurrentFilterEditor = [](TRFrameEditTable& frame) {
        return runCurrent(frame, EnsureTableFilterEditRecForm());
    };
    // The frame reads the columns that new rules test when it takes the schemes.
    hooks.ColorSchemeList = [](TRFrameEditTable& frame) { return runList(frame, EnsureTableColorSchemeEditForm()); };
    hooks.CurrentColorSchemeEditor = [](TRFrameEditTable& frame) {
        return runCurrent(frame, EnsureTableColorSchemeEditRecForm());
    };
}
