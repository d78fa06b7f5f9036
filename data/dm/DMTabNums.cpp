/*
 * Rewrites the employees' TabNum values in the current format and returns a text with the totals.
 * The list is read in full first; each number then loses its leading zeros, goes through
 * FormatTabNum and is saved through the tEmployer model only if it differs and passes the
 * uniqueness check.
 */
#include "data/dm/DM.h"

#include "data/dm/TabNumRules.h"
#include "data/params/ParamHelpers.h"
#include "data/tables/uTableData.h"
#include "foundation/message/RMessage.h"
#include "foundation/tablemodel/RDB.h"

namespace {

// Leading zeros go; a number of zeros only keeps one, so that it does not become empty.
QString withoutLeadingZeros(const QString& tabNum)
{
    qsizetype i = 0;
    while (i < tabNum.size() && tabNum[i] == u'0')
        ++i;
    // "007" gives "7"; for "000" the index reaches 3 and steps back to 2, leaving "0". An empty
    // number stays empty, as the index is still 0.
    if (i == tabNum.size() && i > 0)
        --i;
    return tabNum.mid(i);
}

}

QString TDM::ReformatTabNums()
{
    RequireConnection();
    TTableEdit& employer = Model(tEmployer);
    employer.ShowMessages = false; // uniqueness failures are counted, not shown
    SetTabNumUniqueRules(employer, Param.Common);

    const vt::Rows rows =
        m_connection->query(QStringLiteral("SELECT EmployerID, TabNum, FIO FROM tEmployer ORDER BY TabNum, FIO"));
    int changed = 0;
    int errors = 0;
    for (int r = 0; r < rows.rowCount(); ++r) {
        const int id = rows.value(r, 0).toInt();
        const QString old = rows.value(r, 1).toString();
        const QString stripped = withoutLeadingZeros(old);
        // Widened to 64 bits before multiplying, so a large table cannot overflow; with 4 rows the
        // steps are 25, 50, 75 and 100.
        Progress(int(qint64(r + 1) * 100 / rows.rowCount()),
            QStringLiteral("Сотрудник: ") + stripped + QStringLiteral(", ") + rows.value(r, 2).toString());
        const QString formatted = FormatTabNum(stripped);
        if (formatted == old)
            continue; // nothing to change, nothing to count
        // A row that cannot be loaded counts neither as changed nor as an error.
        if (!employer.LoadByID(id))
            continue;
        employer.SetAssigned(false);
        employer.FieldByName(QStringLiteral("TabNum"))->SetValue(formatted);
        // A clash leaves the stored number as it was and the loop goes on, so one duplicate does
        // not hold up the remaining employees.
        if (employer.CheckUniques(id)) {
            employer.Update(id);
            ++changed;
        } else {
            ++errors;
        }
    }
    return QStringLiteral("Результат выполнения операции:") + MsgDetailSeparator + QStringLiteral("Всего сотрудников: ")
        + QString::number(rows.rowCount()) + QStringLiteral("\nИзменено табельных номеров: ") + QString::number(changed)
        + QStringLiteral("\nОшибок уникальности табельных номеров: ") + QString::number(errors);
}
