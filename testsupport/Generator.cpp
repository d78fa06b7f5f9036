/*
 * Fills new SQLite databases with made-up staff, resources, keys, accounts and passwords, using
 * one seeded random stream so that a seed can be replayed. generateDatabase() has the schema
 * created first, then hands the file to Filler, whose run() inserts table after table in one
 * transaction. Each step leaves ids and lookup vectors that later steps draw from, so both the
 * order of steps and the order of random draws shape the result. generateZandorDatabase() is a
 * separate, simpler path: it empties six tables and refills them with deliberately untidy text,
 * linking rows by name. On an SQL error both paths throw SchemaError and remove the file.
 */
#include "testsupport/Generator.h"

#include "data/schema/SchemaBuilder.h"
#include "platform/sqlite/SqliteExtension.h"

#include <QElapsedTimer>
#include <QFile>
#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <variant>
#include <vector>

namespace vt {

// Multiplies the sizes of large() by factor and lifts each result to a minimum. The minimums
// matter to Filler: the employee and resource counts are divisors in accounts() and
// accessLevels(), and a zero there would be a division by zero.
GenerateSizes GenerateSizes::scaled(double factor)
{
    const GenerateSizes big = large();
    // Rounds to the nearest whole number before the minimum applies: 40 at factor 0.01 gives 0.4,
    // rounds to 0 and is lifted to least, while 75 at 0.02 gives 1.5 and becomes 2.
    auto scale = [factor](int n, int least) { return std::max(least, int(std::lround(n * factor))); };
    GenerateSizes s;
    s.divisions = scale(big.divisions, 1);
    s.departments = scale(big.departments, 1);
    s.employees = scale(big.employees, 1);
    s.resources = scale(big.resources, 2);
    // At least as many levels as resources: accessLevels() deals levels out in turn, so this gives
    // every resource one or more for accounts() to choose from.
    s.accessLevels = std::max(s.resources, scale(big.accessLevels, 1));
    s.accounts = scale(big.accounts, 1);
    s.keys = scale(big.keys, 1);
    return s;
}

namespace {

// SplitMix64: small, fast and the same on every platform.
class Random {
public:
    explicit Random(quint64 seed) : state_(seed) { }
    // Relies on quint64 arithmetic wrapping round on overflow. The state only moves by a constant;
    // the shifts and multiplications scramble a copy of it.
    quint64 next()
    {
        quint64 z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Gives 0 to n - 1. For n of 1 or less it returns 0 without drawing, so the stream does not
    // advance and the numbers that follow differ from a run where n was larger.
    int below(int n) { return n <= 1 ? 0 : int(next() % quint64(n)); }
    // True for percent values out of 100: chance(30) holds for draws 0 to 29. It uses up one draw
    // whatever the answer.
    bool chance(int percent) { return below(100) < percent; }
    // Takes the list length from the array type, so it works on real arrays and not on pointers to
    // them. Adding an entry to a list changes what the same seed yields.
    template <size_t N> const char* pick(const char* const (&list)[N]) { return list[below(int(N))]; }

private:
    quint64 state_;
};

// The surnames end in -ов, -ев, -ёв or -ин, so the feminine form is made by appending "а". An
// adjectival surname added here would come out wrong for women.
const char* const kMaleFam[] = {"Иванов", "Петров", "Сидоров", "Смирнов", "Кузнецов", "Попов", "Васильев", "Соколов",
    "Михайлов", "Новиков", "Фёдоров", "Морозов", "Волков", "Алексеев", "Лебедев", "Семёнов", "Егоров", "Павлов",
    "Козлов", "Степанов", "Николаев", "Орлов", "Андреев", "Макаров", "Никитин", "Захаров", "Зайцев", "Соловьёв",
    "Борисов", "Яковлев", "Григорьев", "Романов", "Воробьёв", "Сергеев", "Кузьмин", "Фролов", "Александров", "Дмитриев",
    "Королёв", "Гусев", "Киселёв", "Ильин", "Максимов", "Поляков", "Сорокин", "Виноградов", "Ковалёв", "Белов",
    "Медведев", "Антонов", "Тарасов", "Жуков", "Баранов", "Филиппов", "Комаров", "Давыдов", "Беляев", "Герасимов",
    "Богданов", "Осипов"};
const char* const kMaleName[] = {"Александр", "Алексей", "Андрей", "Антон", "Борис", "Вадим", "Валерий", "Василий",
    "Виктор", "Владимир", "Геннадий", "Георгий", "Денис", "Дмитрий", "Евгений", "Егор", "Иван", "Игорь", "Илья",
    "Кирилл", "Константин", "Максим", "Михаил", "Николай", "Олег", "Павел", "Пётр", "Роман", "Сергей", "Юрий"};
const char* const kFemaleName[] = {"Анна", "Анастасия", "Валентина", "Вера", "Галина", "Дарья", "Екатерина", "Елена",
    "Ирина", "Ксения", "Лариса", "Любовь", "Людмила", "Марина", "Мария", "Наталья", "Надежда", "Нина", "Ольга",
    "Светлана", "Татьяна", "Юлия", "Яна", "Алёна"};
const char* const kMaleOtch[] = {"Александрович", "Алексеевич", "Андреевич", "Борисович", "Викторович", "Владимирович",
    "Дмитриевич", "Евгеньевич", "Иванович", "Игоревич", "Михайлович", "Николаевич", "Олегович", "Павлович", "Петрович",
    "Сергеевич", "Юрьевич", "Ильич"};
const char* const kFemaleOtch[] = {"Александровна", "Алексеевна", "Андреевна", "Борисовна", "Викторовна",
    "Владимировна", "Дмитриевна", "Евгеньевна", "Ивановна", "Игоревна", "Михайловна", "Николаевна", "Олеговна",
    "Павловна", "Петровна", "Сергеевна", "Юрьевна", "Ильинична"};
const char* const kCities[] = {"Архангельск", "Вологда", "Мурманск", "Петрозаводск", "Сыктывкар", "Котлас",
    "Северодвинск", "Новодвинск", "Онега", "Мирный", "Кандалакша", "Апатиты", "Кемь", "Сегежа", "Ухта", "Воркута",
    "Череповец", "Великий Устюг", "Вельск", "Няндома"};
const char* const kDepNames[] = {"Бухгалтерия", "Отдел кадров", "Канцелярия", "Юридический отдел",
    "Планово-экономический отдел", "Отдел информационных технологий", "Служба безопасности", "Отдел снабжения",
    "Отдел сбыта", "Производственный отдел", "Технический отдел", "Отдел главного механика",
    "Отдел главного энергетика", "Лаборатория", "Склад", "Транспортный цех", "Ремонтный цех", "Отдел охраны труда",
    "Архив", "Приёмная", "Отдел связи", "Отдел капитального строительства", "Диспетчерская служба", "Отдел качества",
    "Отдел маркетинга", "Договорной отдел", "Финансовый отдел", "Отдел учёта", "Хозяйственный отдел",
    "Отдел документационного обеспечения"};
// Row ids follow the position in this list: posts() gives the first entry 101, and employees()
// picks an id from the list length without reading the table back. The lists of generators and key
// types are numbered from 101 in the same way.
const char* const kPosts[] = {"Инженер", "Ведущий инженер", "Главный специалист", "Специалист", "Бухгалтер",
    "Главный бухгалтер", "Экономист", "Юрисконсульт", "Начальник отдела", "Заместитель начальника отдела", "Оператор",
    "Программист", "Администратор", "Техник", "Мастер", "Кладовщик", "Водитель", "Секретарь", "Менеджер", "Директор",
    "Заместитель директора", "Аналитик", "Инспектор", "Механик", "Электромонтёр"};
const char* const kResourceNames[] = {"Автоматизированная система учёта", "Электронная почта", "Сеть предприятия",
    "Бухгалтерская система", "Кадровая система", "Система документооборота", "Складской учёт", "Портал", "Банк-клиент",
    "Справочная система", "Система планирования", "Биллинг", "Архив документов", "Система видеонаблюдения",
    "Система контроля доступа", "Сервер приложений", "База данных", "Файловый сервер"};
const char* const kLevelNames[] = {"Пользователь", "Оператор", "Администратор", "Аудитор", "Гость", "Руководитель",
    "Редактор", "Читатель", "Контролёр", "Разработчик", "Бухгалтер", "Кассир", "Инспектор", "Архивариус"};
const char* const kKeyTypes[] = {"eToken PRO", "Рутокен ЭЦП", "Смарт-карта", "JaCarta", "ruToken S", "iButton"};
const char* const kGenerators[] = {"Стандартный", "Сложный", "Цифровой", "Фраза", "Шаблон", "Короткий", "Длинный",
    "Латиница", "Кириллица", "Смешанный", "PIN-код", "Администратор"};
// Holds 56 characters and leaves out the easily confused I, O, l, o, 0 and 1. Filler::password()
// has the 56 written into it, so the two must change together.
const char* const kPasswordChars = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnpqrstuvwxyz23456789";

// Pads with zeros on the left up to width and never cuts: num(7, 4) is "0007", and num(12345, 4)
// stays "12345".
std::string num(qint64 n, int width = 0)
{
    std::string s = std::to_string(n);
    if (int(s.size()) < width)
        s.insert(0, size_t(width - int(s.size())), '0');
    return s;
}

// Lowercases first, so the table needs only the 32 letters from а to я. The hard and soft signs
// map to nothing, and characters that are neither ASCII nor in the mapping are dropped: "Соловьёв"
// becomes "solovev".
std::string latin(const std::string& text)
{
    // Enough of a transliteration for user codes: Cyrillic letters by their usual Latin spelling.
    static const char* const table[] = {"a", "b", "v", "g", "d", "e", "zh", "z", "i", "y", "k", "l", "m", "n", "o", "p",
        "r", "s", "t", "u", "f", "kh", "ts", "ch", "sh", "shch", "", "y", "", "e", "yu", "ya"};
    std::string out;
    const QString s = QString::fromUtf8(text.c_str()).toLower();
    for (QChar c : s) {
        const ushort u = c.unicode();
        if (u >= 0x0430 && u <= 0x044F)
            out += table[u - 0x0430];
        else if (u == 0x0451)
            out += "e";
        else if (u < 128)
            out += char(u);
    }
    return out;
}

// Owns the connection and the prepared statements for one filling. Meant for a single run(): the
// ids start from fixed values and the lookup vectors are appended to, so a second run would insert
// the same ids again.
class Filler {
public:
    Filler(const QString& path, const GenerateSizes& sizes, quint64 seed) : sizes_(sizes), random_(seed)
    {
        const QByteArray file = QFile::encodeName(path);
        // Opened without the create flag, so the file must already exist with its tables. The
        // extension is registered on this connection before any statement is prepared.
        if (sqlite3_open_v2(file.constData(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK
            || registerSqliteExtension(db_) != SQLITE_OK)
            fail("open");
    }
    ~Filler()
    {
        // Statements go first: sqlite3_close() refuses to close a connection that still has
        // unfinalised ones. When a step has thrown, closing also rolls back the transaction left
        // open.
        for (sqlite3_stmt* s : statements_)
            sqlite3_finalize(s);
        sqlite3_close(db_);
    }

    // Returns the number of rows inserted. The order is binding: generators() sets the count used
    // by resources() and keys(); divisions() and departments() supply the places for employees();
    // employees() supplies the names and divisions for keys() and accounts(); accessLevels() and
    // keys() must come before accounts(). Swapping even independent steps changes the data of a
    // seed, as they share one random stream.
    qint64 run()
    {
        // Has to come before BEGIN, because SQLite does not change this setting inside a
        // transaction. Not waiting for the disk is acceptable here since a failed filling is
        // thrown away and made again.
        exec("PRAGMA synchronous=OFF");
        // A negative value is a size in KiB rather than a number of pages: 262144 KiB is 256 MiB.
        exec("PRAGMA cache_size=-262144");
        // One transaction around everything spares a commit for each row, which would dominate the
        // run time.
        exec("BEGIN");
        generators();
        divisions();
        departments();
        posts();
        employees();
        resources();
        accessLevels();
        keys();
        accounts();
        persons();
        documents();
        imports();
        exec("COMMIT");
        exec("PRAGMA synchronous=FULL");
        return rows_;
    }

private:
    using Value = std::variant<qint64, double, std::string, std::nullptr_t>;

    // Reads the connection's last error into the message at once, before another SQLite call can
    // replace it. The connection is closed later by the destructor, during unwinding.
    [[noreturn]] void fail(const char* what)
    {
        throw SchemaError(
            QStringLiteral("Generator, %1: %2")
                .arg(QLatin1String(what), QString::fromUtf8(db_ ? sqlite3_errmsg(db_) : "no connection")));
    }

    void exec(const char* sql)
    {
        if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            fail(sql);
    }

    // The statement is recorded for the destructor to finalise, so callers keep the pointer for
    // their loops but must not finalise it themselves.
    sqlite3_stmt* prepare(const char* sql)
    {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db_, sql, -1, &s, nullptr) != SQLITE_OK)
            fail(sql);
        statements_.push_back(s);
        return s;
    }

    // Binds the values by position, runs the statement and resets it for the next row. The list
    // must follow the column list exactly and be complete: a reset keeps old bindings, so a value
    // left out at the end would silently repeat the one of the previous row.
    void insert(sqlite3_stmt* s, std::initializer_list<Value> values)
    {
        int i = 1;
        for (const Value& v : values) {
            if (const auto* n = std::get_if<qint64>(&v))
                sqlite3_bind_int64(s, i, *n);
            else if (const auto* d = std::get_if<double>(&v))
                sqlite3_bind_double(s, i, *d);
            else if (const auto* t = std::get_if<std::string>(&v))
                sqlite3_bind_text(s, i, t->data(), int(t->size()), SQLITE_TRANSIENT);
            else
                sqlite3_bind_null(s, i);
            ++i;
        }
        // An INSERT yields no rows, so anything but SQLITE_DONE is an error; the text of the
        // statement then goes into the exception.
        if (sqlite3_step(s) != SQLITE_DONE)
            fail(sqlite3_sql(s));
        sqlite3_reset(s);
        ++rows_;
    }

    // Dates of the data: 2009 to 2011 as day counts.
    double someDay() { return 39814 + random_.below(1095); }
    // Adds a time of day in whole seconds as a fraction: 43200 / 86400 is 0.5, noon. The latest
    // day is 39814 + 1094 = 40908, and the fraction stays below 1, so the day never runs over.
    double someMoment() { return someDay() + random_.below(86400) / 86400.0; }
    // Plain stored passwords (as the data-transfer program writes them): the program's own stored form
    // draws a random pad, which would make two databases of one seed differ.
    std::string password(int length)
    {
        std::string p;
        for (int i = 0; i < length; ++i)
            p += kPasswordChars[random_.below(56)];
        return p;
    }

    // The kinds cycle through 10, 20, 30 and 40, and the share of special characters through 0, 5
    // and 10. The entry at n = 5 thus gets id 106, kind 20 and share 10.
    void generators()
    {
        sqlite3_stmt* s =
            prepare("INSERT INTO tPassGenerator (PassGeneratorID, PassGeneratorTypeID, Name, "
                    "PasswordLengthFrom, PasswordLengthTo, RandomLetters, RandomDigits, RandomSpecial, RandomUpper) "
                    "VALUES (?,?,?,?,?,?,?,?,?)");
        int n = 0;
        for (const char* name : kGenerators) {
            const int from = 6 + random_.below(5);
            insert(s,
                {qint64(101 + n), qint64(10 * (1 + n % 4)), std::string(name), qint64(from),
                    qint64(from + random_.below(3) * 2), qint64(70), qint64(30), qint64(n % 3 * 5), qint64(50)});
            ++n;
        }
        generatorCount_ = n;
    }

    // Group divisions come first, one for each full twenty, and the ordinary ones follow: 40
    // divisions give groups 101 and 102 and ordinary divisions 103 to 140. Only the ordinary ones
    // enter territorial_, from which departments, staff and keys take their division.
    void divisions()
    {
        sqlite3_stmt* s = prepare(
            "INSERT INTO tDivision (DivisionID, UpDivisionID, DivisionTypeID, Code, CodeEx, "
            "ShortName, FullName, Priority, Description, _UserCode, _UserDateTime) VALUES (?,?,?,?,?,?,?,?,?,?,?)");
        const int groups = std::max(0, sizes_.divisions / 20);
        for (int i = 0; i < sizes_.divisions; ++i) {
            const qint64 id = 101 + i;
            const bool group = i < groups;
            // 0 means no parent. A parent is chosen only among rows with a smaller index, so it
            // already exists and the tree cannot contain a cycle.
            qint64 up = 0;
            if (group && i > 0 && random_.chance(30))
                up = 101 + random_.below(i);
            else if (!group && i > 0)
                up = random_.chance(60) && groups > 0 ? 101 + random_.below(groups)
                                                      : (random_.chance(40) ? 101 + random_.below(i) : 0);
            std::string city = random_.pick(kCities);
            const std::string shortName = (group ? "Группа " : "") + city + " " + num(i + 1, 4);
            const std::string fullName = (group ? std::string("Группа подразделений ") : std::string("Филиал в г. "))
                + city + " № " + num(i + 1);
            insert(s,
                {id, up, qint64(group ? 20 : 10), num(i + 1, 4),
                    random_.chance(30) ? num(random_.below(99), 2) : std::string(), shortName, fullName,
                    qint64(random_.below(100)), std::string(), std::string("Администратор"), someMoment()});
            if (!group)
                territorial_.push_back(id);
        }
        if (territorial_.empty())
            territorial_.push_back(101);
    }

    // Deals departments to the ordinary divisions in turn, so their numbers differ by at most one,
    // and gives the departments of one division different names.
    void departments()
    {
        sqlite3_stmt* names = prepare("INSERT INTO tDepName (DepNameID, ShortName, FullName, Code, CodeEx) "
                                      "VALUES (?,?,?,?,?)");
        // Enough distinct names that no division needs one twice.
        const int perDivision = (sizes_.departments + int(territorial_.size()) - 1) / int(territorial_.size());
        const int nameCount = std::max<int>(int(std::size(kDepNames)), perDivision);
        for (int i = 0; i < nameCount; ++i) {
            const std::string base = kDepNames[i % std::size(kDepNames)];
            // Past the end of the list the names start over with a number: the list has 30
            // entries, so i = 30 gives "Бухгалтерия 2".
            const std::string name =
                i < int(std::size(kDepNames)) ? base : base + " " + num(i / std::size(kDepNames) + 1);
            insert(names, {qint64(101 + i), name, name, num(i + 1, 3), std::string()});
        }
        sqlite3_stmt* s = prepare("INSERT INTO tDep (DepID, DivisionID, DepNameID, Priority, Description) "
                                  "VALUES (?,?,?,?,?)");
        // Indexed directly by DivisionID. The highest id is 100 + divisions, so this length just
        // covers it; the entries below 101 stay empty.
        depsOf_.assign(size_t(101 + sizes_.divisions), {});
        for (int i = 0; i < sizes_.departments; ++i) {
            const size_t d = size_t(i) % territorial_.size();
            const qint64 division = territorial_[d];
            const int slot = i / int(territorial_.size());
            // The 7 shifts the starting name from one division to the next. Within a division only
            // slot varies and it stays below nameCount, so no name repeats. With 38 divisions and
            // nameCount 30, i = 77 gives d = 1, slot = 2 and name 101 + 9 = 110.
            const qint64 name = 101 + (int(d) * 7 + slot) % nameCount;
            insert(s, {qint64(101 + i), division, name, qint64(slot), std::string()});
            depsOf_[size_t(division)].push_back(101 + i);
        }
    }

    void posts()
    {
        sqlite3_stmt* s = prepare("INSERT INTO tPost (PostID, ShortName, FullName, Description) VALUES (?,?,?,?)");
        int n = 0;
        for (const char* p : kPosts) {
            insert(s, {qint64(101 + n), std::string(p), std::string(p), std::string()});
            ++n;
        }
        sqlite3_stmt* st = prepare("INSERT INTO tEmployerStatus (EmployerStatusID, Name, Description) VALUES (?,?,?)");
        insert(st, {qint64(101), std::string("Штатный"), std::string()});
        insert(st, {qint64(102), std::string("Совместитель"), std::string()});
        insert(st, {qint64(103), std::string("Временный"), std::string()});
    }

    // Writes each employee with one history row of the same state, and appends the transliterated
    // surname and the division to vectors indexed by EmployerID - 101, which keys() and accounts()
    // read.
    void employees()
    {
        sqlite3_stmt* s = prepare(
            "INSERT INTO tEmployer (EmployerID, DivisionID, DepID, PostID, EmployerStatusID, "
            "EmployerStateID, TabNum, Fam, Name, Otch, FIO, BirthDate, PhoneWork, PhoneOrg, PhoneMobile, PhoneHome, "
            "Address, Description, _UserCode, _UserDateTime) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
        sqlite3_stmt* h = prepare("INSERT INTO tEmployerHistory (EmployerID, EmployerStateID, Description, "
                                  "_UserCode, _UserDateTime) VALUES (?,?,?,?,?)");
        // The repeated 10 is the weighting: it is by far the likeliest pick, while each of the
        // other states has a single slot.
        static const qint64 states[] = {10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 20, 110, 120, 130, 210};
        for (int i = 0; i < sizes_.employees; ++i) {
            const qint64 id = 101 + i;
            const qint64 division = territorial_[size_t(random_.below(int(territorial_.size())))];
            const auto& deps = depsOf_[size_t(division)];
            // The department comes from the employee's own division; 0 stands for none. It is used
            // when the division has no departments, and otherwise for about one employee in ten.
            const qint64 dep = deps.empty() || random_.chance(10) ? 0 : deps[size_t(random_.below(int(deps.size())))];
            const bool male = random_.chance(55);
            std::string fam = random_.pick(kMaleFam);
            if (!male)
                fam += "а";
            const std::string name = male ? random_.pick(kMaleName) : random_.pick(kFemaleName);
            const std::string otch = male ? random_.pick(kMaleOtch) : random_.pick(kFemaleOtch);
            // The initials are cut in QString because a Cyrillic letter takes two bytes in UTF-8,
            // and taking the first byte of the std::string would leave broken text.
            const std::string fio = fam + " " + QString::fromUtf8(name.c_str()).left(1).toStdString() + "."
                + QString::fromUtf8(otch.c_str()).left(1).toStdString() + ".";
            const qint64 state = states[random_.below(int(std::size(states)))];
            insert(s,
                {id, division, dep, qint64(101 + random_.below(int(std::size(kPosts)))),
                    qint64(random_.chance(80) ? 101 : 102), state, num(i + 1, 8), fam, name, otch, fio,
                    double(20000 + random_.below(10000)),
                    "21-" + num(random_.below(100), 2) + "-" + num(random_.below(100), 2),
                    num(100 + random_.below(900)), "+7 9" + num(random_.below(100000000), 8), std::string(),
                    std::string("г. ") + random_.pick(kCities) + ", ул. Ленина, " + num(1 + random_.below(200)),
                    std::string(), std::string("Администратор"), someMoment()});
            insert(h,
                {id, state, std::string(state == 10 ? "Принят" : "Изменение состояния"), std::string("Администратор"),
                    someMoment()});
            employeeFam_.push_back(latin(fam));
            employeeDivision_.push_back(division);
        }
    }

    // Numbers the names, so they stay distinct although the list of names is reused from the
    // start.
    void resources()
    {
        sqlite3_stmt* s = prepare(
            "INSERT INTO tResource (ResourceID, UpResourceID, PassGeneratorID, PeriodTypeID, "
            "Code, Name, Priority, UserCodeTemplate, PeriodByEndMonth, IsMain, PrintInDoc, LockGen, ServerName, "
            "ServerIP, Place, Description, _UserCode, _UserDateTime) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
        for (int i = 0; i < sizes_.resources; ++i) {
            // Only the first five resources can be parents and they have none themselves, so the
            // tree is at most two levels deep and a parent is always inserted before its children.
            const qint64 up = i >= 5 && random_.chance(20) ? 101 + random_.below(5) : 0;
            const std::string name =
                std::string(kResourceNames[size_t(i) % std::size(kResourceNames)]) + " " + num(i + 1);
            insert(s,
                {qint64(101 + i), up, qint64(101 + random_.below(generatorCount_)), qint64(10 * (1 + random_.below(6))),
                    "RES" + num(i + 1, 3), name, qint64(i), std::string("<fam_io>"), qint64(random_.chance(70)),
                    qint64(i < 3), qint64(random_.chance(90)), qint64(random_.chance(5)), "srv" + num(i + 1, 2),
                    "10.0." + num(i / 200) + "." + num(i % 200 + 1), std::string("Серверная"), std::string(),
                    std::string("Администратор"), someMoment()});
        }
    }

    // Deals levels to the resources in turn and records their ids in levelsOf_ under ResourceID -
    // 101. With 20 resources, i = 45 gives r = 5 and slot = 2: the third level of resource 106.
    void accessLevels()
    {
        sqlite3_stmt* s = prepare("INSERT INTO tAccessLevel (AccessLevelID, ResourceID, Name, Priority, "
                                  "UserCodeTemplate, MergeUserCodeTemplate, Description, _UserCode, _UserDateTime) "
                                  "VALUES (?,?,?,?,?,?,?,?,?)");
        levelsOf_.assign(size_t(sizes_.resources), {});
        for (int i = 0; i < sizes_.accessLevels; ++i) {
            const int r = i % sizes_.resources;
            const int slot = i / sizes_.resources;
            std::string name = kLevelNames[size_t(slot) % std::size(kLevelNames)];
            // Once a resource has used up all the names they start over with a number, so its
            // levels stay distinct: slot 14 becomes "Пользователь 2".
            if (slot >= int(std::size(kLevelNames)))
                name += " " + num(slot / std::size(kLevelNames) + 1);
            insert(s,
                {qint64(101 + i), qint64(101 + r), name, qint64(slot), std::string(), qint64(0), std::string(),
                    std::string("Администратор"), someMoment()});
            levelsOf_[size_t(r)].push_back(101 + i);
        }
        sqlite3_stmt* n = prepare("INSERT INTO tAccessLevelName (AccessLevelNameID, Name, Description) VALUES (?,?,?)");
        int k = 0;
        for (const char* name : kLevelNames)
            insert(n, {qint64(101 + k++), std::string(name), std::string()});
    }

    // Creates the key types, then the keys with their history, and notes in keyOf_ which key each
    // employee holds. accounts() needs that to tie an account to a key.
    void keys()
    {
        sqlite3_stmt* t =
            prepare("INSERT INTO tKeyType (KeyTypeID, PassGeneratorID, Name, Description) VALUES (?,?,?,?)");
        int n = 0;
        for (const char* name : kKeyTypes)
            insert(
                t, {qint64(101 + n++), qint64(101 + random_.below(generatorCount_)), std::string(name), std::string()});
        sqlite3_stmt* s = prepare("INSERT INTO tKey (KeyID, KeyTypeID, KeyStateID, DivisionID, EmployerID, "
                                  "SerialNumber, AdminPass, PIN, IsMain, Description, _UserCode, _UserDateTime) VALUES "
                                  "(?,?,?,?,?,?,?,?,?,?,?,?)");
        sqlite3_stmt* h = prepare("INSERT INTO tKeyHistory (KeyID, KeyStateID, DivisionID, EmployerID, Description, "
                                  "_UserCode, _UserDateTime) VALUES (?,?,?,?,?,?,?)");
        keyOf_.assign(size_t(sizes_.employees), 0);
        // Most keys go to distinct employees as their main key; the rest wait in a division or in stock.
        const int issued = std::min(sizes_.employees, sizes_.keys * 8 / 10);
        for (int i = 0; i < sizes_.keys; ++i) {
            const qint64 id = 1001 + i;
            qint64 employer = 0, division = 0, state = 100;
            if (i < issued) {
                // Steps through the staff in strides of 7919 so that key holders are not simply
                // the first employees. As 7919 is prime, the picks are distinct whenever the staff
                // size is not a multiple of it: 10 employees give 0, 9, 8, 7 and so on. The
                // product is taken in qint64 because an int would overflow past about 271,000
                // keys.
                const int e = int((qint64(i) * 7919) % sizes_.employees);
                employer = 101 + e;
                division = employeeDivision_[size_t(e)];
                state = 120;
                keyOf_[size_t(e)] = id;
            } else if (random_.chance(50)) {
                division = territorial_[size_t(random_.below(int(territorial_.size())))];
                state = 110;
            }
            insert(s,
                {id, qint64(101 + i % int(std::size(kKeyTypes))), state, division, employer, "SN" + num(i + 1, 7),
                    password(8), num(random_.below(10000), 4), qint64(employer > 0 ? 1 : 0), std::string(),
                    std::string("Администратор"), someMoment()});
            insert(h,
                {id, qint64(100), qint64(0), qint64(0), std::string("Зарегистрирован"), std::string("Администратор"),
                    someMoment()});
            // Every key has the row of its registration in state 100; one that has moved on gets a
            // second row, matching the state, division and employee stored in tKey.
            if (state != 100)
                insert(h,
                    {id, state, division, employer, std::string("Выдан"), std::string("Администратор"), someMoment()});
        }
    }

    // Gives every employee a first account before anyone gets a second. The access level is taken
    // from the list of the chosen resource, so the pair stored in a row belongs together.
    void accounts()
    {
        sqlite3_stmt* s = prepare(
            "INSERT INTO tAccount (AccountID, EmployerID, ResourceID, AccessLevelID, "
            "AuthenTypeID, AccountStateID, KeyID, UserCode, Password, PassDescription, PassVersion, BeginDate, "
            "EndDate, "
            "ChangeNumber, PrintTemplate, PrintInDoc, LockGen, AccessReason, Description, _UserCode, _UserDateTime) "
            "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
        sqlite3_stmt* h = prepare("INSERT INTO tAccountHistory (AccountID, AccountStateID, ChangeNumber, Description, "
                                  "_UserCode, _UserDateTime) VALUES (?,?,?,?,?,?)");
        // Account j belongs to employee j mod n; its k-th account lies in resource (7e + 13k) mod r, so one
        // employee never holds two accounts of a resource while k stays below the resource count.
        for (int j = 0; j < sizes_.accounts; ++j) {
            const int e = j % sizes_.employees;
            const int k = j / sizes_.employees;
            // With 100 employees and 20 resources, j = 203 is e = 3 and k = 2, so r = (21 + 26) %
            // 20 = 7, resource 108. The widening to qint64 keeps the products from overflowing.
            const int r = int((qint64(e) * 7 + qint64(k) * 13) % sizes_.resources);
            const auto& levels = levelsOf_[size_t(r)];
            const qint64 level = levels.empty() ? 0 : levels[size_t(random_.below(int(levels.size())))];
            const qint64 id = 10001 + j;
            // Only an employee who holds a key can have an account by key, and then in about 5% of
            // cases. The kind of authentication and KeyID below both depend on this flag, so they
            // agree.
            const bool byKey = keyOf_[size_t(e)] > 0 && random_.chance(5);
            const double begin = someDay();
            const qint64 state = random_.chance(95) ? 10 : 20;
            const qint64 change = 1 + random_.below(5);
            // Surnames repeat, so the employee's number is added to keep codes apart, and later
            // accounts also get their own: "ivanov4", then "ivanov4_1" and "ivanov4_2".
            std::string code = employeeFam_[size_t(e)] + num(e + 1);
            if (k > 0)
                code += "_" + num(k);
            insert(s,
                {id, qint64(101 + e), qint64(101 + r), level, qint64(byKey ? 20 : 10), state,
                    byKey ? keyOf_[size_t(e)] : qint64(0), code, password(8 + random_.below(5)), std::string(),
                    qint64(0), begin, begin + 90, change, std::string("<Пароль>"), qint64(1), qint64(0), std::string(),
                    std::string(), std::string("Администратор"), someMoment()});
            insert(h, {id, state, change, std::string("Смена пароля"), std::string("Администратор"), someMoment()});
        }
    }

    void persons()
    {
        sqlite3_stmt* s = prepare("INSERT INTO tPerson (DivisionID, DataTemplate, FIO, Post, Description) "
                                  "VALUES (?,?,?,?,?)");
        // Every tenth ordinary division gets a person, starting with the first: 38 divisions give
        // rows for the positions 0, 10, 20 and 30.
        for (size_t i = 0; i < territorial_.size(); i += 10)
            insert(s,
                {territorial_[i], std::string("РукФил"), std::string(random_.pick(kMaleFam)) + " А.А.",
                    std::string("Директор филиала"), std::string("Руководитель филиала")});
    }

    void documents()
    {
        sqlite3_stmt* s =
            prepare("INSERT INTO tDoc (DocTypeID, DocTemplateID, DataTypeID, DataID, Name, FileName, "
                    "Number, NumberFull, DateTime, _UserCode, _UserDateTime) VALUES (?,?,?,?,?,?,?,?,?,?,?)");
        // One document per hundred employees and at least one: 250 employees give 2, and 50 give
        // 1.
        const int count = std::max(1, sizes_.employees / 100);
        for (int i = 0; i < count; ++i) {
            // Drawn once and used for both date columns, so the document's date and the time of
            // its record are equal.
            const double at = someMoment();
            insert(s,
                {qint64(20), qint64(101), qint64(40), qint64(101 + random_.below(sizes_.employees)),
                    std::string("Парольная карточка"), "2011-01/PassCard_" + num(i + 1) + ".xls", qint64(i + 1),
                    num(i + 1), at, std::string("Администратор"), at});
        }
    }

    // A few earlier password imports, each with the rows it read (a tenth of the accounts of one resource).
    void imports()
    {
        sqlite3_stmt* scheme = prepare("INSERT INTO tImportSchemePass (ImportSchemePassID, Name, DateFormat, "
                                       "Description) VALUES (?,?,?,?)");
        insert(scheme, {qint64(101), std::string("Схема по умолчанию"), std::string("dd.mm.yyyy"), std::string()});
        sqlite3_stmt* s = prepare("INSERT INTO tImport (ImportID, ImportTypeID, SchemeParams, Number, Name, Date, "
                                  "ImportCount, TotalCount, DataFilePath, Description, _UserCode, _UserDateTime) "
                                  "VALUES (?,?,?,?,?,?,?,?,?,?,?,?)");
        sqlite3_stmt* p =
            prepare("INSERT INTO tImportPass (ImportID, ImportStateID, ResourceID, AccessLevelID, Number, "
                    "MsgCodes, ErrorCount, WarningCount, Resource, AccessLevel, UserCode, Password, PassDescription, "
                    "BeginDate, "
                    "EndDate, _UserCode, _UserDateTime) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
        // 6000 accounts over 20 resources give 300 each, and a tenth of that is 30 rows. Small
        // databases still get one row per import.
        const int perImport = std::max(1, sizes_.accounts / sizes_.resources / 10);
        for (int i = 0; i < 3; ++i) {
            const qint64 id = 101 + i;
            // With fewer than three resources the imports come round to the first one again, so
            // the index into levelsOf_ stays in range.
            const int r = i % sizes_.resources;
            const double day = someDay();
            insert(s,
                {id, qint64(10), std::string(), qint64(i + 1), "Импорт " + num(i + 1), day, qint64(perImport),
                    qint64(perImport), "/home/admin/import/res" + num(r + 1) + ".txt", std::string(),
                    std::string("Администратор"), day + 0.5});
            for (int n = 0; n < perImport; ++n) {
                const auto& levels = levelsOf_[size_t(r)];
                insert(p,
                    {id, qint64(200), qint64(101 + r), levels.empty() ? qint64(0) : levels.front(), qint64(n + 1),
                        std::string(), qint64(0), qint64(0), "RES" + num(r + 1, 3), std::string(kLevelNames[0]),
                        "import" + num(n + 1), password(8), std::string(), day, day + 90, std::string("Администратор"),
                        day + 0.5});
            }
        }
    }

    GenerateSizes sizes_;
    Random random_;
    sqlite3* db_ = nullptr;
    std::vector<sqlite3_stmt*> statements_;
    qint64 rows_ = 0;
    int generatorCount_ = 0;
    // Ids of the ordinary divisions, in ascending order; groups are left out.
    std::vector<qint64> territorial_;
    // Department ids by DivisionID itself, unlike the vectors that follow, which are indexed by
    // the id less 101.
    std::vector<std::vector<qint64>> depsOf_;
    std::vector<std::vector<qint64>> levelsOf_;
    std::vector<std::string> employeeFam_;
    std::vector<qint64> employeeDivision_;
    // The key issued to each employee, or 0 for none.
    std::vector<qint64> keyOf_;
};

}

// Creates the database at path and fills it. The time returned covers the creation of the schema
// as well, whereas the row count covers only what Filler inserted.
GenerateCounts generateDatabase(const QString& path, const GenerateSizes& sizes, quint64 seed)
{
    QElapsedTimer timer;
    timer.start();
    makeFixtureDatabase(DatabaseKind::Shipped, path);
    GenerateCounts counts;
    try {
        // Declared inside the try so that, when run() throws, the connection is closed before the
        // handler deletes the file; some systems refuse to delete an open one.
        Filler filler(path, sizes, seed);
        counts.rows = filler.run();
    } catch (...) {
        QFile::remove(path);
        // Passes the original exception on unchanged once the half-filled file is gone.
        throw;
    }
    counts.seconds = timer.elapsed() / 1000.0;
    return counts;
}


// Employees and accounts come in the numbers asked for; divisions, posts, resources and levels are
// fixed lists. Rows refer to one another by their text, so each text must be stored in the
// referring row exactly as in its own table, blanks included.
GenerateCounts generateZandorDatabase(const QString& path, int employees, int accounts, quint64 seed)
{
    QElapsedTimer timer;
    timer.start();
    makeFixtureDatabase(DatabaseKind::Zandor, path);
    GenerateCounts counts;
    sqlite3* db = nullptr;
    const auto fail = [&](const char* what) {
        // Built before the connection is closed, since the error text belongs to it. The lambda
        // always throws, so code after a call to it may rely on the step having succeeded.
        const QString message =
            QStringLiteral("Zandor data (%1): %2")
                .arg(QLatin1String(what), QString::fromUtf8(db ? sqlite3_errmsg(db) : "no database"));
        sqlite3_close(db);
        QFile::remove(path);
        throw SchemaError(message);
    };
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK
        || registerSqliteExtension(db) != SQLITE_OK)
        fail("open");
    const auto exec = [&](const char* sql) {
        if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            fail(sql);
    };
    // Prepares and finalises the statement for every row, so no statement is open when fail()
    // closes the connection. Parameters count from 1 while the vector counts from 0, hence the i +
    // 1.
    const auto insert = [&](const char* sql, const std::vector<std::variant<qint64, std::string>>& values) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK)
            fail(sql);
        for (int i = 0; i < int(values.size()); ++i) {
            if (const auto* n = std::get_if<qint64>(&values[size_t(i)]))
                sqlite3_bind_int64(st, i + 1, *n);
            else {
                const std::string& t = std::get<std::string>(values[size_t(i)]);
                sqlite3_bind_text(st, i + 1, t.c_str(), int(t.size()), SQLITE_TRANSIENT);
            }
        }
        const int rc = sqlite3_step(st);
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE)
            fail(sql);
        ++counts.rows;
    };

    Random random(seed);
    exec("BEGIN");
    // Removes the rows the fixture brought along, so the six tables hold only generated data.
    for (const char* table : {"Deps", "Posts", "Users", "Resurses", "AccessLevels", "UserResurses"})
        exec(("DELETE FROM " + std::string(table)).c_str());

    // Divisions and posts as a person types them: stray blanks and letter case of their own.
    std::vector<std::string> deps;
    for (int i = 0; i < int(std::size(kDepNames)); ++i) {
        std::string name = kDepNames[i];
        // Affects the entries 1, 6, 11 and so on. The padded name is also what goes into deps, so
        // the users below carry the same stray blanks.
        if (i % 5 == 1)
            name = "  " + name + " ";
        deps.push_back(name);
        insert(
            "INSERT INTO Deps (Dep, Description) VALUES (?, ?)", {name, std::string(kCities[i % std::size(kCities)])});
    }
    const char* const posts[] = {"инженер", "Ведущий  инженер", "бухгалтер", "Главный бухгалтер", "Начальник отдела",
        "оператор", "Программист", "Экономист", "Юрист", "Кладовщик"};
    for (const char* post : posts)
        insert("INSERT INTO Posts (Post, Description) VALUES (?, '')", {std::string(post)});
    std::vector<std::string> resources;
    for (int i = 0; i < 20; ++i) {
        // Every fourth name contains double quotes and the others are plain: i = 0 gives Система
        // "Учет-0" предприятия, and i = 1 gives "Ресурс 2".
        const std::string name = i % 4 == 0 ? "Система \"Учет-" + num(i) + "\" предприятия" : "Ресурс " + num(i + 1);
        resources.push_back(name);
        insert("INSERT INTO Resurses (Resurs, Description, LthZandor) VALUES (?, ?, ?)",
            {name, std::string("описание  ресурса"), qint64(6 + i % 6)});
    }
    const char* const levels[] = {"Пользователь", "Администратор", "Оператор", "Гость", "Аудитор"};
    for (const char* level : levels)
        insert("INSERT INTO AccessLevels (AccessLevel, Description) VALUES (?, '')", {std::string(level)});

    for (int i = 0; i < employees; ++i) {
        const bool male = random.chance(55);
        const std::string fam = std::string(random.pick(kMaleFam)) + (male ? "" : "а");
        std::string first = male ? random.pick(kMaleName) : random.pick(kFemaleName);
        // Uneven letter case at fixed positions: first names are lowered at i = 3, 10, 17 and
        // surnames raised at i = 5, 16, 27; at i = 38 both happen. QString does the conversion
        // because byte-wise functions do not handle Cyrillic in UTF-8.
        if (i % 7 == 3)
            first = QString::fromUtf8(first.c_str()).toLower().toStdString();
        insert("INSERT INTO Users (TabNum, Dep, Post, LastName, FirstName, MiddleName) VALUES (?, ?, ?, ?, ?, ?)",
            {qint64(i + 1), deps[size_t(random.below(int(deps.size())))], std::string(random.pick(posts)),
                i % 11 == 5 ? QString::fromUtf8(fam.c_str()).toUpper().toStdString() : fam, first,
                std::string(male ? random.pick(kMaleOtch) : random.pick(kFemaleOtch))});
    }
    for (int i = 0; i < accounts; ++i) {
        // Users are numbered from 1 to employees without gaps, so with at least one employee the
        // number drawn belongs to an existing user.
        const qint64 tabNum = 1 + random.below(employees);
        // The code is empty at i = 13, 110 and so on, and gets two trailing blanks at i = 7, 60
        // and so on; at i = 3505 both apply and only the blanks remain. Other codes contain i and
        // are therefore distinct.
        std::string code = i % 97 == 13 ? std::string() : "u" + num(tabNum) + "_" + num(i);
        if (i % 53 == 7)
            code += "  ";
        std::string password;
        for (int k = 0; k < 8; ++k)
            password += kPasswordChars[random.below(int(std::strlen(kPasswordChars)))];
        insert("INSERT INTO UserResurses (TabNum, Resurs, AccessLevel, UserName, Zandor) VALUES (?, ?, ?, ?, ?)",
            {tabNum, resources[size_t(random.below(int(resources.size())))], std::string(random.pick(levels)), code,
                password});
    }
    exec("COMMIT");
    // Closed before the time is taken, so the figure includes the end of the work on the file.
    sqlite3_close(db);
    counts.seconds = timer.elapsed() / 1000.0;
    return counts;
}

}
