/*
 * Builds the program's grid views from text tables. Definitions returns one row per view, and
 * InitGridViews turns a row into a TTableView: Dictionary parses captions and default types,
 * AddColumns adds the columns named by the layout, and then the password handler, search fields
 * and stored settings follow. The layout decides which columns exist, their order, width and
 * starting visibility, while the dictionary just describes them. Column names are plain text in
 * both, so a mismatch shows up at run time, not when compiling. GridViewSettingsNames reads the
 * same rows, so its names follow the order of the views.
 */
#include "data/views/GridViews.h"

#include <QHash>

namespace {

// Column dictionaries: "Name|Caption|type" per line. A view's layout lists its columns as
// "Name[:type] width" with "(width)" for a column that starts hidden and " L" for left alignment.
const char* const kEmployer = R"(
EmployerStateName|Состояние|list
TabNum|Табельный номер|string
FIO|Ф.И.О.|string
Fam|Фамилия|string
Name|Имя|string
Otch|Отчество|string
PostName|Должность|list
DivisionName|Подразделение|list
DepName|Отдел|list
EmployerStatusName|Статус|list
PhoneOrg|Телефон (внутренний)|string
PhoneMobile|Телефон (мобильный)|string
PhoneWork|Телефон (рабочий)|string
PhoneHome|Телефон (домашний)|string
BirthDate|Дата рождения|date
Address|Адрес проживания|string
Description|Примечание|string
ResourceName|Ресурс|list
AccessLevelName|Уровень доступа|list
ResourceCode|Код ресурса|list
UserCode|Код пользователя|string)";

// Password is an ordinary string column here. What hides its text is the passwordColumns entry of
// the view, so a new view that shows this column must name it there as well.
const char* const kAccount = R"(
AccountStateName|Состояние|list
EmployerTabNum|Табельный номер|string
EmployerFIO|Ф.И.О.|string
ResourceName|Ресурс|list
AccessLevelName|Уровень доступа|list
UserCode|Код пользователя|string
Password|Пароль|string
PassVersion|Версия пароля|integer
PassDescription|Описание пароля|string
BeginDate|Дата начала периода|date
EndDate|Дата окончания периода|date
ChangeNumber|Номер итерации|integer
PrintInDoc|Выводить в документах|boolean
LockGen|Запретить генерацию пароля|boolean
AccessReason|Основание предоставления доступа|string
AuthenTypeName|Аутентификатор|list
DivisionName|Подразделение (по сотруднику)|string
DepName|Отдел|string
KeyTypeName|Тип ключа|list
KeySerialNumber|Серийный номер ключа|string)";

// Used by views that list accounts without their passwords, so there is no Password entry to show.
// ResourceName and AccessLevelName are strings here but lists in kAccount, so moving a view from
// one dictionary to the other changes its column types as well as some captions.
const char* const kAccountPick = R"(
EmployerTabNum|Табельный номер|string
EmployerFIO|Ф.И.О.|string
ResourceName|Ресурс|string
AccessLevelName|Уровень доступа|string
UserCode|Код пользователя|string
DivisionName|Подразделение|string
DepName|Отдел|string
BeginDate|Дата начала периода|date
EndDate|Дата окончания периода|date
ChangeNumber|Номер итерации|integer
PrintInDoc|Выводить в документах|boolean
LockGen|Запретить генерацию пароля|boolean
AccessReason|Основание предоставления доступа|string)";

// PIN and AdminPass are both secret values typed as plain strings; a view with either of them in
// its layout names it in passwordColumns.
const char* const kKey = R"(
KeyTypeName|Тип ключа|list
SerialNumber|Серийный номер|string
KeyStateName|Состояние|list
EmployerTabNum|Табельный номер|string
EmployerFIO|Ф.И.О.|string
DivisionName|Подразделение|list
DepName|Отдел|list
PIN|PIN-код|string
AdminPass|Пароль администратора|string
IsMain|Основной|boolean
Description|Примечание|string)";

// PasswordLength is a list here but a string in kOther, so the same column name can behave
// differently from view to view.
const char* const kResource = R"(
Code|Код|string
Name|Наименование|string
PeriodTypeName|Период|list
PassGeneratorName|Генератор паролей|string
PassGeneratorTypeName|Тип генератора|list
PasswordLength|Длина пароля|list
UserCodeTemplate|Шаблон кода пользователя|string
IsMain|Основной ресурс|boolean
PrintInDoc|Выводить в документах|boolean
LockGen|Запретить генерацию паролей|boolean
Description|Примечание|string)";

// One dictionary covers access levels shown on their own and inside a resource record; the latter
// layout leaves out ResourceCode and ResourceName.
const char* const kAccessLevel = R"(
ResourceCode|Код ресурса|string
ResourceName|Ресурс|string
Name|Наименование|string
UserCodeTemplate|Шаблон кода пользователя|string
MergeUserCodeTemplate|Объединение шаблонов|boolean
Description|Примечание|string)";

// Shared by the views of divisions, departments and department names. An entry that a layout does
// not mention produces no column: Priority, for example, appears in DivisionEdit alone.
const char* const kDivision = R"(
CodeComplex|Код|string
ShortName|Краткое наименование|string
FullName|Полное наименование|string
Priority|Приоритет|integer
Description|Примечание|string)";

// The other views: each column with its own caption.
const char* const kOther = R"(
EmployerStateName|Состояние|string
KeyStateName|Состояние|list
AccountStateName|Состояние|string
ChangeNumber|Номер итерации|integer
EmployerTabNum|Табельный номер|string
EmployerFIO|Ф.И.О.|string
DivisionName|Подразделение|string
ShortName|Краткое наименование|string
FullName|Полное наименование|string
Name|Наименование|string
Code|Код|string
UserTypeName|Тип|string
FIO|Ф.И.О.|string
PassGeneratorName|Генератор паролей|string
PassGeneratorTypeName|Тип генератора|list
PasswordLength|Длина пароля|string
DataTemplate|Шаблон данных|string
Post|Должность|string
Description|Примечание|string)";

const char* const kImport = R"(
ImportTypeName|Тип импорта|string
Number|№ п/п|integer
Date|Дата|date
Name|Наименование|string
CountInfo|Импортировано|string
TotalCount|Всего|integer
DataFilePath|Файл данных|string
Description|Примечание|string)";

// ResourceName and AccessLevelName are separate columns from Resource and AccessLevel. Their
// captions differ by the (БД) mark, so keep it when editing the texts.
const char* const kImportPass = R"(
Number|№ п/п|integer
ImportStateName|Состояние|list
ErrorCount|Ошибок|integer
WarningCount|Предупр.|integer
ResourceCode|Код ресурса (БД)|list
ResourceName|Наименование ресурса (БД)|list
AccessLevelName|Уровень доступа (БД)|list
Resource|Ресурс|list
AccessLevel|Уровень доступа|list
UserCode|Код пользователя|string
Password|Пароль|string
PassDescription|Описание пароля|string
BeginDate|Дата начала периода|date
EndDate|Дата конца периода|date)";

const char* const kDocTemplate = R"(
Code|Код|string
Name|Наименование|string
NameDescription|Дополнение к наименованию|string
DocTypeName|Тип документа|string
Priority|Приоритет|integer
IsMain|Основной|boolean
IncludeInList|Включить в списки|boolean
LastNumber|№ п/п последнего документа|integer
LastNumberFull|Номер последнего документа|string
LastDateTime|Дата/время последнего документа|datetime
FileTemplate|Файл шаблона|string
FileNameFormat|Формат имени файла|string
NumberFormat|Формат номера документа|string
MainDataType|Исходные данные|string
FileDataType|Данные уровня файла|string
DocDataType|Данные уровня документа|string
GroupDataType|Данные уровня группы|string
SubGroupDataType|Данные уровня подгруппы|string
TableDataType|Данные уровня таблицы|string
Description|Примечание|string)";

// The own _UserDateTime entry replaces the shared one from kAudit, so this view shows "Дата
// формирования" where others show "Дата изменения".
const char* const kDoc = R"(
DateTime|Дата|datetime
DocTemplateCode|Код|list
DocTemplateName|Наименование|list
DocTemplateNameDescription|Дополнение к наименованию|string
Number|№ п/п|integer
NumberFull|Номер|string
DocTypeName|Тип|string
FileName|Файл|string
_UserDateTime|Дата формирования|datetime)";

// The audit columns shared by every dictionary (a dictionary's own entry wins).
const char* const kAudit = R"(
_GroupIndex|Группа|list
_UserCode|Пользователь|list
_UserDateTime|Дата изменения|datetime)";

// Begins with the separator, so it can be appended to a layout that ends without one. All three
// columns start hidden because their widths are in parentheses.
const char* const kAudit3 = "; _GroupIndex (60); _UserCode (100); _UserDateTime (120)";

// One row of the view table. The text fields are pointers to string literals, while layout is a
// QString because several layouts are put together at run time.
struct ViewDef {
    // Identifies the view's stored settings; changing it detaches the view from what was saved
    // under the old name.
    const char* settingsName;
    const char* source;
    const char* key;
    // Holds Cyrillic text in UTF-8 and must be converted with fromUtf8, unlike the names, which
    // are plain Latin text.
    const char* caption;
    // Semicolon-separated column names, handed to SetSearchFields as one string; may be empty.
    const char* search;
    const char* dictionary;
    QString layout;
    // Semicolon-separated names of the columns that get the password handler. Each must also be in
    // the layout, because InitGridViews uses the result of FieldByName without a check.
    const char* passwordColumns;
};

// %1 and %2 are slots for extra columns after Otch and after PostName. Text put into them must end
// with "; " or be empty, since another column follows directly.
const QString kEmployerMainLayout =
    QStringLiteral(
        "EmployerStateName 120; TabNum 80; FIO 140; Fam (100); Name (100); Otch (100); %1PostName 160; %2"
        "DivisionName 160; DepName 160; EmployerStatusName (160); PhoneOrg (100); PhoneMobile (100); PhoneWork (100); "
        "PhoneHome (100); BirthDate (100); Address (200 L); Description (200 L)")
    + QLatin1String(kAudit3);

// Fills the two slots of the main layout and swaps the state column. With state "EmployerStateName
// (120)" the column keeps its width of 120 but starts hidden; with "EmployerStateName 120" the
// replacement changes nothing.
QString EmployerLayout(const char* state, const char* afterOtch, const char* afterPost)
{
    QString s = kEmployerMainLayout.arg(QLatin1String(afterOtch), QString::fromUtf8(afterPost));
    // Looks for the exact text in kEmployerMainLayout. If the width there is edited without
    // changing this literal, nothing matches and the state argument is silently ignored.
    return s.replace(QStringLiteral("EmployerStateName 120"), QLatin1String(state));
}

// The full form has 23 columns, the short one 18: it drops PassVersion, PassDescription,
// PrintInDoc, LockGen and AccessReason. Password stays in both, so both need it in
// passwordColumns.
QString AccountEditLayout(bool full)
{
    QString s =
        QStringLiteral("AccountStateName 80; ResourceName 160; AccessLevelName 160; UserCode 120; Password (120); ");
    // This piece ends with "; " because BeginDate follows, whereas the later optional piece starts
    // with "; " because nothing is certain to follow it. Doubling the separator would leave a
    // blank entry, which SkipEmptyParts does not drop as it still contains a space.
    if (full)
        s += QStringLiteral("PassVersion (60); PassDescription (120); ");
    s += QStringLiteral("BeginDate 80; EndDate 80; ChangeNumber 100; AuthenTypeName 120; EmployerTabNum 80; "
                        "EmployerFIO 140; DivisionName (120); DepName (120); KeyTypeName 120; KeySerialNumber 120");
    if (full)
        s += QStringLiteral("; PrintInDoc (120); LockGen (120); AccessReason (160 L)");
    return s + QLatin1String(kAudit3);
}

// Gives 13 columns, or 16 with doc set, which adds PrintInDoc, LockGen and AccessReason before the
// audit columns.
QString AccountPickLayout(bool doc)
{
    return QStringLiteral("EmployerTabNum 80; EmployerFIO 140; ResourceName 160; AccessLevelName 160; UserCode 120; "
                          "DivisionName (140); DepName (120); BeginDate 80; EndDate 80; ChangeNumber 100")
        + (doc ? QStringLiteral("; PrintInDoc (120); LockGen (120); AccessReason (160 L)") : QString())
        + QLatin1String(kAudit3);
}

// The dep argument is a complete width specification, so "160" shows the department column and
// "(160)" starts it hidden. When adminPass is false the column is not created at all, and the row
// must then leave AdminPass out of passwordColumns.
QString KeyLayout(const char* dep, bool adminPass)
{
    return QStringLiteral("KeyTypeName 80; SerialNumber 80; KeyStateName 140; EmployerTabNum 80; EmployerFIO 140; "
                          "DivisionName 160; DepName %1; PIN (120); %2IsMain (80); Description (200 L)")
               .arg(QLatin1String(dep), adminPass ? QStringLiteral("AdminPass (120); ") : QString())
        + QLatin1String(kAudit3);
}

// The arguments carry width and alignment together: "160 L" gives a left-aligned column of width
// 160, and "160" a centred one. All three are substituted in one arg call, so their text is not
// scanned again for place markers.
QString ResourceLayout(const char* name, const char* period, const char* generator)
{
    return QStringLiteral("Code 100; Name %1; PeriodTypeName %2; PassGeneratorName %3; PassGeneratorTypeName (100); "
                          "PasswordLength 100; UserCodeTemplate 140 L; IsMain (100); PrintInDoc (100); LockGen (100); "
                          "Description (200 L)")
               .arg(QLatin1String(name), QLatin1String(period), QLatin1String(generator))
        + QLatin1String(kAudit3);
}

// These shared layouts are built during static initialization, so Definitions must not be called
// from a static initializer in another source file.
const QString kAccessLevelLayout =
    QStringLiteral(
        "ResourceCode (100); ResourceName (160 L); Name 120; UserCodeTemplate 140 L; MergeUserCodeTemplate 100; "
        "Description (200 L)")
    + QLatin1String(kAudit3);
const QString kDivisionLayout = QStringLiteral("CodeComplex 100; ShortName 120; FullName 160 L; Description (200 L)");
// Leaves out Description, which is the difference from kDivisionLayout.
const QString kDepNameLayout = QStringLiteral("CodeComplex 100; ShortName 120; FullName 160 L");
const QString kNameLayout = QStringLiteral("Name 120; Description (200 L)");
const QString kSchemeLayout = QStringLiteral("Name 160; Description (200 L)");
const QString kPostLayout = QStringLiteral("ShortName 120; FullName 200 L; Description (200 L)");
const QString kKeyTypeLayout = QStringLiteral(
    "Name 120; PassGeneratorName 240; PassGeneratorTypeName 120; PasswordLength (120); Description (200 L)");
// The ":string" suffix overrides the list type that kOther gives PassGeneratorTypeName;
// kKeyTypeLayout uses the same dictionary without the suffix and keeps the list.
const QString kPassGeneratorLayout =
    QStringLiteral("Name 240; PassGeneratorTypeName:string 120; PasswordLength 100; Description (200 L)");
// The type suffixes repeat what kAccountPick already says, and they would keep the two columns as
// strings if the dictionary types changed.
const QString kAccountRecLayout = QStringLiteral("ResourceName:string 120; AccessLevelName:string 120; UserCode 120; "
                                                 "BeginDate 120; EndDate 120");
const char* const kKeySearch = "SerialNumber;KeyTypeName;EmployerTabNum;EmployerFIO;DivisionName;IsMain";
const char* const kAccountSearch = "ResourceName;AccessLevelName;UserCode;EmployerTabNum;KeySerialNumber;KeyTypeName";
const char* const kEmployerSearch = "TabNum;FIO;DivisionName;DepName;EmployerStateName";

// The order of the rows is the order of the views in the list, and the views are reached by
// position, so a row inserted or moved in the middle shifts the ones after it. Several rows may
// share a source, as the vAccount ones do, but settingsName has to be unique because it tells
// their stored settings apart. The whole vector is built anew on each call.
QVector<ViewDef> Definitions()
{
    return {
        {"EmployerMain", "vEmployer", "EmployerID", "Сотрудники", kEmployerSearch, kEmployer,
            EmployerLayout("EmployerStateName 120", "", ""), ""},
        {"EmployerAccountMain", "vEmployerAccount", "EmployerID", "Сотрудники", kEmployerSearch, kEmployer,
            EmployerLayout("EmployerStateName 120", "ResourceName 160; AccessLevelName 160; ", ""), ""},
        {"AccountMain", "vAccount", "AccountID", "Учетные записи", "ResourceName;AccessLevelName;UserCode", kAccount,
            QStringLiteral("AccountStateName 80; EmployerTabNum (80); EmployerFIO (140); ResourceName:string 160; "
                           "AccessLevelName:string 160; UserCode 120; Password (120); PassVersion (60); "
                           "PassDescription (120); BeginDate 120; EndDate 120; ChangeNumber (100); PrintInDoc (120); "
                           "LockGen (120); AccessReason (160 L)")
                + QLatin1String(kAudit3),
            "Password"},
        {"EmployerEdit", "vEmployer", "EmployerID", "Сотрудники", "TabNum;DivisionName;FIO;EmployerStateName",
            kEmployer, EmployerLayout("EmployerStateName (120)", "", ""), ""},
        {"EmployerFind", "vEmployer", "EmployerID", "Сотрудники", "TabNum;DivisionName;FIO", kEmployer,
            QStringLiteral("TabNum 120; DivisionName 160; FIO 160"), ""},
        {"EmployerEditRecAccount", "vAccount", "AccountID", "Учетные записи", "", kAccountPick, kAccountRecLayout, ""},
        {"EmployerEditRecKey", "vKey", "KeyID", "Электронные ключи", "", kKey,
            QStringLiteral("KeyTypeName 160; SerialNumber 120; KeyStateName 160; EmployerTabNum (80); "
                           "EmployerFIO (140); DivisionName (160)"),
            ""},
        {"EmployerEditRecHistory", "vEmployerHistory", "EmployerHistoryID", "История сотрудников", "", kOther,
            QStringLiteral("EmployerStateName 140; _UserCode (100); _UserDateTime 120"), ""},
        {"KeyEdit", "vKey", "KeyID", "Электронные ключи", kKeySearch, kKey, KeyLayout("160", true), "PIN;AdminPass"},
        {"KeyFind", "vKey", "KeyID", "Электронные ключи", kKeySearch, kKey, KeyLayout("(160)", true), "PIN;AdminPass"},
        {"KeyEditRecAccount", "vAccount", "AccountID", "Учетные записи", "", kAccountPick, kAccountRecLayout, ""},
        {"KeyEditRecHistory", "vKeyHistory", "KeyID", "История электронных ключей", "", kOther,
            QStringLiteral("KeyStateName 140; EmployerTabNum 80; EmployerFIO 120; DivisionName:list 160; "
                           "Description (200 L); _UserCode (100); _UserDateTime 120"),
            ""},
        {"ResourceEdit", "vResource", "ResourceID", "Ресурсы", "Code;Name;PeriodTypeName", kResource,
            ResourceLayout("160 L", "100 L", "200 L"), ""},
        {"ResourceFind", "vResource", "ResourceID", "Ресурсы", "Code;Name;PeriodTypeName", kResource,
            ResourceLayout("160 L", "100", "200 L"), ""},
        {"ResourceEditRecAccessLevel", "vAccessLevel", "AccessLevelID", "Уровни доступа", "", kAccessLevel,
            QStringLiteral("Name 120; UserCodeTemplate 140 L; MergeUserCodeTemplate 100; Description (200 L); "
                           "_UserCode:string (100); _UserDateTime (100)"),
            ""},
        {"AccessLevelEdit", "vAccessLevel", "AccessLevelID", "Уровни доступа", "Name", kAccessLevel, kAccessLevelLayout,
            ""},
        {"AccountEdit", "vAccount", "AccountID", "Учетные записи", kAccountSearch, kAccount, AccountEditLayout(true),
            "Password"},
        {"AccountEditRecHistory", "vAccountHistory", "AccountHistoryID", "История учетных записей", "", kOther,
            QStringLiteral("AccountStateName 100; ChangeNumber 120; Description (160 L); _UserCode (100); "
                           "_UserDateTime 120"),
            ""},
        {"DivisionEdit", "vDivision", "DivisionID", "Подразделения", "ShortName", kDivision,
            QStringLiteral("CodeComplex 100; ShortName 120; FullName (160 L); Priority 80; Description (200 L)"), ""},
        {"DivisionFind", "vDivision", "DivisionID", "Подразделения", "ShortName", kDivision, kDivisionLayout, ""},
        {"DivisionEditRecPerson", "vPerson", "PersonID", "Ответственные лица", "ShortName", kOther,
            QStringLiteral("DivisionName (120); DataTemplate 80; FIO 120; Post 120; Description 160 L"), ""},
        {"DivisionEditRecEmployer", "vEmployer", "EmployerID", "Сотрудники", "ShortName", kEmployer,
            QStringLiteral("TabNum 80; FIO 140; PostName 160; DivisionName 160; DepName 160; EmployerStatusName (160)")
                + QLatin1String(kAudit3),
            ""},
        {"DepEdit", "vDep", "DepID", "Отделы", "ShortName", kDivision, kDivisionLayout, ""},
        {"DepFind", "vDep", "DepID", "Отделы", "ShortName", kDivision, kDivisionLayout, ""},
        {"PostEdit", "tPost", "PostID", "Должности", "ShortName", kOther, kPostLayout, ""},
        {"PostFind", "tPost", "PostID", "Должности", "ShortName", kOther, kPostLayout, ""},
        {"EmployerStatusEdit", "tEmployerStatus", "EmployerStatusID", "Статусы сотрудников", "Name", kOther,
            kNameLayout, ""},
        {"EmployerStatusFind", "tEmployerStatus", "EmployerStatusID", "Статусы сотрудников", "Name", kOther,
            kNameLayout, ""},
        {"KeyTypeEdit", "vKeyType", "KeyTypeID", "Типы электронных ключей", "", kOther, kKeyTypeLayout, ""},
        {"KeyTypeFind", "vKeyType", "KeyTypeID", "Типы электронных ключей", "", kOther, kKeyTypeLayout, ""},
        {"DepNameEdit", "vDepName", "DepNameID", "Наименования отделов", "ShortName", kDivision, kDepNameLayout, ""},
        {"DepNameFind", "vDepName", "DepNameID", "Наименования отделов", "ShortName", kDivision, kDepNameLayout, ""},
        {"AccessLevelNameEdit", "tAccessLevelName", "AccessLevelNameID", "Наименования уровней доступа", "Name", kOther,
            kNameLayout, ""},
        {"AccessLevelNameFind", "tAccessLevelName", "AccessLevelNameID", "Наименования уровней доступа", "Name", kOther,
            kNameLayout, ""},
        {"PassGeneratorEdit", "vPassGenerator", "PassGeneratorID", "Генераторы паролей", "Name", kOther,
            kPassGeneratorLayout, ""},
        {"PassGeneratorFind", "vPassGenerator", "PassGeneratorID", "Генераторы паролей", "Name", kOther,
            kPassGeneratorLayout, ""},
        {"ImportSchemePassEdit", "tImportSchemePass", "ImportSchemePassID", "Схемы импорта паролей", "", kOther,
            kSchemeLayout, ""},
        {"ImportSchemePassFind", "tImportSchemePass", "ImportSchemePassID", "Схемы импорта паролей", "", kOther,
            kSchemeLayout, ""},
        {"PassGeneratorMasterAccount", "vAccount", "AccountID", "Учетные записи", "", kAccountPick,
            AccountPickLayout(false), ""},
        {"PassExportMasterAccount", "vAccount", "AccountID", "Учетные записи", "", kAccountPick,
            AccountPickLayout(false), ""},
        {"PassImportMasterImport", "vImport", "ImportID", "Предыдущие импорты паролей", "", kImport,
            QStringLiteral("ImportTypeName (120); Number 40; Date 100; Name 240 L; CountInfo 100; TotalCount (80); "
                           "DataFilePath 300 L; Description (160 L); _UserCode (100); _UserDateTime (120)"),
            ""},
        {"PassImportMasterImportPass", "vImportPass", "ImportPassID", "Загруженные парольные данные", "ImportStateName",
            kImportPass,
            QStringLiteral(
                "Number 40; ImportStateName 120; ErrorCount 60; WarningCount 60; ResourceCode (100); "
                "ResourceName (140 L); AccessLevelName (140); Resource (120); AccessLevel (120); UserCode 120; "
                "Password 100; PassDescription 160 L; BeginDate 80; EndDate 80; _UserCode (100); "
                "_UserDateTime (120)"),
            "Password"},
        {"ParamOrgPerson", "vPerson", "PersonID", "Ответственные лица", "ShortName", kOther,
            QStringLiteral("DataTemplate 80; FIO 120; Post 120; Description (160 L)"), ""},
        {"DocTemplateEdit", "vDocTemplate", "DocTemplateID", "Шаблоны документов", "Name", kDocTemplate,
            QStringLiteral("Code 60; Name 200 L; NameDescription 160 L; DocTypeName (120); Priority 80; IsMain 80; "
                           "IncludeInList (80); LastNumber (80); LastNumberFull (120 L); LastDateTime (120 L); "
                           "FileTemplate 200 L; FileNameFormat (120 L); NumberFormat (120 L); MainDataType 120; "
                           "FileDataType (120); DocDataType (120); GroupDataType (120); SubGroupDataType (120); "
                           "TableDataType (120); Description (200 L)"),
            ""},
        {"UserEdit", "vUser", "UserID", "Пользователи", "Code", kOther,
            QStringLiteral("Code 160; UserTypeName 120; FIO 160 L; Description (200 L)"), ""},
        {"BuiltDocMasterDivision", "vDivision", "DivisionID", "Подразделения", "", kDivision, kDivisionLayout, ""},
        {"BuiltDocMasterDep", "vDep", "DepID", "Отделы", "", kDivision, kDivisionLayout, ""},
        {"BuiltDocMasterEmployer", "vEmployer", "EmployerID", "Сотрудники", "", kEmployer,
            EmployerLayout("EmployerStateName (120)", "",
                "ResourceCode 120; ResourceName 160; AccessLevelName 160; UserCode (120); "),
            ""},
        {"BuiltDocMasterKey", "vKey", "KeyID", "Электронные ключи", "", kKey, KeyLayout("(160)", false), "PIN"},
        {"BuiltDocMasterResource", "vResource", "ResourceID", "Ресурсы", "", kResource,
            ResourceLayout("160", "100", "200"), ""},
        {"BuiltDocMasterAccessLevel", "vAccessLevel", "AccessLevelID", "Уровни доступа", "", kAccessLevel,
            kAccessLevelLayout, ""},
        {"BuiltDocMasterAccount", "vAccount", "AccountID", "Учетные записи", "", kAccountPick, AccountPickLayout(true),
            ""},
        {"BuiltDocMasterDoc", "vDoc", "DocID", "Сформированные документы", "DateTime;DocTemplateCode;DocTemplateName",
            kDoc,
            QStringLiteral(
                "DateTime 100; DocTemplateCode 80; DocTemplateName 200 L; DocTemplateNameDescription (160 L); "
                "Number 60; NumberFull 120; DocTypeName (100); FileName 240 L; _UserCode (100); "
                "_UserDateTime (120)"),
            ""},
        {"ToolExpiredPass", "vAccount", "AccountID", "Учетные записи", kAccountSearch, kAccount,
            AccountEditLayout(false), "Password"},
    };
}

// What a dictionary knows about a column; width, alignment and visibility come from the layout
// instead.
struct ColumnInfo {
    QString caption;
    TTableViewFieldType type;
};

// Serves both the third field of a dictionary line and the ":type" suffix in a layout, so both
// accept the same six words.
TTableViewFieldType TypeByName(const QString& name)
{
    static const QHash<QString, TTableViewFieldType> types = {{QStringLiteral("string"), tvftString},
        {QStringLiteral("list"), tvftList}, {QStringLiteral("integer"), tvftInteger},
        {QStringLiteral("boolean"), tvftBoolean}, {QStringLiteral("date"), tvftDate},
        {QStringLiteral("datetime"), tvftDateTime}};
    Q_ASSERT(types.contains(name));
    // Where Q_ASSERT is compiled out, an unknown word falls back to a string column.
    return types.value(name, tvftString);
}

// Parses the audit entries first and the given text second. Insert replaces the value of an
// existing key, so this order is what lets a dictionary override an audit column.
QHash<QString, ColumnInfo> Dictionary(const char* text)
{
    QHash<QString, ColumnInfo> dict;
    // SkipEmptyParts drops the empty first line that comes from the line break right after the
    // opening of the raw string.
    for (const char* part : {kAudit, text})
        for (const QString& line : QString::fromUtf8(part).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const QStringList f = line.split(QLatin1Char('|'));
            // Needs three fields per line: "FIO|Ф.И.О.|string" becomes key FIO with its caption
            // and tvftString. A line with fewer would index past the end of the list, and a
            // caption cannot contain the separator itself.
            dict.insert(f[0], {f[1], TypeByName(f[2])});
        }
    return dict;
}

// Adds the columns in layout order. "Address (200 L)" becomes a left-aligned column of width 200
// that starts hidden, and "FIO 140" a centred, visible one of width 140. "ResourceName:string 160"
// is looked up as ResourceName, takes its caption from the dictionary and its type from the
// suffix.
void AddColumns(TTableView& view, const QHash<QString, ColumnInfo>& dict, const QString& layout)
{
    for (const QString& entry : layout.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString e = entry.trimmed();
        // The first space separates the name from the width, so the name and its type suffix must
        // not contain one. An entry without a space gives -1, the whole text is then taken as the
        // specification too, and the width parses as 0.
        const int space = int(e.indexOf(QLatin1Char(' ')));
        QString name = e.left(space);
        QString spec = e.mid(space + 1).trimmed();
        // The suffix is cut off for the lookup because dictionary keys are bare names.
        const ColumnInfo info = dict.value(name.section(QLatin1Char(':'), 0, 0));
        // An empty caption means that the dictionary has no such column, since value() returns a
        // default ColumnInfo for a missing key.
        Q_ASSERT(!info.caption.isEmpty());
        const TTableViewFieldType type =
            name.contains(QLatin1Char(':')) ? TypeByName(name.section(QLatin1Char(':'), 1)) : info.type;
        name = name.section(QLatin1Char(':'), 0, 0);
        // Has to be tested before the parentheses are removed on the next line.
        const bool hidden = spec.startsWith(QLatin1Char('('));
        spec.remove(QLatin1Char('(')).remove(QLatin1Char(')'));
        // Has to be tested after the removal: "(200 L)" ends with a parenthesis, and just the
        // stripped "200 L" ends with the alignment mark.
        const bool left = spec.endsWith(QLatin1String(" L"));
        // Section 0 takes the number before the space, so "200 L" gives 200. The last argument is
        // 0 for a column that starts hidden and 1 for a visible one.
        view.AddField(name, info.caption, type, spec.section(QLatin1Char(' '), 0, 0).toInt(),
            left ? taLeftJustify : taCenter, hidden ? 0 : 1);
    }
}

} // namespace

// Appends one view to the list per row and sets it up completely before going on to the next. The
// list is not cleared here, so the positions match the rows when the caller passes a new, empty
// list, as InitTables does.
void InitGridViews(TTableViewList& list, const TViewFieldGetTextEvent& passwordGetText, const QString& tablesKey)
{
    for (const ViewDef& d : Definitions()) {
        // Add takes the caption before the key, while ViewDef stores the key before the caption;
        // both are strings, so the compiler would not notice a swap.
        TTableView* view =
            list.GetView(list.Add(QLatin1String(d.source), QString::fromUtf8(d.caption), QLatin1String(d.key)));
        AddColumns(*view, Dictionary(d.dictionary), d.layout);
        // The columns must exist by now, as the handler is attached to the field found by name.
        // For "PIN;AdminPass" the loop runs twice; for an empty text it does not run, and the
        // view's columns keep their normal display.
        for (const QString& name : QString::fromLatin1(d.passwordColumns).split(QLatin1Char(';'), Qt::SkipEmptyParts))
            view->FieldByName(name)->OnGetText = passwordGetText;
        view->SetSearchFields(QLatin1String(d.search));
        view->SettingsName = QLatin1String(d.settingsName);
        // Comes last, when the columns are in place and SettingsName is set, so that the stored
        // settings are applied over the defaults from the layout.
        view->LoadSettings(tablesKey);
    }
}

// Needs neither a view list nor a prior InitGridViews, because it takes the names straight from
// the rows.
QStringList GridViewSettingsNames()
{
    QStringList names;
    for (const ViewDef& d : Definitions())
        names << QLatin1String(d.settingsName);
    return names;
}
