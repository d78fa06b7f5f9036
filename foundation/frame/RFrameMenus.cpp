// The context menus of the table frame, rebuilt each time one opens.
#include "foundation/frame/RFrameEditTable.h"

#include "foundation/forms/RDateEdit.h"
#include "foundation/forms/RMenus.h"

#include <QActionGroup>
#include <QComboBox>
#include <QLineEdit>

namespace {
QString caption(int action) { return TableViewActionMenuCaption(action); }
}

// Entry point for all six menus. The kind is stored before anything can return early, so
// m_popupKind is set even when no menu comes out. A kind outside 1 to 6 leaves the menu empty.
void TRFrameEditTable::BuildMenu(int kind)
{
    m_popupKind = kind;
    pmMenu->clear();
    // Must run before the builders: BuildTableMenu and AddActionItem read m_available to decide
    // what is shown and what is greyed.
    UpdateActions();
    // The builders use m_view without a check of their own, so they may only be reached with a
    // view set.
    if (!m_view)
        return;
    switch (kind) {
    case 1:
        BuildTableMenu();
        break;
    case 2:
        BuildSearchMenu();
        break;
    case 3:
        BuildFieldMenu();
        break;
    case 4:
        BuildSortMenu();
        break;
    case 5:
        BuildFilterMenu();
        break;
    case 6:
        BuildColorSchemeMenu();
        break;
    default:
        break;
    }
}

// The action number is captured by value, so the item keeps it after the builder returns. The four
// settings actions go straight to their editors; the rest pass through ExecuteAction. The enabled
// state is taken once, here, and holds until the next rebuild.
void TRFrameEditTable::AddActionItem(int action, const QString& text)
{
    QAction* item = pmMenu->AddItem(text, [this, action] {
        switch (action) {
        case tvacField:
            RunFieldEditor();
            break;
        case tvacSort:
            RunSortEditor(true);
            break;
        case tvacFilter:
            RunFilterEditor(true);
            break;
        case tvacColorScheme:
            RunColorSchemeEditor(true);
            break;
        default:
            ExecuteAction(TTableViewAction(action));
            break;
        }
    });
    item->setEnabled(m_available.Has(action));
    item->setProperty("imageIndex", action);
}

// The menu is put together in sections, each of which ends itself with a separator if it added an
// item. That keeps two separators from meeting when a section in between is empty. With no action
// available even the title is left out.
void TRFrameEditTable::BuildTableMenu()
{
    if (m_available.Bits() == 0)
        return;
    const auto& hooks = FrameEditorHooks();
    // The leading '_' asks AddItem for a title; the finished item carries the caption without it.
    pmMenu->AddItem(u'_' + m_view->Caption);
    bool section = false;
    if (MenuActions.Has(tvacRefresh)) {
        AddActionItem(tvacRefresh, caption(tvacRefresh));
        section = true;
    }
    if (m_view->SortActive) {
        // The sort is cancelled before UpdateTable, which loads only when the select has changed
        // and so has to see the new order.
        pmMenu->AddItem(QStringLiteral("Отмена сортировки"), [this] {
            m_view->CancelSort();
            MarkModified();
            UpdateTable(0, 0);
        });
        section = true;
    }
    if (m_view->FilterActive) {
        pmMenu->AddItem(QStringLiteral("Отмена фильтра"), [this] {
            m_view->CancelFilter();
            UpdateTable(0, 0);
        });
        section = true;
    }
    if (section)
        pmMenu->AddSeparator();

    // Adds those of the given actions that MenuActions holds and whose hook, where one is needed,
    // is filled. The separator depends on what was really added: with no Export hook,
    // group({tvacUnload}) leaves no trace in the menu.
    const auto group = [&](std::initializer_list<int> actions) {
        bool any = false;
        for (int a : actions) {
            if (!MenuActions.Has(a))
                continue;
            // Unfilled hooks are not offered.
            if ((a == tvacUnload && !hooks.Export) || (a == tvacField && !hooks.FieldEditor)
                || (a == tvacSort && !hooks.SortList) || (a == tvacFilter && !hooks.FilterList)
                || (a == tvacColorScheme && !hooks.ColorSchemeList))
                continue;
            AddActionItem(a, caption(a));
            any = true;
        }
        if (any)
            pmMenu->AddSeparator();
    };
    group({tvacAdd, tvacEdit, tvacCopy, tvacDelete});
    group({tvacCheckedAll, tvacCheckedClear});
    group({tvacUnload});
    if (m_executeMenu) {
        bool any = false;
        // The execute menu's items are copied as they stand now; its own separators are dropped,
        // since the section gets a single one at its end.
        for (QAction* source : m_executeMenu->actions()) {
            if (source->isSeparator())
                continue;
            QAction* copy = pmMenu->addAction(source->icon(), source->text());
            copy->setCheckable(source->isCheckable());
            copy->setChecked(source->isChecked());
            copy->setEnabled(source->isEnabled());
            copy->setProperty("tag", source->property("tag"));
            copy->setActionGroup(nullptr);
            // The copy does no work itself. It passes the click to the source action, so handlers
            // connected there run just as from the execute menu.
            connect(copy, &QAction::triggered, source, &QAction::trigger);
            any = true;
        }
        if (any)
            pmMenu->AddSeparator();
    }
    group({tvacField, tvacSort, tvacFilter, tvacColorScheme});
    // Whichever section came last has left a separator behind it, and nothing follows it now.
    const QList<QAction*> items = pmMenu->actions();
    if (!items.isEmpty() && items.last()->isSeparator())
        pmMenu->removeAction(items.last());
}

// One radio item per search index, then the commands for the quick filter. Here i counts search
// positions, not columns, so the items follow the search order even when the columns are arranged
// otherwise.
void TRFrameEditTable::BuildSearchMenu()
{
    if (m_view->SearchFieldCount() == 0)
        return;
    auto* radios = new QActionGroup(pmMenu);
    for (int i = 0; i < m_view->SearchFieldCount(); ++i) {
        const TTableViewField* field = nullptr;
        // Finds the first column holding search position i. A position that no column holds is
        // skipped rather than shown without a caption.
        for (int f = 0; f < m_view->FieldCount() && !field; ++f)
            if (m_view->GetField(f)->SearchIndex == i)
                field = m_view->GetField(f);
        if (!field)
            continue;
        QAction* item = pmMenu->AddItem(field->Caption, [this, i] {
            if (m_view->SearchIndex() == i)
                return;
            m_view->SetSearchIndex(i);
            SetupQFilterInputs();
            // isVisibleTo asks whether the input would show within its panel, so the answer does
            // not depend on the panel itself being on screen.
            for (QWidget* input : {static_cast<QWidget*>(edtQFilterString), static_cast<QWidget*>(edtQFilterStringList),
                     static_cast<QWidget*>(edtQFilterDate), static_cast<QWidget*>(edtQFilterBoolean)})
                if (input->isVisibleTo(plQFilter))
                    input->setFocus();
            // The rows shown were filtered by the old field: filter by the new one now.
            TimerQFilter->stop();
            // With the timer stopped above, this is the only load for the change; a delay still
            // running from earlier typing cannot add a second one.
            UpdateTable(0, 0);
        });
        item->setCheckable(true);
        item->setActionGroup(radios);
        item->setChecked(i == m_view->SearchIndex());
        // The check mark shows the field in use, the default action the saved one. They differ
        // after another field is chosen, until the last item of this menu saves the choice.
        if (i == m_view->SavedSearchIndex())
            pmMenu->setDefaultAction(item);
    }
    pmMenu->AddSeparator();
    pmMenu->AddItem(QStringLiteral("Очистить"), [this] { ClearQFilter(); });
    pmMenu->AddItem(QStringLiteral("Установить по умолчанию"), [this] {
        m_view->SetSavedSearchIndex(m_view->SearchIndex());
        MarkModified();
    });
}

void TRFrameEditTable::BuildFieldMenu()
{
    for (int i = 0; i < m_view->FieldCount(); ++i) {
        TTableViewField* field = m_view->GetField(i);
        QAction* item = pmMenu->AddItem(field->Caption, [this, field] {
            field->SetVisible(!field->Visible);
            // A forced reload, unlike UpdateTable, so a column that has just been shown gets its
            // values.
            RefreshTable(0, 0);
            MarkModified();
        });
        item->setCheckable(true);
        item->setChecked(field->Visible);
        item->setEnabled(field->Enabled);
    }
    if (m_view->FieldCount() > 0)
        pmMenu->AddSeparator();
    // Without the hook the separator above would end the menu, which is why the last item is
    // looked at once more below.
    if (FrameEditorHooks().FieldEditor)
        pmMenu->AddItem(caption(tvacField), [this] { RunFieldEditor(); })->setProperty("imageIndex", int(tvacField));
    const QList<QAction*> items = pmMenu->actions();
    if (!items.isEmpty() && items.last()->isSeparator())
        pmMenu->removeAction(items.last());
}

// The items capture pointers to the view's sorts, so they hold only while those sorts exist.
// Rebuilding the menu at each opening renews them.
void TRFrameEditTable::BuildSortMenu()
{
    auto* radios = new QActionGroup(pmMenu);
    bool checkedShown = false;
    for (int i = 0; i < m_view->SortCount(); ++i) {
        TTableViewSort* sort = m_view->GetSort(i);
        QAction* item = pmMenu->AddItem(sort->Caption, [this, sort] {
            // Choosing the sort already in use changes nothing and causes no load.
            if (sort->Checked)
                return;
            m_view->ApplySort(sort);
            UpdateTable(0, 0);
        });
        item->setCheckable(true);
        item->setActionGroup(radios);
        // Radio items allow one mark, but several sorts may have Checked set. The first one wins:
        // with the first and third set, only the first is marked.
        if (sort->Checked && !checkedShown) {
            item->setChecked(true);
            checkedShown = true;
        }
    }
    if (m_view->SortCount() > 0)
        pmMenu->AddSeparator();
    bool extra = false;
    if (grdData->SelectedCount() > 1) {
        pmMenu->AddItem(QStringLiteral("Сортировать по выбранным"), [this] { grdData->SelectedToTop(); });
        extra = true;
    }
    if (CheckedTable()) {
        pmMenu->AddItem(QStringLiteral("Сортировать по отмеченным"), [this] { grdData->CheckedToTop(); });
        extra = true;
    }
    if (extra)
        pmMenu->AddSeparator();
    if (m_view->SortActive)
        pmMenu->AddItem(QStringLiteral("Отмена сортировки"), [this] {
            m_view->CancelSort();
            MarkModified();
            UpdateTable(0, 0);
        });
    if (FrameEditorHooks().SortList)
        pmMenu->AddItem(caption(tvacSort), [this] { RunSortEditor(true); })->setProperty("imageIndex", int(tvacSort));
}

// Built like the sort menu: pointers to the view's filters in the items, one radio mark for the
// first checked filter, and no load when the filter chosen is already checked.
void TRFrameEditTable::BuildFilterMenu()
{
    auto* radios = new QActionGroup(pmMenu);
    bool checkedShown = false;
    for (int i = 0; i < m_view->FilterCount(); ++i) {
        TTableViewFilter* filter = m_view->GetFilter(i);
        QAction* item = pmMenu->AddItem(filter->Caption, [this, filter] {
            if (filter->Checked)
                return;
            m_view->ApplyFilter(filter);
            UpdateTable(0, 0);
        });
        item->setCheckable(true);
        item->setActionGroup(radios);
        if (filter->Checked && !checkedShown) {
            item->setChecked(true);
            checkedShown = true;
        }
    }
    if (m_view->FilterCount() > 0)
        pmMenu->AddSeparator();
    if (m_view->FilterActive)
        pmMenu->AddItem(QStringLiteral("Отмена фильтра"), [this] {
            m_view->CancelFilter();
            UpdateTable(0, 0);
        });
    if (FrameEditorHooks().FilterList)
        pmMenu->AddItem(caption(tvacFilter), [this] { RunFilterEditor(true); })
            ->setProperty("imageIndex", int(tvacFilter));
}

// Colour schemes can be combined, so these are plain check items with no group, and choosing one
// leaves the others as they are.
void TRFrameEditTable::BuildColorSchemeMenu()
{
    for (int i = 0; i < m_view->ColorSchemeCount(); ++i) {
        TTableViewColorScheme* scheme = m_view->GetColorScheme(i);
        QAction* item = pmMenu->AddItem(scheme->Caption, [this, scheme] {
            // The flag is flipped first because the view then works from the flags, and the frame
            // takes over the result last. The rows are not read again.
            scheme->Checked = !scheme->Checked;
            m_view->ReapplyColorSchemes();
            RefreshColorSchemes();
            MarkModified();
        });
        item->setCheckable(true);
        item->setChecked(scheme->Checked);
    }
    if (m_view->ColorSchemeCount() > 0)
        pmMenu->AddSeparator();
    if (m_view->ColorSchemeActive)
        pmMenu->AddItem(QStringLiteral("Сброс цветовых схем"), [this] {
            m_view->CancelColorSchemes();
            MarkModified();
            RefreshColorSchemes();
        });
    if (FrameEditorHooks().ColorSchemeList)
        pmMenu->AddItem(caption(tvacColorScheme), [this] { RunColorSchemeEditor(true); })
            ->setProperty("imageIndex", int(tvacColorScheme));
}
