/*
 * Assembles table definitions step by step: MakeTable creates one and passes ownership to the
 * caller, and the other helpers add columns, lookups and rules to it by reference. Columns are
 * found by name once added, so their order of calls matters.
 */
#include "data/tables/TableBuilders.h"

QString CodeList(const TCodeTexts& table)
{
    QStringList parts;
    for (const TCodeText& c : table)
        parts << QString::number(c.Code) << c.Text;
    // Codes and texts alternate with no trailing separator, and an empty table gives an empty
    // string. A text containing ';' would shift the pairs after it.
    return parts.join(QLatin1Char(';'));
}

void AddUserAuditColumns(TTableEdit& t, const QString& dateTimeCaption)
{
    t.AddField(QStringLiteral("_UserCode"), QStringLiteral("Пользователь"), teftString, 20);
    t.AddField(QStringLiteral("_UserDateTime"), dateTimeCaption, teftDateTime, 0);
}

void AddAuditColumns(TTableEdit& t, const QString& dateTimeCaption)
{
    t.AddField(QStringLiteral("_GroupIndex"), QStringLiteral("Группа"), teftTrimString, 10);
    AddUserAuditColumns(t, dateTimeCaption);
}

void AddReference(TTableEdit& t, const QString& name, const QString& caption, TTableEditLookupType lookup,
    const QString& lookupText, const QString& nullText)
{
    // The column must be added first, because SetLookup and FieldByName below find it by name.
    t.AddField(name, caption, teftReference, 0);
    if (lookup != teltNone)
        t.SetLookup(name, lookup, lookupText);
    t.FieldByName(name)->NullText = nullText;
}

void AddColumns(TTableEdit& t, std::initializer_list<TColumnSpec> columns)
{
    for (const TColumnSpec& c : columns)
        t.AddField(QString::fromLatin1(c.name), QString::fromUtf8(c.caption), c.type, c.size);
}

void AddRequiredName(TTableEdit& t, const QString& field, TTableEditSeverity uniqueSeverity, const QString& message)
{
    t.AddCheck(field, QString(), tectNotEqual, tesWarning, QString());
    t.AddUnique(field, QString(), uniqueSeverity, message);
}

std::unique_ptr<TTableEdit> MakeTable(const QString& table, const QString& caption, const QString& key)
{
    auto t = std::make_unique<TTableEdit>();
    t->CreateFor(table, caption, key);
    return t;
}
