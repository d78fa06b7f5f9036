// Definitions of the organisation's tables and its employees.
#include "data/tables/TableBuilders.h"
#include "data/tables/uTableData.h"

namespace {
// The lookup refresh appends its own WHERE with the name of the reference column, so for
// DivisionID 7 the text ends in WHERE [DivisionID]=7. The query must therefore stop where a WHERE
// can follow, and its source must have a column of that name.
const QString kDivisionLookup = QStringLiteral("SELECT ShortName FROM tDivision");
const QString kNotBlank = QString();
}

// Divisions form a tree through UpDivisionID, which may stay empty for a top division. The parent
// lookup renames the key inside a subquery because the plain kDivisionLookup, given 5, would find
// the children of division 5 and not division 5 itself. The joins at the end decide what happens
// to dependent rows when a division is deleted.
std::unique_ptr<TTableEdit> CreateDivisionTable()
{
    auto t = MakeTable(QStringLiteral("tDivision"), QStringLiteral("Подразделения"), QStringLiteral("DivisionID"));
    // The lookup refresh appends "WHERE [UpDivisionID]=<value>": the parent is found by its own key.
    AddReference(*t, QStringLiteral("UpDivisionID"), QStringLiteral("Родительское подразделение"), teltSQL,
        QStringLiteral("SELECT ShortName FROM (SELECT DivisionID AS UpDivisionID, ShortName FROM tDivision)"),
        QStringLiteral("<нет родительского подразделения>"));
    AddReference(*t, QStringLiteral("DivisionTypeID"), QStringLiteral("Тип подразделения"), teltList,
        CodeList(DivisionTypeTexts()), QStringLiteral("<нет типа подразделения>"));
    t->FieldByName(QStringLiteral("DivisionTypeID"))->SetDefaultValue(int(dtTerritorial));
    AddColumns(*t,
        {{"Code", "Код", teftTrimString, 10}, {"CodeEx", "Код (дополнительный)", teftTrimString, 10},
            {"ShortName", "Краткое наименование", teftTrimString, 80},
            {"FullName", "Полное наименование", teftString, 160}, {"Priority", "Приоритет", teftInteger, 0},
            {"Description", "Примечание", teftString, 200}});
    AddAuditColumns(*t);

    t->AddCheck(QStringLiteral("ShortName"), kNotBlank, tectNotEqual, tesWarning, QString());
    t->AddCheck(QStringLiteral("DivisionTypeID"), 0, tectGreater, tesWarning, QString());
    t->AddUnique(QStringLiteral("ShortName"), QString(), tesError,
        QStringLiteral("Подразделение <DisplayValue> уже имеется в структуре организации"));
    // The path is written out because the columns differ in name: DivisionID of this row is
    // matched with UpDivisionID of others. A division that still has children cannot be deleted.
    t->AddJoin(QStringLiteral("tDivision(DivisionID)>tDivision(UpDivisionID)"),
        QStringLiteral("Дочерние подразделения"), tejkBlocked, tesError);
    t->AddJoin(QStringLiteral("tEmployer"), QStringLiteral("Сотрудники"), tejkBlocked, tesError);
    t->AddJoin(QStringLiteral("tDep"), QStringLiteral("Отделы"), tejkDeleteRows, tesWarningQuestion);
    // A two-step path: the departments of this division, then the employees whose DepID names one
    // of them. It covers an employee whose own DivisionID points elsewhere, and whom the direct
    // tEmployer join would not find, before departments are removed from under them.
    t->AddJoin(
        QStringLiteral("tDep>tEmployer(DepID)"), QStringLiteral("Сотрудники (по отделам)"), tejkBlocked, tesError);
    t->AddJoin(
        QStringLiteral("tPerson"), QStringLiteral("Ответственные лица (по подразделению)"), tejkDeleteRows, tesSilent);
    t->AddJoin(QStringLiteral("tKeyHistory"), QStringLiteral("История электронных ключей"), tejkDeleteRows,
        tesWarningQuestion);
    return t;
}

// A department stores no name of its own; DepNameID points into tDepName, so several divisions can
// share one entry and a change there shows in all of them. Both lookups have an empty placeholder
// text, as both references are required by the checks below.
std::unique_ptr<TTableEdit> CreateDepTable()
{
    auto t = MakeTable(QStringLiteral("tDep"), QStringLiteral("Отделы"), QStringLiteral("DepID"));
    AddReference(
        *t, QStringLiteral("DivisionID"), QStringLiteral("Подразделение"), teltSQL, kDivisionLookup, QString());
    AddReference(*t, QStringLiteral("DepNameID"), QStringLiteral("Краткое наименование"), teltSQL,
        QStringLiteral("SELECT ShortName FROM tDepName"), QString());
    AddColumns(*t, {{"Priority", "Приоритет", teftInteger, 0}, {"Description", "Примечание", teftString, 200}});

    t->AddCheck(QStringLiteral("DivisionID"), 0, tectGreater, tesWarning, QString());
    t->AddCheck(QStringLiteral("DepNameID"), 0, tectGreater, tesWarning, QString());
    // Only the pair has to be unique: name 3 may occur in divisions 7 and 8, but a second row with
    // name 3 in division 7 is refused. The message names both columns in its placeholders because
    // neither value explains the clash alone.
    t->AddUnique(QStringLiteral("DepNameID;DivisionID"), QString(), tesError,
        QStringLiteral("В подразделении <DivisionIDDisplayValue> уже имеется отдел <DepNameIDDisplayValue>"));
    // Removing a department keeps its employees and empties their link, unlike removing the whole
    // division, which employees block.
    t->AddJoin(QStringLiteral("tEmployer"), QStringLiteral("Сотрудники"), tejkClearLinks, tesWarningQuestion);
    return t;
}

// Refuses a department placed directly under a division of type dtGroup. This needs a read from
// tDivision, so it is a separate function that CreateDepTable does not attach; a caller has to run
// it on the filled table. True means there is nothing to object to, otherwise the answer of
// ReportError is passed on.
bool CheckDepDivision(TTableEdit& dep)
{
    TTableEditField* division = dep.FindField(QStringLiteral("DivisionID"));
    // A value that is absent or not a number converts to 0 and passes here, because the "greater
    // than 0" check in CreateDepTable already deals with it.
    if (!division || division->Value.toInt() <= 0)
        return true;
    QVariant type;
    // The type is looked at only after a successful read, thanks to the order of the two
    // conditions. If the division cannot be read, the department is let through.
    if (!dep.GetTableValue(QStringLiteral("tDivision"), QStringLiteral("DivisionTypeID"), QStringLiteral("DivisionID"),
            division->Value.toInt(), type)
        || type.toInt() != int(dtGroup))
        return true;
    // Has to come before the report, whose text contains <DisplayValue>, so that the message names
    // the division now held in the field.
    dep.RefreshDisplayValue(QStringLiteral("DivisionID"));
    const bool goOn = dep.ReportError(QStringLiteral("DivisionID"), QStringLiteral("Ошибка ввода в поле <Caption>"),
        QStringLiteral("Для отдела в качестве подразделения нельзя назначить группу подразделений <DisplayValue>"),
        tesError);
    // Set after ReportError so that nothing done in that call can replace it. It is set even when
    // the function goes on to return true.
    dep.ErrorCode = teecCheck;
    return goOn;
}

std::unique_ptr<TTableEdit> CreateDepNameTable()
{
    auto t = MakeTable(QStringLiteral("tDepName"), QStringLiteral("Наименования отделов"), QStringLiteral("DepNameID"));
    AddColumns(*t,
        {{"ShortName", "Краткое наименование", teftTrimString, 80},
            {"FullName", "Полное наименование", teftString, 160}, {"Code", "Код", teftTrimString, 10},
            {"CodeEx", "Код (дополнительный)", teftTrimString, 10}});

    AddRequiredName(*t, QStringLiteral("ShortName"), tesError,
        QStringLiteral("Наименование отдела <DisplayValue> уже имеется в базе данных"));
    // Deleting a name deletes the departments that use it. The next join follows the same
    // departments to their employees, who are kept and only lose DepID.
    t->AddJoin(QStringLiteral("tDep"), QStringLiteral("Отделы"), tejkDeleteRows, tesWarningQuestion);
    t->AddJoin(QStringLiteral("tDep>tEmployer(DepID)"), QStringLiteral("Сотрудники"), tejkClearLinks, tesConfirmation);
    return t;
}

std::unique_ptr<TTableEdit> CreatePostTable()
{
    auto t = MakeTable(QStringLiteral("tPost"), QStringLiteral("Должности"), QStringLiteral("PostID"));
    AddColumns(*t,
        {{"ShortName", "Краткое наименование", teftTrimString, 80},
            {"FullName", "Полное наименование", teftString, 160}, {"Description", "Примечание", teftString, 200}});

    AddRequiredName(*t, QStringLiteral("ShortName"), tesWarningQuestion,
        QStringLiteral("Должность <DisplayValue> уже имеется в базе данных"));
    // A post in use cannot be deleted; its employees must first be given another one.
    t->AddJoin(QStringLiteral("tEmployer"), QStringLiteral("Сотрудники"), tejkBlocked, tesError);
    return t;
}

std::unique_ptr<TTableEdit> CreateEmployerStatusTable()
{
    auto t = MakeTable(
        QStringLiteral("tEmployerStatus"), QStringLiteral("Статусы сотрудников"), QStringLiteral("EmployerStatusID"));
    AddColumns(*t, {{"Name", "Наименование", teftString, 80}, {"Description", "Примечание", teftString, 200}});
    return t;
}

// Division, department, post and status are looked up in tables, while the working state comes
// from a fixed list of codes. Only the division and the state are required among these; the others
// may stay on their placeholder.
std::unique_ptr<TTableEdit> CreateEmployerTable()
{
    auto t = MakeTable(QStringLiteral("tEmployer"), QStringLiteral("Сотрудники"), QStringLiteral("EmployerID"));
    AddReference(*t, QStringLiteral("DivisionID"), QStringLiteral("Подразделение"), teltSQL, kDivisionLookup,
        QStringLiteral("<нет подразделения>"));
    // Reads vDep and not tDep, since tDep has no ShortName column, only DepNameID.
    AddReference(*t, QStringLiteral("DepID"), QStringLiteral("Отдел"), teltSQL,
        QStringLiteral("SELECT ShortName FROM vDep"), QStringLiteral("<нет отдела>"));
    AddReference(*t, QStringLiteral("PostID"), QStringLiteral("Должность"), teltSQL,
        QStringLiteral("SELECT ShortName FROM tPost"), QStringLiteral("<нет должности>"));
    AddReference(*t, QStringLiteral("EmployerStatusID"), QStringLiteral("Статус"), teltSQL,
        QStringLiteral("SELECT Name FROM tEmployerStatus"), QStringLiteral("<нет статуса>"));
    AddReference(*t, QStringLiteral("EmployerStateID"), QStringLiteral("Состояние"), teltList,
        CodeList(EmployerStateTexts()), QStringLiteral("<нет состояния>"));
    t->FieldByName(QStringLiteral("EmployerStateID"))->SetDefaultValue(int(esWorking));
    AddColumns(*t,
        {{"TabNum", "Табельный номер", teftTrimString, 20}, {"Fam", "Фамилия", teftTrimString, 40},
            {"Name", "Имя", teftTrimString, 40}, {"Otch", "Отчество", teftTrimString, 40},
            {"FIO", "Ф.И.О.", teftTrimString, 80}, {"BirthDate", "Дата рождения", teftDate, 0}});
    // All four columns get the same caption, so only the field name tells one phone from another.
    for (const char* phone : {"PhoneWork", "PhoneOrg", "PhoneMobile", "PhoneHome"})
        t->AddField(QString::fromLatin1(phone), QStringLiteral("Телефон"), teftString, 20);
    AddColumns(*t, {{"Address", "Адрес", teftString, 120}, {"Description", "Примечание", teftString, 200}});
    AddAuditColumns(*t);
    // Both columns come from AddAuditColumns, which must therefore run first.
    t->FieldByName(QStringLiteral("_UserCode"))->Service = true;
    t->FieldByName(QStringLiteral("_UserDateTime"))->Service = true;

    // The patronymic is in this list too, so an employee without one also raises the warning.
    for (const char* name : {"TabNum", "Fam", "Name", "Otch", "FIO"})
        t->AddCheck(QString::fromLatin1(name), kNotBlank, tectNotEqual, tesWarning, QString());
    t->AddCheck(QStringLiteral("DivisionID"), 0, tectGreater, tesWarning, QString());
    t->AddCheck(QStringLiteral("EmployerStateID"), 0, tectGreater, tesWarning, QString());
    t->AddJoin(QStringLiteral("tAccount"), QStringLiteral("Учетные записи"), tejkDeleteRows, tesWarningQuestion);
    // Keys outlive the employee and only lose the link, while accounts are deleted by the join
    // above.
    t->AddJoin(QStringLiteral("tKey"), QStringLiteral("Электронные ключи"), tejkClearLinks, tesConfirmation);
    t->AddJoin(QStringLiteral("tEmployerHistory"), QStringLiteral("История сотрудников"), tejkDeleteRows, tesSilent);
    t->AddJoin(QStringLiteral("tAccount>tAccountHistory(AccountID)"), QStringLiteral("История учетных записей"),
        tejkDeleteRows, tesSilent);
    t->AddJoin(QStringLiteral("tKey>tKeyHistory(KeyID)"), QStringLiteral("История электронных ключей"), tejkDeleteRows,
        tesWarningQuestion);
    return t;
}

std::unique_ptr<TTableEdit> CreateEmployerHistoryTable()
{
    auto t = MakeTable(QStringLiteral("tEmployerHistory"), QString(), QStringLiteral("EmployerHistoryID"));
    AddColumns(*t,
        {{"EmployerID", "Сотрудник", teftReference, 0}, {"EmployerStateID", "Состояние", teftReference, 0},
            {"Description", "Примечание", teftString, 60}});
    AddUserAuditColumns(*t);
    return t;
}

// FIO and Post are typed text with no reference to tEmployer or tPost, so changes in those tables
// do not reach a responsible person's row.
std::unique_ptr<TTableEdit> CreatePersonTable()
{
    auto t = MakeTable(QStringLiteral("tPerson"), QStringLiteral("Ответственные лица"), QStringLiteral("PersonID"));
    AddReference(*t, QStringLiteral("DivisionID"), QStringLiteral("Подразделение"), teltSQL, kDivisionLookup,
        QStringLiteral("<нет подразделения>"));
    AddColumns(*t,
        {{"DataTemplate", "Шаблон данных", teftTrimString, 40}, {"FIO", "Ф.И.О.", teftString, 80},
            {"Post", "Должность", teftString, 80}, {"Description", "Примечание", teftString, 120}});
    return t;
}
