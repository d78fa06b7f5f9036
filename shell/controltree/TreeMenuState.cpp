/*
 * Starts from refresh and ORs in the items that fit the kind of the one selected node; without a
 * connection nothing is offered, not even refresh.
 */
#include "shell/controltree/TreeMenuState.h"

#include "data/constants/CodeTables.h"

TTreeMenuItems ControlTreeMenuItems(bool connected, const QList<TControlTreeNodeRef>& selected)
{
    if (!connected)
        return 0;
    TTreeMenuItems items = tmiRefresh;
    // An empty and a multiple selection are treated alike, and this return also keeps first()
    // below from meeting an empty list.
    if (selected.size() != 1)
        return items | tmiAddNode;
    switch (selected.first().Kind) {
    case nkDivisionGroup:
    case nkResourceGroup:
        items |= tmiAddNode | tmiEdit | tmiDelete;
        // only a single resource is copied; a group of divisions is copied like a division
        if (selected.first().Kind == nkDivisionGroup)
            items |= tmiCopy;
        break;
    case nkDivision:
    case nkResource:
        items |= tmiGenerate | tmiDocuments | tmiAddNode | tmiAddChild | tmiConvertDown | tmiEdit | tmiCopy | tmiDelete;
        break;
    case nkDep:
    case nkAccessLevel:
        items |= tmiGenerate | tmiDocuments | tmiAddChild | tmiConvertUp | tmiEdit | tmiCopy | tmiDelete;
        break;
    default:
        break;
    }
    return items;
}
