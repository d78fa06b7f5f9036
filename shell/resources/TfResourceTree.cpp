/*
 * Describes the resource picker to TfTreePicker: one definition carries the caption, the message
 * for an empty choice and two callbacks, which fill the tree through DM and read a name from an
 * item's node data.
 */
#include "shell/resources/TfResourceTree.h"

#include "data/constants/ControlTreeNodes.h"
#include "shell/controltree/ControlTreeWidget.h"
#include "data/dm/DM.h"
#include "data/params/Params.h"
#include "foundation/forms/EnsureForm.h"

#include <QTreeWidget>

namespace {
TTreePickerDef resourceTree()
{
    TTreePickerDef d;
    d.FormName = QStringLiteral("fResourceTree");
    d.Tag = 4;
    d.Caption = QStringLiteral("\"Ресурсы\": дерево");
    d.NoSelectionText = QStringLiteral("Необходимо выбрать ресурс");
    // Param and DM are read at each fill, so a changed font or connection counts from the next
    // one. Without a connection only the font is set.
    d.Fill = [](QTreeWidget* tree) {
        tree->setFont(QFont(Param.ControlTree.FontName, Param.ControlTree.FontSize));
        if (DM && DM->IsConnected())
            DM->FillResourceTree(tree, false, true);
    };
    d.NameOf = [](const QTreeWidgetItem* item) {
        return item->data(0, ControlTreeNodeRole).value<TControlTreeResourceNode>().Name;
    };
    return d;
}
} // namespace

TfResourceTree::TfResourceTree(QWidget* parent) : TfTreePicker(resourceTree(), parent) { }

TfResourceTree* EnsureResourceTreeForm() { return EnsureForm<TfResourceTree>(); }
