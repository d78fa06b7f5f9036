// The seven copy stages: one routine per destination table, called once per source record.
#include "Transfer.h"
#include "TransferRecord.h"

#include "foundation/core/RStrUtils.h"
#include "foundation/sql/RSql.h"
#include "platform/dates/DayCount.h"
#include "platform/sqlite/JetText.h"

#include <QStringBuilder>

#include <optional>

static QString num(qint64 n) { return QString::number(n); }

static QString quoted(const QString& text) { return QuotedSQL(text); }

// The literal of the moment a record is written: made again only when the clock has moved, as
// the rows of a millisecond share it.
static QString nowLiteral()
{
    // The cache is per thread, so it needs no lock. -1 is no present-day moment, which makes the
    // first call build the literal.
    thread_local double last = -1;
    thread_local QString literal;
    if (const double now = vt::nowDayCount(); now != last) {
        literal = DateTimeToSQL(now);
        last = now;
    }
    return literal;
}

// Takes the raw value and quotes it here, so callers must not quote it first. The result has no
// parentheses: a caller that joins it to another condition with AND adds them.
static QString nameCondition(const char* field, const QString& value)
{
    return QString::fromUtf8(field) + QLatin1Char('=') + quoted(value);
}

// The columns of each stage's source rows, in the order of its list in Stages.
enum NamedColumn { ncName, ncDescription };
// The enumerators are positions in the stage's column list, not in the source row; Record::value
// and Record::text turn them into row indexes through Columns. A column added to the list in
// Stages needs its enumerator at the same place.
enum EmployerColumn { ecTabNum, ecDep, ecPost, ecLastName, ecFirstName, ecMiddleName };
enum ResourceColumn { rcResurs, rcDescription, rcLength };
enum AccessLevelColumn { acResurs, acAccessLevel };
enum AccountColumn { uTabNum, uResurs, uAccessLevel, uUserName, uZandor };

// Later stages look up rows that earlier ones write: copyEmployer needs tDivision and tPost,
// copyAccessLevel needs tResource, and copyAccount needs tDivision, tEmployer, tResource and
// tAccessLevel. Run before them, a stage would find no IDs and refuse or flag its records. The
// tAccessLevel row holds nullptr for both source queries, so whatever reads them has to allow for
// that.
const TTransfer::TStage TTransfer::Stages[tkCount] = {
    {"tDivision", "Подразделения", "подразделений", "SELECT Count(*) AS RecCount FROM [Deps]", "SELECT * FROM Deps",
        {"*[Dep]"}, {"Dep", "Description"}, false, &TTransfer::copyDivision},
    {"tPost", "Должности", "должностей", "SELECT Count(*) AS RecCount FROM [Posts]", "SELECT * FROM Posts", {"*[Post]"},
        {"Post", "Description"}, false, &TTransfer::copyPost},
    {"tEmployer", "Сотрудники", "сотрудников", "SELECT Count(*) AS RecCount FROM [Users]", "SELECT * FROM Users",
        {"[TabNum]"}, {"TabNum", "Dep", "Post", "LastName", "FirstName", "MiddleName"}, false,
        &TTransfer::copyEmployer},
    {"tResource", "Ресурсы", "ресурсов", "SELECT Count(*) AS RecCount FROM [Resurses]", "SELECT * FROM Resurses",
        {"*Resurs"}, {"Resurs", "Description", "LthZandor"}, false, &TTransfer::copyResource},
    {"tAccessLevel", "Уровни доступа", "уровней доступа", nullptr, nullptr, {"[Resurs]", "[AccessLevel]"},
        {"Resurs", "AccessLevel"}, true, &TTransfer::copyAccessLevel},
    {"tAccessLevelName", "Наименования уровней доступа", "наименований уровней доступа",
        "SELECT Count(*) AS RecCount FROM [AccessLevels]", "SELECT * FROM AccessLevels", {"*[AccessLevel]"},
        {"AccessLevel", "Description"}, true, &TTransfer::copyAccessLevelName},
    {"tAccount", "Учетные записи", "учетных записей", "SELECT Count(*) AS RecCount FROM [UserResurses]",
        "SELECT * FROM UserResurses", {"[TabNum]", "*[Resurs]", "*[AccessLevel]"},
        {"TabNum", "Resurs", "AccessLevel", "UserName", "Zandor"}, true, &TTransfer::copyAccount},
};

// Finds an ID by name and remembers it, so that many records naming the same division or resource
// cost one query. condition is a callable and runs on a miss alone, which spares building the SQL
// text on a hit. field is not part of the remembered id, so a table must be asked for with the
// same field each time. within keeps equal names under different parents apart: level "A" of
// resource 5 and of resource 7 are two entries.
template <class Condition>
int TTransfer::stageLookup(
    const char* table, const char* field, const QString& key, const Condition& condition, int within)
{
    const std::pair<std::pair<const char*, int>, QString> id{{table, within}, key};
    if (const auto it = StageLookups.constFind(id); it != StageLookups.constEnd())
        return *it;
    const int found = Dest.getID(QString::fromLatin1(table), QString::fromLatin1(field), condition());
    // A 0 for "not found" is remembered too. A row written to the table afterwards stays unseen
    // through this lookup while the entry lives, so it suits tables that the running stage does
    // not fill.
    StageLookups.insert(id, found);
    return found;
}

// Divisions, posts and access-level names: a name and a description, checked by name.
struct TNamedStage {
    const char* Noun; // the record text's " Подразделение "
    const char* BlankText;
    const char* Table;
    const char* IDField;
    const char* Condition; // "ShortName=%1" or "(Name=%1)"
    const char* PresentText;
    bool ShortAndFull; // the name goes to ShortName and FullName, else to Name
};

static const TNamedStage DivisionStage = {" Подразделение ", " Ошибка наименования подразделения.", "tDivision",
    "DivisionID", "ShortName=%1", " Подразделение уже имеется в БД.", true};
static const TNamedStage PostStage = {" Должность ", " Ошибка наименования должности.", "tPost", "PostID",
    "ShortName=%1", " Должность уже имеется в БД.", true};
static const TNamedStage AccessLevelNameStage = {" Наименование уровня доступа ",
    " Ошибка наименования уровня доступа.", "tAccessLevelName", "AccessLevelNameID", "(Name=%1)",
    " Наименование уровня доступа уже имеется в БД.", false};

// Shared by three stages, with the differences held in TNamedStage. r.Text is set before any
// check, so a refused record still says which one it was. The outcome is one of three: critical
// for a blank name, '=' for a name already present in append mode, or an insert.
void TTransfer::copyNamed(Record& r, const TNamedStage& stage)
{
    r.step(1, "Наименование");
    const QString name = prepared(r.text(ncName));
    // The number goes in first and the name last, so a percent sign followed by a digit inside the
    // name is not taken for a placeholder.
    r.Text = QString::fromUtf8(stage.Noun) + QStringLiteral("%1: [%2] -----").arg(r.N).arg(name);
    r.step(2, "Описание");
    const QString description = prepared(r.text(ncDescription));
    if (IsBlank(name)) {
        r.critical(QString::fromUtf8(stage.BlankText));
        return;
    }
    r.step(3, "Проверка");
    const QString table = QString::fromUtf8(stage.Table);
    // Asks the destination directly rather than through stageLookup, whose remembered 0 would hide
    // a row of the same name written since. The stage's Condition has no quotes of its own because
    // quoted(name) brings them: ShortName=%1 with Sales becomes ShortName='Sales'. Outside append
    // mode no presence check is made.
    if (Options.Mode == tmAppend
        && Dest.getID(table, QString::fromUtf8(stage.IDField), QString::fromUtf8(stage.Condition).arg(quoted(name)))
            > 0) {
        r.Mark = '=';
        r.Messages += QString::fromUtf8(stage.PresentText);
        return;
    }
    r.step(4, "Выполнение");
    if (stage.ShortAndFull)
        insert(r, stage.Table,
            {{QStringLiteral("ShortName"), quoted(name)}, {QStringLiteral("FullName"), quoted(name)},
                {QStringLiteral("Description"), quoted(description)}});
    else
        insert(r, stage.Table,
            {{QStringLiteral("Name"), quoted(name)}, {QStringLiteral("Description"), quoted(description)}});
}

void TTransfer::copyDivision(Record& r) { copyNamed(r, DivisionStage); }

void TTransfer::copyPost(Record& r) { copyNamed(r, PostStage); }

// A bad number or an unknown division stops the record. An unknown post does not: the employee is
// inserted with PostID 0 and the record is marked with a data error.
void TTransfer::copyEmployer(Record& r)
{
    r.step(1, "ТабНом");
    // A null or non-numeric value converts to 0, which the number <= 0 test below turns into a
    // critical error.
    const qint64 number = r.value(ecTabNum).toLongLong();
    const QString padded = tabNum(number);
    r.step(2, "Подразделение");
    const QString dep = prepared(r.text(ecDep));
    const int divisionID = stageLookup("tDivision", "DivisionID", dep, [&] { return nameCondition("ShortName", dep); });
    r.step(3, "Должность");
    const QString post = prepared(r.text(ecPost));
    const int postID = stageLookup("tPost", "PostID", post, [&] { return nameCondition("ShortName", post); });
    r.step(4, "Фамилия");
    const QString fam = prepared(r.text(ecLastName));
    r.step(5, "Имя");
    const QString name = prepared(r.text(ecFirstName));
    r.step(6, "Отчество");
    const QString otch = prepared(r.text(ecMiddleName));
    r.step(7, "ФИО");
    const QString fio = MakeShortFIO(fam, name, otch);
    r.Text = QStringLiteral(" Сотрудник ") % QString::number(r.N) % QStringLiteral(": [") % padded
        % QStringLiteral(", ") % fio % QStringLiteral("] -----");

    // Both conditions are tested again inside, so a record with two faults reports both messages
    // instead of the first alone.
    if (number <= 0 || divisionID <= 0) {
        if (number <= 0)
            r.critical(QStringLiteral(" Ошибка табельного номера."));
        if (divisionID <= 0)
            r.critical(QStringLiteral(" Подразделение не найдено."));
        return;
    }

    QString compared = padded;
    bool present = false;
    bool sameDivision = false;
    if (Options.Mode == tmAppend) {
        r.step(8, "Проверка");
        // LIKE '%n' only narrows the rows, since stored numbers may carry leading zeros. For 42 it
        // brings back "0042" but also "142"; the conversion in the loop keeps the first and skips
        // the second.
        const vt::Rows rows =
            Dest.query(QStringLiteral("SELECT TabNum, DivisionID FROM tEmployer WHERE (TabNum LIKE '%") + num(number)
                + QStringLiteral("')"));
        for (int i = 0; i < rows.rowCount(); ++i) {
            r.step(9, "Проверка");
            const QString rowTabNum = rows.value(i, QStringLiteral("TabNum")).toString();
            bool ok = false;
            if (rowTabNum.trimmed().toLongLong(&ok) != number || !ok)
                continue;
            r.step(10, "ТабНом");
            present = true;
            // From here the length check at the end measures the text stored in the destination,
            // not the padded number of this record.
            compared = rowTabNum;
            r.step(11, "Подразделение");
            sameDivision = rows.value(i, QStringLiteral("DivisionID")).toInt() == divisionID;
        }
    }

    if (present && sameDivision) {
        r.Mark = '=';
        r.Messages += QStringLiteral(" Сотрудник уже имеется в подразделении.");
    } else {
        // Also reached when the number exists in another division: the employee is inserted there
        // as well, and the match is reported below as a data error.
        r.step(12, "Выполнение");
        // insert takes finished SQL literals, so texts pass through quoted while numbers and IDs
        // go in bare.
        insert(r, "tEmployer",
            {{QStringLiteral("TabNum"), quoted(padded)}, {QStringLiteral("Fam"), quoted(fam)},
                {QStringLiteral("Name"), quoted(name)}, {QStringLiteral("Otch"), quoted(otch)},
                {QStringLiteral("FIO"), quoted(fio)}, {QStringLiteral("DivisionID"), num(divisionID)},
                {QStringLiteral("PostID"), num(postID)}, {QStringLiteral("CardNumber"), QStringLiteral("1")},
                {QStringLiteral("CardDate"), nowLiteral()}});
    }

    QString problems;
    if (present && !sameDivision)
        problems += QStringLiteral(" Совпадение табельного номера.");
    if (postID == 0)
        problems += QStringLiteral(" Должность не найдена.");
    // With TabNumMaxLength 6, a stored "0042" has size 4 and is reported, even when the record was
    // skipped as already present.
    if (compared.size() != Options.TabNumMaxLength)
        problems += QStringLiteral(" Несовпадение длины табельного номера.");
    // Problems are reported after the insert and do not undo it; a record can be both inserted and
    // marked with a data error.
    if (!problems.isEmpty())
        r.data(problems);
}

void TTransfer::copyResource(Record& r)
{
    r.step(1, "Наименование");
    const QString name = prepared(r.text(rcResurs));
    r.Text = QStringLiteral(" Ресурс %1: [%2] -----").arg(r.N).arg(name);
    r.step(2, "Описание");
    // The description is cut to 250 characters after preparation, so whatever prepared removes
    // does not use up the limit.
    const QString description = prepared(r.text(rcDescription)).left(250);
    r.step(3, "Длина");
    // Converted to a number and back, so the text placed unquoted in the insert is always a plain
    // integer; a null or non-numeric length becomes 0.
    const QString length = num(r.value(rcLength).toLongLong());
    if (IsBlank(name)) {
        r.critical(QStringLiteral(" Ошибка наименования ресурса."));
        return;
    }
    r.step(4, "Проверка");
    if (Options.Mode == tmAppend
        && Dest.getID(QStringLiteral("tResource"), QStringLiteral("ResourceID"),
               QLatin1Char('(') + nameCondition("Name", name) + QLatin1Char(')'))
            > 0) {
        r.Mark = '=';
        r.Messages += QStringLiteral(" Ресурс уже имеется в БД.");
        return;
    }
    r.step(5, "Выполнение");
    // The code is the name without double quotes, cut to 20 characters. Removing the quotes first
    // matters: a 22-character name with two of them keeps its other 20 characters, while cutting
    // first would lose some.
    QString code = name;
    code.remove(QLatin1Char('"'));
    const QString yes = BoolToSQLDigit(true);
    const QString no = BoolToSQLDigit(false);
    insert(r, "tResource",
        {{QStringLiteral("Code"), quoted(code.left(20))}, {QStringLiteral("Name"), quoted(name)},
            {QStringLiteral("Description"), quoted(description)}, {QStringLiteral("PasswordLengthFrom"), length},
            {QStringLiteral("PasswordLengthTo"), length}, {QStringLiteral("NotRepeat"), yes},
            {QStringLiteral("ExcludeSimilar"), yes}, {QStringLiteral("GeneratorType"), QStringLiteral("0")},
            {QStringLiteral("RandomLetters"), QStringLiteral("80")},
            {QStringLiteral("RandomDigits"), QStringLiteral("20")},
            {QStringLiteral("RandomSpecial"), QStringLiteral("0")},
            {QStringLiteral("RandomUpper"), QStringLiteral("100")},
            {QStringLiteral("RandomLatin"), QStringLiteral("100")},
            {QStringLiteral("ServerName"), QStringLiteral("''")}, {QStringLiteral("PeriodType"), QStringLiteral("3")},
            {QStringLiteral("UserCodeTemplate"), QStringLiteral("'<ПорНом:100>'")}, {QStringLiteral("IsMain"), no},
            {QStringLiteral("PrintInCard"), yes}, {QStringLiteral("PrintInAccessTable"), yes}});
}

// A level belongs to a resource, so the resource must be found before the level can be checked or
// written, and the presence check compares the name within that resource alone.
void TTransfer::copyAccessLevel(Record& r)
{
    r.step(1, "Наименование");
    const QString name = prepared(r.text(acAccessLevel));
    r.step(2, "Ресурс");
    const QString resource = prepared(r.text(acResurs));
    r.Text = QStringLiteral(" Уровень доступа %1: [%2, %3] -----").arg(r.N).arg(resource, name);
    r.step(3, "Ресурс");
    const int resourceID =
        stageLookup("tResource", "ResourceID", resource, [&] { return nameCondition("Name", resource); });
    if (IsBlank(name))
        r.critical(QStringLiteral(" Ошибка наименования уровня доступа."));
    if (resourceID == 0)
        r.critical(QStringLiteral(" Ресурс не найден."));
    // Both faults above have been collected by now. Leaving here keeps a level with ResourceID 0
    // out of the destination.
    if (r.Mark == 'E')
        return;
    r.step(4, "Проверка");
    if (Options.Mode == tmAppend
        && Dest.getID(QStringLiteral("tAccessLevel"), QStringLiteral("AccessLevelID"),
               QStringLiteral("(ResourceID=") + num(resourceID) + QStringLiteral(") AND (")
                   + nameCondition("Name", name) + QLatin1Char(')'))
            > 0) {
        r.Mark = '=';
        r.Messages += QStringLiteral(" Уровень доступа уже имеется в БД.");
        return;
    }
    r.step(5, "Выполнение");
    insert(
        r, "tAccessLevel", {{QStringLiteral("Name"), quoted(name)}, {QStringLiteral("ResourceID"), num(resourceID)}});
}

void TTransfer::copyAccessLevelName(Record& r) { copyNamed(r, AccessLevelNameStage); }

// Needs prepareAccounts to have run first: SourceDeps gives the employee's division, Employers the
// employee, and AccountCodes the user codes already taken. A missing employee or resource is
// critical. A missing access level is not: the account is written with AccessLevelID 0 and marked
// with a data error.
void TTransfer::copyAccount(Record& r)
{
    r.step(1, "ТабНом");
    const qint64 number = r.value(uTabNum).toLongLong();
    // Steps 2 to 4 are noted together because the single map lookup below does the work of all
    // three; dropping one would change the step list of the detail line.
    r.step(2, "Подразделение");
    r.step(3, "Подразделение");
    r.step(4, "Подразделение");
    // The employee's division as the source names it, found in the destination by its name.
    const QString dep = prepared(SourceDeps.value(number).toString());
    const int divisionID = stageLookup("tDivision", "DivisionID", dep, [&] { return nameCondition("ShortName", dep); });
    // Keyed by division and number together, so an employee with the right number in another
    // division is not taken.
    const TEmployerMatch employee = Employers.value({divisionID, number});
    const QString employeeTabNum = tabNum(number);
    r.step(5, "КодПольз");
    const QString rawCode = r.text(uUserName);
    const QString trimmedCode = TrimText(rawCode);
    // The code written keeps its surrounding spaces unless DeleteSpace is set. The record text
    // shows the trimmed form either way, and the raw form stays for the checks at the end.
    const QString code = Options.Prepare.DeleteSpace ? trimmedCode : rawCode;
    const QString resource = prepared(r.text(uResurs));
    const QString level = prepared(r.text(uAccessLevel));
    r.Text = QStringLiteral(" Учетная запись ") % QString::number(r.N) % QStringLiteral(": [") % employeeTabNum
        % QStringLiteral(", ") % resource % QStringLiteral(", ") % level % QStringLiteral(", ") % trimmedCode
        % QStringLiteral("] -----");

    r.step(6, "Сотрудник");
    // Step 7 is noted once for each matching employee, so the detail line shows how many there
    // were, though just one is used.
    for (int i = 0; i < employee.Matches; ++i)
        r.step(7, "Сотрудник");
    const int employerID = employee.EmployerID;
    r.step(8, "Ресурс");
    const int resourceID =
        stageLookup("tResource", "ResourceID", resource, [&] { return nameCondition("Name", resource); });
    r.step(9, "УрДоступа");
    // resourceID is passed as within because the condition depends on it. Without it, a level name
    // first found for one resource would return that resource's level for all the others.
    const int levelID = stageLookup(
        "tAccessLevel", "AccessLevelID", level,
        [&] {
            return QLatin1Char('(') + nameCondition("Name", level) + QStringLiteral(") AND (ResourceID=")
                + num(resourceID) + QLatin1Char(')');
        },
        resourceID);
    r.step(10, "Пароль");
    // Passwords go over exactly as read: the main program takes them as plain stored passwords.
    const QString password = r.text(uZandor);

    bool codeExists = false;
    if (employerID < 1 || resourceID < 1) {
        if (employerID < 1)
            r.critical(QStringLiteral(" Сотрудник не найден."));
        if (resourceID < 1)
            r.critical(QStringLiteral(" Ресурс не найден."));
    } else {
        r.step(11, "Проверка");
        if (Options.Mode == tmAppend
            && Dest.getID(QStringLiteral("tAccount"), QStringLiteral("AccountID"),
                   QStringLiteral("(EmployerID=%1) AND (ResourceID=%2) AND (AccessLevelID=%3)")
                       .arg(employerID)
                       .arg(resourceID)
                       .arg(levelID))
                > 0) {
            r.Mark = '=';
            r.Messages += QStringLiteral(" Учетная запись уже имеется в БД.");
        } else {
            r.step(12, "Проверка");
            // "(ResourceID=r) AND (UserCode='code')" over the accounts read and written so far.
            // Taken in at once, found by one lookup; given back if the insert fails.
            const qsizetype codes = AccountCodes.size();
            // Inserting a key already there leaves the size unchanged, and that is how a repeat is
            // noticed. With 10 keys held, a second "ivanov" for resource 5 leaves 10, so newCode
            // is false and codeExists true. The collation key makes codes that the collation
            // treats as equal count as one.
            const auto codeKey = AccountCodes.insert({resourceID, vt::jet::collationKey(code)});
            const bool newCode = AccountCodes.size() > codes;
            codeExists = !newCode && !IsBlank(code);
            r.step(13, "Выполнение");
            // On failure the key is withdrawn only if this record added it; otherwise it belongs
            // to an earlier account and must stay. codeKey is an iterator held across the insert,
            // so nothing in between may change AccountCodes.
            if (!insert(r, "tAccount",
                    {{QStringLiteral("EmployerID"), num(employerID)}, {QStringLiteral("ResourceID"), num(resourceID)},
                        {QStringLiteral("AccessLevelID"), num(levelID)}, {QStringLiteral("UserCode"), quoted(code)},
                        {QStringLiteral("Password"), quoted(password)},
                        {QStringLiteral("PassType"), QStringLiteral("1")},
                        {QStringLiteral("PrintTemplate"), QStringLiteral("'<Пароль>'")},
                        {QStringLiteral("ChangeNumber"), QStringLiteral("1")},
                        {QStringLiteral("ChangeDate"), nowLiteral()}})
                && newCode)
                AccountCodes.erase(codeKey);
        }
    }

    // These checks run for every outcome, refused and already present records included, so one
    // record can carry a critical message and data errors together.
    r.step(14, "Проверка");
    // A missing user code adds a message without setting the data error mark.
    if (IsBlank(rawCode))
        r.Messages += QStringLiteral(" Нет кода пользователя.");
    QString problems;
    if (levelID == 0)
        problems += QStringLiteral(" Уровень доступа не найден.");
    // Compares the code as read, so stray characters are reported even when DeleteSpace has
    // removed them from the code written.
    if (rawCode != trimmedCode)
        problems += QStringLiteral(" Имеются лишние символы в коде пользователя.");
    if (codeExists)
        problems += QStringLiteral(" Код пользователя уже существует.");
    if (!problems.isEmpty())
        r.data(problems);
}

namespace {

// The tab number as "TabNum=" compares it: a whole number, or a text that spells one.
std::optional<qint64> wholeNumber(const QVariant& v)
{
    if (v.isNull())
        return std::nullopt;
    if (v.typeId() == QMetaType::QString) {
        const QString text = v.toString();
        bool ok = false;
        const qint64 n = text.toLongLong(&ok);
        // The round trip accepts only the plain spelling: "7" gives 7, while "007" and "+7"
        // convert but do not print back the same, and give nothing.
        return ok && QString::number(n) == text ? std::optional<qint64>(n) : std::nullopt;
    }
    bool ok = false;
    const double d = v.toDouble(&ok);
    // Lets 7.0 through as 7 and turns 7.5 away, which a plain cast would have cut to 7.
    if (!ok || d != double(qint64(d)))
        return std::nullopt;
    return qint64(d);
}

}

// Builds in memory what copyAccount looks up for each record, and must run after the employees are
// written and before the first account. The maps are cleared first, so nothing of an earlier run
// remains. accounts is the expected number of records and serves just to reserve space.
void TTransfer::prepareAccounts(int accounts)
{
    // Looking each account's employee up by "TabNum LIKE '%n'" reads the whole employee table per
    // account; the same rows are read once here and found by number. Source rows come in their
    // stored order, so the first of a number is the one "WHERE TabNum=n" would give.
    SourceDeps.clear();
    const vt::Rows users = Source.query(QStringLiteral("SELECT [TabNum], [Dep] FROM Users"));
    // The contains test makes the first row of a number win; a plain insert would let a later one
    // replace it.
    for (int i = 0; i < users.rowCount(); ++i)
        if (const auto n = wholeNumber(users.at(i, 0)); n && !SourceDeps.contains(*n))
            SourceDeps.insert(*n, users.at(i, 1));

    // Of a division's employees whose TabNum converts to a number, those whose TabNum ends in it
    // match an account of that number, and the last of them in TabNum order (the collation's, ties
    // in the table's order) is the one found: kept in one pass over the table's order.
    Employers.clear();
    const vt::Rows employers =
        Dest.query(QStringLiteral("SELECT EmployerID, TabNum, DivisionID FROM tEmployer ORDER BY rowid"));
    for (int i = 0; i < employers.rowCount(); ++i) {
        const QString text = employers.at(i, 1).toString();
        bool ok = false;
        const qint64 n = text.trimmed().toLongLong(&ok);
        // The ending is tested on the untrimmed text. "0042" gives 42 and ends in "42", so it is
        // kept; "42" with a trailing space also converts to 42 but does not end in it, and is left
        // out.
        if (!ok || employers.at(i, 1).isNull() || employers.at(i, 2).isNull() || !text.endsWith(num(n)))
            continue;
        TEmployerMatch& match = Employers[{employers.at(i, 2).toInt(), n}];
        // The count goes up for each match, and its old value 0 lets the first in without a
        // comparison. After that, >= lets a later row replace an equal one, which is why the query
        // is ordered by rowid. "042" and "42" in one division leave Matches at 2 and the employee
        // of "42", whichever came first.
        if (match.Matches++ == 0 || vt::jet::compareText(text, match.TabNum) >= 0) {
            match.TabNum = text;
            match.EmployerID = employers.at(i, 0).toInt();
        }
    }

    AccountCodes.clear();
    const vt::Rows codes =
        Dest.query(QStringLiteral("SELECT ResourceID, UserCode FROM tAccount WHERE UserCode IS NOT NULL"));
    // Room for the codes already stored plus one for each account to come, so the set need not
    // grow during the copy.
    AccountCodes.reserve(codes.rowCount() + accounts);
    for (int i = 0; i < codes.rowCount(); ++i)
        AccountCodes.insert({codes.at(i, 0).toInt(), vt::jet::collationKey(codes.at(i, 1).toString())});

    // The presence check when adding searches the accounts written so far.
    const auto index = [this](const QString& name, const QString& columns) {
        try {
            Dest.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS ") + name + QStringLiteral(" ON tAccount (") + columns
                + QLatin1Char(')'));
            // Noted only once the index statement has succeeded, so dropRunIndexes does not go
            // after one that could not be made.
            RunIndexes << name;
        } catch (const std::exception&) {
            // Slower without it, not wrong.
        }
    };
    // The columns are the three that copyAccount's presence check compares. That check runs in
    // append mode alone, so elsewhere the index would only slow the inserts.
    if (Options.Mode == tmAppend)
        index(QStringLiteral("vtTransferAccountLevel"), QStringLiteral("EmployerID, ResourceID, AccessLevelID"));
}

// Removes the indexes noted by prepareAccounts, so they do not stay in the destination after the
// run. It can be called when none were made, as the list is then empty.
void TTransfer::dropRunIndexes()
{
    for (const QString& name : std::as_const(RunIndexes)) {
        // Each drop has its own try, so one that fails does not keep the rest from being dropped
        // or end the transfer with an error.
        try {
            Dest.exec(QStringLiteral("DROP INDEX IF EXISTS ") + name);
        } catch (const std::exception&) {
        }
    }
    // Cleared even after a failed drop, so a second call does not try the same names again.
    RunIndexes.clear();
}
