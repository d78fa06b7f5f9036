/*
 * Builds databases of two table schemes with a chosen version, fills their tables with rows, and
 * holds the protocol lines, captions and counter seeds that a run is compared with. A test makes a
 * file with makeScheme1 or makeScheme2, gives the matching table list to fill, and after the run
 * sets the results of counts, nextId, fileLines and boxes against its expectations. The table
 * lists in fixtures and the seed lists in expect run in parallel by position, so an entry added,
 * dropped or moved in one has to change in the other too.
 */
#pragma once
// Older system databases for the Groundwell tests, and a second connection to look into them.

#include "data/schema/SchemaBuilder.h"
#include "foundation/message/RMessage.h"
#include "platform/database/Database.h"

#include <QDir>
#include <QFile>
#include <QDateTime>
#include <QTextStream>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

// A connection of the test's own, opened beside the program's.
class TestDb {
public:
    // The connection object lives as long as the TestDb, so one held in a local variable is gone
    // when its function returns.
    explicit TestDb(const QString& fileName, bool create = false)
        : m_db(create ? vt::Database::createFile(fileName) : vt::Database::openFile(fileName))
    {
    }
    void exec(const QString& sql) { m_db->exec(sql); }
    void script(const QString& sql) { m_db->execScript(sql); }
    QVariant scalar(const QString& sql) { return m_db->scalar(sql); }
    // An answer that can't be read as a number comes back as 0, the same as an empty table.
    int count(const QString& table) { return scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt(); }
    // The identifier the next row of a table gets.
    qint64 nextId(const QString& table, const QString& key)
    {
        // The database itself hands out the identifier: a row of defaults goes in, its key is read
        // back and the row is deleted, which leaves the row count as it was. The other columns
        // must accept their defaults, and the new key must be the highest in the table, because
        // MAX picks the row that is read and deleted.
        exec(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" DEFAULT VALUES"));
        const qint64 id = scalar(QStringLiteral("SELECT MAX(") + key + QStringLiteral(") FROM ") + table).toLongLong();
        exec(QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE ") + key + QStringLiteral("=")
            + QString::number(id));
        return id;
    }

private:
    std::unique_ptr<vt::Database> m_db;
};

namespace fixtures {

struct KeyedTable {
    const char* table;
    const char* key;
};

inline const QVector<KeyedTable>& scheme2Tables()
{
    // Built once, on the first call, and shared by reference afterwards. Place matters: tKey is
    // sixth here, and its seed of 1000 is sixth in kScheme2.
    static const QVector<KeyedTable> t = {
        {"tDivision", "DivisionID"},
        {"tDep", "DepID"},
        {"tEmployer", "EmployerID"},
        {"tResource", "ResourceID"},
        {"tAccessLevel", "AccessLevelID"},
        {"tKey", "KeyID"},
        {"tAccount", "AccountID"},
        {"tPost", "PostID"},
        {"tAccessLevelName", "AccessLevelNameID"},
        {"tDepName", "DepNameID"},
        {"tEmployerStatus", "EmployerStatusID"},
        {"tKeyType", "KeyTypeID"},
        {"tPassGenerator", "PassGeneratorID"},
        {"tPerson", "PersonID"},
        {"tDoc", "DocID"},
        {"tDocTemplate", "DocTemplateID"},
        {"tImport", "ImportID"},
        {"tImportPass", "ImportPassID"},
        {"tImportSchemePass", "ImportSchemePassID"},
        {"tEmployerHistory", "EmployerHistoryID"},
        {"tKeyHistory", "KeyHistoryID"},
        {"tAccountHistory", "AccountHistoryID"},
        {"tUser", "UserID"},
    };
    return t;
}

inline const QVector<KeyedTable>& scheme1Tables()
{
    // The order is not that of scheme 2: tEmployer comes first and tAccount stands before tKey, as
    // in kScheme1.
    static const QVector<KeyedTable> t = {
        {"tEmployer", "EmployerID"},
        {"tDivision", "DivisionID"},
        {"tDep", "DepID"},
        {"tResource", "ResourceID"},
        {"tAccessLevel", "AccessLevelID"},
        {"tAccount", "AccountID"},
        {"tKey", "KeyID"},
        {"tEmployerStatus", "EmployerStatusID"},
        {"tPost", "PostID"},
        {"tKeyType", "KeyTypeID"},
        {"tDepName", "DepNameID"},
        {"tAccessLevelName", "AccessLevelNameID"},
        {"tUser", "UserID"},
    };
    return t;
}

// Row counts of the tables, in their order.
inline QVector<int> counts(const QString& path, const QVector<KeyedTable>& tables)
{
    TestDb db(path);
    QVector<int> n;
    for (const KeyedTable& t : tables)
        n << db.count(QString::fromLatin1(t.table));
    return n;
}

inline QString sqlText(const QString& v)
{
    // A null string becomes the SQL word NULL and an empty one a quoted empty text, so a test can
    // ask for a missing version or a blank one.
    return v.isNull() ? QStringLiteral("NULL") : QLatin1Char('\'') + v + QLatin1Char('\'');
}

// A filled database of table scheme 2 whose tParam says the given version.
inline QString makeScheme2(const QString& path, const QString& version)
{
    vt::makeFixtureDatabase(vt::DatabaseKind::Scheme2V21, path);
    TestDb db(path);
    // The version is one row among named parameters here. UPDATE adds no row, so the fixture must
    // already hold it.
    db.exec(QStringLiteral("UPDATE tParam SET ParamValue=") + sqlText(version)
        + QStringLiteral(" WHERE ParamID='Version'"));
    return path;
}

// A filled database of table scheme 1 whose tInfo says the given version.
inline QString makeScheme1(const QString& path, const QString& version)
{
    vt::makeFixtureDatabase(vt::DatabaseKind::Scheme1V10, path);
    TestDb db(path);
    // In this scheme the version is a column of the row with ID 0, not a row of its own.
    db.exec(QStringLiteral("UPDATE tInfo SET Version=") + sqlText(version) + QStringLiteral(" WHERE ID=0"));
    return path;
}

} // namespace fixtures

// What a run shows and saves, and the helpers to compare it.
namespace expect {

const QDateTime kClock(QDate(2024, 3, 5), QTime(14, 7, 9, 42));
// Derived from kClock with each part padded to two digits; its 42 milliseconds don't appear.
const QString kLogName = QStringLiteral("Groundwell_2024-03-05-14-07-09.log");

struct Expected {
    const char* caption;
    int seed;
};

// Captions and seeds as the protocol must show them, scheme 2 order.
const QVector<Expected> kScheme2 = {
    {"Подразделения", 100},
    {"Отделы", 100},
    {"Сотрудники", 100},
    {"Ресурсы", 100},
    {"Уровни доступа", 100},
    {"Электронные ключи", 1000},
    {"Учетные записи", 10000},
    {"Должности", 100},
    {"Наименования уровней доступа", 100},
    {"Наименования отделов", 100},
    {"Статусы сотрудников", 100},
    {"Типы электронных ключей", 100},
    {"Генераторы паролей", 100},
    {"Ответственные лица", 100},
    {"Сформированные документы", 10000},
    {"Шаблоны документов", 100},
    {"Импорты", 100},
    {"Импортированные пароли", 1000},
    {"Схемы импорта паролей", 100},
    {"История сотрудников", 10000},
    {"История электронных ключей", 10000},
    {"История учетных записей", 10000},
    {"Пользователи", 100},
};

// Seeds differ between the schemes as well as order: employees start at 1000 here but at 100 in
// kScheme2.
const QVector<Expected> kScheme1 = {
    {"Сотрудники", 1000},
    {"Подразделения", 100},
    {"Отделы", 100},
    {"Защищаемые ресурсы", 100},
    {"Уровни доступа", 100},
    {"Учетные записи", 10000},
    {"Электронные ключи", 1000},
    {"Статусы сотрудников", 100},
    {"Должности", 100},
    {"Типы электронных ключей", 100},
    {"Наименования отделов", 100},
    {"Наименования уровней доступа", 100},
    {"Пользователи", 100},
};

inline QStringList expectedProtocol(const QString& version, const QString& file, bool scheme1)
{
    // Each table yields two lines, one in stage 1 and one in stage 2, so both loops walk this one
    // list. Empty strings are blank lines and count in the comparison.
    const QVector<Expected>& tables = scheme1 ? kScheme1 : kScheme2;
    QStringList p = {"===== База данных =====", "", "База данных подключена", "Версия базы данных: " + version,
        "Файл базы данных: " + file, "", "", "===== Этап 1. Очистка таблиц БД =====", ""};
    for (const Expected& t : tables)
        p << QStringLiteral("Таблица \"%1\" очищена").arg(QString::fromUtf8(t.caption));
    p << ""
      << ""
      << "===== Этап 2. Инициализация ID-счетчиков ====="
      << ""
      << "Сжатие и восстановление базы данных"
      << "";
    for (const Expected& t : tables)
        p << QStringLiteral("Таблица \"%1\": ID-счетчик инициализирован, начальное значение %2")
                 .arg(QString::fromUtf8(t.caption))
                 .arg(t.seed);
    p << ""
      << "";
    if (scheme1) {
        p << "===== Этап 3. Инициализация номеров документов ====="
          << ""
          << "Инициализация номеров документов выполнена";
    } else {
        p << "===== Этап 3. Инициализация списка шаблонов документов ====="
          << ""
          << "Инициализация списка шаблонов документов выполнена";
    }
    p << ""
      << ""
      << "===== Этап 4. Сброс параметров ====="
      << ""
      << "Сброс параметров организации";
    if (scheme1) {
        p << "Сброс параметров БД"
          << "Создание пользователя \"Администратор\""
          << "Сброс пароля Администратора";
    } else {
        p << "Инициализация списка ответственных лиц организации"
          << "Создание пользователя \"Администратор\"";
    }
    // The two empty strings that end the list match a file ending in three newlines: fileLines
    // chops one, and splitting at the other two gives two empty lines.
    p << ""
      << ""
      << "Процесс инициализации БД успешно завершен"
      << ""
      << "";
    return p;
}

// Rows well above every seed, so that counters that were not re-seeded show.
inline void fill(const QString& path, const QVector<fixtures::KeyedTable>& tables)
{
    TestDb db(path);
    for (const fixtures::KeyedTable& t : tables) {
        // 7 lies below the lowest seed, 100, and the other two above the highest, 10000. Only the
        // key is set, so the remaining columns have to accept their defaults.
        for (int id : {7, 20000, 20001})
            db.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(t.table, t.key).arg(id));
    }
}

inline QStringList fileLines(const QString& path)
{
    QFile f(path);
    // A marker line instead of an empty list makes a failed comparison show that the file could
    // not be opened.
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {QStringLiteral("<no file>")};
    QString text = QString::fromUtf8(f.readAll());
    // Without this the newline that ends the last line would add an empty entry. An empty file
    // still gives one empty line.
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text.split(QLatin1Char('\n'));
}

inline QStringList logFiles(const QString& folder)
{
    // Gives bare names without the folder, so they compare directly with kLogName.
    return QDir(folder).entryList({QStringLiteral("*.log")}, QDir::Files);
}


// The boxes shown so far as "kind|text".
inline QStringList boxes(const TMessageScript& script)
{
    QStringList shown;
    for (const TShownMessage& box : script.all())
        shown << QString::number(box.kind) + QLatin1Char('|') + box.text;
    return shown;
}

} // namespace expect
