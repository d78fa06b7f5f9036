// The seven copy stages: one routine per destination table, called once per source record.
#include "Transfer.h"
#include "TransferRecord.h"

#include "foundation/core/RStrUtils.h"
#include "foundation/sql/RSql.h"
#include "platform/sqlite/JetText.h"

#include <optional>

static QString num(qint64 n) { return QString::number(n); }

static QString quoted(const QString& text) { return QuotedSQL(text); }

static QString nameCondition(const char* field, const QString& value)
{
    return QString::fromUtf8(field) + QLatin1Char('=') + quoted(value);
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
    const char* Column;
    const char* Noun; // the record text's " Подразделение "
    const char* BlankText;
    const char* Table;
    const char* IDField;
    const char* Condition; // "ShortName=%1" or "(Name=%1)"
    const char* PresentText;
    bool ShortAndFull; // the name goes to ShortName and FullName, else to Name
};

static const TNamedStage DivisionStage = {"Dep", " Подразделение ", " Ошибка наименования подразделения.", "tDivision",
    "DivisionID", "ShortName=%1", " Подразделение уже имеется в БД.", true};
static const TNamedStage PostStage = {"Post", " Должность ", " Ошибка наименования должности.", "tPost", "PostID",
    "ShortName=%1", " Должность уже имеется в БД.", true};
static const TNamedStage AccessLevelNameStage = {"AccessLevel", " Наименование уровня доступа ",
    " Ошибка наименования уровня доступа.", "tAccessLevelName", "AccessLevelNameID", "(Name=%1)",
    " Наименование уровня доступа уже имеется в БД.", false};

void TTransfer::copyNamed(Record& r, const TNamedStage& stage)
{
    r.step(1, "Наименование");
    const QString name = prepared(r.value(QString::fromUtf8(stage.Column)));
    r.Text = QString::fromUtf8(stage.Noun) + QStringLiteral("%1: [%2] -----").arg(r.N).arg(name);
    r.step(2, "Описание");
    const QString description = prepared(r.value(QStringLiteral("Description")));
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
    TSQLParams params;
    if (stage.ShortAndFull)
        params = {{QStringLiteral("ShortName"), quoted(name)}, {QStringLiteral("FullName"), quoted(name)}};
    else
        params = {{QStringLiteral("Name"), quoted(name)}};
    params.append({QStringLiteral("Description"), quoted(description)});
    insert(r, table, params);
}

void TTransfer::copyDivision(Record& r) { copyNamed(r, DivisionStage); }

void TTransfer::copyPost(Record& r) { copyNamed(r, PostStage); }

void TTransfer::copyEmployer(Record& r)
{
    r.step(1, "ТабНом");
    const qint64 number = r.value(QStringLiteral("TabNum")).toLongLong();
    const QString padded = tabNum(number);
    r.step(2, "Подразделение");
    const QString dep = prepared(r.value(QStringLiteral("Dep")));
    const int divisionID = stageLookup("tDivision", "DivisionID", dep, [&] { return nameCondition("ShortName", dep); });
    r.step(3, "Должность");
    const QString post = prepared(r.value(QStringLiteral("Post")));
    const int postID = stageLookup("tPost", "PostID", post, [&] { return nameCondition("ShortName", post); });
    r.step(4, "Фамилия");
    const QString fam = prepared(r.value(QStringLiteral("LastName")));
    r.step(5, "Имя");
    const QString name = prepared(r.value(QStringLiteral("FirstName")));
    r.step(6, "Отчество");
    const QString otch = prepared(r.value(QStringLiteral("MiddleName")));
    r.step(7, "ФИО");
    const QString fio = MakeShortFIO(fam, name, otch);
    r.Text = QStringLiteral(" Сотрудник %1: [%2, %3] -----").arg(r.N).arg(padded, fio);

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
        insert(r, QStringLiteral("tEmployer"),
            {{QStringLiteral("TabNum"), quoted(padded)}, {QStringLiteral("Fam"), quoted(fam)},
                {QStringLiteral("Name"), quoted(name)}, {QStringLiteral("Otch"), quoted(otch)},
                {QStringLiteral("FIO"), quoted(fio)}, {QStringLiteral("DivisionID"), num(divisionID)},
                {QStringLiteral("PostID"), num(postID)}, {QStringLiteral("CardNumber"), QStringLiteral("1")},
                {QStringLiteral("CardDate"), nowSQL()}});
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
    const QString name = prepared(r.value(QStringLiteral("Resurs")));
    r.Text = QStringLiteral(" Ресурс %1: [%2] -----").arg(r.N).arg(name);
    r.step(2, "Описание");
    const QString description = prepared(r.value(QStringLiteral("Description"))).left(250);
    r.step(3, "Длина");
    const QString length = num(r.value(QStringLiteral("LthZandor")).toLongLong());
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
    insert(r, QStringLiteral("tResource"),
        {{QStringLiteral("Code"), quoted(code.left(20))}, {QStringLiteral("Name"), quoted(name)},
            {QStringLiteral("Description"), quoted(description)}, {QStringLiteral("PasswordLengthFrom"), length},
            {QStringLiteral("PasswordLengthTo"), length}, {QStringLiteral("NotRepeat"), BoolToSQLDigit(true)},
            {QStringLiteral("ExcludeSimilar"), BoolToSQLDigit(true)},
            {QStringLiteral("GeneratorType"), QStringLiteral("0")},
            {QStringLiteral("RandomLetters"), QStringLiteral("80")},
            {QStringLiteral("RandomDigits"), QStringLiteral("20")},
            {QStringLiteral("RandomSpecial"), QStringLiteral("0")},
            {QStringLiteral("RandomUpper"), QStringLiteral("100")},
            {QStringLiteral("RandomLatin"), QStringLiteral("100")}, {QStringLiteral("ServerName"), quoted(QString())},
            {QStringLiteral("PeriodType"), QStringLiteral("3")},
            {QStringLiteral("UserCodeTemplate"), quoted(QStringLiteral("<ПорНом:100>"))},
            {QStringLiteral("IsMain"), BoolToSQLDigit(false)}, {QStringLiteral("PrintInCard"), BoolToSQLDigit(true)},
            {QStringLiteral("PrintInAccessTable"), BoolToSQLDigit(true)}});
}

void TTransfer::copyAccessLevel(Record& r)
{
    r.step(1, "Наименование");
    const QString name = prepared(r.value(QStringLiteral("AccessLevel")));
    r.step(2, "Ресурс");
    const QString resource = prepared(r.value(QStringLiteral("Resurs")));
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
    insert(r, QStringLiteral("tAccessLevel"),
        {{QStringLiteral("Name"), quoted(name)}, {QStringLiteral("ResourceID"), num(resourceID)}});
}

void TTransfer::copyAccessLevelName(Record& r) { copyNamed(r, AccessLevelNameStage); }

void TTransfer::copyAccount(Record& r)
{
    r.step(1, "ТабНом");
    const qint64 number = r.value(QStringLiteral("TabNum")).toLongLong();
    r.step(2, "Подразделение");
    const QVariant sourceDep = SourceDeps.value(number);
    r.step(3, "Подразделение");
    const QString dep = prepared(sourceDep);
    r.step(4, "Подразделение");
    const int divisionID = stageLookup("tDivision", "DivisionID", dep, [&] { return nameCondition("ShortName", dep); });
    r.step(5, "КодПольз");
    const QString rawCode = r.value(QStringLiteral("UserName")).toString();
    const QString code = Options.Prepare.DeleteSpace ? TrimText(rawCode) : rawCode;
    const QString resource = prepared(r.value(QStringLiteral("Resurs")));
    const QString level = prepared(r.value(QStringLiteral("AccessLevel")));
    r.Text = QStringLiteral(" Учетная запись %1: [%2, %3, %4, %5] -----")
                 .arg(r.N)
                 .arg(tabNum(number), resource, level, TrimText(rawCode));

    r.step(6, "Сотрудник");
    const int employerID = findEmployer(r, number, divisionID);
    r.step(8, "Ресурс");
    const int resourceID =
        stageLookup("tResource", "ResourceID", resource, [&] { return nameCondition("Name", resource); });
    r.step(9, "УрДоступа");
    const int levelID = stageLookup("tAccessLevel", "AccessLevelID", level + QLatin1Char('\n') + num(resourceID), [&] {
        return QLatin1Char('(') + nameCondition("Name", level) + QStringLiteral(") AND (ResourceID=") + num(resourceID)
            + QLatin1Char(')');
    });
    r.step(10, "Пароль");
    // Passwords go over exactly as read: the main program takes them as plain stored passwords.
    const QString password = r.value(QStringLiteral("Zandor")).toString();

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
            if (!IsBlank(code))
                codeExists = AccountCodes.contains({resourceID, vt::jet::collationKey(code)});
            r.step(13, "Выполнение");
            if (insert(r, QStringLiteral("tAccount"),
                    {{QStringLiteral("EmployerID"), num(employerID)}, {QStringLiteral("ResourceID"), num(resourceID)},
                        {QStringLiteral("AccessLevelID"), num(levelID)}, {QStringLiteral("UserCode"), quoted(code)},
                        {QStringLiteral("Password"), quoted(password)},
                        {QStringLiteral("PassType"), QStringLiteral("1")},
                        {QStringLiteral("PrintTemplate"), quoted(QStringLiteral("<Пароль>"))},
                        {QStringLiteral("ChangeNumber"), QStringLiteral("1")},
                        {QStringLiteral("ChangeDate"), nowSQL()}}))
                AccountCodes.insert({resourceID, vt::jet::collationKey(code)});
        }
    }

    r.step(14, "Проверка");
    if (IsBlank(rawCode))
        r.Messages += QStringLiteral(" Нет кода пользователя.");
    QString problems;
    if (levelID == 0)
        problems += QStringLiteral(" Уровень доступа не найден.");
    if (rawCode != TrimText(rawCode))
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

void TTransfer::prepareAccounts()
{
    // Looking each account's employee up by "TabNum LIKE '%n'" reads the whole employee table per
    // account; the same rows are read once here and found by number. Source rows come in their
    // stored order, so the first of a number is the one "WHERE TabNum=n" would give.
    SourceDeps.clear();
    const vt::Rows users = Source.query(QStringLiteral("SELECT [TabNum], [Dep] FROM Users"));
    for (int i = 0; i < users.rowCount(); ++i)
        if (const auto n = wholeNumber(users.at(i, 0)); n && !SourceDeps.contains(*n))
            SourceDeps.insert(*n, users.at(i, 1));

    Employers.clear();
    const vt::Rows employers =
        Dest.query(QStringLiteral("SELECT EmployerID, TabNum, DivisionID FROM tEmployer ORDER BY [TabNum]"));
    for (int i = 0; i < employers.rowCount(); ++i) {
        const QString text = employers.at(i, 1).toString();
        bool ok = false;
        const qint64 n = text.trimmed().toLongLong(&ok);
        if (!ok || employers.at(i, 1).isNull() || employers.at(i, 2).isNull())
            continue;
        Employers[{employers.at(i, 2).toInt(), n}].append({text, employers.at(i, 0).toInt()});
    }

    AccountCodes.clear();
    const vt::Rows codes =
        Dest.query(QStringLiteral("SELECT ResourceID, UserCode FROM tAccount WHERE UserCode IS NOT NULL"));
    for (int i = 0; i < codes.rowCount(); ++i)
        AccountCodes.insert({codes.at(i, 0).toInt(), vt::jet::collationKey(codes.at(i, 1).toString())});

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

int TTransfer::findEmployer(Record& r, qint64 number, int divisionID) const
{
    // Rows of the division whose TabNum ends in the number and converts to it; the last one in
    // TabNum order wins.
    int employerID = 0;
    const QString suffix = num(number);
    const auto it = Employers.constFind({divisionID, number});
    if (it == Employers.constEnd())
        return 0;
    for (const auto& [text, id] : *it) {
        if (!text.endsWith(suffix))
            continue;
        r.step(7, "Сотрудник");
        employerID = id;
    }
    return employerID;
}
