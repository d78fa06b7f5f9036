/*
 * Runs whole transfers between SQLite files built from fixture scripts, then compares the protocol
 * lines and the rows of the destination with expected ones. Most tests call run, which builds the
 * source and hands over to runOnExistingSource; that builds the destination, opens both, runs the
 * transfer, saves its protocol and returns the lines. Hooks called during the run can stop it,
 * drop a table or lock the file to provoke errors at a chosen record. Both files have fixed paths
 * in one temporary folder, so a test must read its results before it starts another run.
 */
#include "testsupport/FixtureDb.h"

#include "migrovan/transfer/Transfer.h"
#include "testsupport/DatabaseFixture.h"
#include "platform/dates/DayCount.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

// Runs the transfer between fixture databases and checks protocol and destination.
class TestTransfer : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    QString sourcePath() const { return dir.filePath(QStringLiteral("zandor_cases.db")); }
    QString destPath() const { return dir.filePath(QStringLiteral("dest.db")); }

    // destExtra and sourceExtra are SQL run after the fixture scripts, so a test can empty tables,
    // add rows or put in triggers before the transfer starts. Tests that prepare the source file
    // themselves call runOnExistingSource instead, since this method would build it anew.
    QStringList run(TTransferMode mode, const QString& destExtra, bool details = false, const QString& sourceExtra = {},
        const std::function<void(TTransfer&)>& onRecord = {}, bool odbcSource = false)
    {
        fixture::make(sourcePath(), fixture::sourceScripts, sourceExtra);
        return runOnExistingSource(mode, destExtra, details, onRecord, odbcSource);
    }

    QStringList runOnExistingSource(TTransferMode mode, const QString& destExtra, bool details = false,
        const std::function<void(TTransfer&)>& onRecord = {}, bool odbcSource = false)
    {
        fixture::make(destPath(), fixture::destScripts, destExtra);
        TTransferDb source;
        TTransferDb dest;
        // The same file is read either directly or through the ODBC driver, so the two ways can be
        // compared on equal data.
        source.open(odbcSource ? vt::testing::odbcConnectionString(sourcePath()) : sourcePath(), QString());
        dest.open(destPath(), QString());
        // Set before the run so that the hooks can reach this connection. It points to a local
        // object and is therefore cleared before the method returns.
        RunDest = &dest;
        TTransfer t(source, dest);
        // The transfer's hook takes no arguments, so the lambda passes the transfer itself: a
        // test's hook reads the protocol written so far to find out which stage is running.
        if (onRecord)
            t.OnRecord = [&] { onRecord(t); };
        TTransferOptions o;
        o.Mode = mode;
        o.ModeText = mode == tmReplace ? QStringLiteral("Полная замена данных") : QStringLiteral("Добавление данных");
        o.LogDetails = details;
        o.SourceFile = sourcePath();
        o.DestFile = destPath();
        t.run(o);
        // Each test saves into a folder of its own, so names made in the same second do not meet.
        const QString logs = dir.filePath(QString::fromLatin1(QTest::currentTestFunction()));
        QDir().mkpath(logs);
        // The protocol is saved after every run, also a stopped or failed one, and the tests check
        // that the file is there.
        Saved = t.saveProtocol(logs);
        RunDest = nullptr;
        return t.protocol();
    }

    QString Saved;
    // The run's own destination connection while it runs: a change the hooks make through it
    // goes in with the run's open batch instead of waiting for its lock.
    TTransferDb* RunDest = nullptr;

    // Opens the source by itself, so it can be called only after a run has left the file in place.
    QVector<int> sourceCountsOf()
    {
        TTransferDb source;
        source.open(sourcePath(), QString());
        return TTransfer::sourceCounts(source);
    }

    // Each call opens a new connection, so a check sees what is really in the file and not the
    // state of the connection that wrote it.
    std::unique_ptr<vt::Database> dest() { return vt::Database::openFile(destPath()); }
    // Turns each row into one text with "|" between the cells, so that a whole result is compared
    // as a list. A NULL and an empty text look alike in it; where the stored type matters, the SQL
    // asks for typeof.
    QStringList column(const QString& sql)
    {
        QStringList out;
        const vt::Rows rows = dest()->query(sql);
        for (int i = 0; i < rows.rowCount(); ++i) {
            QStringList cells;
            for (int c = 0; c < rows.columnCount(); ++c)
                cells << rows.value(i, c).toString();
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }

    static int indexOf(const QStringList& lines, const QString& line) { return lines.indexOf(line); }

private slots:
    void replaceMode()
    {
        // The number of divisions that the first fixture script puts into a destination is counted
        // in a separate file, because the run deletes those rows before the test could count them.
        auto before = vt::Database::createFile(dir.filePath(QStringLiteral("count.db")));
        before->execScript(fixture::readScript(fixture::destScripts[0]));
        const int oldDivisions = before->scalar(QStringLiteral("SELECT COUNT(*) FROM tDivision")).toInt();
        // Without old rows the line about deleted records would prove nothing about clearing.
        QVERIFY(oldDivisions > 0);

        // No extra SQL for the destination: the fixture's own rows are left there to be deleted by
        // stage 1.
        const QStringList p = run(tmReplace, {});
        QCOMPARE(p.at(1), QStringLiteral("Режим переноса данных: Полная замена данных"));
        QCOMPARE(p.at(2), QStringLiteral("Источник: ") + sourcePath());
        QVERIFY(p.at(5).startsWith(QStringLiteral("Дата: ")));
        QVERIFY(p.at(5).contains(QStringLiteral("  Время: ")));
        QVERIFY(p.contains(QStringLiteral("Таблица \"Подразделения\". Удалено записей: %1").arg(oldDivisions)));

        // The mark tells the outcome: ">" written, "e" written with a data error, "E" refused as a
        // critical error. The totals follow from the marks: of 6 employees 1 and 2 are refused, so
        // 4 are copied, and with 4 and 6 marked "e" there are 2 + 2 = 4 errors. A record counts
        // once however many faults its line names, as account 3 does with two.
        const QStringList expected = {
            "[ E ] Подразделение 1: [] ----- Ошибка наименования подразделения.",
            "[ > ] Подразделение 2: [Бухгалтерия] ----- Перенос выполнен.",
            "[ > ] Подразделение 4: [Склад O'Нил] ----- Перенос выполнен.",
            "Всего перенесено подразделений: 3 из 4",
            "Ошибок переноса данных: 1 (критических: 1; ошибок данных: 0)",
            "[ E ] Сотрудник 1: [0000, Нулев Н.Н.] ----- Ошибка табельного номера.",
            "[ E ] Сотрудник 2: [0007, Сидоров П.П.] ----- Подразделение не найдено.",
            "[ > ] Сотрудник 3: [0042, Иванов И.И.] ----- Перенос выполнен.",
            "[ e ] Сотрудник 4: [0100, Козлов О.] ----- Перенос выполнен. Должность не найдена.",
            "[ e ] Сотрудник 6: [12345, Петрова А.] ----- Перенос выполнен. Несовпадение длины табельного номера.",
            "Всего перенесено сотрудников: 4 из 6",
            "Ошибок переноса данных: 4 (критических: 2; ошибок данных: 2)",
            "[ > ] Ресурс 3: [Система \"Банк-Клиент\" главного офиса] ----- Перенос выполнен.",
            "[ > ] Уровень доступа 1: [Интернет, Пользователь] ----- Перенос выполнен.",
            "[ E ] Уровень доступа 2: [Нет такого, Пользователь] ----- Ресурс не найден.",
            "[ E ] Уровень доступа 3: [Система \"Банк-Клиент\" главного офиса, ] ----- Ошибка наименования уровня "
            "доступа.",
            "Всего перенесено уровней доступа: 2 из 4",
            "[ E ] Учетная запись 1: [0007, Интернет, Пользователь, sidorov] ----- Сотрудник не найден.",
            "[ > ] Учетная запись 2: [0042, Интернет, Пользователь, ivanov] ----- Перенос выполнен.",
            "[ E ] Учетная запись 3: [0042, Нет такого, Пользователь, ivanov] ----- Ресурс не найден. Уровень доступа "
            "не найден.",
            "[ e ] Учетная запись 4: [0042, Система \"Банк-Клиент\" главного офиса, Администратор, ivanov] ----- "
            "Перенос выполнен. Имеются лишние символы в коде пользователя.",
            "[ e ] Учетная запись 5: [12345, Интернет, Пользователь, ivanov] ----- Перенос выполнен. Код пользователя "
            "уже существует.",
            "[ e ] Учетная запись 6: [12345, Система \"Банк-Клиент\" главного офиса, , ] ----- Перенос выполнен. Нет "
            "кода пользователя. Уровень доступа не найден.",
            "Всего перенесено учетных записей: 4 из 6",
            "Ошибок переноса данных: 5 (критических: 2; ошибок данных: 3)",
            // Records refused as critical errors: the run did not succeed, and its totals say why.
            "Процесс переноса завершился с ошибками",
            ">>> Всего перенесено подразделений: 3 из 4. Ошибок переноса данных: 1 (критических: 1; ошибок данных: 0).",
            ">>> Всего перенесено учетных записей: 4 из 6. Ошибок переноса данных: 5 (критических: 2; ошибок данных: "
            "3).",
        };
        for (const QString& line : expected)
            QVERIFY2(p.contains(line), qPrintable(line));
        // One stage for clearing and one for each of the seven tables.
        QCOMPARE(p.filter(QStringLiteral("Этап")).size(), 8);
        QVERIFY(!p.contains(QStringLiteral("Процесс переноса успешно завершен")));
        // The line with the errors has to follow the total directly, which contains alone does not
        // show.
        QVERIFY(indexOf(p, "Всего перенесено сотрудников: 4 из 6") + 1
            == indexOf(p, "Ошибок переноса данных: 4 (критических: 2; ошибок данных: 2)"));
        // Two blank lines close the protocol, so the time is the third line from the end.
        QVERIFY(QRegularExpression(QStringLiteral("^Время выполнения операции: \\d+\\.\\d\\d$"))
                    .match(p.at(p.size() - 3))
                    .hasMatch());

        // The destination holds what the protocol reports, checked with plain SQL.
        QCOMPARE(column("SELECT ShortName, FullName, Description FROM tDivision ORDER BY DivisionID"),
            QStringList({"Бухгалтерия|Бухгалтерия|Учет и отчетность", "Отдел кадров|Отдел кадров|",
                "Склад O'Нил|Склад O'Нил|Кавычка в имени"}));
        // PostID = 0 reads as 1 where the post was not found, as for 0100. The surname of 0042
        // keeps its capitals in Fam, while FIO has only the first letter in upper case, as
        // MakeShortFIO makes it. Without a first name, 0100 still gets the initial of the middle
        // name.
        QCOMPARE(column("SELECT e.TabNum, e.Fam, e.Name, e.Otch, e.FIO, d.ShortName, e.PostID = 0, e.CardNumber "
                        "FROM tEmployer e LEFT JOIN tDivision d ON d.DivisionID = e.DivisionID ORDER BY e.EmployerID"),
            QStringList({"0042|ИВАНОВ|Иван|Иванович|Иванов И.И.|Отдел кадров|0|1",
                "0100|Козлов||Олегович|Козлов О.|Отдел кадров|1|1",
                "0555|Новиков|Олег|Ильич|Новиков О.И.|Бухгалтерия|0|1",
                "12345|Петрова|Анна||Петрова А.|Бухгалтерия|0|1"}));
        const double now = vt::nowDayCount();
        const double cardDate = dest()->scalar(QStringLiteral("SELECT MIN(CardDate) FROM tEmployer")).toDouble();
        // The card date is the moment of the run. 0.01 of a day is 14.4 minutes, which leaves room
        // for a slow machine; MIN makes the check cover the oldest card.
        QVERIFY(qAbs(now - cardDate) < 0.01);
        // The expected Code of the second resource is the first 20 characters of its name with the
        // quotes left out, and the space at the end is the twentieth. Both password lengths come
        // out equal, and the remaining settings are the same for both resources.
        QCOMPARE(
            column("SELECT Code, Name, Description, PasswordLengthFrom, PasswordLengthTo, NotRepeat, ExcludeSimilar, "
                   "GeneratorType, RandomLetters, RandomDigits, RandomSpecial, RandomUpper, RandomLatin, ServerName, "
                   "PeriodType, UserCodeTemplate, IsMain, PrintInCard, PrintInAccessTable FROM tResource ORDER BY "
                   "ResourceID"),
            QStringList({"Интернет|Интернет|Доступ в сеть|8|8|1|1|0|80|20|0|100|100||3|<ПорНом:100>|0|1|1",
                "Система Банк-Клиент |Система \"Банк-Клиент\" главного "
                "офиса|Платежи|12|12|1|1|0|80|20|0|100|100||3|<ПорНом:100>|0|1|1"}));
        // Of the four pairs in the source two are refused, one for its resource and one for its
        // blank name, and each written level has to point to its own resource.
        QCOMPARE(column("SELECT r.Name, l.Name FROM tAccessLevel l JOIN tResource r ON r.ResourceID = l.ResourceID "
                        "ORDER BY l.AccessLevelID"),
            QStringList({"Интернет|Пользователь", "Система \"Банк-Клиент\" главного офиса|Администратор"}));
        QCOMPARE(column("SELECT Name, Description FROM tAccessLevelName ORDER BY AccessLevelNameID"),
            QStringList({"Администратор|Полный доступ", "Пользователь|Обычный доступ"}));
        // Passwords byte for byte, the stored type kept (a password of digits stays text).
        QCOMPARE(column("SELECT e.TabNum, r.Name, COALESCE(l.Name, '-'), a.UserCode, a.Password, typeof(a.Password), "
                        "a.PassType, a.PrintTemplate, a.ChangeNumber "
                        "FROM tAccount a JOIN tEmployer e ON e.EmployerID = a.EmployerID "
                        "JOIN tResource r ON r.ResourceID = a.ResourceID "
                        "LEFT JOIN tAccessLevel l ON l.AccessLevelID = a.AccessLevelID ORDER BY a.AccountID"),
            QStringList({"0042|Интернет|Пользователь|ivanov| p@ss'1  |text|1|<Пароль>|1",
                "0042|Система \"Банк-Клиент\" главного офиса|Администратор|ivanov|Qw3rty|text|1|<Пароль>|1",
                "12345|Интернет|Пользователь|ivanov|0012|text|1|<Пароль>|1",
                "12345|Система \"Банк-Клиент\" главного офиса|-||x|text|1|<Пароль>|1"}));
        // The join above shows "-" for a NULL as well as for an id without a row. This makes sure
        // that an account whose level was not found holds 0.
        QCOMPARE(dest()->scalar(QStringLiteral("SELECT COUNT(*) FROM tAccount WHERE AccessLevelID = 0")).toInt(), 1);
    }

    void appendMode()
    {
        // These rows are chosen to meet the source in different ways: a division that differs only
        // in letter case, a personnel number that sits in another division, and an account that is
        // there already under another password.
        const QString existing = fixture::emptyDest
            + QStringLiteral("INSERT INTO tDivision (DivisionID, ShortName, FullName) VALUES (1, 'БУХГАЛТЕРИЯ', "
                             "'Бух'), (2, 'Отдел кадров', 'ОК');"
                             "INSERT INTO tPost (PostID, ShortName) VALUES (1, 'Инженер');"
                             "INSERT INTO tEmployer (EmployerID, TabNum, Fam, DivisionID, PostID) VALUES (1, '0042', "
                             "'Иванов', 2, 1), (2, '0555', 'Другой', 2, 1);"
                             "INSERT INTO tResource (ResourceID, Code, Name) VALUES (1, 'INET', 'Интернет');"
                             "INSERT INTO tAccessLevel (AccessLevelID, Name, ResourceID) VALUES (1, 'Пользователь', 1);"
                             "INSERT INTO tAccessLevelName (AccessLevelNameID, Name) VALUES (1, 'Пользователь');"
                             "INSERT INTO tAccount (AccountID, EmployerID, ResourceID, AccessLevelID, UserCode, "
                             "Password) VALUES (1, 1, 1, 1, 'ivanov', 'old');");
        const QStringList p = run(tmAppend, existing);
        // The mark "=" means that the record was found in the destination and skipped. Number 0555
        // exists only in division 2 while the source has it in the other one, so it is a new
        // employee with a data error and not a repeat.
        const QStringList expected = {
            "Режим переноса данных: Добавление данных",
            "Таблица \"Подразделения\". Имеется записей: 2",
            "Таблица \"Учетные записи\". Имеется записей: 1",
            "Для режима \"Добавление данных\" очистка таблиц не выполняется",
            "[ = ] Подразделение 2: [Бухгалтерия] ----- Подразделение уже имеется в БД.",
            "[ = ] Подразделение 3: [Отдел кадров] ----- Подразделение уже имеется в БД.",
            "[ > ] Подразделение 4: [Склад O'Нил] ----- Перенос выполнен.",
            "[ = ] Должность 3: [Инженер] ----- Должность уже имеется в БД.",
            "[ = ] Сотрудник 3: [0042, Иванов И.И.] ----- Сотрудник уже имеется в подразделении.",
            "[ e ] Сотрудник 5: [0555, Новиков О.И.] ----- Перенос выполнен. Совпадение табельного номера.",
            "[ = ] Ресурс 2: [Интернет] ----- Ресурс уже имеется в БД.",
            "[ = ] Уровень доступа 1: [Интернет, Пользователь] ----- Уровень доступа уже имеется в БД.",
            "[ = ] Наименование уровня доступа 3: [Пользователь] ----- Наименование уровня доступа уже имеется в БД.",
            "[ = ] Учетная запись 2: [0042, Интернет, Пользователь, ivanov] ----- Учетная запись уже имеется в БД.",
            "Процесс переноса завершился с ошибками",
        };
        for (const QString& line : expected)
            QVERIFY2(p.contains(line), qPrintable(line));
        // The division that was there keeps its own spelling, and only the third one is added.
        QCOMPARE(column("SELECT ShortName FROM tDivision ORDER BY DivisionID"),
            QStringList({"БУХГАЛТЕРИЯ", "Отдел кадров", "Склад O'Нил"}));
        // Both employees with the number stay, told apart by their division.
        QCOMPARE(column("SELECT TabNum, DivisionID FROM tEmployer WHERE TabNum = '0555' ORDER BY EmployerID"),
            QStringList({"0555|2", "0555|1"}));
        // A record that was found is left as it is: the old password is not replaced by the
        // source's.
        QCOMPARE(column("SELECT Password FROM tAccount WHERE AccountID = 1"), QStringList({"old"}));
        // One account was there; of the six in the source one is found and two are refused, so
        // three are added and 1 + 3 = 4.
        QCOMPARE(dest()->scalar(QStringLiteral("SELECT COUNT(*) FROM tAccount")).toInt(), 4);
    }

    // With nothing to copy the protocol is the bare frame, compared line for line.
    void protocolFrame_data()
    {
        // The mode travels as an int because the enum is not declared to QMetaType here; the test
        // converts it back.
        QTest::addColumn<int>("mode");
        QTest::newRow("replace") << int(tmReplace);
        QTest::newRow("append") << int(tmAppend);
    }
    void protocolFrame()
    {
        QFETCH(int, mode);
        // The tables stay and only their rows go, so each stage runs and reports 0 of 0 instead of
        // ending with an error.
        const QString emptySource =
            QStringLiteral("DELETE FROM Deps; DELETE FROM Posts; DELETE FROM Users; DELETE FROM Resurses;"
                           "DELETE FROM AccessLevels; DELETE FROM UserResurses;");
        QStringList p = run(TTransferMode(mode), fixture::emptyDest, false, emptySource);

        // value gives an empty text for an index out of range, so a protocol that is too short
        // fails the pattern here instead of stopping the program.
        QVERIFY2(QRegularExpression(QStringLiteral("^Дата: \\d\\d\\.\\d\\d\\.\\d{4}  Время: \\d\\d:\\d\\d:\\d\\d$"))
                     .match(p.value(5))
                     .hasMatch(),
            qPrintable(p.value(5)));
        QVERIFY2(QRegularExpression(QStringLiteral("^Время выполнения операции: \\d+\\.\\d\\d$"))
                     .match(p.value(p.size() - 3))
                     .hasMatch(),
            qPrintable(p.value(p.size() - 3)));
        // The date and the duration differ from run to run. Once their form is checked, they are
        // replaced with fixed marks so that the rest can be compared exactly.
        p[5] = QStringLiteral("<date>");
        p[p.size() - 3] = QStringLiteral("<time>");

        QStringList expected = {"",
            mode == tmReplace ? "Режим переноса данных: Полная замена данных"
                              : "Режим переноса данных: Добавление данных",
            "Источник: " + sourcePath(), "Получатель: " + destPath(), "", "<date>", "", "",
            "===== Этап 1. Очистка таблиц получателя =====", ""};
        // Clearing reports the tables in TTransferKind order. In replace mode the figure is what
        // was deleted, in addition mode what is there.
        for (const char* table : {"Подразделения", "Должности", "Сотрудники", "Ресурсы", "Уровни доступа",
                 "Наименования уровней доступа", "Учетные записи"})
            expected << QStringLiteral("Таблица \"%1\". %2 записей: 0")
                            .arg(QString::fromUtf8(table), mode == tmReplace ? "Удалено" : "Имеется");
        // Only addition mode adds this note, since it leaves the tables as they are.
        if (mode == tmAppend)
            expected << ""
                     << "Для режима \"Добавление данных\" очистка таблиц не выполняется";
        // Each stage needs the title of its table for the heading and a second form of the name
        // for the total.
        const QList<std::pair<const char*, const char*>> stages = {{"Подразделения", "подразделений"},
            {"Должности", "должностей"}, {"Сотрудники", "сотрудников"}, {"Ресурсы", "ресурсов"},
            {"Уровни доступа", "уровней доступа"}, {"Наименования уровней доступа", "наименований уровней доступа"},
            {"Учетные записи", "учетных записей"}};
        const QString errors = QStringLiteral("Ошибок переноса данных: 0 (критических: 0; ошибок данных: 0)");
        QStringList totals;
        for (int i = 0; i < stages.size(); ++i) {
            const QString total =
                QStringLiteral("Всего перенесено %1: 0 из 0").arg(QString::fromUtf8(stages[i].second));
            // Clearing is stage 1, so the first table is stage 2 and the last, with i = 6, stage
            // 8.
            expected << ""
                     << ""
                     << QStringLiteral("===== Этап %1. Перенос таблицы \"%2\" =====")
                            .arg(i + 2)
                            .arg(QString::fromUtf8(stages[i].first))
                     << ""
                     << "" << total << errors;
            // The end of the protocol repeats each total joined with its errors in one line, so
            // they are collected here and appended after the verdict.
            totals << ">>> " + total + ". " + errors + ".";
        }
        expected << ""
                 << ""
                 << "Процесс переноса успешно завершен" << totals << ""
                 << "<time>"
                 << ""
                 << "";
        QCOMPARE(p, expected);
    }

    void stopDuringEmployees()
    {
        // The hook looks for the heading of stage 4, so the stop is asked for at the first
        // employee and not at an earlier record.
        const QStringList p = run(tmReplace, fixture::emptyDest, false, {}, [](TTransfer& t) {
            if (t.protocol().contains(QStringLiteral("===== Этап 4. Перенос таблицы \"Сотрудники\" =====")))
                t.requestStop();
        });
        // The record in hand is finished and told, and no other follows it.
        QCOMPARE(p.filter(QStringLiteral("] Сотрудник ")).size(), 1);
        // The total is written for a stopped stage too. It is 0 because the first employee of the
        // source is one that is refused.
        QVERIFY(p.contains(QStringLiteral("Всего перенесено сотрудников: 0 из 6")));
        // The stages after the stopped one must not even write their headings.
        QVERIFY(p.filter(QStringLiteral("Этап 5")).isEmpty());
        QVERIFY(p.filter(QStringLiteral("Этап 8")).isEmpty());
        QVERIFY(p.contains(QStringLiteral("Процесс переноса остановлен")));
        QVERIFY(!p.contains(QStringLiteral("Процесс переноса успешно завершен")));
        QVERIFY(p.at(p.size() - 3).startsWith(QStringLiteral("Время выполнения операции: ")));
        // An empty table confirms that the resource stage did not run silently.
        QCOMPARE(dest()->scalar(QStringLiteral("SELECT COUNT(*) FROM tResource")).toInt(), 0);
        // A stopped run still leaves a saved protocol.
        QVERIFY(QFile::exists(Saved));
    }

    void stageErrorGoesOn()
    {
        // Without its source table the resource stage fails as a whole before it has a record.
        const QStringList p = run(tmReplace, fixture::emptyDest, false, QStringLiteral("DROP TABLE Resurses;"));
        QVERIFY(
            p.filter(QRegularExpression(QStringLiteral("^>>> Ошибка переноса таблицы \"Ресурсы\": .+"))).size() == 1);
        // The stages on both sides of the failed one run to their ends: employees before it,
        // accounts after it.
        QVERIFY(p.contains(QStringLiteral("Всего перенесено сотрудников: 4 из 6")));
        QVERIFY(p.contains(QStringLiteral("===== Этап 8. Перенос таблицы \"Учетные записи\" =====")));
        // A stage ended by an error has no total of its own.
        QVERIFY(p.filter(QStringLiteral("Всего перенесено ресурсов")).isEmpty());
        QVERIFY(p.contains(QStringLiteral("Процесс переноса завершился с ошибками")));
        // With a failed stage the closing list of totals is left out altogether, unlike a run in
        // which only records were refused.
        QVERIFY(p.filter(QStringLiteral(">>> Всего перенесено")).isEmpty());
    }

    // A failing insert is one record's error; a failing lookup ends its stage, and the detail
    // line tells where the record stopped.
    void failuresInsideRecords()
    {
        // RAISE(ABORT) undoes the one INSERT and leaves the transaction open, so the stage can go
        // on to its next record.
        const QString refuseLevels = QStringLiteral(
            "CREATE TRIGGER refuseLevels BEFORE INSERT ON tAccessLevel BEGIN SELECT RAISE(ABORT, 'refused'); END;");
        bool dropped = false;
        // The hook is called at each record, so the flag keeps it from dropping the table twice,
        // which would be an error in itself.
        const QStringList p = run(tmReplace, fixture::emptyDest + refuseLevels, true, {}, [&](TTransfer& t) {
            // The access levels go while their names are copied, so the account stage cannot read them.
            if (!dropped
                && t.protocol().contains(QStringLiteral("===== Этап 7. Перенос таблицы \"Наименования "
                                                        "уровней доступа\" ====="))) {
                // The drop goes through the run's own connection: another one would have to wait
                // for the lock of the open batch.
                RunDest->exec(QStringLiteral("DROP TABLE tAccessLevel"));
                dropped = true;
            }
        });
        QVERIFY(dropped);
        // "Ошибка!!!" belongs to a failure of the whole run; neither of the two errors here may
        // reach that level.
        QVERIFY(p.filter(QStringLiteral("Ошибка!!!")).isEmpty());
        // The line has to carry the database's own words, here the text given to RAISE.
        QVERIFY(p.filter(QRegularExpression(QStringLiteral("^\\[ E \\] Уровень доступа 1: \\[Интернет, Пользователь\\] "
                                                           "----- Ошибка добавления записи: .*refused.*\\.$")))
                    .size()
            == 1);
        // Each of the four pairs is refused, yet the stage ends in the usual way and states its
        // total.
        QVERIFY(p.contains(QStringLiteral("Всего перенесено уровней доступа: 0 из 4")));
        const int error =
            p.indexOf(QRegularExpression(QStringLiteral("^>>> Ошибка переноса таблицы \"Учетные записи\": .+")));
        QVERIFY(error > 0);
        // The detail line stands just before the stage's error. The steps end at #9, where the
        // level is looked up, and #0 closes the line all the same. There is no #7 because that
        // step stands for an employee found, and the first account has none.
        QCOMPARE(p.at(error - 1),
            QStringLiteral("#1-ТабНом; #2-Подразделение; #3-Подразделение; #4-Подразделение; "
                           "#5-КодПольз; #6-Сотрудник; #8-Ресурс; #9-УрДоступа; #0; "));
        // The lookup failed before the first account was settled, so no account gets a line.
        QVERIFY(p.filter(QStringLiteral("] Учетная запись ")).isEmpty());
        QVERIFY(p.contains(QStringLiteral("Процесс переноса завершился с ошибками")));
        // What earlier stages wrote stays: a failed stage does not undo them.
        QCOMPARE(dest()->scalar(QStringLiteral("SELECT COUNT(*) FROM tEmployer")).toInt(), 4);
    }

    // A record whose insert is refused leaves the records after it whole: every value of theirs is
    // written, those that repeat the refused record's as well as those that differ.
    void refusedRecordLeavesTheNextWhole()
    {
        // The trigger refuses one account by its password, the fourth, so there are accounts
        // written before it and after it.
        const QString refuse = QStringLiteral("CREATE TRIGGER refuseOne BEFORE INSERT ON tAccount "
                                              "WHEN NEW.Password = 'Qw3rty' BEGIN SELECT RAISE(ABORT, 'refused'); END;");
        // The trigger is the only extra SQL, and the fixture's rows are cleared by the run.
        const QStringList p = run(tmReplace, refuse);
        QCOMPARE(p.filter(QRegularExpression(QStringLiteral("^\\[ E \\] Учетная запись 4: .* Ошибка добавления записи: "
                                                            ".*refused.*\\.$")))
                     .size(),
            1);
        // Of the six accounts 1 and 3 are refused by the transfer and 4 by the trigger, which
        // leaves these three. The date changes with each run, so only its being above 0 is
        // compared.
        QCOMPARE(column("SELECT e.TabNum, r.Name, COALESCE(l.Name, '-'), a.UserCode, a.Password, a.PassType, "
                        "a.PrintTemplate, a.ChangeNumber, a.ChangeDate > 0 "
                        "FROM tAccount a JOIN tEmployer e ON e.EmployerID = a.EmployerID "
                        "JOIN tResource r ON r.ResourceID = a.ResourceID "
                        "LEFT JOIN tAccessLevel l ON l.AccessLevelID = a.AccessLevelID ORDER BY a.AccountID"),
            QStringList({"0042|Интернет|Пользователь|ivanov| p@ss'1  |1|<Пароль>|1|1",
                "12345|Интернет|Пользователь|ivanov|0012|1|<Пароль>|1|1",
                "12345|Система \"Банк-Клиент\" главного офиса|-||x|1|<Пароль>|1|1"}));
    }

    // Statements of the destination's connection between two records can push the kept insert out
    // of the connection's statements: the next record is written whole by one prepared anew.
    void insertPreparedAnewWritesEveryValue()
    {
        bool pushed = false;
        int accounts = 0;
        // The hook first waits for stage 8. The order of the conditions matters: the counter grows
        // only once that stage has begun, so it counts accounts and no earlier records.
        run(tmReplace, {}, false, {}, [&](TTransfer& t) {
            // After the second account, the first one written.
            if (!t.protocol().filter(QStringLiteral("===== Этап 8.")).isEmpty() && ++accounts == 2) {
                // Each query has a number of its own in its text, so all 100 are different
                // statements and none can be served by one already prepared.
                for (int i = 0; i < 100; ++i)
                    RunDest->query(QStringLiteral("SELECT %1 AS N").arg(i));
                pushed = true;
            }
        });
        QVERIFY(pushed);
        // Four whole rows are expected: the first was written before the statements were pushed
        // out, the other three after it.
        QCOMPARE(column("SELECT e.TabNum, a.UserCode, a.Password, a.PassType, a.PrintTemplate, a.ChangeNumber, "
                        "a.ChangeDate > 0 FROM tAccount a JOIN tEmployer e ON e.EmployerID = a.EmployerID "
                        "ORDER BY a.AccountID"),
            QStringList({"0042|ivanov| p@ss'1  |1|<Пароль>|1|1", "0042|ivanov|Qw3rty|1|<Пароль>|1|1",
                "12345|ivanov|0012|1|<Пароль>|1|1", "12345||x|1|<Пароль>|1|1"}));
    }

    // An error outside a record in the middle of a batch ends the stage; the records before it stay
    // written and are told, each line with its row in the table.
    void stageErrorKeepsTheRecordsBefore()
    {
        bool dropped = false;
        int employeesSeen = 0;
        // employeesSeen also counts refused records: employees 1 and 2 are refused and the third
        // is written, and at that point the table is dropped.
        const QStringList p = run(tmReplace, fixture::emptyDest, false, {}, [&](TTransfer& t) {
            // After the third employee (42, the first one written) the posts go: the fourth one's
            // post ("Уборщик") has not been looked up yet.
            if (!dropped && !t.protocol().filter(QStringLiteral("===== Этап 4.")).isEmpty() && ++employeesSeen == 3) {
                // Done through RunDest, so the drop falls into the batch that already holds the
                // third employee.
                RunDest->exec(QStringLiteral("DROP TABLE tPost"));
                dropped = true;
            }
        });
        QVERIFY(dropped);
        // Only employees 1 to 3 have lines; the fourth met the error while it was being prepared.
        const QStringList employees = p.filter(QStringLiteral("] Сотрудник "));
        QCOMPARE(employees.size(), 3);
        QCOMPARE(employees.last(), QStringLiteral("[ > ] Сотрудник 3: [0042, Иванов И.И.] ----- Перенос выполнен."));
        const int error = p.indexOf(
            QRegularExpression(QStringLiteral("^>>> Ошибка переноса таблицы \"Сотрудники\": .*no such table: tPost")));
        // The error has to come after the last employee's line: the batch is closed and its
        // records are told before the stage reports its end.
        QVERIFY2(error > p.indexOf(employees.last()), qPrintable(p.join('\n')));
        QVERIFY(p.filter(QStringLiteral("Всего перенесено сотрудников")).isEmpty());
        // The single row is the third employee, so the error did not take the open batch with it.
        QCOMPARE(column(QStringLiteral("SELECT TabNum, FIO FROM tEmployer")), QStringList{"0042|Иванов И.И."});
        QVERIFY(p.contains(QStringLiteral("Процесс переноса завершился с ошибками")));
    }

    // A batch whose commit fails is lost whole: none of its records is told, counted or kept,
    // and its stage ends with the cause. Another program reading the file keeps the commit out.
    void failedCommitTellsNothing()
    {
        std::unique_ptr<vt::Database> reader;
        bool released = false;
        const QStringList p = run(tmReplace, fixture::emptyDest, false, {}, [&](TTransfer& t) {
            // The reader comes in at the first employee record and stays until the error of that
            // stage is seen in the protocol.
            const QStringList& lines = t.protocol();
            if (!reader && !lines.filter(QStringLiteral("===== Этап 4.")).isEmpty()) {
                reader = vt::Database::openFile(destPath());
                // BEGIN takes no lock in SQLite; the SELECT after it does, and the open
                // transaction keeps that read lock. A writer can go on collecting its batch but
                // can't commit it.
                reader->exec(QStringLiteral("BEGIN"));
                reader->query(QStringLiteral("SELECT COUNT(*) FROM tEmployer"));
            } else if (reader && !released
                && !lines.filter(QStringLiteral(">>> Ошибка переноса таблицы \"Сотрудники\"")).isEmpty()) {
                // Ends the read lock. The hook gets here at a record of a later stage, which is
                // why the error line is already in the protocol.
                reader->exec(QStringLiteral("ROLLBACK"));
                released = true;
            }
        });
        QVERIFY(released);
        // The cause is SQLite's own text for a lock that was not given up in time.
        QVERIFY2(p.contains(QStringLiteral(">>> Ошибка переноса таблицы \"Сотрудники\": database is locked")),
            qPrintable(p.join('\n')));
        // The sixth employee came after the reader: its batch could not be committed.
        QVERIFY(p.filter(QStringLiteral("] Сотрудник 6:")).isEmpty());
        // The number of batches committed before the reader came is not fixed here, so the lines
        // that report a written employee are compared with the rows in the table and not with a
        // constant.
        const int written = p.filter(QRegularExpression(QStringLiteral("^\\[ [>e] \\] Сотрудник "))).size();
        QCOMPARE(dest()->scalar(QStringLiteral("SELECT COUNT(*) FROM tEmployer")).toInt(), written);
        QVERIFY(p.filter(QStringLiteral("Всего перенесено сотрудников")).isEmpty());
        // The stages after it write again once the reader is gone.
        QVERIFY(p.contains(QStringLiteral("Всего перенесено ресурсов: 2 из 3")));
        QCOMPARE(dest()->scalar(QStringLiteral("SELECT COUNT(*) FROM tResource")).toInt(), 2);
    }

    // A column the source lacks ends its stage before any record is written, whatever the
    // column's values would have been.
    void missingSourceColumnEndsItsStage_data()
    {
        QTest::addColumn<QString>("sourceChange");
        QTest::addColumn<QString>("stage");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("table");
        // Each case changes one source table by SQL and names the stage that must fail, the column
        // its error must mention and the destination table that must stay empty.
        QTest::newRow("renamed password")
            << QStringLiteral("ALTER TABLE UserResurses RENAME COLUMN Zandor TO Pass;")
            << QStringLiteral("Учетные записи") << QStringLiteral("Zandor") << QStringLiteral("tAccount");
        QTest::newRow("dropped middle name")
            << QStringLiteral("ALTER TABLE Users DROP COLUMN MiddleName;") << QStringLiteral("Сотрудники")
            << QStringLiteral("MiddleName") << QStringLiteral("tEmployer");
        QTest::newRow("no resource length")
            << QStringLiteral("ALTER TABLE Resurses DROP COLUMN LthZandor;") << QStringLiteral("Ресурсы")
            << QStringLiteral("LthZandor") << QStringLiteral("tResource");
        // With no rows at all, no value could show that the column is absent, so the check has to
        // look at the columns themselves.
        QTest::newRow("empty table without description")
            << QStringLiteral("DROP TABLE Posts; CREATE TABLE Posts (Post TEXT);") << QStringLiteral("Должности")
            << QStringLiteral("Description") << QStringLiteral("tPost");
    }

    void missingSourceColumnEndsItsStage()
    {
        QFETCH(QString, sourceChange);
        QFETCH(QString, stage);
        QFETCH(QString, column);
        QFETCH(QString, table);
        const QStringList p = run(tmReplace, fixture::emptyDest, false, sourceChange);
        const QStringList errors = p.filter(QStringLiteral(">>> Ошибка переноса таблицы \"%1\": ").arg(stage));
        // Exactly one error line for the stage: it ends at once and does not repeat the error for
        // each record.
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors.first().contains(column), qPrintable(errors.first()));
        // The destination starts empty, so 0 means that not one record was written before the
        // error.
        QCOMPARE(dest()->scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt(), 0);
        QVERIFY(p.contains(QStringLiteral("Процесс переноса завершился с ошибками")));
        QVERIFY(!p.contains(QStringLiteral("Процесс переноса успешно завершен")));
    }

    // When the destination cannot be emptied, nothing is copied and nothing is deleted.
    void failedClearingEndsTheRun()
    {
        // A BEFORE DELETE trigger fires for each row, so the refusal needs employees in the
        // destination. The fixture's own are kept for that, and emptyDest is not used.
        const QStringList p = run(tmReplace,
            QStringLiteral(
                "CREATE TRIGGER keepEmployers BEFORE DELETE ON tEmployer BEGIN SELECT RAISE(ABORT, 'locked'); "
                "END;"));
        QCOMPARE(p.filter(QRegularExpression(QStringLiteral("^Ошибка!!! .*locked"))).size(), 1);
        // No table may be reported as emptied, not even those whose turn came before tEmployer.
        QVERIFY(p.filter(QStringLiteral("Удалено записей")).isEmpty());
        // Copying into tables that still hold their old rows would mix both sets, so not even the
        // first copying stage begins.
        QVERIFY(p.filter(QStringLiteral("Этап 2")).isEmpty());
        QVERIFY(p.filter(QStringLiteral("Этап 8")).isEmpty());
        QVERIFY(p.contains(QStringLiteral("Процесс переноса завершился с ошибками")));
        QVERIFY(QFile::exists(Saved));
        // The row counts are compared with those of a new file made by the same script. Divisions
        // and posts come before the employees in the clearing order, so equal counts show that
        // their deletion was undone.
        auto fresh = vt::Database::createFile(dir.filePath(QStringLiteral("untouched.db")));
        fresh->execScript(fixture::readScript(fixture::destScripts[0]));
        for (const char* t : {"tDivision", "tPost", "tEmployer", "tAccount"}) {
            const QString count = QStringLiteral("SELECT COUNT(*) FROM ") + QString::fromLatin1(t);
            QCOMPARE(dest()->scalar(count).toInt(), fresh->scalar(count).toInt());
        }
    }

    // A plain SQLite source without our collation sorts and groups its texts as one with it.
    void sourceWithoutCollation()
    {
        // The added rows differ from existing ones in letter case or begin with Я and ё, so a
        // plain comparison of character codes would group and sort them differently.
        const QString variants =
            QStringLiteral("INSERT INTO UserResurses VALUES (42, 'Интернет', 'ПОЛЬЗОВАТЕЛЬ', 'ivanov2', 'v1');"
                           "INSERT INTO UserResurses VALUES (42, 'ИНТЕРНЕТ', 'пользователь', 'ivanov3', 'v2');"
                           "INSERT INTO Deps VALUES ('ЯСЛИ', NULL); INSERT INTO Deps VALUES ('ёлка', NULL);");
        // Only the lines of the records and the totals are compared, as the date and the duration
        // differ between two runs.
        const auto records = [](const QStringList& lines) {
            return lines.filter(QRegularExpression(QStringLiteral("^\\[ . \\]|^Всего перенесено")));
        };
        // The first run uses the schema with the collation declared and serves as the expected
        // result.
        const QStringList declared = records(run(tmReplace, fixture::emptyDest, false, variants));
        const QVector<int> declaredCounts = sourceCountsOf();

        QString plain = fixture::readScript(fixture::sourceScripts.first());
        // The same script without the collation gives a source like one that another program made.
        plain.replace(QStringLiteral(" COLLATE RUSSIAN"), QString());
        QFile::remove(sourcePath());
        {
            // The inner block closes this connection before the transfer opens the file.
            auto db = vt::Database::createFile(sourcePath());
            db->execScript(plain + variants);
            // Makes sure that the replacement took effect; with the collation still declared, both
            // runs would be the same and the test would prove nothing.
            QVERIFY(!db->query(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'UserResurses'"))
                         .value(0, 0)
                         .toString()
                         .contains(QStringLiteral("COLLATE")));
        }
        // run would build the source from its script again, so the file made here is passed on as
        // it is.
        const QStringList undeclared = records(runOnExistingSource(tmReplace, fixture::emptyDest));
        QCOMPARE(undeclared, declared);
        QCOMPARE(sourceCountsOf(), declaredCounts);
        // The added accounts repeat the pair "Интернет, Пользователь" in other letters, so the
        // source still has 4 pairs and not 6.
        QVERIFY(declared.contains(QStringLiteral("Всего перенесено уровней доступа: 2 из 4")));
    }

    // Stage 6 shows each pair of resource and level once, in collation order, with the letters of
    // the account row SQLite's own DISTINCT over all the rows keeps: the cases put texts equal
    // but for letter case (and Е beside Ё, which differ) in several orders, with and without an
    // index to read them by.
    void accessLevelPairs_data()
    {
        QTest::addColumn<QString>("rows");
        QTest::addColumn<QString>("extra");
        // The first three are one pair in different letters; which spelling appears depends on the
        // row that DISTINCT keeps, so the orders below move them about.
        const QString a = QStringLiteral("'Интернет', 'пользователь'");
        const QString b = QStringLiteral("'ИНТЕРНЕТ', 'ПОЛЬЗОВАТЕЛЬ'");
        const QString c = QStringLiteral("'интерНЕТ', 'пользоВАТЕЛЬ'");
        const QString ye = QStringLiteral("'Интернет', 'Пользователь ёлки'");
        const QString yo = QStringLiteral("'Интернет', 'Пользователь елки'");
        const QString bank = QStringLiteral("'Система \"Банк-Клиент\" главного офиса', 'Администратор'");
        const QString bankUpper = QStringLiteral("'СИСТЕМА \"БАНК-КЛИЕНТ\" ГЛАВНОГО ОФИСА', 'администратор'");
        const QString mixed = QStringLiteral("'Интернет', 'ПОЛЬЗОВАТЕЛЬ ЁЛКИ'");
        // The same level once as a number and once as a text, to see whether the kind of value is
        // told apart.
        const QString number = QStringLiteral("'Интернет', 5");
        const QString numberText = QStringLiteral("'Интернет', '5'");
        const QString none = QStringLiteral("NULL, NULL");
        const QStringList orders[] = {
            {a, b, c},
            {c, b, a, b},
            {b, a, a, c, b},
            {ye, yo, mixed, a, yo, ye},
            {yo, mixed, ye, c, a},
            {bankUpper, a, bank, b, bankUpper, c},
            {numberText, number, none, b, none, numberText, a},
        };
        // Without a COLLATE clause the index takes the collation the columns were declared with;
        // the second index names it outright.
        const QString index = QStringLiteral("CREATE INDEX UserResursesPair ON UserResurses (Resurs, AccessLevel);");
        const QString russianIndex = QStringLiteral(
            "CREATE INDEX UserResursesPair ON UserResurses (Resurs COLLATE RUSSIAN, AccessLevel COLLATE RUSSIAN);");
        int n = 0;
        for (const QStringList& order : orders) {
            QString rows = QStringLiteral("DELETE FROM UserResurses;");
            for (const QString& pair : order)
                rows += QStringLiteral("INSERT INTO UserResurses VALUES (42, %1, 'ivanov', 'p');").arg(pair);
            ++n;
            // Seven orders with three kinds of index each give 21 cases.
            QTest::addRow("order %d", n) << rows << QString();
            QTest::addRow("order %d, indexed", n) << rows << index;
            QTest::addRow("order %d, indexed in the collation", n) << rows << russianIndex;
        }
    }

    void accessLevelPairs()
    {
        QFETCH(QString, rows);
        QFETCH(QString, extra);
        // The index is created after the rows, so it can't change the order in which they lie in
        // the table.
        const QStringList p = run(tmReplace, fixture::emptyDest, false, rows + extra);
        // The pairs as SQLite's DISTINCT gives them from every account row, tidied as the stage
        // tidies its texts.
        const vt::Rows expected =
            vt::Database::openFile(sourcePath())
                ->query(QStringLiteral("SELECT DISTINCT Resurs COLLATE RUSSIAN AS R, AccessLevel COLLATE RUSSIAN AS L, "
                                       "typeof(AccessLevel) FROM UserResurses ORDER BY R, L"));
        // With the default options both settings are on, so "интерНЕТ" is expected as "ИнтерНЕТ":
        // only the first letter changes and the rest keeps its case.
        const auto tidy = [](const QVariant& v) { return PrepareText(v.toString(), TPrepareOptions()); };
        // Captures the mark, the number of the record and the text between the brackets.
        const QRegularExpression line(QStringLiteral("^\\[ (.) \\] Уровень доступа (\\d+): \\[(.*)\\] -----"));
        QStringList shown;
        QStringList written;
        for (const QString& text : p) {
            const QRegularExpressionMatch m = line.match(text);
            if (!m.hasMatch())
                continue;
            // The numbers must run 1, 2, 3 without gaps, so line n belongs to row n - 1 of the
            // expected rows. The index below depends on that.
            QCOMPARE(m.captured(2).toInt(), shown.size() + 1);
            shown << m.captured(3);
            // Only records marked ">" reach the table. The level's name and its type are joined
            // with "|" in the form that column returns them.
            if (m.captured(1) == QLatin1String(">"))
                written << tidy(expected.value(shown.size() - 1, 1)) + QLatin1Char('|')
                        + expected.value(shown.size() - 1, 2).toString();
        }
        // The record shows the resource and the level with a comma between them; a pair of NULLs
        // therefore appears as a lone comma and a space.
        QStringList pairs;
        for (int i = 0; i < expected.rowCount(); ++i)
            pairs << tidy(expected.value(i, 0)) + QStringLiteral(", ") + tidy(expected.value(i, 1));
        QCOMPARE(shown, pairs);
        // An empty list would equal an empty table, so at least one level must have been written.
        QVERIFY(!written.isEmpty());
        // rowid gives the order of writing, which must be the order of the pairs.
        QCOMPARE(column(QStringLiteral("SELECT Name, typeof(Name) FROM tAccessLevel ORDER BY rowid")), written);
        QVERIFY(p.contains(
            QStringLiteral("Всего перенесено уровней доступа: %1 из %2").arg(written.size()).arg(expected.rowCount())));
    }

    void detailLines()
    {
        const QStringList p = run(tmReplace, fixture::emptyDest, true);
        const int division = p.indexOf(QStringLiteral("[ > ] Подразделение 2: [Бухгалтерия] ----- Перенос выполнен."));
        QVERIFY(division > 0);
        // The detail line stands just before its record and lists the steps in the order they were
        // taken; #0 closes it. The check for an existing division is #3 and the write is #4.
        QCOMPARE(p.at(division - 1), QStringLiteral("#1-Наименование; #2-Описание; #3-Проверка; #4-Выполнение; #0;"));
        const int blank =
            p.indexOf(QStringLiteral("[ E ] Подразделение 1: [] ----- Ошибка наименования подразделения."));
        // A blank name ends the record before the check and the write, so #3 and #4 are not there.
        QCOMPARE(p.at(blank - 1), QStringLiteral("#1-Наименование; #2-Описание; #0;"));
        const int level = p.indexOf(QStringLiteral("[ E ] Уровень доступа 3: [Система \"Банк-Клиент\" главного офиса, "
                                                   "] ----- Ошибка наименования уровня доступа."));
        // The step of looking up the resource appears twice, and the steps after it are not
        // reached because the level's name is blank. These lines end with a space, the division's
        // do not.
        QCOMPARE(p.at(level - 1), QStringLiteral("#1-Наименование; #2-Ресурс; #3-Ресурс; #0; "));
        const int account = p.indexOf(
            QStringLiteral("[ > ] Учетная запись 2: [0042, Интернет, Пользователь, ivanov] ----- Перенос выполнен."));
        // Here #7 stands once, for the one employee that matches the number. A step after the
        // write, #14, shows that the account went through to the end.
        QCOMPARE(p.at(account - 1),
            QStringLiteral("#1-ТабНом; #2-Подразделение; #3-Подразделение; #4-Подразделение; #5-КодПольз; "
                           "#6-Сотрудник; #7-Сотрудник; #8-Ресурс; #9-УрДоступа; #10-Пароль; "
                           "#11-Проверка; #12-Проверка; #13-Выполнение; #14-Проверка; #0; "));
    }

    void protocolFile()
    {
        const QStringList p = run(tmReplace, fixture::emptyDest);
        const QFileInfo info(Saved);
        // The folder bears the name of the running test function, which runOnExistingSource
        // created for it.
        QCOMPARE(info.absolutePath(), QFileInfo(dir.filePath(QStringLiteral("protocolFile"))).absoluteFilePath());
        // The name holds the date and time down to the second and the source's file name without
        // its extension.
        QVERIFY2(QRegularExpression(
                     QStringLiteral("^Transfer_\\d{4}-\\d\\d-\\d\\d-\\d\\d-\\d\\d-\\d\\d_zandor_cases\\.log$"))
                     .match(info.fileName())
                     .hasMatch(),
            qPrintable(info.fileName()));
        QFile file(Saved);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The file is UTF-8 with a plain line feed after every line, the last one included.
        QCOMPARE(QString::fromUtf8(file.readAll()), p.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    }

    void odbcSource()
    {
        // The driver is a part of the system and may be absent, in which case the test is skipped.
        if (!QFileInfo::exists(QString::fromLatin1(vt::testing::kOdbcDriver)))
            QSKIP("SQLite ODBC driver missing");
        const auto records = [](const QStringList& p) {
            return p.filter(QRegularExpression(QStringLiteral("^\\[ .? \\]|^Всего перенесено")));
        };
        const QStringList viaFile = records(run(tmReplace, fixture::emptyDest));
        const QStringList viaOdbc = records(run(tmReplace, fixture::emptyDest, false, {}, {}, true));
        // 29 records and 7 totals: 4 + 3 + 6 + 3 + 4 + 3 + 6 = 29. The fixed number keeps two
        // empty lists from passing as equal.
        QCOMPARE(viaOdbc.size(), 36);
        QCOMPARE(viaOdbc, viaFile);
    }

    // A source file removed while the run holds it open is read to its end, record for record as
    // one that stays.
    void sourceRemovedWhileOpen()
    {
        // The final lines with ">>>" are compared too, so a stage error in only one of the runs
        // would be seen.
        const auto records = [](const QStringList& p) {
            return p.filter(QRegularExpression(QStringLiteral("^\\[ .? \\]|^Всего перенесено|^>>>")));
        };
        const QStringList usual = records(run(tmReplace, fixture::emptyDest));
        QVERIFY(usual.contains(QStringLiteral("Всего перенесено учетных записей: 4 из 6")));
        // The test keeps the connections in its own hands because the file has to be removed
        // between opening the source and starting the run.
        fixture::make(sourcePath(), fixture::sourceScripts);
        fixture::make(destPath(), fixture::destScripts, fixture::emptyDest);
        TTransferDb source;
        TTransferDb dest;
        source.open(sourcePath(), QString());
        dest.open(destPath(), QString());
        // On Unix an open file can be removed: its name is gone, but its contents last until the
        // last handle is closed.
        QVERIFY(QFile::remove(sourcePath()));
        TTransfer t(source, dest);
        TTransferOptions o;
        o.Mode = tmReplace;
        // Only the name is passed on for the protocol; nothing is at that path any more. The lines
        // that show it are not among those compared.
        o.SourceFile = sourcePath();
        t.run(o);
        QCOMPARE(records(t.protocol()), usual);
        // An error noted by the flag must also be told in the protocol's verdict.
        QVERIFY(!t.errorFlag() || t.protocol().contains(QStringLiteral("Процесс переноса завершился с ошибками")));
    }

    // A second run in addition mode over the first one's result finds every record present.
    // An account finds, among its division's employees whose TabNum converts to its number and
    // ends in it, the last in TabNum order (the collation's, equal texts in the table's order),
    // and the detail line counts every one of them.
    void accountFindsTheLastMatchingEmployee()
    {
        QString existing = fixture::emptyDest
            + QStringLiteral("INSERT INTO tDivision (DivisionID, ShortName, FullName) VALUES (1, 'БУХГАЛТЕРИЯ', "
                             "'Бух'), (2, 'Отдел кадров', 'ОК');");
        // Ten spellings of one number, some of them twice, all in division 2. Two must not match:
        // "42 " does not end in 42 and "x42" is not a number. The repeated ones test the order
        // among equal texts.
        const QStringList tabNums = {"042", "42", " 42", "0042", "42 ", "x42", "0042", "42", "042", " 42"};
        int id = 100;
        for (const QString& tab : tabNums)
            existing += QStringLiteral("INSERT INTO tEmployer (EmployerID, TabNum, Fam, DivisionID) VALUES (%1, '%2', "
                                       "'Вариант', 2);")
                            .arg(id++)
                            .arg(tab);
        // The same number in the other division; it must be neither chosen nor counted.
        existing += QStringLiteral("INSERT INTO tEmployer (EmployerID, TabNum, Fam, DivisionID) VALUES (900, '42', "
                                   "'Другой отдел', 1);");
        // Addition mode keeps the prepared employees, and the details are switched on because the
        // steps are counted below.
        const QStringList p = run(tmAppend, existing, true);

        // What the lookup by the number stands for, asked of SQLite itself.
        const vt::Rows matching =
            dest()->query(QStringLiteral("SELECT EmployerID FROM tEmployer WHERE DivisionID = 2 AND "
                                         "TabNum LIKE '%42' AND trim(TabNum) GLOB '[0-9]*' ORDER BY TabNum, rowid"));
        // Ten spellings less the two that do not match leave eight.
        QVERIFY(matching.rowCount() >= 8);
        const QString account =
            QStringLiteral("[ > ] Учетная запись 2: [0042, Интернет, Пользователь, ivanov] ----- Перенос выполнен.");
        const int line = p.indexOf(account);
        QVERIFY2(line > 0, qPrintable(p.filter(QStringLiteral("Учетная запись 2:")).join('\n')));
        // Each matching employee adds one #7 step to the detail line, so the count must equal the
        // rows of the query above.
        QCOMPARE(p.at(line - 1).count(QStringLiteral("#7-Сотрудник;")), matching.rowCount());
        // DISTINCT with a list of one value shows that every account with this user code in the
        // division went to the same employee, the last one of the query. The account with the same
        // code in the other division is kept out by the filter.
        QCOMPARE(column(QStringLiteral(
                     "SELECT DISTINCT EmployerID FROM tAccount WHERE UserCode = 'ivanov' AND EmployerID IN "
                     "(SELECT EmployerID FROM tEmployer WHERE DivisionID = 2)")),
            QStringList({matching.value(matching.rowCount() - 1, 0).toString()}));
    }

    void appendAfterReplaceAddsNothing()
    {
        fixture::make(sourcePath(), {QStringLiteral("data/schema/fixtures/zandor.sql")});
        fixture::make(destPath(), fixture::destScripts);
        TTransferDb source;
        TTransferDb d;
        source.open(sourcePath(), QString());
        d.open(destPath(), QString());
        // One transfer object does both runs over the same connections, so the second must not be
        // disturbed by anything kept from the first.
        TTransfer t(source, d);
        TTransferOptions o;
        o.SourceFile = sourcePath();
        t.run(o);
        QVERIFY(t.protocol().contains(QStringLiteral("Процесс переноса завершился с ошибками")));
        QVERIFY(!t.protocol().contains(QStringLiteral("Ошибка!!!")));
        const QVector<int> afterReplace = TTransfer::destCounts(d);
        // Without accounts the comparisons below would hold for an empty result as well.
        QVERIFY(afterReplace.at(tkAccount) > 0);

        o.Mode = tmAppend;
        t.run(o);
        const QStringList p = t.protocol();
        // Records that were refused the first time are refused again, so the second run ends with
        // errors too.
        QVERIFY(p.contains(QStringLiteral("Процесс переноса завершился с ошибками")));
        // This holds only if each run begins a new protocol, since the first one did write
        // records.
        QVERIFY2(p.filter(QStringLiteral("[ > ]")).isEmpty(), qPrintable(p.filter(QStringLiteral("[ > ]")).join('\n')));
        // The marks of all kinds are counted together, so there are at least as many as there are
        // accounts.
        QVERIFY(p.filter(QStringLiteral("[ = ]")).size() >= afterReplace.at(tkAccount));
        QCOMPARE(p.filter(QRegularExpression(QStringLiteral("^Всего перенесено .*: 0 из \\d+$"))).size(), 7);
        // Unchanged counts in all tables confirm what the protocol says.
        QCOMPARE(TTransfer::destCounts(d), afterReplace);
    }

    // The accounts are written in the order of SQLite's own ORDER BY over the source, rows of
    // equal keys included (letter case, Е beside Ё, 42 beside 42.0) in the table's order.
    void accountsInTheSourcesOrder_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("extra");
        QTest::newRow("few rows") << 300 << QString();
        QTest::newRow("many rows") << 3000 << QString();
        QTest::newRow("an index on the table")
            << 300 << QStringLiteral("CREATE INDEX UserResursesTab ON UserResurses (TabNum);");
    }

    void accountsInTheSourcesOrder()
    {
        QFETCH(int, rows);
        QFETCH(QString, extra);
        fixture::make(sourcePath(), fixture::sourceScripts);
        {
            auto db = vt::Database::openFile(sourcePath());
            db->exec(QStringLiteral("DELETE FROM UserResurses"));
            // 42 and 42.0 are equal as sort keys but stored differently. Number 7 is there to be
            // refused, as its employee is not copied.
            const QVariantList tabs = {QVariant(42), QVariant(42.0), QVariant(12345), QVariant(7)};
            const QStringList resources = {QStringLiteral("Интернет"), QStringLiteral("ИНТЕРНЕТ"),
                QStringLiteral("интернет"), QStringLiteral("Система \"Банк-Клиент\" главного офиса")};
            // The first two differ only in letter case and so do the last two, while Ё and Е are
            // different letters.
            const QStringList levels = {QStringLiteral("Пользователь"), QStringLiteral("пользователь"),
                QStringLiteral("Ёлка"), QStringLiteral("Елка"), QStringLiteral("елка")};
            // The seed is the number of rows, so each case gets the same data every time and a
            // failure can be repeated.
            QRandomGenerator random(rows);
            // One transaction for all inserts; otherwise SQLite would commit each of up to 3000
            // rows by itself.
            db->beginTrans();
            // Bound values keep their type, so 42.0 is passed as a real number. Each row gets its
            // own user name, u0, u1 and so on, by which it is recognised in the destination.
            for (int i = 0; i < rows; ++i)
                db->exec(QStringLiteral("INSERT INTO UserResurses VALUES (?, ?, ?, ?, 'p')"),
                    {tabs.at(random.bounded(int(tabs.size()))), resources.at(random.bounded(int(resources.size()))),
                        levels.at(random.bounded(int(levels.size()))), QStringLiteral("u%1").arg(i)});
            db->commitTrans();
            if (!extra.isEmpty())
                db->execScript(extra);
        }
        const QStringList p = runOnExistingSource(tmReplace, fixture::emptyDest);
        QVERIFY(p.contains(QStringLiteral("Процесс переноса завершился с ошибками")));

        QStringList expected;
        // rowid comes last in the order to settle equal keys by their place in the table. Accounts
        // with levels unknown to the destination are expected too, since such an account is
        // written with a data error.
        const vt::Rows source = vt::Database::openFile(sourcePath())
                                    ->query(QStringLiteral("SELECT UserName FROM UserResurses WHERE TabNum <> 7 "
                                                           "ORDER BY TabNum, Resurs COLLATE RUSSIAN, AccessLevel "
                                                           "COLLATE RUSSIAN, rowid"));
        for (int i = 0; i < source.rowCount(); ++i)
            expected << source.at(i, 0).toString();
        // About three quarters of the rows have a number other than 7, for instance some 225 of
        // 300, so more than half must be left for the comparison to mean something.
        QVERIFY(expected.size() > rows / 2);
        // AccountID grows with each insert, so this reads the accounts in the order they were
        // written.
        QCOMPARE(column(QStringLiteral("SELECT UserCode FROM tAccount ORDER BY AccountID")), expected);
    }

    void destinationFigures()
    {
        fixture::make(sourcePath(), fixture::sourceScripts);
        // Only TabNum is given, with leading zeros, to see that its length counts and not its
        // value.
        fixture::make(destPath(), fixture::destScripts,
            fixture::emptyDest + QStringLiteral("INSERT INTO tEmployer (TabNum) VALUES ('000123');"));
        TTransferDb source;
        TTransferDb d;
        source.open(sourcePath(), QString());
        d.open(destPath(), QString());
        // The fifth figure is 4 and not 6 because it counts the different pairs of resource and
        // level among the six accounts.
        QCOMPARE(TTransfer::sourceCounts(source), QVector<int>({4, 3, 6, 3, 4, 3, 6}));
        QCOMPARE(TTransfer::destCounts(d), QVector<int>({0, 0, 1, 0, 0, 0, 0}));
        // The longest number in the source is 12345, hence 5; in the destination the text "000123"
        // gives 6, with its zeros.
        QCOMPARE(TTransfer::sourceTabNumDigits(source), 5);
        QCOMPARE(TTransfer::destTabNumDigits(d), 6);
    }
};

QTEST_GUILESS_MAIN(TestTransfer)
#include "test_transfer.moc"
