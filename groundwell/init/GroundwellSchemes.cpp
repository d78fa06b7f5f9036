/*
 * Supplies the fixed data behind an initialisation run: which table scheme a version text stands
 * for, the tables of that scheme, and the starting rows for document templates and persons. A
 * version goes through SchemeOfVersion first, and its result selects the lists that SchemeTables
 * and SchemeRequiredTables return. The row lists are function-local statics, built on the first
 * call and handed out by const reference, so callers share one copy that lasts until the program
 * exits. The order inside the lists carries meaning, because identifiers, protocol lines and count
 * lines follow it.
 */
#include "GroundwellSchemes.h"

// The extern declaration in the header gives this const external linkage. Without that include a
// namespace-scope const would be private to this file and other users would fail to link.
const QString AdminUserCode = QStringLiteral("Администратор");

TTableScheme SchemeOfVersion(const QString& version)
{
    // Trimming lets a padded value such as " 2.1 " match. The comparison is otherwise exact, so
    // "2.10" selects no scheme.
    const QString v = version.trimmed();
    if (v == QLatin1String("1.0") || v == QLatin1String("1.1"))
        return TTableScheme::V1;
    if (v == QLatin1String("2.0") || v == QLatin1String("2.1"))
        return TTableScheme::V2;
    // An empty text ends here as well, so a caller that wants a missing version to count as 1.0
    // has to substitute it beforehand.
    return TTableScheme::None;
}

namespace {

TTableInfo T(const char* table, const char* key, const QString& caption, int seed)
{
    // The caption fills both caption fields, and a table whose count line differs is patched
    // afterwards. The seed is the last identifier taken as used: with 100 the next row gets 101.
    return {QString::fromLatin1(table), QString::fromLatin1(key), caption, caption, seed};
}

QVector<TTableInfo> makeV1()
{
    QVector<TTableInfo> t = {
        T("tEmployer", "EmployerID", QStringLiteral("Сотрудники"), 1000),
        T("tDivision", "DivisionID", QStringLiteral("Подразделения"), 100),
        T("tDep", "DepID", QStringLiteral("Отделы"), 100),
        T("tResource", "ResourceID", QStringLiteral("Защищаемые ресурсы"), 100),
        T("tAccessLevel", "AccessLevelID", QStringLiteral("Уровни доступа"), 100),
        T("tAccount", "AccountID", QStringLiteral("Учетные записи"), 10000),
        T("tKey", "KeyID", QStringLiteral("Электронные ключи"), 1000),
        T("tEmployerStatus", "EmployerStatusID", QStringLiteral("Статусы сотрудников"), 100),
        T("tPost", "PostID", QStringLiteral("Должности"), 100),
        T("tKeyType", "KeyTypeID", QStringLiteral("Типы электронных ключей"), 100),
        T("tDepName", "DepNameID", QStringLiteral("Наименования отделов"), 100),
        T("tAccessLevelName", "AccessLevelNameID", QStringLiteral("Наименования уровней доступа"), 100),
        T("tUser", "UserID", QStringLiteral("Пользователи"), 100),
    };
    // Index 3 is tResource, counting from zero. A row inserted above it would move this caption to
    // the wrong table, so the index has to follow such a change.
    t[3].CountCaption = QStringLiteral("Ресурсы"); // the count list names the resources differently
    return t;
}

QVector<TTableInfo> makeV2()
{
    // The order differs from scheme 1, and so does the seed of tEmployer: 100 here against 1000
    // there. The tests address count lines by position, for example 13 for tPerson and 15 for
    // tDocTemplate.
    return {
        T("tDivision", "DivisionID", QStringLiteral("Подразделения"), 100),
        T("tDep", "DepID", QStringLiteral("Отделы"), 100),
        T("tEmployer", "EmployerID", QStringLiteral("Сотрудники"), 100),
        T("tResource", "ResourceID", QStringLiteral("Ресурсы"), 100),
        T("tAccessLevel", "AccessLevelID", QStringLiteral("Уровни доступа"), 100),
        T("tKey", "KeyID", QStringLiteral("Электронные ключи"), 1000),
        T("tAccount", "AccountID", QStringLiteral("Учетные записи"), 10000),
        T("tPost", "PostID", QStringLiteral("Должности"), 100),
        T("tAccessLevelName", "AccessLevelNameID", QStringLiteral("Наименования уровней доступа"), 100),
        T("tDepName", "DepNameID", QStringLiteral("Наименования отделов"), 100),
        T("tEmployerStatus", "EmployerStatusID", QStringLiteral("Статусы сотрудников"), 100),
        T("tKeyType", "KeyTypeID", QStringLiteral("Типы электронных ключей"), 100),
        T("tPassGenerator", "PassGeneratorID", QStringLiteral("Генераторы паролей"), 100),
        T("tPerson", "PersonID", QStringLiteral("Ответственные лица"), 100),
        T("tDoc", "DocID", QStringLiteral("Сформированные документы"), 10000),
        T("tDocTemplate", "DocTemplateID", QStringLiteral("Шаблоны документов"), 100),
        T("tImport", "ImportID", QStringLiteral("Импорты"), 100),
        T("tImportPass", "ImportPassID", QStringLiteral("Импортированные пароли"), 1000),
        T("tImportSchemePass", "ImportSchemePassID", QStringLiteral("Схемы импорта паролей"), 100),
        T("tEmployerHistory", "EmployerHistoryID", QStringLiteral("История сотрудников"), 10000),
        T("tKeyHistory", "KeyHistoryID", QStringLiteral("История электронных ключей"), 10000),
        T("tAccountHistory", "AccountHistoryID", QStringLiteral("История учетных записей"), 10000),
        T("tUser", "UserID", QStringLiteral("Пользователи"), 100),
    };
}

} // namespace

const QVector<TTableInfo>& SchemeTables(TTableScheme scheme)
{
    // Both lists are built on the first call, whichever scheme is asked for. Initialisation of
    // local statics is thread-safe since C++11.
    static const QVector<TTableInfo> v1 = makeV1();
    static const QVector<TTableInfo> v2 = makeV2();
    static const QVector<TTableInfo> none;
    switch (scheme) {
    case TTableScheme::V1:
        return v1;
    case TTableScheme::V2:
        return v2;
    default:
        // None gets an empty list rather than an error, so callers can loop over the result
        // without checking the scheme first.
        return none;
    }
}

const QVector<TDocTemplateRow>& InitialDocTemplates()
{
    // These strings are made again on each call, but they matter just once, when the static rows
    // below are initialised.
    const QString general = QStringLiteral("Общая таблица");
    const QString additions = QStringLiteral("Дополнения к общей таблице");
    const QString resourceTable = QStringLiteral("Таблица доступа пользователей к информационному ресурсу");
    const QString accessTable = QStringLiteral("Таблица допуска пользователей к защищаемым ресурсам");
    const QString divNumber = QStringLiteral("<КодПодр>/<ПорНомДок>");
    // A resource document knows its resource, not a division.
    const QString resourceNumber = QStringLiteral("<КодРес>/<ПорНомДок>");
    const QString number = QStringLiteral("<ПорНомДок>");
    // The values are matched to TDocTemplateRow by position, so a new field must be added at the
    // same place in each row. In Д10 the numbers 40, 20, 40, 0, 0, 80 run from MainDataType to
    // TableDataType, followed by 2 columns and no break. With the seed of 100, the row order gives
    // Д10 the identifier 101 and Сп10 107.
    static const QVector<TDocTemplateRow> rows = {
        {QStringLiteral("Д10"), 1, QStringLiteral("Парольная карточка"), QString(), true, true, true,
            QStringLiteral("PassCard.xlt"), QStringLiteral("<Год>-<Месяц>\\PassCard_<Дата/Время>"),
            QStringLiteral("<ТабНом>/<ПорНомДок>"), 40, 20, 40, 0, 0, 80, 2, false},
        {QStringLiteral("Д20"), 2, QStringLiteral("Ведомость выдачи парольной документации"), QString(), true, true,
            true, QStringLiteral("PassCardList.xlt"), QStringLiteral("<Год>-<Месяц>\\PassCardList_<Дата/Время>"),
            divNumber, 40, 20, 20, 0, 0, 40, 1, true},
        {QStringLiteral("Д30"), 3, resourceTable, general, true, true, false,
            QStringLiteral("AccessTableResourceMain.xlt"),
            QStringLiteral("<Год>-<Месяц>\\AccessTableResource_<Дата/Время>"), resourceNumber, 80, 60, 60, 20, 0, 80, 1,
            true},
        {QStringLiteral("Д31"), 4, resourceTable, additions, true, true, false,
            QStringLiteral("AccessTableResourceAdd.xlt"),
            QStringLiteral("<Год>-<Месяц>\\AccessTableResource_<Дата/Время>"), resourceNumber, 80, 60, 60, 20, 0, 80, 1,
            true},
        {QStringLiteral("Д40"), 5, accessTable, general, true, true, false, QStringLiteral("AccessTableMain.xlt"),
            QStringLiteral("<Год>-<Месяц>\\AccessTable_<Дата/Время>"), number, 80, 10, 10, 20, 0, 80, 1, true},
        {QStringLiteral("Д41"), 6, accessTable, additions, true, true, false, QStringLiteral("AccessTableAdd.xlt"),
            QStringLiteral("<Год>-<Месяц>\\AccessTable_<Дата/Время>"), number, 80, 10, 10, 20, 0, 80, 1, true},
        {QStringLiteral("Сп10"), 7, QStringLiteral("Список защищаемых ресурсов"), QString(), true, false, false,
            QStringLiteral("ResourceList.xlt"), QStringLiteral("<Год>-<Месяц>\\Resource_<Дата/Время>"), number, 60, 10,
            10, 0, 0, 60, 1, true},
    };
    return rows;
}

const QVector<TPersonRow>& InitialPersons()
{
    // The row order decides the identifiers here too: 101, 102 and 103 after the seed of 100.
    static const QVector<TPersonRow> rows = {
        {QStringLiteral("РукОрг"), QStringLiteral("Руководитель организации")},
        {QStringLiteral("РукЗащ"), QStringLiteral("Руководитель подразделения по защите информации")},
        {QStringLiteral("АдминЗащ"), QStringLiteral("Администратор защиты информации в организации")},
    };
    return rows;
}

QStringList SchemeRequiredTables(TTableScheme scheme)
{
    // Without this early return an unknown scheme would still ask for tParam, because that name is
    // added below for whatever scheme arrives.
    if (scheme == TTableScheme::None)
        return {};
    QStringList names;
    for (const TTableInfo& t : SchemeTables(scheme))
        names << t.Table;
    // The resets: document counters and the version row of scheme 1, the parameters of both.
    if (scheme == TTableScheme::V1)
        names << QStringLiteral("tDocType") << QStringLiteral("tInfo");
    // The list ends up with 16 names for scheme 1 (13 + 2 + 1) and 24 for scheme 2 (23 + 1). Its
    // order shows in the refusal message, where tDocType comes before tInfo.
    names << QStringLiteral("tParam");
    return names;
}
