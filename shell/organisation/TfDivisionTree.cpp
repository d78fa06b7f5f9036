/*
 * Describes the division picker as a set of texts and callbacks, divisionTree(), and hands it to
 * TfTreePicker, which runs the dialog.
 */
#include "shell/organisation/TfDivisionTree.h"

#include "data/constants/ControlTreeNodes.h"
#include "data/dm/ControlTreeWidget.h"
#include "data/dm/DM.h"
#include "data/params/Params.h"
#include "foundation/forms/EnsureForm.h"

#include <QTreeWidget>

namespace {
TTreePickerDef divisionTree()
{
    TTreePickerDef d;
    d.FormName = QStringLiteral("fDivisionTree");
    d.Tag = 4;
    d.Caption = QStringLiteral("\"Подразделения\": дерево");
    d.NoSelectionText = QStringLiteral("Необходимо выбрать подразделение");
    d.Fill = [](QTreeWidget* tree) {
        tree->setFont(QFont(Param.ControlTree.FontName, Param.ControlTree.FontSize));
        // Without a database connection the tree is left unfilled.
        if (DM && DM->IsConnected())
            DM->FillDivisionTree(tree, false, true);
    };
    // The name comes from the node data, not from the item's text, which can hold more than the
    // short name.
    d.NameOf = [](const QTreeWidgetItem* item) {
        return item->data(0, ControlTreeNodeRole).value<TControlTreeDivisionNode>().ShortName;
    };
    return d;
}
} // namespace

TfDivisionTree::TfDivisionTree(QWidget* parent) : TfTreePicker(divisionTree(), parent) { }

TfDivisionTree* EnsureDivisionTreeForm() { return EnsureForm<TfDivisionTree>(); }
