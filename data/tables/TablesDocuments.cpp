// Definitions of document templates and documents, import tables, parameters, program users and
// the saved queries that are only read.
#include "data/tables/TableBuilders.h"

namespace {

// The operand that the tectNotEqual checks on text columns compare with. The name states the rule
// such a check enforces, while the value is just a default-constructed QString.
const QString kNotBlank = QString();
// The document data types; the list without the organisation serves the levels that hold records.
const QString kDataTypesWithOrg = QStringLiteral("10;Организация;20;Подразделения;30;Отделы;40;Сотрудники;"
                                                 "50;Электронные ключи;60;Ресурсы;70;Уровни доступа;80;Учетные записи");
// The text alternates code and caption, so 20 goes with "Подразделения". A code must keep the same
// caption in both lists, because a template may use either of them for its levels. Code 0 is in
// neither list, which leaves it free to mean that nothing has been chosen.
const QString kDataTypes = QStringLiteral("20;Подразделения;30;Отделы;40;Сотрудники;50;Электронные ключи;"
                                          "60;Ресурсы;70;Уровни доступа;80;Учетные записи");

// Adds one data level to the template table: a reference column holding a code from the list and,
// when a sort name is given, a second column for the order of that level. Names are plain ASCII
// and can be read as Latin-1, but captions hold Cyrillic and must be read as UTF-8, or they would
// come out garbled.
void AddDataLevel(TTableEdit& t, const char* type, const char* typeCaption, const QString& list, const char* sort,
    const char* sortCaption)
{
    const QString name = QString::fromLatin1(type);
    AddReference(t, name, QString::fromUtf8(typeCaption), teltList, list, QStringLiteral("<нет данных>"));
    // Zero has no entry in the lists, so a new record starts with no type picked for this level.
    t.FieldByName(name)->SetDefaultValue(0);
    // A null sort name means the level has no order column, and sortCaption is then not read.
    // Without this test fromLatin1 would turn the null pointer into an empty string and a nameless
    // column would be added.
    if (sort)
        AddReference(t, QString::fromLatin1(sort), QString::fromUtf8(sortCaption), teltNone, QString(),
            QStringLiteral("<нет сортировки>"));
}

}

// Works in two passes: the columns with their defaults come first, then the rules that refer to
// those columns by name. The result of FieldByName is used without a null test, so a column has to
// be added before the line that adjusts it. The caller owns the returned table.
std::unique_ptr<TTableEdit> CreateDocTemplateTable()
{
    auto t = MakeTable(
        QStringLiteral("tDocTemplate"), QStringLiteral("Шаблоны документов"), QStringLiteral("DocTemplateID"));
    AddReference(*t, QStringLiteral("DocTypeID"), QStringLiteral("Тип документа"), teltList,
        CodeList(DocFileTypeTexts()), QStringLiteral("<нет типа доукмента>"));
    TTableEditField* docType = t->FieldByName(QStringLiteral("DocTypeID"));
    docType->SetDefaultValue(int(dftExcel));
    // With editing closed, the default set just above is what gives a new template its type.
    docType->Editable = false;
    t->AddField(QStringLiteral("Code"), QStringLiteral("Код"), teftTrimString, 20);
    // Code also has a uniqueness rule below, so a second template that keeps this starting value
    // repeats the first one's code and meets the tesConfirmation message.
    t->FieldByName(QStringLiteral("Code"))->SetDefaultValue(QStringLiteral("Д000"));
    // Each row gives name, caption, type and size. The size is a text length, and columns that are
    // not text pass 0.
    AddColumns(*t,
        {{"Priority", "Приоритет", teftInteger, 0}, {"Name", "Наименование", teftTrimString, 80},
            {"NameDescription", "Дополнение к наименованию", teftTrimString, 80},
            {"IsMain", "Основной документ", teftBoolean, 0}, {"IncludeInList", "Включить в списки", teftBoolean, 0},
            {"IncludeInPassGenerateList", "Включить в список документов по генерации паролей", teftBoolean, 0},
            {"LastNumber", "№ п/п", teftInteger, 0}, {"LastNumberFull", "Номер (полный)", teftString, 40},
            {"LastDateTime", "Дата/время", teftDateTime, 0}, {"FileTemplate", "Файл шаблона", teftTrimString, 80},
            {"FileNameFormat", "Формат имени файла", teftTrimString, 160},
            {"DocNameFormat", "Формат наименования документа", teftTrimString, 160},
            {"DocNumberFormat", "Формат номера документа", teftTrimString, 160}});
    t->FieldByName(QStringLiteral("IsMain"))->SetDefaultValue(false);
    // A new template starts with both list check boxes clear.
    t->FieldByName(QStringLiteral("IncludeInList"))->SetDefaultValue(false);
    AddDataLevel(*t, "MainDataType", "Выбор исходных данных", kDataTypes, nullptr, nullptr);
    // One call adds two columns, FileDataType and then FileDataSort. This level and the document
    // level may also be set to code 10, the organisation.
    AddDataLevel(*t, "FileDataType", "Данные уровня файла", kDataTypesWithOrg, "FileDataSort", "Сортировка по файлу");
    AddDataLevel(
        *t, "DocDataType", "Данные уровня документа", kDataTypesWithOrg, "DocDataSort", "Сортировка по документу");
    AddDataLevel(*t, "GroupDataType", "Данные уровня группы", kDataTypes, "GroupDataSort", "Сортировка по группе");
    AddDataLevel(
        *t, "SubGroupDataType", "Данные уровня подгруппы", kDataTypes, "SubGroupDataSort", "Сортировка по подгруппе");
    AddDataLevel(*t, "TableDataType", "Данные уровня таблицы", kDataTypes, "TableDataSort", "Сортировка по таблице");
    t->AddField(QStringLiteral("DocColumnCount"), QStringLiteral("Документов в ряд"), teftInteger, 0);
    t->FieldByName(QStringLiteral("DocColumnCount"))->SetDefaultValue(1);
    t->AddField(QStringLiteral("DocBreak"), QStringLiteral("Разрешить перенос документа"), teftBoolean, 0);
    t->FieldByName(QStringLiteral("DocBreak"))->SetDefaultValue(true);
    t->AddField(QStringLiteral("Description"), QStringLiteral("Примечание"), teftString, 200);

    t->AddCheck(QStringLiteral("Name"), kNotBlank, tectNotEqual, tesWarning, QString());
    // These three levels must be chosen: the starting value 0 fails "greater than 0", while a list
    // code such as 20 passes. The group, subgroup and table levels have no such check and may stay
    // at 0.
    for (const char* level : {"MainDataType", "FileDataType", "DocDataType"})
        t->AddCheck(QString::fromLatin1(level), 0, tectGreater, tesWarning, QString());
    // The empty second argument is the place for a condition that narrows the search, so here the
    // name is compared with no extra condition. A repeated name is reported as tesConfirmation,
    // not as tesError as in the user table.
    t->AddUnique(QStringLiteral("Name"), QString(), tesConfirmation,
        QStringLiteral("Шаблон документа <DisplayValue> уже имеется в базе данных"));
    t->AddUnique(QStringLiteral("Code"), QString(), tesConfirmation,
        QStringLiteral("Документ с кодом <DisplayValue> уже существует"));
    return t;
}

// Describes issued documents with bare columns: there are no captions, lookups, checks or joins,
// so whatever fills a row has to supply consistent values itself. The two user columns at the end
// are written out in the list instead of being added by AddUserAuditColumns, as the import tables
// do.
std::unique_ptr<TTableEdit> CreateDocTable()
{
    auto t = MakeTable(QStringLiteral("tDoc"), QStringLiteral("Документы"), QStringLiteral("DocID"));
    AddColumns(*t,
        {{"DocTypeID", "", teftReference, 0}, {"DocTemplateID", "", teftReference, 0},
            {"DataTypeID", "", teftReference, 0}, {"DataID", "", teftReference, 0}, {"Name", "", teftString, 80},
            {"FileName", "", teftString, 120}, {"Number", "", teftInteger, 0}, {"NumberFull", "", teftString, 40},
            {"DateTime", "", teftDateTime, 0}, {"_UserCode", "", teftString, 20},
            {"_UserDateTime", "", teftDateTime, 0}});
    t->FieldByName(QStringLiteral("DocTypeID"))->SetDefaultValue(int(dftExcel));
    // DataTypeID and DataID both start at 0, so a new row points at no data record until the two
    // are set together.
    t->FieldByName(QStringLiteral("DataTypeID"))->SetDefaultValue(0);
    t->FieldByName(QStringLiteral("DataID"))->SetDefaultValue(0);
    return t;
}

// DocDataTypeID is a plain reference column here: no lookup ties it to a list, so this definition
// offers no caption for its codes.
std::unique_ptr<TTableEdit> CreateDocDataSortTable()
{
    auto t = MakeTable(QStringLiteral("tDocDataSort"), QString(), QStringLiteral("DocDataSortID"));
    AddColumns(*t,
        {{"DocDataTypeID", "", teftReference, 0}, {"Name", "", teftString, 80}, {"FieldNames", "", teftString, 80},
            {"IsSpecial", "", teftBoolean, 0}, {"Description", "", teftString, 120}});
    return t;
}

// Holds one row per import run, while the imported lines live in tImportPass and point back
// through ImportID. Both tables therefore need that column under the same name.
std::unique_ptr<TTableEdit> CreateImportTable()
{
    auto t = MakeTable(QStringLiteral("tImport"), QString(), QStringLiteral("ImportID"));
    AddColumns(*t,
        {{"ImportTypeID", "Тип импорта", teftReference, 0}, {"SchemeParams", "Параметры схемы", teftTrimString, 120},
            {"Number", "№ п/п", teftInteger, 0}, {"Name", "Наименование", teftTrimString, 120},
            {"Date", "Дата", teftDate, 0}, {"ImportCount", "Импортировано", teftInteger, 0},
            {"TotalCount", "Всего", teftInteger, 0}, {"DataFilePath", "Файл данных", teftTrimString, 120},
            {"Description", "Примечание", teftString, 200}});
    AddUserAuditColumns(*t, QStringLiteral("Дата/Время"));
    t->FieldByName(QStringLiteral("ImportTypeID"))->SetDefaultValue(10);
    // Deleting an import takes its lines in tImportPass with it, announced as tesConfirmation. The
    // bare table name is enough because the linking column there is called ImportID, like the key
    // of this table.
    t->AddJoin(QStringLiteral("tImportPass"), QStringLiteral("Импортированные парольные данные"), tejkDeleteRows,
        tesConfirmation);
    return t;
}

std::unique_ptr<TTableEdit> CreateImportStateTable()
{
    auto t = MakeTable(QStringLiteral("tImportState"), QString(), QStringLiteral("ImportStateID"));
    AddColumns(*t, {{"Name", "Наименование", teftTrimString, 120}, {"Description", "Примечание", teftString, 200}});
    return t;
}

// A line keeps the resource and access level twice: as the text columns Resource and AccessLevel,
// and as the references ResourceID and AccessLevelID. The definition adds no checks, so a line
// with blank or unmatched values can still be described; the message codes and the error and
// warning counts are columns of the same line.
std::unique_ptr<TTableEdit> CreateImportPassTable()
{
    auto t = MakeTable(QStringLiteral("tImportPass"), QStringLiteral("Импортированные парольные данные"),
        QStringLiteral("ImportPassID"));
    AddColumns(*t,
        {{"ImportID", "Импорт", teftReference, 0}, {"ImportStateID", "Состояние", teftReference, 0},
            {"ResourceID", "Ресурс", teftReference, 0}, {"AccessLevelID", "Уровень доступа", teftReference, 0},
            {"Number", "№ п/п", teftInteger, 0}, {"MsgCodes", "Сообщения", teftString, 80},
            {"ErrorCount", "Ошибок", teftInteger, 0}, {"WarningCount", "Предупреждений", teftInteger, 0},
            {"Resource", "Ресурс", teftTrimString, 80}, {"AccessLevel", "Уровень доступа", teftTrimString, 80},
            {"UserCode", "Код пользователя", teftTrimString, 40}, {"Password", "Пароль", teftString, 120},
            {"PassDescription", "Описание пароля", teftTrimString, 80},
            {"BeginDate", "Дата начала периода", teftDate, 0}, {"EndDate", "Дата конца периода", teftDate, 0}});
    // The same flag is set on Password in tUser and tAccount and on AdminPass and PIN in tKey. The
    // column is also teftString, while the text columns around it are teftTrimString.
    t->FieldByName(QStringLiteral("Password"))->Whole = true;
    AddUserAuditColumns(*t, QStringLiteral("Дата/Время"));
    return t;
}

// Describes how a file is to be read: the start of the data block, the split between accounts,
// then one parameter column for each value that can be picked up, and last the date format and
// search order.
std::unique_ptr<TTableEdit> CreateImportSchemePassTable()
{
    auto t = MakeTable(QStringLiteral("tImportSchemePass"), QStringLiteral("Схемы импорта паролей"),
        QStringLiteral("ImportSchemePassID"));
    AddColumns(*t,
        {{"Name", "Наименование", teftString, 80}, {"DataBeginValue", "Начало блока данных", teftString, 200},
            {"AccountValue", "Разделение учетных записей", teftString, 200}});
    // Pairs of column name and the caption of the value it describes. The first seven match
    // columns of tImportPass with "Value" added, so PasswordValue belongs to Password; a value
    // added to one table needs its partner in the other. The last three are numbered spare values
    // with no such partner.
    const std::pair<const char*, const char*> values[] = {{"ResourceValue", "Ресурс"},
        {"AccessLevelValue", "Уровень доступа"}, {"UserCodeValue", "Код пользователя"}, {"PasswordValue", "Пароль"},
        {"PassDescriptionValue", "Описание пароля"}, {"BeginDateValue", "Дата начала периода"},
        {"EndDateValue", "Дата конца периода"}, {"Empty1Value", "Значение №1"}, {"Empty2Value", "Значение №2"},
        {"Empty3Value", "Значение №3"}};
    // The caption is put together around the value's own name: the pair ResourceValue and "Ресурс"
    // gives Параметры значения "Ресурс". All ten columns share one type and length, so only the
    // two texts need listing.
    for (const auto& [name, what] : values)
        t->AddField(QString::fromLatin1(name), QStringLiteral("Параметры значения \"%1\"").arg(QString::fromUtf8(what)),
            teftString, 200);
    AddColumns(*t,
        {{"DateFormat", "Формат даты", teftTrimString, 20},
            {"ValueOrderBySequence", "Порядок поиска значений", teftBoolean, 0},
            {"Description", "Примечание", teftString, 200}});
    t->FieldByName(QStringLiteral("ValueOrderBySequence"))->SetDefaultValue(true);
    // One call takes the severity and the message for a repeated name, in place of the separate
    // AddCheck and AddUnique calls used for tDocTemplate.
    AddRequiredName(*t, QStringLiteral("Name"), tesConfirmation,
        QStringLiteral("Схема с наименованием <DisplayValue> уже имеется в таблице"));
    return t;
}

// A row is one text value of up to 255 characters. There is no name column, so a parameter can be
// told from the others only by its ParamID, and numeric or boolean settings have to be stored as
// text.
std::unique_ptr<TTableEdit> CreateParamTable()
{
    auto t = MakeTable(QStringLiteral("tParam"), QStringLiteral("Параметры"), QStringLiteral("ParamID"));
    t->AddField(QStringLiteral("ParamValue"), QString(), teftString, 255);
    return t;
}

// Defines the people who may work with the program. The type is preset and closed to editing, the
// code must be filled in and unique, and the password has a rule of its own.
std::unique_ptr<TTableEdit> CreateUserTable()
{
    auto t = MakeTable(QStringLiteral("tUser"), QStringLiteral("Пользователи"), QStringLiteral("UserID"));
    AddReference(*t, QStringLiteral("UserTypeID"), QStringLiteral("Тип"), teltList, CodeList(UserTypeTexts()),
        QStringLiteral("<нет типа>"));
    TTableEditField* type = t->FieldByName(QStringLiteral("UserTypeID"));
    type->SetDefaultValue(int(utAdministrator));
    // The default utAdministrator supplies the type of a new user, since the field cannot be
    // edited. The check below still catches a row whose type is 0.
    type->Editable = false;
    AddColumns(*t,
        {{"Code", "Код", teftTrimString, 20}, {"Password", "Пароль", teftString, 120},
            {"FIO", "Ф.И.О.", teftTrimString, 80}, {"Description", "Примечание", teftString, 200}});
    t->AddCheck(QStringLiteral("UserTypeID"), 0, tectGreater, tesWarning, QString());
    t->AddCheck(QStringLiteral("Code"), kNotBlank, tectNotEqual, tesWarning, QString());
    t->FieldByName(QStringLiteral("Password"))->Whole = true;
    // A blank password is raised as tesWarningQuestion, whereas a blank code gets tesWarning. Keep
    // the two severities apart when changing either rule.
    t->AddCheck(QStringLiteral("Password"), kNotBlank, tectNotEqual, tesWarningQuestion, QString());
    t->AddUnique(QStringLiteral("Code"), QString(), tesError,
        QStringLiteral("Пользователь с кодом <DisplayValue> уже имеется в базе данных"));
    return t;
}

// The related names arrive as ready text next to the identifiers, so the identifiers are plain
// integers and need no lookups. Password is not among the columns; vAccountExport is the query
// that carries it.
std::unique_ptr<TTableEdit> CreateAccountView()
{
    auto t = MakeTable(QStringLiteral("vAccount"), QString(), QStringLiteral("AccountID"));
    AddColumns(*t,
        {{"EmployerID", "", teftInteger, 0}, {"ResourceID", "", teftInteger, 0}, {"AccessLevelID", "", teftInteger, 0},
            {"DivisionID", "", teftInteger, 0}, {"DepID", "", teftInteger, 0}, {"UserCode", "", teftString, 40},
            {"EmployerTabNum", "", teftString, 20}, {"EmployerFIO", "", teftString, 80},
            {"ResourceName", "", teftString, 80}, {"AccessLevelName", "", teftString, 80},
            {"DivisionName", "", teftString, 80}, {"DepName", "", teftString, 80}});
    return t;
}

// Follows the same pattern as vAccount: the identifiers of division, department and post stand
// beside their names, so a list of employees can be shown without resolving references.
std::unique_ptr<TTableEdit> CreateEmployerView()
{
    auto t = MakeTable(QStringLiteral("vEmployer"), QString(), QStringLiteral("EmployerID"));
    AddColumns(*t,
        {{"DivisionID", "", teftInteger, 0}, {"DepID", "", teftInteger, 0}, {"PostID", "", teftInteger, 0},
            {"TabNum", "", teftString, 20}, {"FIO", "", teftString, 80}, {"DivisionName", "", teftString, 80},
            {"DepName", "", teftString, 80}, {"PostName", "", teftString, 80}});
    return t;
}

// The three identifiers have no caption, while every other column listed here has one. Short and
// full names are separate columns, and the captions tell them apart in brackets, so a new pair
// should do the same.
std::unique_ptr<TTableEdit> CreateAccountExportView()
{
    auto t = MakeTable(QStringLiteral("vAccountExport"), QString(), QStringLiteral("AccountID"));
    AddColumns(*t,
        {{"EmployerID", "", teftInteger, 0}, {"ResourceID", "", teftInteger, 0}, {"AccessLevelID", "", teftInteger, 0},
            {"ResourceCode", "Код ресурса", teftString, 40}, {"ResourceName", "Наименование ресурса", teftString, 80},
            {"AccessLevelName", "Уровень доступа", teftString, 80}, {"UserCode", "Код пользователя", teftString, 40},
            {"Password", "Пароль", teftString, 120}, {"BeginDate", "Дата начала периода", teftDate, 0},
            {"EndDate", "Дата конца периода", teftDate, 0}, {"ResourceServerName", "Сервер", teftString, 40},
            {"EmployerTabNum", "Табельный номер", teftString, 20}, {"EmployerFam", "Фамилия", teftString, 40},
            {"EmployerName", "Имя", teftString, 40}, {"EmployerOtch", "Отчество", teftString, 40},
            {"EmployerFIO", "Ф.И.О.", teftString, 80}, {"DivisionCode", "Код подразделения", teftString, 20},
            {"DivisionShortName", "Подразделение (краткое наименование)", teftString, 80},
            {"DivisionFullName", "Подразделение (полное наименование)", teftString, 160},
            {"DepCode", "Код отдела", teftString, 20}, {"DepShortName", "Отдел (краткое наименование)", teftString, 80},
            {"DepFullName", "Отдел (полное наименование)", teftString, 160},
            {"PostShortName", "Должность (краткое наименование)", teftString, 80},
            {"PostFullName", "Должность (полное наименование)", teftString, 160}});
    return t;
}
