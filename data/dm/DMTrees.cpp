/*
 * Makes SQL filters for a branch of the division or resource tree. Both methods read the whole
 * table, reduce it to pairs of id and parent id, and let CollectSubtree and SubtreeFilter turn the
 * chosen branch into a condition on the id column.
 */
#include "data/dm/DM.h"

#include "data/dm/ControlTreeBuild.h"

namespace {

QList<TTreeLink> links(const vt::Rows& rows, const QString& idColumn, const QString& parentColumn)
{
    QList<TTreeLink> out;
    // Column positions are looked up once, ahead of the loop, not for each row.
    const int id = rows.columnIndex(idColumn);
    const int parent = rows.columnIndex(parentColumn);
    // A NULL parent converts to 0, so such a row is linked to parent 0.
    for (int r = 0; r < rows.rowCount(); ++r)
        out.append({rows.value(r, id).toInt(), rows.value(r, parent).toInt()});
    return out;
}

}

QString TDM::GetDivisionTreeFilter(int divisionID)
{
    RequireConnection();
    const vt::Rows rows = m_connection->query(QStringLiteral("SELECT * FROM tDivision ORDER BY ShortName"));
    return SubtreeFilter(QStringLiteral("DivisionID"),
        CollectSubtree(links(rows, QStringLiteral("DivisionID"), QStringLiteral("UpDivisionID")), divisionID));
}

QString TDM::GetResourceTreeFilter(int resourceID)
{
    RequireConnection();
    const vt::Rows rows = m_connection->query(QStringLiteral("SELECT * FROM tResource ORDER BY Code, Name"));
    return SubtreeFilter(QStringLiteral("ResourceID"),
        CollectSubtree(links(rows, QStringLiteral("ResourceID"), QStringLiteral("UpResourceID")), resourceID));
}
