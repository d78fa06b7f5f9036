// Definitions of resources, access levels, accounts, keys and password generators.
#include "data/tables/TableBuilders.h"

namespace {
// Right-hand side of the tectNotEqual checks on names, codes and serial numbers in these tables.
const QString kNotBlank = QString();
// Shared by tResource and tKeyType. Like the other lookups it carries no WHERE of its own, since
// the refresh appends one on the reference column, here PassGeneratorID.
const QString kGeneratorLookup = QStringLiteral("SELECT Name FROM tPassGenerator");
const QString kResourceLookup = QStringLiteral("SELECT Name FROM tResource");
// Selects two columns, so an employee is shown by personnel number together with the name, and two
// people with the same name can be told apart.
const QString kEmployerLookup = QStringLiteral("SELECT TabNum, FIO FROM tEmployer");
}

// Resources form a tree through UpResourceID. Each holds the settings for its passwords: the
// generator, how often they change, the template for user codes and a switch that locks
// generation. With the plain resource lookup, parent 5 would find the children of resource 5,
// hence the renamed key in the subquery.
std::unique_ptr<TTableEdit> CreateResourceTable()
{
    auto t = MakeTable(QStringLiteral("tResource"), QStringLiteral("Ресурсы"), QStringLiteral("ResourceID"));
    // The lookup refresh appends "WHERE [UpResourceID]=<value>": the parent is found by its own key.
    AddReference(*t, QStringLiteral("UpResourceID"), QStringLiteral("Родительский ресурс"), teltSQL,
        QStringLiteral("SELECT Name FROM (SELECT ResourceID AS UpResourceID, Name FROM tResource)"),
        QStringLiteral("<нет родительского ресурса>"));
    AddReference(*t, QStringLiteral("PassGeneratorID"), QStringLiteral("Генератор паролей"), teltSQL, kGeneratorLookup,
        QStringLiteral("<нет генератора паролей>"));
    AddReference(*t, QStringLiteral("PeriodTypeID"), QStringLiteral("Периодичность смены пароля"), teltList,
        CodeList(PeriodTypeTexts()), QStringLiteral("<нет периода>"));
    // A new resource starts on a quarterly password change; there is no check on this column, so
    // the empty choice is accepted too.
    t->FieldByName(QStringLiteral("PeriodTypeID"))->SetDefaultValue(int(ptQuarter));
    AddColumns(*t,
        {{"Code", "Код", teftTrimString, 80}, {"Name", "Наименование", teftTrimString, 160},
            {"Priority", "Приоритет", teftInteger, 0},
            {"UserCodeTemplate", "Шаблон кода пользователя", teftTrimString, 120},
            {"PeriodByEndMonth", "Окончание периода привязывать к концу месяца", teftBoolean, 0}});
    // The default can be set only once the column exists, which is why the column list is split
    // around this line and the one for PrintInDoc.
    t->FieldByName(QStringLiteral("PeriodByEndMonth"))->SetDefaultValue(true);
    AddColumns(
        *t, {{"IsMain", "Основной ресурс", teftBoolean, 0}, {"PrintInDoc", "Выводить в документах", teftBoolean, 0}});
    t->FieldByName(QStringLiteral("PrintInDoc"))->SetDefaultValue(true);
    AddColumns(*t,
        {{"LockGen", "Запретить генерацию паролей", teftBoolean, 0},
            {"AccessLevelTemplateVersion", "Версия шаблона уровней доступа", teftString, 20},
            {"ServerName", "Сервер", teftTrimString, 80}, {"ServerIP", "IP-адрес сервера", teftString, 40},
            {"Place", "Местонахождение сервера", teftString, 80}, {"Description", "Примечание", teftString, 200}});
    AddAuditColumns(*t);

    t->AddCheck(QStringLiteral("Code"), kNotBlank, tectNotEqual, tesWarning, QString());
    t->AddCheck(QStringLiteral("Name"), kNotBlank, tectNotEqual, tesWarning, QString());
    // Code and Name are two separate rules, not a pair: a new resource is refused if either its
    // code or its name is taken, even when the other one is new.
    t->AddUnique(QStringLiteral("Code"), QString(), tesError,
        QStringLiteral("Ресурс с кодом <DisplayValue> уже имеется в базе данных"));
    t->AddUnique(QStringLiteral("Name"), QString(), tesError,
        QStringLiteral("Ресурс с наименованием <DisplayValue> уже имеется в базе данных"));
    // Accounts block the deletion of a resource, while its access levels are deleted with it.
    // Loosening the first rule would leave accounts pointing at a resource that is gone.
    t->AddJoin(QStringLiteral("tAccount"), QStringLiteral("Учетные записи"), tejkBlocked, tesError);
    t->AddJoin(QStringLiteral("tAccessLevel"), QStringLiteral("Уровни доступа"), tejkDeleteRows, tesWarningQuestion);
    return t;
}

// An access level belongs to one resource through ResourceID, which must be set. It has its own
// template for user codes beside that of the resource, and MergeUserCodeTemplate is the flag
// concerned with joining the two.
std::unique_ptr<TTableEdit> CreateAccessLevelTable()
{
    auto t =
        MakeTable(QStringLiteral("tAccessLevel"), QStringLiteral("Уровни доступа"), QStringLiteral("AccessLevelID"));
    AddReference(*t, QStringLiteral("ResourceID"), QStringLiteral("Ресурс"), teltSQL, kResourceLookup, QString());
    AddColumns(*t,
        {{"Name", "Наименование", teftTrimString, 80}, {"Priority", "Приоритет", teftInteger, 0},
            {"UserCodeTemplate", "Шаблон кода пользователя", teftString, 120},
            {"MergeUserCodeTemplate", "Объединение шаблонов", teftBoolean, 0},
            {"Description", "Примечание", teftString, 200}});
    AddAuditColumns(*t);

    t->AddCheck(QStringLiteral("ResourceID"), 0, tectGreater, tesWarning, QString());
    t->AddCheck(QStringLiteral("Name"), kNotBlank, tectNotEqual, tesWarning, QString());
    // The name has to be unique within a resource only: level "Чтение" may exist in resources 3
    // and 4, but not twice in 3. Name stands first in the list and is the value shown by
    // <DisplayValue>; the resource needs its full placeholder.
    t->AddUnique(QStringLiteral("Name;ResourceID"), QString(), tesWarningQuestion,
        QStringLiteral("Уровень доступа <DisplayValue> уже существует в ресурсе <ResourceIDDisplayValue>"));
    // Accounts stay and lose the level. That leaves them in a state tAccount tolerates, since its
    // check on AccessLevelID asks a question where the other references give a plain warning.
    t->AddJoin(QStringLiteral("tAccount"), QStringLiteral("Учетные записи"), tejkClearLinks, tesWarningQuestion);
    return t;
}

// A stock of names only. tAccessLevel keeps its name as text of the same length and holds no
// reference to this table, so renaming or deleting an entry here leaves existing levels unchanged
// and no join is needed.
std::unique_ptr<TTableEdit> CreateAccessLevelNameTable()
{
    auto t = MakeTable(QStringLiteral("tAccessLevelName"), QStringLiteral("Наименования уровней доступа"),
        QStringLiteral("AccessLevelNameID"));
    AddColumns(*t, {{"Name", "Наименование", teftTrimString, 80}, {"Description", "Примечание", teftString, 200}});
    AddRequiredName(*t, QStringLiteral("Name"), tesConfirmation,
        QStringLiteral("Наименование уровня доступа <DisplayValue> уже существует"));
    return t;
}

// An account ties an employee to a resource at some access level and carries the password with its
// dates and version. Two references come from fixed code lists, the other four from tables.
// Columns with a starting value are followed at once by their default, then the checks, the
// uniqueness rule and the history join close the definition.
std::unique_ptr<TTableEdit> CreateAccountTable()
{
    auto t = MakeTable(QStringLiteral("tAccount"), QStringLiteral("Учетные записи"), QStringLiteral("AccountID"));
    AddReference(*t, QStringLiteral("EmployerID"), QStringLiteral("Сотрудник"), teltSQL, kEmployerLookup,
        QStringLiteral("<нет сотрудника>"));
    AddReference(*t, QStringLiteral("ResourceID"), QStringLiteral("Ресурс"), teltSQL, kResourceLookup,
        QStringLiteral("<нет ресурса>"));
    AddReference(*t, QStringLiteral("AccessLevelID"), QStringLiteral("Уровень доступа"), teltSQL,
        QStringLiteral("SELECT Name FROM tAccessLevel"), QStringLiteral("<нет уровня доступа>"));
    AddReference(*t, QStringLiteral("AuthenTypeID"), QStringLiteral("Тип аутентификатора"), teltList,
        CodeList(AuthenTypeTexts()), QStringLiteral("<нет типа аутентификатора>"));
    // With this default and the one for AccountStateID, a new account passes both of those checks
    // unless the user picks the empty choice.
    t->FieldByName(QStringLiteral("AuthenTypeID"))->SetDefaultValue(int(atPassword));
    AddReference(*t, QStringLiteral("AccountStateID"), QStringLiteral("Состояние"), teltList,
        CodeList(AccountStateTexts()), QStringLiteral("<нет состояния>"));
    t->FieldByName(QStringLiteral("AccountStateID"))->SetDefaultValue(int(asInWork));
    // The key shown by its type and serial number; "||" joins texts where Access wrote "+".
    AddReference(*t, QStringLiteral("KeyID"), QStringLiteral("Электронный ключ"), teltSQL,
        QStringLiteral("SELECT 'Тип: ' || KeyTypeName AS KeyTypeNameView, '№: ' || SerialNumber AS "
                       "SerialNumberView FROM vKey"),
        QStringLiteral("<нет электронного ключа>"));
    AddColumns(*t,
        {{"UserCode", "Код пользователя", teftString, 40}, {"Password", "Пароль", teftString, 120},
            {"PassDescription", "Описание пароля", teftString, 80}, {"PassVersion", "Версия пароля", teftInteger, 0},
            {"BeginDate", "Дата генерации", teftDate, 0}, {"EndDate", "Дата окончания действия пароля", teftDate, 0},
            {"ChangeNumber", "Номер итерации учетной записи", teftInteger, 0}});
    // Counting begins at 1, so the first state of an account is iteration 1. tAccountHistory has a
    // column of the same name for the iteration a history row belongs to.
    t->FieldByName(QStringLiteral("ChangeNumber"))->SetDefaultValue(1);
    // Set as for the other stored passwords; a new column that holds a password should get the
    // flag as well.
    t->FieldByName(QStringLiteral("Password"))->Whole = true;
    t->AddField(QStringLiteral("PrintTemplate"), QStringLiteral("Шаблон вывода на печать"), teftString, 120);
    // The default is a pattern and not a finished text: the word in brackets is the caption of the
    // Password column. Translating or rewording it as if it were a label would change what new
    // accounts store.
    t->FieldByName(QStringLiteral("PrintTemplate"))->SetDefaultValue(QStringLiteral("<Пароль>"));
    t->AddField(QStringLiteral("PrintInDoc"), QStringLiteral("Выводить в документах"), teftBoolean, 0);
    t->FieldByName(QStringLiteral("PrintInDoc"))->SetDefaultValue(true);
    AddColumns(*t,
        {{"LockGen", "Запретить генерацию пароля", teftBoolean, 0},
            {"AccessReason", "Основание предоставления доступа", teftString, 120},
            {"Description", "Примечание", teftString, 200}});
    AddAuditColumns(*t);

    t->AddCheck(QStringLiteral("EmployerID"), 0, tectGreater, tesWarning, QString());
    t->AddCheck(QStringLiteral("ResourceID"), 0, tectGreater, tesWarning, QString());
    // This check alone is tesWarningQuestion; the other four references give tesWarning. KeyID has
    // no check at all, as an account may exist without an electronic key.
    t->AddCheck(QStringLiteral("AccessLevelID"), 0, tectGreater, tesWarningQuestion, QString());
    t->AddCheck(QStringLiteral("AuthenTypeID"), 0, tectGreater, tesWarning, QString());
    t->AddCheck(QStringLiteral("AccountStateID"), 0, tectGreater, tesWarning, QString());
    // A user code may occur once in a resource: "ivanov" in resource 4 and again in resource 5 is
    // accepted, a second "ivanov" in 4 is refused. The condition leaves out accounts with no user
    // code, so several of them can wait in one resource without clashing.
    t->AddUnique(QStringLiteral("ResourceID;UserCode"), QStringLiteral("(UserCode<>'')"), tesError,
        QStringLiteral("Учетная запись <UserCodeDisplayValue> уже существует в ресурсе <ResourceIDDisplayValue>"));
    // The history goes with the account without a message. The employee table reaches the same
    // rows by the path tAccount>tAccountHistory(AccountID), so AccountID must keep its name here
    // and there.
    t->AddJoin(QStringLiteral("tAccountHistory"), QStringLiteral("История учетных записей"), tejkDeleteRows, tesSilent);
    return t;
}

// One row records the state and iteration number of an account at some moment. The references have
// captions but no lookups, so this definition gives no text for their codes.
std::unique_ptr<TTableEdit> CreateAccountHistoryTable()
{
    auto t = MakeTable(QStringLiteral("tAccountHistory"), QStringLiteral("История учетных записей"),
        QStringLiteral("AccountHistoryID"));
    AddColumns(*t,
        {{"AccountID", "Учетная запись", teftReference, 0}, {"AccountStateID", "Состояние", teftReference, 0},
            {"ChangeNumber", "Номер итерации", teftInteger, 0}, {"Description", "Примечание", teftString, 60}});
    AddUserAuditColumns(*t);
    return t;
}

// A key has a type, a state and optionally a division and an employee to whom it is issued. Two
// uniqueness rules work side by side: one identifies the device, the other limits each employee to
// a single main key.
std::unique_ptr<TTableEdit> CreateKeyTable()
{
    auto t = MakeTable(QStringLiteral("tKey"), QStringLiteral("Электронные ключи"), QStringLiteral("KeyID"));
    AddReference(*t, QStringLiteral("KeyTypeID"), QStringLiteral("Тип электронного ключа"), teltSQL,
        QStringLiteral("SELECT Name FROM tKeyType"), QStringLiteral("<нет типа>"));
    AddReference(*t, QStringLiteral("KeyStateID"), QStringLiteral("Состояние"), teltList, CodeList(KeyStateTexts()),
        QStringLiteral("<нет состояния>"));
    t->FieldByName(QStringLiteral("KeyStateID"))->SetDefaultValue(int(ksRegistered));
    // The query is spelled out because the constant with the same text in the organisation tables
    // sits in an unnamed namespace and cannot be seen from here.
    AddReference(*t, QStringLiteral("DivisionID"), QStringLiteral("Подразделение"), teltSQL,
        QStringLiteral("SELECT ShortName FROM tDivision"), QStringLiteral("<нет подразделения>"));
    AddReference(*t, QStringLiteral("EmployerID"), QStringLiteral("Сотрудник"), teltSQL, kEmployerLookup,
        QStringLiteral("<нет сотрудника>"));
    AddColumns(*t,
        {{"SerialNumber", "Серийный номер", teftTrimString, 40},
            {"AdminPass", "Пароль администратора", teftString, 120}, {"PIN", "PIN-код пользователя", teftString, 120},
            {"IsMain", "Основной", teftBoolean, 0}});
    // A new key is a main one by default. For an employee who already has a main key, the second
    // key therefore breaks the one-main-key rule below until this box is cleared.
    t->FieldByName(QStringLiteral("IsMain"))->SetDefaultValue(true);
    // AdminPass and PIN are treated like the account password, each with the flag set on its own
    // field.
    t->FieldByName(QStringLiteral("AdminPass"))->Whole = true;
    t->FieldByName(QStringLiteral("PIN"))->Whole = true;
    t->AddField(QStringLiteral("Description"), QStringLiteral("Примечание"), teftString, 200);
    AddAuditColumns(*t);

    // Only the serial number, state and type are demanded. Division and employee are left
    // unchecked, so a key can be registered before it is handed out.
    t->AddCheck(QStringLiteral("SerialNumber"), kNotBlank, tectNotEqual, tesWarning, QString());
    t->AddCheck(QStringLiteral("KeyStateID"), 0, tectGreater, tesWarning, QString());
    t->AddCheck(QStringLiteral("KeyTypeID"), 0, tectGreater, tesWarning, QString());
    // The serial number counts together with the type: number 1001 may exist once for type 1 and
    // once for type 2, but a second 1001 of type 1 is refused.
    t->AddUnique(QStringLiteral("SerialNumber;KeyTypeID"), QString(), tesError,
        QStringLiteral("Ключ с серийным номером <SerialNumberDisplayValue> и типом <KeyTypeIDDisplayValue> уже "
                       "имеется в базе данных"));
    // One main key per employee. The record's own IsMain takes part in the search (as a rule field, so a
    // value not being written is read from the stored row): a key that is not main, or one without an
    // employee, finds nothing and passes.
    t->AddUnique(QStringLiteral("EmployerID;IsMain"), QStringLiteral("(IsMain<>0) AND (EmployerID>0)"), tesError,
        QStringLiteral("У сотрудника уже имеется основной электронный ключ"));
    t->AddJoin(
        QStringLiteral("tKeyHistory"), QStringLiteral("История электронных ключей"), tejkDeleteRows, tesConfirmation);
    return t;
}

// Besides the key and its state a row records the division and the employee, so earlier holders
// stay visible after the key itself is reassigned. The DivisionID column is also what lets
// tDivision join this table directly.
std::unique_ptr<TTableEdit> CreateKeyHistoryTable()
{
    auto t = MakeTable(QStringLiteral("tKeyHistory"), QString(), QStringLiteral("KeyHistoryID"));
    AddColumns(*t,
        {{"KeyID", "Электронный ключ", teftReference, 0}, {"KeyStateID", "Состояние", teftReference, 0},
            {"DivisionID", "Подразделение", teftReference, 0}, {"EmployerID", "Сотрудник", teftReference, 0},
            {"Description", "Примечание", teftString, 60}});
    AddUserAuditColumns(*t);
    return t;
}

// The generator is optional here, and its placeholder stands for a type without one. The name must
// be given and be unique, and a type cannot be deleted while keys of that type exist.
std::unique_ptr<TTableEdit> CreateKeyTypeTable()
{
    auto t =
        MakeTable(QStringLiteral("tKeyType"), QStringLiteral("Типы электронных ключей"), QStringLiteral("KeyTypeID"));
    AddReference(*t, QStringLiteral("PassGeneratorID"), QStringLiteral("Генератор паролей"), teltSQL, kGeneratorLookup,
        QStringLiteral("<нет генератора паролей>"));
    AddColumns(*t, {{"Name", "Наименование", teftTrimString, 80}, {"Description", "Примечание", teftString, 200}});
    AddRequiredName(*t, QStringLiteral("Name"), tesError,
        QStringLiteral("Тип ключа с наименованием <DisplayValue> уже имеется в базе данных"));
    t->AddJoin(QStringLiteral("tKey"), QStringLiteral("Электронные ключи"), tejkBlocked, tesError);
    return t;
}

// Holds the settings for several kinds of password generator in one wide table: random characters,
// a template and a phrase of words each have their own group of columns. PassGeneratorTypeID
// selects the kind. A generator keeps values for the other groups as well, since no column depends
// on the type here.
std::unique_ptr<TTableEdit> CreatePassGeneratorTable()
{
    auto t = MakeTable(
        QStringLiteral("tPassGenerator"), QStringLiteral("Генераторы паролей"), QStringLiteral("PassGeneratorID"));
    AddReference(*t, QStringLiteral("PassGeneratorTypeID"), QStringLiteral("Тип генератора"), teltList,
        CodeList(PassGeneratorTypeTexts()), QString());
    t->FieldByName(QStringLiteral("PassGeneratorTypeID"))->SetDefaultValue(int(pgtRandom));
    // A local row type is needed because the rows given to AddColumns have no place for a default
    // value, and most of the numbers and flags below need one.
    struct Column {
        const char* name;
        const char* caption;
        TTableEditFieldType type;
        int size;
        // An invalid QVariant, written as {}, means that the column has no default. A zero is a
        // valid value and is set, so 0 and {} are not interchangeable.
        QVariant value;
    };
    // The defaults describe a password of exactly 8 characters, as both lengths are 8. Letters,
    // digits and special characters start at 100, 0 and 0 percent, which add up to 100; the upper
    // case and Latin percentages are separate settings and lie outside that sum.
    const Column columns[] = {
        {"Name", "Наименование", teftTrimString, 80, {}},
        {"PasswordLengthFrom", "Минимальная длина пароля", teftInteger, 0, 8},
        {"PasswordLengthTo", "Максимальная длина пароля", teftInteger, 0, 8},
        {"NotRepeat", "Исключить повторяющиеся сиволы", teftBoolean, 0, true},
        {"ExcludeSimilar", "Исключить похожие символы", teftBoolean, 0, true},
        {"UserSet", "Пользовательский набор символов", teftTrimString, 200, {}},
        {"RandomLetters", "Буквы (%)", teftInteger, 0, 100},
        {"RandomDigits", "Цифры (%)", teftInteger, 0, 0},
        {"RandomSpecial", "Спец. символы (%)", teftInteger, 0, 0},
        {"RandomUpper", "Прописные/Строчные (%)", teftInteger, 0, 0},
        {"RandomLatin", "Латиница/Кириллица (%)", teftInteger, 0, 100},
        {"Template", "Шаблон", teftTrimString, 80, {}},
        {"TemplateSet1", "Дополнительный набор символов №1", teftTrimString, 200, {}},
        {"TemplateSet2", "Дополнительный набор символов №2", teftTrimString, 200, {}},
        {"TemplateSet3", "Дополнительный набор символов №3", teftTrimString, 200, {}},
        {"MergeUpperLower", "Объединить строчные и прописные буквы", teftBoolean, 0, {}},
        {"MergeLatinKiril", "Объединить латинницу и кириллицу", teftBoolean, 0, {}},
        {"PhraseWordCount", "Слов в фразе", teftInteger, 0, 3},
        {"PhraseLetterCount", "Количество используемых символов слова", teftInteger, 0, 3},
        {"PhraseUpper", "Верхний регистр", teftBoolean, 0, {}},
        {"MainDictionaryPath", "Общий словарь", teftTrimString, 120, {}},
        {"VerbDictionaryPath", "Словарь глаголов", teftTrimString, 120, {}},
        {"Description", "Примечание", teftString, 200, {}},
    };
    // The array order is the order in which columns are added. The name is converted once and used
    // both to add the field and to find it again for the default.
    for (const Column& c : columns) {
        const QString name = QString::fromLatin1(c.name);
        t->AddField(name, QString::fromUtf8(c.caption), c.type, c.size);
        // Skips the rows marked {}, such as Template and MergeUpperLower, while RandomDigits with
        // its 0 goes through.
        if (c.value.isValid())
            t->FieldByName(name)->SetDefaultValue(c.value);
    }

    t->AddCheck(QStringLiteral("Name"), kNotBlank, tectNotEqual, tesWarning, QString());
    t->AddCheck(QStringLiteral("PassGeneratorTypeID"), 0, tectGreater, tesWarning, QString());
    // Both lengths must lie between 4 and 60, ends included. The default 8 passes, 3 fails the
    // first check and 61 the second. Two checks on each column are needed because one check
    // compares with a single value.
    for (const char* length : {"PasswordLengthFrom", "PasswordLengthTo"}) {
        t->AddCheck(QString::fromLatin1(length), 4, tectGreaterOrEqual, tesWarning, QString());
        t->AddCheck(QString::fromLatin1(length), 60, tectLessOrEqual, tesWarning, QString());
    }
    t->AddUnique(QStringLiteral("Name"), QString(), tesError,
        QStringLiteral("Генератор паролей с наименованием <DisplayValue> уже имеется в базе данных"));
    // Resources and key types survive the deletion of their generator and only lose the link. Both
    // have a placeholder for "no generator" and no check on the column, so the cleared value is
    // valid there.
    t->AddJoin(QStringLiteral("tResource"), QStringLiteral("Ресурсы"), tejkClearLinks, tesConfirmation);
    t->AddJoin(QStringLiteral("tKeyType"), QStringLiteral("Типы электронных ключей"), tejkClearLinks, tesConfirmation);
    return t;
}
