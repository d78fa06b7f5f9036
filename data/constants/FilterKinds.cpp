/*
 * Connects filter kinds with the components of a form by name: a code gives a suffix, the suffix
 * gives the object names, and the components found get the code as their tag. It also supplies the
 * full set of kinds and lists the members of a set.
 */
#include "data/constants/FilterKinds.h"

#include "data/constants/CodeTables.h"

#include <QObject>
#include <QVariant>

QList<int> TFilterKinds::members() const
{
    QList<int> out;
    for (int c = 0; c <= MaxCode; ++c)
        if (bits_.test(c))
            out.append(c);
    return out;
}

TFilterKinds AllFilterKinds()
{
    return {fkAll, fkList, fkEmployer, fkDivision, fkDep, fkResource, fkAccessLevel, fkDate, fkDivisionList,
        fkResourceList};
}

// These suffixes are parts of object names, so changing one makes InitFilterComponents miss the
// components without any error.
QString FilterKindName(int kind)
{
    switch (kind) {
    case fkAll:
        return QStringLiteral("All");
    case fkList:
        return QStringLiteral("List");
    case fkEmployer:
        return QStringLiteral("Employer");
    case fkDivision:
        return QStringLiteral("Division");
    case fkDep:
        return QStringLiteral("Dep");
    case fkResource:
        return QStringLiteral("Resource");
    case fkAccessLevel:
        return QStringLiteral("AccessLevel");
    case fkDate:
        return QStringLiteral("Date");
    case fkDivisionList:
        return QStringLiteral("DivisionList");
    case fkResourceList:
        return QStringLiteral("ResourceList");
    default:
        return {};
    }
}

void InitFilterComponents(QObject* form, int kind)
{
    if (!form)
        return;
    const QString name = FilterKindName(kind);
    // For fkDep this gives NFDep, chbxFDep, lbFDep, sbtnFDepClear, sbtnFDepOpen and sbtnFDepClose.
    const QStringList names{"NF" + name, "chbxF" + name, "lbF" + name, "sbtnF" + name + "Clear",
        "sbtnF" + name + "Open", "sbtnF" + name + "Close"};
    for (const QString& n : names) {
        // The form is compared first because findChild searches only its descendants, at any
        // depth.
        QObject* component = form->objectName() == n ? form : form->findChild<QObject*>(n);
        if (component)
            component->setProperty("tag", kind);
    }
}
