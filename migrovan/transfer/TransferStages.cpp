// The seven copy stages: one routine per destination table, called once per source record.
#include "Transfer.h"
#include "TransferInsert.h"
#include "TransferRecord.h"

#include "foundation/core/RStrUtils.h"
#include "foundation/sql/RSql.h"
#include "platform/sqlite/JetText.h"

#include <QStringBuilder>

#include <optional>

static QString num(qint64 n) { return QString::number(n); }

static QString quoted(const QString& text) { return QuotedSQL(text); }

static QString nameCondition(const char* field, const QString& value)
{
    return QString::fromUtf8(field) + QLatin1Char('=') + quoted(value);
}

// The columns of each stage's source rows, in the order of its list below.
enum NamedColumn { ncName, ncDescription };
enum EmployerColumn { ecTabNum, ecDep, ecPost, ecLastName, ecFirstName, ecMiddleName };
enum ResourceColumn { rcResurs, rcDescription, rcLength };
enum AccessLevelColumn { acResurs, acAccessLevel };
enum AccountColumn { uTabNum, uResurs, uAccessLevel, uUserName, uZandor };
// keptID's slot of an account's source division, apart from the columns'.
constexpr int DepSlot = 7;

QStringList TTransfer::columnsOf(TTransferKind kind)
{
    switch (kind) {
    case tkDivision:
        return {QStringLiteral("Dep"), QStringLiteral("Description")};
    case tkPost:
        return {QStringLiteral("Post"), QStringLiteral("Description")};
    case tkEmployer:
        return {QStringLiteral("TabNum"), QStringLiteral("Dep"), QStringLiteral("Post"), QStringLiteral("LastName"),
            QStringLiteral("FirstName"), QStringLiteral("MiddleName")};
    case tkResource:
        return {QStringLiteral("Resurs"), QStringLiteral("Description"), QStringLiteral("LthZandor")};
    case tkAccessLevel:
        return {QStringLiteral("Resurs"), QStringLiteral("AccessLevel")};
    case tkAccessLevelName:
        return {QStringLiteral("AccessLevel"), QStringLiteral("Description")};
    case tkAccount:
        return {QStringLiteral("TabNum"), QStringLiteral("Resurs"), QStringLiteral("AccessLevel"),
            QStringLiteral("UserName"), QStringLiteral("Zandor")};
    case tkCount:
        break;
    }
    return {};
}

static quint64 memoKey(int slot, int a, int b) { return quint64(slot) << 56 | quint64(a) << 28 | quint64(b); }

QString TTransfer::preparedValue(const Record& r, int column)
{
    const int n = r.number(column);
    if (n < 0)
        return prepared(r.value(column));
    const quint64 key = memoKey(column, n, 0);
    if (const auto it = PreparedTexts.constFind(key); it != PreparedTexts.constEnd())
        return *it;
    return *PreparedTexts.insert(key, prepared(r.value(column)));
}

template <class Find> int TTransfer::keptID(int slot, int a, int b, const Find& find)
{
    if (a < 0 || b < 0)
        return find();
    const quint64 key = memoKey(slot, a, b);
    if (const auto it = FoundIDs.constFind(key); it != FoundIDs.constEnd())
        return *it;
    const int id = find();
    FoundIDs.insert(key, id);
    return id;
}

template <class Condition>
int TTransfer::stageLookup(const char* table, const char* field, const QString& key, const Condition& condition)
{
    const QString id = QLatin1String(table) + QLatin1Char('\n') + key;
    if (const auto it = StageLookups.constFind(id); it != StageLookups.constEnd())
        return *it;
    const int found = Dest.getID(QString::fromLatin1(table), QString::fromLatin1(field), condition());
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
    const TInsert& Insert;
};

static const TInsert DivisionInsert("tDivision", {"ShortName", "FullName", "Description"});
static const TInsert PostInsert("tPost", {"ShortName", "FullName", "Description"});
static const TInsert AccessLevelNameInsert("tAccessLevelName", {"Name", "Description"});

static const TNamedStage DivisionStage = {" Подразделение ", " Ошибка наименования подразделения.", "tDivision",
    "DivisionID", "ShortName=%1", " Подразделение уже имеется в БД.", true, DivisionInsert};
static const TNamedStage PostStage = {" Должность ", " Ошибка наименования должности.", "tPost", "PostID",
    "ShortName=%1", " Должность уже имеется в БД.", true, PostInsert};
static const TNamedStage AccessLevelNameStage = {" Наименование уровня доступа ",
    " Ошибка наименования уровня доступа.", "tAccessLevelName", "AccessLevelNameID", "(Name=%1)",
    " Наименование уровня доступа уже имеется в БД.", false, AccessLevelNameInsert};

void TTransfer::copyNamed(Record& r, const TNamedStage& stage)
{
    r.step(1, "Наименование");
    const QString name = prepared(r.value(ncName));
    r.Text = QString::fromUtf8(stage.Noun) + QStringLiteral("%1: [%2] -----").arg(r.N).arg(name);
    r.step(2, "Описание");
    const QString description = prepared(r.value(ncDescription));
    if (IsBlank(name)) {
        r.critical(QString::fromUtf8(stage.BlankText));
        return;
    }
    r.step(3, "Проверка");
    const QString table = QString::fromUtf8(stage.Table);
    if (Options.Mode == tmAppend
        && Dest.getID(table, QString::fromUtf8(stage.IDField), QString::fromUtf8(stage.Condition).arg(quoted(name)))
            > 0) {
        r.Mark = '=';
        r.Messages += QString::fromUtf8(stage.PresentText);
        return;
    }
    r.step(4, "Выполнение");
    if (stage.ShortAndFull)
        insert(r, stage.Insert, {name, name, description});
    else
        insert(r, stage.Insert, {name, description});
}

void TTransfer::copyDivision(Record& r) { copyNamed(r, DivisionStage); }

void TTransfer::copyPost(Record& r) { copyNamed(r, PostStage); }

void TTransfer::copyEmployer(Record& r)
{
    r.step(1, "ТабНом");
    const qint64 number = r.value(ecTabNum).toLongLong();
    const QString padded = tabNum(number);
    r.step(2, "Подразделение");
    const QString dep = preparedValue(r, ecDep);
    const int divisionID = keptID(ecDep, r.number(ecDep), 0,
        [&] { return stageLookup("tDivision", "DivisionID", dep, [&] { return nameCondition("ShortName", dep); }); });
    r.step(3, "Должность");
    const QString post = preparedValue(r, ecPost);
    const int postID = keptID(ecPost, r.number(ecPost), 0,
        [&] { return stageLookup("tPost", "PostID", post, [&] { return nameCondition("ShortName", post); }); });
    r.step(4, "Фамилия");
    const QString fam = preparedValue(r, ecLastName);
    r.step(5, "Имя");
    const QString name = preparedValue(r, ecFirstName);
    r.step(6, "Отчество");
    const QString otch = preparedValue(r, ecMiddleName);
    r.step(7, "ФИО");
    const QString fio = MakeShortFIO(fam, name, otch);
    r.Text = QStringLiteral(" Сотрудник ") % QString::number(r.N) % QStringLiteral(": [") % padded
        % QStringLiteral(", ") % fio % QStringLiteral("] -----");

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
            compared = rowTabNum;
            r.step(11, "Подразделение");
            sameDivision = rows.value(i, QStringLiteral("DivisionID")).toInt() == divisionID;
        }
    }

    if (present && sameDivision) {
        r.Mark = '=';
        r.Messages += QStringLiteral(" Сотрудник уже имеется в подразделении.");
    } else {
        r.step(12, "Выполнение");
        static const TInsert employer(
            "tEmployer", {"TabNum", "Fam", "Name", "Otch", "FIO", "DivisionID", "PostID", "CardNumber", "CardDate"});
        insert(r, employer,
            {padded, fam, name, otch, fio, qlonglong(divisionID), qlonglong(postID), qlonglong(1), nowValue()});
    }

    QString problems;
    if (present && !sameDivision)
        problems += QStringLiteral(" Совпадение табельного номера.");
    if (postID == 0)
        problems += QStringLiteral(" Должность не найдена.");
    if (compared.size() != Options.TabNumMaxLength)
        problems += QStringLiteral(" Несовпадение длины табельного номера.");
    if (!problems.isEmpty())
        r.data(problems);
}

void TTransfer::copyResource(Record& r)
{
    r.step(1, "Наименование");
    const QString name = prepared(r.value(rcResurs));
    r.Text = QStringLiteral(" Ресурс %1: [%2] -----").arg(r.N).arg(name);
    r.step(2, "Описание");
    const QString description = prepared(r.value(rcDescription)).left(250);
    r.step(3, "Длина");
    const qlonglong length = r.value(rcLength).toLongLong();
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
    QString code = name;
    code.remove(QLatin1Char('"'));
    static const TInsert resource("tResource",
        {"Code", "Name", "Description", "PasswordLengthFrom", "PasswordLengthTo", "NotRepeat", "ExcludeSimilar",
            "GeneratorType", "RandomLetters", "RandomDigits", "RandomSpecial", "RandomUpper", "RandomLatin",
            "ServerName", "PeriodType", "UserCodeTemplate", "IsMain", "PrintInCard", "PrintInAccessTable"});
    const auto digit = [](bool value) { return BoolToSQLDigit(value).toLongLong(); };
    insert(r, resource,
        {code.left(20), name, description, length, length, digit(true), digit(true), qlonglong(0), qlonglong(80),
            qlonglong(20), qlonglong(0), qlonglong(100), qlonglong(100), QString(), qlonglong(3),
            QStringLiteral("<ПорНом:100>"), digit(false), digit(true), digit(true)});
}

void TTransfer::copyAccessLevel(Record& r)
{
    r.step(1, "Наименование");
    const QString name = prepared(r.value(acAccessLevel));
    r.step(2, "Ресурс");
    const QString resource = prepared(r.value(acResurs));
    r.Text = QStringLiteral(" Уровень доступа %1: [%2, %3] -----").arg(r.N).arg(resource, name);
    r.step(3, "Ресурс");
    const int resourceID =
        stageLookup("tResource", "ResourceID", resource, [&] { return nameCondition("Name", resource); });
    if (IsBlank(name))
        r.critical(QStringLiteral(" Ошибка наименования уровня доступа."));
    if (resourceID == 0)
        r.critical(QStringLiteral(" Ресурс не найден."));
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
    static const TInsert level("tAccessLevel", {"Name", "ResourceID"});
    insert(r, level, {name, qlonglong(resourceID)});
}

void TTransfer::copyAccessLevelName(Record& r) { copyNamed(r, AccessLevelNameStage); }

void TTransfer::copyAccount(Record& r)
{
    r.step(1, "ТабНом");
    const qint64 number = r.value(uTabNum).toLongLong();
    r.step(2, "Подразделение");
    r.step(3, "Подразделение");
    r.step(4, "Подразделение");
    const TAccountEmployee employee = accountEmployee(number);
    r.step(5, "КодПольз");
    const QString rawCode = r.value(uUserName).toString();
    const QString trimmedCode = TrimText(rawCode);
    const QString code = Options.Prepare.DeleteSpace ? trimmedCode : rawCode;
    const QString resource = preparedValue(r, uResurs);
    const QString level = preparedValue(r, uAccessLevel);
    r.Text = QStringLiteral(" Учетная запись ") % QString::number(r.N) % QStringLiteral(": [") % employee.TabNum
        % QStringLiteral(", ") % resource % QStringLiteral(", ") % level % QStringLiteral(", ") % trimmedCode
        % QStringLiteral("] -----");

    r.step(6, "Сотрудник");
    for (int i = 0; i < employee.Matches; ++i)
        r.step(7, "Сотрудник");
    const int employerID = employee.EmployerID;
    r.step(8, "Ресурс");
    const int resourceID = keptID(uResurs, r.number(uResurs), 0, [&] {
        return stageLookup("tResource", "ResourceID", resource, [&] { return nameCondition("Name", resource); });
    });
    r.step(9, "УрДоступа");
    const int levelID = keptID(uAccessLevel, r.number(uResurs), r.number(uAccessLevel), [&] {
        return stageLookup("tAccessLevel", "AccessLevelID", level + QLatin1Char('\n') + num(resourceID), [&] {
            return QLatin1Char('(') + nameCondition("Name", level) + QStringLiteral(") AND (ResourceID=")
                + num(resourceID) + QLatin1Char(')');
        });
    });
    r.step(10, "Пароль");
    // Passwords go over exactly as read: the main program takes them as plain stored passwords.
    const QString password = r.value(uZandor).toString();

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
            const auto codeKey = AccountCodes.insert({resourceID, vt::jet::collationKey(code)});
            const bool newCode = AccountCodes.size() > codes;
            codeExists = !newCode && !IsBlank(code);
            r.step(13, "Выполнение");
            static const TInsert account("tAccount",
                {"EmployerID", "ResourceID", "AccessLevelID", "UserCode", "Password", "PassType", "PrintTemplate",
                    "ChangeNumber", "ChangeDate"});
            if (!insert(r, account,
                    {qlonglong(employerID), qlonglong(resourceID), qlonglong(levelID), code, password, qlonglong(1),
                        QStringLiteral("<Пароль>"), qlonglong(1), nowValue()})
                && newCode)
                AccountCodes.erase(codeKey);
        }
    }

    r.step(14, "Проверка");
    if (IsBlank(rawCode))
        r.Messages += QStringLiteral(" Нет кода пользователя.");
    QString problems;
    if (levelID == 0)
        problems += QStringLiteral(" Уровень доступа не найден.");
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
        return ok && QString::number(n) == text ? std::optional<qint64>(n) : std::nullopt;
    }
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok || d != double(qint64(d)))
        return std::nullopt;
    return qint64(d);
}

}

TSourceAhead::Read TTransfer::usersRead()
{
    return {QStringLiteral("SELECT [TabNum], [Dep] FROM Users"), {QStringLiteral("TabNum"), QStringLiteral("Dep")}};
}

void TTransfer::prepareAccounts(int accounts)
{
    // Looking each account's employee up by "TabNum LIKE '%n'" reads the whole employee table per
    // account; the same rows are read once here and found by number. Source rows come in their
    // stored order, so the first of a number is the one "WHERE TabNum=n" would give.
    SourceDeps.clear();
    TSourceRows users;
    if (auto ahead = Ahead ? Ahead->take(AheadUsers) : std::nullopt) {
        users = std::move(*ahead);
    } else {
        const TSourceAhead::Read read = usersRead();
        users.read(Source, read.Query, read.Columns);
    }
    SourceDeps.reserve(users.rowCount());
    for (int i = 0; i < users.rowCount(); ++i)
        if (const auto n = wholeNumber(users.value(i, 0)); n && !SourceDeps.contains(*n))
            SourceDeps.insert(*n, {users.value(i, 1), users.number(i, 1)});

    // The destination's rows are read as a source's are: whole, without a list of variants per
    // row. Of a division's employees whose TabNum converts to a number, those whose TabNum ends in
    // it match an account of that number, and the last of them in TabNum order (the collation's,
    // ties in the table's order) is the one found: kept in one pass over the table's order.
    Employers.clear();
    TSourceRows employers;
    employers.read(Dest, QStringLiteral("SELECT EmployerID, TabNum, DivisionID FROM tEmployer ORDER BY rowid"),
        {QStringLiteral("EmployerID"), QStringLiteral("TabNum"), QStringLiteral("DivisionID")});
    for (int i = 0; i < employers.rowCount(); ++i) {
        const QString text = employers.value(i, 1).toString();
        bool ok = false;
        const qint64 n = text.trimmed().toLongLong(&ok);
        if (!ok || employers.value(i, 1).isNull() || employers.value(i, 2).isNull() || !text.endsWith(num(n)))
            continue;
        TEmployerMatch& match = Employers[{employers.value(i, 2).toInt(), n}];
        if (match.Matches++ == 0 || vt::jet::compareText(text, match.TabNum) >= 0) {
            match.TabNum = text;
            match.EmployerID = employers.value(i, 0).toInt();
        }
    }

    AccountCodes.clear();
    TSourceRows codes;
    codes.read(Dest, QStringLiteral("SELECT ResourceID, UserCode FROM tAccount WHERE UserCode IS NOT NULL"),
        {QStringLiteral("ResourceID"), QStringLiteral("UserCode")});
    AccountCodes.reserve(codes.rowCount() + accounts);
    for (int i = 0; i < codes.rowCount(); ++i)
        AccountCodes.insert({codes.value(i, 0).toInt(), vt::jet::collationKey(codes.value(i, 1).toString())});

    // The presence check when adding searches the accounts written so far.
    const auto index = [this](const QString& name, const QString& columns) {
        try {
            Dest.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS ") + name + QStringLiteral(" ON tAccount (") + columns
                + QLatin1Char(')'));
            RunIndexes << name;
        } catch (const std::exception&) {
            // Slower without it, not wrong.
        }
    };
    if (Options.Mode == tmAppend)
        index(QStringLiteral("vtTransferAccountLevel"), QStringLiteral("EmployerID, ResourceID, AccessLevelID"));
}

void TTransfer::dropRunIndexes()
{
    for (const QString& name : std::as_const(RunIndexes)) {
        try {
            Dest.exec(QStringLiteral("DROP INDEX IF EXISTS ") + name);
        } catch (const std::exception&) {
        }
    }
    RunIndexes.clear();
}

TTransfer::TAccountEmployee TTransfer::accountEmployee(qint64 number)
{
    if (const auto it = AccountEmployees.constFind(number); it != AccountEmployees.constEnd())
        return *it;
    TAccountEmployee employee;
    // Employees of one source division find it once.
    const TSourceDep source = SourceDeps.value(number);
    employee.DivisionID = keptID(DepSlot, source.Number, 0, [&] {
        const QString dep = prepared(source.Value);
        return stageLookup("tDivision", "DivisionID", dep, [&] { return nameCondition("ShortName", dep); });
    });
    employee.TabNum = tabNum(number);
    if (const auto it = Employers.constFind({employee.DivisionID, number}); it != Employers.constEnd()) {
        employee.Matches = it->Matches;
        employee.EmployerID = it->EmployerID;
    }
    AccountEmployees.insert(number, employee);
    return employee;
}
