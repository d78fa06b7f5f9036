// The generation run without its window, on the sample database: both modes through the data
// module, the checks and their messages, the backup (file and data source), the stop button,
// the documents of the checked templates, the log file and the opening of the new documents.
#include "IssuanceFixture.h"

using namespace issuancetest;


// Runs TPassGenerationRun headless through GeneratePasswords and BuildDocuments and compares what
// it leaves behind: account rows, protocol lines, log files, tDoc rows, saved sheets and recorded
// message boxes. Each test starts with a Fixture, because the run works on the global Param, DM
// and table definitions that its constructor sets up and its destructor clears. The TMessageScript
// follows, and answers must be queued before the call that asks, since the question is put and
// answered inside that call. The _data slots supply rows to the test of the same name, and a new
// Fixture per row keeps the rows independent of each other.
class TestPassGenerationRun : public QObject {
    Q_OBJECT

private slots:
    // The end date comes from the resource when UseEndDate is off and from the run when it is on;
    // expectedEnd is the value the account row must hold either way.
    void modes_data()
    {
        QTest::addColumn<bool>("set");
        QTest::addColumn<QString>("passTemplate");
        QTest::addColumn<bool>("useEndDate");
        QTest::addColumn<double>("endDate");
        QTest::addColumn<double>("expectedEnd");
        // Resource 101 has a quarterly period ending with its month: from 01.01.2012 to 31.03.2012.
        QTest::newRow("generation, end from the resource") << false << QString() << false << 0.0 << 40999.0;
        // 40950 is 11.02.2012, inside the quarter that would otherwise end on 40999, so the row
        // shows that a given date replaces the resource's own.
        QTest::newRow("generation, end date given") << false << QString() << true << 40950.0 << 40950.0;
        // %=2 keeps the first two characters of the old password and X is plain text, so each
        // account gets a different result from one template.
        QTest::newRow("set by template") << true << QStringLiteral("%=2X") << false << 0.0 << 40999.0;
    }
    // One locked account is placed between two writable ones, so that skipping it can be seen in
    // the rows, in Count and Unchanged, and in the order of the protocol lines.
    void modes()
    {
        QFETCH(bool, set);
        QFETCH(QString, passTemplate);
        QFETCH(bool, useEndDate);
        QFETCH(double, endDate);
        QFETCH(double, expectedEnd);
        Fixture f;
        TMessageScript script;
        // 10004 is locked for generation; 10003 shares the resource with 10001.
        TPassGenerationRun run = f.run({10001, 10004, 10003});
        // Set mode is refused without a checked resource filter and a chosen resource, so both go
        // in together with the template.
        if (set) {
            run.Mode = TPassGenerationMode::Set;
            run.PassTemplate = passTemplate;
            run.ResourceFilter = true;
            run.ResourceID = 101;
        }
        run.UseEndDate = useEndDate;
        run.EndDate = endDate;
        int changes = 0;
        // Counts how often the protocol reports a change while the run is going; the bound on it
        // is checked further down.
        run.Protocol.Changed = [&] { ++changes; };
        QVERIFY(run.GeneratePasswords());
        // A run with valid input and the backup off has nothing to ask or report, so one message
        // box here is already a failure.
        QCOMPARE(script.count(), 0);

        // The database: two accounts written, the locked one untouched.
        const vt::Rows rows =
            f.db().query("SELECT AccountID, Password, BeginDate, EndDate, ChangeNumber, _UserCode FROM tAccount "
                         "WHERE AccountID IN (10001, 10003, 10004) ORDER BY AccountID");
        // The query sorts by AccountID, so row 2 is the locked 10004, although it was second in
        // the run's own order. ChangeNumber starts at 1 and goes up by one with a written
        // password.
        QCOMPARE(rows.value(0, "ChangeNumber").toInt(), 2);
        QCOMPARE(rows.value(1, "ChangeNumber").toInt(), 2);
        QCOMPARE(rows.value(2, "ChangeNumber").toInt(), 1);
        for (int r : {0, 1}) {
            QCOMPARE(rows.value(r, "BeginDate").toDouble(), 40909.0);
            QCOMPARE(rows.value(r, "EndDate").toDouble(), expectedEnd);
            // The row is stamped with Param.User.Code, which the fixture sets to admin.
            QCOMPARE(rows.value(r, "_UserCode").toString(), QStringLiteral("admin"));
        }
        if (set) {
            QCOMPARE(f.password(10001), QStringLiteral("QwX")); // from Qw7rty
            QCOMPARE(f.password(10003), QStringLiteral("PaX")); // from Pa55word
        } else {
            // The generated value cannot be known beforehand, so the test settles for a password
            // that differs from the sample one and has eight characters.
            QVERIFY(f.password(10001) != QStringLiteral("Qw7rty") && f.password(10001).size() == 8);
        }
        QCOMPARE(f.password(10004), QString());
        QCOMPARE(run.Count, 2);
        // The locked account is not an error of the run: it is left out of Count, listed in
        // Unchanged, and GeneratePasswords still returns true.
        QCOMPARE(run.Unchanged, (TIntValues{10004}));

        // The protocol, line for line.
        const QStringList& p = run.Protocol.Lines();
        // Seven lines of heading (0 to 6), one line for each of the three accounts (7 to 9), then
        // a blank, the total, the time, a blank and the closing rule make 15. A backup would add
        // its own lines from index 7 on.
        QCOMPARE(p.size(), 15);
        // The title with its five leading signs and spaces takes 24 characters, and 56 more signs
        // fill the line to 80, the width of the closing rule.
        QCOMPARE(p[0], QStringLiteral("===== Генерация паролей ") + QString(56, u'='));
        QCOMPARE(p[0].size(), 80);
        QCOMPARE(p[1], QString());
        QCOMPARE(p[2], QStringLiteral("Пользователь: Иванов И.И. (admin)"));
        QVERIFY2(dateLine.match(p[3]).hasMatch(), qPrintable(p[3]));
        QCOMPARE(p[4], QString());
        QCOMPARE(p[5],
            set ? QStringLiteral("Выбран режим генерации: установка пароля")
                : QStringLiteral("Выбран режим генерации: генерация пароля"));
        QCOMPARE(p[6], QString());
        const QString written = set ? QStringLiteral("Пароль установлен") : QStringLiteral("Пароль сгенерирован");
        // The iteration number in the line is the new ChangeNumber, 2 after the first change.
        QVERIFY2(
            p[7].startsWith("ID: 10001 - " + written + " (") && p[7].endsWith("; № итерации: 2)"), qPrintable(p[7]));
        QVERIFY2(p[8].startsWith("ID: 10004 - Генерация пароля запрещена (по учетной записи)"), qPrintable(p[8]));
        // Protocol lines follow the order of AccountIDs, so 10003 comes last here while it is
        // second in the sorted query above.
        QVERIFY2(p[9].startsWith("ID: 10003 - " + written + " ("), qPrintable(p[9]));
        QCOMPARE(p[10], QString());
        // The second number counts the checked accounts, the locked one included, hence 2 of 3.
        QCOMPARE(p[11],
            (set ? QStringLiteral("Всего установлено паролей: ") : QStringLiteral("Всего сгенерировано паролей: "))
                + "2 из 3");
        QVERIFY2(timeLine.match(p[12]).hasMatch(), qPrintable(p[12]));
        QCOMPARE(p[13], QString());
        QCOMPARE(p[14], QString(80, u'='));
        // For 15 lines this asks for at least 9 notifications; a run that published its protocol
        // once at the end would not reach that.
        QVERIFY(changes >= p.size() - 6); // shown as the lines come
        // No password in the protocol.
        for (const QString& line : p)
            QVERIFY2(!line.contains(f.password(10001)), qPrintable(line));

        // The log: the protocol under PG_<date/time>.log, readable by its owner only.
        QCOMPARE(f.files("Логи").size(), 1);
        QVERIFY(f.files("Логи").first().startsWith("PG_"));
        QVERIFY(f.files("Логи").first().endsWith(".log"));
        QCOMPARE(QFileInfo(run.LogFileName).fileName(), f.files("Логи").first());
        // The file is the protocol in UTF-8 with a line feed after each line, the last one too.
        QCOMPARE(textOfFile(run.LogFileName), p.join(u'\n') + u'\n');
        const QFile::Permissions perms = QFile::permissions(run.LogFileName);
        QVERIFY(perms.testFlag(QFile::ReadOwner) && perms.testFlag(QFile::WriteOwner));
        // QFile::Permissions has its own hexadecimal layout, not the octal Unix mode: 0x0070 holds
        // the group bits and 0x0007 those of others.
        QCOMPARE(int(perms & 0x0077), 0); // nothing for the group or others
        QVERIFY(f.opened.isEmpty());
    }

    // A password put into the set-mode template by the calculate button is set exactly as shown.
    void calculatedPasswordIsSetUnchanged_data()
    {
        QTest::addColumn<QString>("password");
        QTest::newRow("plain") << QStringLiteral("Ab3dEf9h");
        // One percent sign stands before a letter and one at the very end, two places where an
        // unescaped sign would not be plain text to the modification language.
        QTest::newRow("percent signs") << QStringLiteral("a%Zb%");
        // Contains %=2, which modes uses to keep two characters of the old password. Without
        // escaping, the old password would leak into the result instead of the text itself.
        QTest::newRow("looks like tokens") << QStringLiteral("%П%=2%(a>b)%%");
    }
    void calculatedPasswordIsSetUnchanged()
    {
        QFETCH(QString, password);
        Fixture f;
        TMessageScript script;
        TPassGenerationRun run = f.run({10001});
        run.Mode = TPassGenerationMode::Set;
        run.ResourceFilter = true;
        run.ResourceID = 101;
        // Set mode passes PassTemplate through the modification language, so a literal password
        // has to be escaped first, as CalcPassTemplate does with what it returns.
        run.PassTemplate = TPassGenerationRun::EscapePassTemplate(password);
        QVERIFY(run.GeneratePasswords());
        QCOMPARE(f.password(10001), password);
    }

    // Follows the calculate button's path: a password drawn from the resource's generator comes
    // back as an escaped template, and setting that template gives the drawn password.
    void calcPassTemplate()
    {
        Fixture f;
        // The resource's generator draws from a user set of percent signs only.
        f.db().exec("UPDATE tPassGenerator SET PassGeneratorTypeID=10, UserSet='%', NotRepeat=0, ExcludeSimilar=0, "
                    "PasswordLengthFrom=4, PasswordLengthTo=4 WHERE PassGeneratorID=101");
        TMessageScript script;
        const QString t = TPassGenerationRun::CalcPassTemplate(true, 101);
        QCOMPARE(script.count(), 0);
        // With one character to draw from and a length fixed at 4, the password can only be four
        // percent signs. Escaping doubles each of them, which makes eight.
        QCOMPARE(t, QStringLiteral("%%%%%%%%"));
        TPassGenerationRun run = f.run({10001});
        run.Mode = TPassGenerationMode::Set;
        run.ResourceFilter = true;
        run.ResourceID = 101;
        run.PassTemplate = t;
        QVERIFY(run.GeneratePasswords());
        // The eight signs of the template shrink back to the four that were drawn, which closes
        // the circle.
        QCOMPARE(f.password(10001), QStringLiteral("%%%%"));

        // Without the resource filter, or with a generator that makes nothing: told, nothing made.
        QCOMPARE(TPassGenerationRun::CalcPassTemplate(false, 101), QString());
        QCOMPARE(script.last().text, QStringLiteral("Для генерации пароля необходимо задать фильтр \"Ресурс\""));
        QCOMPARE(script.last().kind, mkInformation);
        // A checked filter with resource 0 is treated like no filter: an empty template and one
        // more message.
        QCOMPARE(TPassGenerationRun::CalcPassTemplate(true, 0), QString());
        QCOMPARE(script.count(), 2);
        f.db().exec("UPDATE tPassGenerator SET UserSet='' WHERE PassGeneratorID=101");
        QCOMPARE(TPassGenerationRun::CalcPassTemplate(true, 101), QString());
        QCOMPARE(script.count(), 3);
        // This box is split into a main and a detail text, unlike the missing-filter message
        // above, so the two parts are compared separately.
        QCOMPARE(script.last().mainText, QStringLiteral("Пароль не был сгенерирован. Ошибка данных."));
        QCOMPARE(
            script.last().detailText, QStringLiteral("Проверьте правильность задания параметров генерации пароля."));
    }

    // Each row names one thing to spoil in a valid run, the answer to script, and the message and
    // StopAt that must follow. An answer of -1 means that the box is a plain message and nothing
    // is queued.
    void checks_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("stop");
        const auto s = [](TPassRunStop w) { return int(w); };
        const QString badDate = QStringLiteral("Некорректный ввод даты");
        QTest::newRow("no account") << "accounts" << -1
                                    << "Для генерации необходимо выбрать хотя бы одну учетную запись" << int(mkError)
                                    << s(TPassRunStop::Accounts);
        QTest::newRow("documents without a date")
            << "docdate" << -1 << badDate << int(mkError) << s(TPassRunStop::DocDate);
        QTest::newRow("cleared generation date")
            << "begin" << -1 << badDate << int(mkError) << s(TPassRunStop::BeginDate);
        // No branch in checks handles end0 by name: the prefix end switches UseEndDate on, and
        // EndDate simply keeps its default of 0, which counts as a cleared date.
        QTest::newRow("cleared end date") << "end0" << -1 << badDate << int(mkError) << s(TPassRunStop::EndDate);
        // The end becomes 40908 against a generation date of 40909. This is an error with no
        // choice, while equal dates are put to the user as a question.
        QTest::newRow("end before generation")
            << "endbefore" << -1 << "Дата окончания периода действия пароля не должна быть меньше даты генерации"
            << int(mkError) << s(TPassRunStop::EndDate);
        // Answering No is handled like a failed check: the run does not start and the focus goes
        // to the end date.
        QTest::newRow("end equal, not confirmed")
            << "endequal" << mrNo << "Дата окончания периода действия пароля и даты генерации совпадают.\nПродолжить?"
            << int(mkConfirmation) << s(TPassRunStop::EndDate);
        QTest::newRow("set mode, resource filter off")
            << "setnofilter" << -1 << "Для установки паролей необходимо задать фильтр \"Ресурс\"" << int(mkInformation)
            << s(TPassRunStop::ResourceFilter);
        QTest::newRow("set mode, no resource chosen")
            << "setnoresource" << -1 << "Для установки паролей необходимо задать фильтр \"Ресурс\""
            << int(mkInformation) << s(TPassRunStop::ResourceFilter);
        // The template is two spaces, so blank text counts as an empty password too and needs the
        // user's consent.
        QTest::newRow("set mode, blank template declined")
            << "setblank" << mrNo << "Внимание! Задан пустой пароль.$$Продолжить установку паролей?"
            << int(mkConfirmation) << s(TPassRunStop::Template);
    }
    void checks()
    {
        QFETCH(QString, change);
        QFETCH(int, answer);
        QFETCH(QString, text);
        QFETCH(int, kind);
        QFETCH(int, stop);
        Fixture f;
        // As built here, up to the template "new", the run would pass the checks. The branches
        // below then break one condition each, so exactly one message is expected.
        TPassGenerationRun run = f.run({10001});
        run.Mode = TPassGenerationMode::Set;
        run.ResourceFilter = true;
        run.ResourceID = 101;
        run.PassTemplate = QStringLiteral("new");
        if (change == "accounts")
            run.AccountIDs.clear();
        if (change == "docdate")
            run.BuildDocs = true;
        if (change == "begin")
            run.BeginDate = 0;
        // Covers end0, endbefore and endequal, since an end date is checked only when it is in
        // use.
        if (change.startsWith("end"))
            run.UseEndDate = true;
        if (change == "endbefore")
            run.EndDate = run.BeginDate - 1;
        if (change == "endequal")
            run.EndDate = run.BeginDate;
        if (change == "setnofilter")
            run.ResourceFilter = false;
        if (change == "setnoresource")
            run.ResourceID = 0;
        if (change == "setblank")
            run.PassTemplate = QStringLiteral("  ");
        TMessageScript script;
        if (answer >= 0)
            script.answer(answer);
        // Prepare refuses the run, and GeneratePasswords passes that on as false before the backup
        // or any account is reached.
        QVERIFY(!run.GeneratePasswords());
        QCOMPARE(script.count(), 1);
        QCOMPARE(script.last().text, text);
        QCOMPARE(int(script.last().kind), kind);
        QCOMPARE(int(run.StopAt), stop);
        // A refused run must leave no trace: the account keeps its number and password, no log
        // appears and the protocol stays empty.
        QCOMPARE(f.changeNumber(10001), 1);
        QCOMPARE(f.password(10001), QStringLiteral("Qw7rty"));
        QVERIFY(f.files("Логи").isEmpty());
        QVERIFY(run.Protocol.Lines().isEmpty());
    }

    // The other half of the row with equal dates: after Yes the run goes ahead and stores 40909 as
    // the end, so the password's period ends on the day it begins.
    void endDateEqualConfirmed()
    {
        Fixture f;
        TPassGenerationRun run = f.run({10001});
        run.UseEndDate = true;
        run.EndDate = run.BeginDate;
        TMessageScript script;
        script.answer(mrYes);
        QVERIFY(run.GeneratePasswords());
        QCOMPARE(script.count(), 1);
        QCOMPARE(f.scalar("SELECT EndDate FROM tAccount WHERE AccountID=10001").toDouble(), 40909.0);
        QCOMPARE(f.changeNumber(10001), 2);
    }

    // Two causes of a missing copy are covered, an archive folder that cannot be made and a
    // connection through a data source. Each is tried with both answers to the question that
    // follows.
    void backup_data()
    {
        QTest::addColumn<bool>("odbc");
        QTest::addColumn<bool>("archiveBroken");
        QTest::addColumn<int>("answer");
        QTest::newRow("file copied") << false << false << -1;
        QTest::newRow("copy failed, go on") << false << true << mrYes;
        QTest::newRow("copy failed, stop") << false << true << mrNo;
        QTest::newRow("data source, go on") << true << false << mrYes;
        QTest::newRow("data source, stop") << true << false << mrNo;
    }
    void backup()
    {
        QFETCH(bool, odbc);
        QFETCH(bool, archiveBroken);
        QFETCH(int, answer);
        // A missing driver fails the row rather than skipping it, so the data source case cannot
        // drop out of a test run unnoticed.
        if (odbc && !QFile::exists(QString::fromLatin1(vt::testing::kOdbcDriver)))
            QFAIL("the SQLite ODBC driver (libsqliteodbc) is not installed");
        Fixture f(odbc);
        if (archiveBroken) {
            // A file where the archive folder should be: nothing can be copied into it.
            QFile blocker(Param.Common.PathDatabase);
            QVERIFY(blocker.open(QIODevice::WriteOnly));
        }
        TPassGenerationRun run = f.run({10001});
        // Fixture::run switches the backup off for the other tests, so it has to be switched on
        // again here.
        run.Backup = true;
        TMessageScript script;
        if (answer >= 0)
            script.answer(answer);
        const bool ran = run.GeneratePasswords();
        const bool failed = odbc || archiveBroken;
        // The run goes ahead when the copy was made, or when it was not and the user chose to
        // continue; No is the one way to end it here.
        QCOMPARE(ran, !failed || answer == mrYes);
        QCOMPARE(f.changeNumber(10001), ran ? 2 : 1);
        if (!failed) {
            QCOMPARE(script.count(), 0);
            QCOMPARE(f.files("Архив").size(), 1);
            QVERIFY(f.files("Архив").first().startsWith("DB_"));
            // Index 7 is the first line after the heading, so the report of the copy stands before
            // the account lines. Its blank line belongs to the block.
            QCOMPARE(run.Protocol.Lines().mid(7, 3),
                (QStringList{"Создана резервная копия базы данных.",
                    "Имя файла копии: " + QDir(Param.Common.PathDatabase).filePath(f.files("Архив").first()), ""}));
            return;
        }
        QCOMPARE(script.count(), 1);
        QCOMPARE(script.last().kind, mkWarning);
        QCOMPARE(script.last().mainText, QStringLiteral("Резервная копия базы данных не создана"));
        // The detail text gives the reason first and the question last; for a data source the
        // reason is the fixed BackupDataSourceError.
        QVERIFY2(script.last().detailText.endsWith(".\n\nПродолжить генерацию паролей без создания резервной копии?"),
            qPrintable(script.last().detailText));
        if (odbc)
            QVERIFY(script.last().detailText.startsWith(BackupDataSourceError));
        // In the broken-archive rows the path is a plain file, so there is no folder to list. In
        // the data source rows the folder may be absent or must be empty.
        QVERIFY(!QFileInfo(Param.Common.PathDatabase).isDir() || f.files("Архив").isEmpty());
        // Continuing without a copy is put on record in the same place, as two lines instead of
        // three.
        if (ran)
            QCOMPARE(run.Protocol.Lines().mid(7, 2), (QStringList{"Резервная копия базы данных не создана.", ""}));
        else
            QCOMPARE(int(run.StopAt), int(TPassRunStop::Backup));
    }

    // A stop during the backup ends the run before any account is touched: neither the copy nor
    // a part of its archive is left, the protocol stays as it was and no log is saved.
    void stopDuringTheBackup_data()
    {
        QTest::addColumn<bool>("compress");
        // The stop comes once the archiver has written its arguments, so it is certain to be
        // running at that moment.
        QTest::newRow("while the copy is compressed") << true;
        // Without compression no archiver is started, and the stop flag reads true from the first
        // time it is asked.
        QTest::newRow("once the copy is made") << false;
    }
    void stopDuringTheBackup()
    {
        QFETCH(bool, compress);
        Fixture f;
        const QString args = f.hangingArchiver();
        Param.Common.CompressDataAfterArchive = compress;
        const QString before = f.accountRows();
        TPassGenerationRun run = f.run({10001, 20001});
        run.Backup = true;
        // An existing line is what shows that a run that did not start neither clears the protocol
        // nor adds to it.
        run.Protocol.Add(QStringLiteral("протокол прошлого запуска"));
        RecordingProgress progress;
        TStopFlag stop;
        stop.SetSource([&] { return !compress || QFile::exists(args); });
        TMessageScript script;
        QElapsedTimer elapsed;
        elapsed.start();
        QVERIFY(!run.GeneratePasswords(&progress, &stop));
        // The archiver sleeps 30 seconds, so finishing within 20 is possible only if its process
        // was ended.
        QVERIFY2(elapsed.elapsed() < 20000, "the archiver was waited for, not ended");
        QCOMPARE(int(run.StopAt), int(TPassRunStop::Backup));
        QCOMPARE(f.accountRows(), before);
        QCOMPARE(run.Protocol.Lines(), QStringList{QStringLiteral("протокол прошлого запуска")});
        QCOMPARE(f.files("Логи"), QStringList());
        // Hidden files are listed too, so that a partial archive under a dot name would not be
        // missed.
        QCOMPARE(QDir(Param.Common.PathDatabase).entryList(QDir::Files | QDir::Hidden), QStringList());
        QCOMPARE(progress.captions.value(0), QStringLiteral("Генерация паролей"));
        // The backup is the first thing the progress window reports, before any account.
        QCOMPARE(progress.infos.value(0), QStringLiteral("Резервное копирование базы данных"));
        // A failed backup asks whether to go on, but a stop is already the user's answer, so no
        // question may appear.
        QCOMPARE(script.count(), 0);
        // At the archiver's fastest level.
        if (compress)
            QVERIFY2(textOfFile(args).split(u'\n').contains("-mx=1"), qPrintable(textOfFile(args)));
    }

    // The accounts are committed together: one whose write fails is taken back alone and told,
    // and the rest are written, each with its line, in grid order.
    void accountsCommittedTogether_data()
    {
        QTest::addColumn<int>("failing"); // 0: none
        QTest::newRow("all written") << 0;
        QTest::newRow("the first refused") << 20001;
        QTest::newRow("one in the middle refused") << 20005;
        QTest::newRow("the last refused") << 20010;
    }
    // The refused account is tried at the start, in the middle and at the end of the batch, since
    // taking back one write must not disturb those made before it or still to come.
    void accountsCommittedTogether()
    {
        QFETCH(int, failing);
        Fixture f;
        // In SQLite, RAISE(ABORT) undoes the failing statement and leaves the transaction open, so
        // the other nine updates can still be committed with it.
        if (failing)
            f.db().exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON tAccount WHEN NEW.AccountID=%1 "
                                       "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                            .arg(failing));
        TIntValues ids;
        for (int id = 20001; id <= 20010; ++id)
            ids.append(id);
        TPassGenerationRun run = f.run(ids);
        int commits = 0;
        // The trace sees each SQL statement, so counting those that begin with COMMIT gives the
        // number of transactions that were closed by a commit.
        f.db().setTrace([&](const QString& sql) { commits += sql.startsWith(QStringLiteral("COMMIT")) ? 1 : 0; });
        TMessageScript script;
        QVERIFY(run.GeneratePasswords());
        // The trace holds a reference to commits, which is destroyed before f, so it must not stay
        // installed.
        f.db().setTrace({});
        // Ten accounts fit in one batch, and a refused one must not split it: one commit in each
        // row of the data.
        QCOMPARE(commits, 1);
        QCOMPARE(script.count(), 0);
        QCOMPARE(run.Count, failing ? 9 : 10);
        QCOMPARE(run.Unchanged, failing ? TIntValues{failing} : TIntValues());
        // Takes the second and fourth words of each account line: "ID: 20001 - Пароль
        // сгенерирован" becomes "20001 Пароль", and a refused account gives "20005 Ошибка".
        // Comparing the lists checks order and outcome together.
        QStringList told;
        for (const QString& line : run.Protocol.Lines())
            if (line.startsWith(QStringLiteral("ID: ")))
                told << line.section(u' ', 1, 1) + u' ' + line.section(u' ', 3, 3);
        QStringList expected;
        for (int id : ids)
            expected << QString::number(id) + (id == failing ? QStringLiteral(" Ошибка") : QStringLiteral(" Пароль"));
        QCOMPARE(told, expected);
        for (int id : ids) {
            QCOMPARE(f.changeNumber(id), id == failing ? 1 : 2);
            // The old passwords are old1 to old10, so 20005 had old5. The old value must remain
            // exactly for the refused account and for no other.
            QCOMPARE(f.password(id) == QStringLiteral("old") + QString::number(id - 20000), id == failing);
        }
        if (failing) {
            // The trigger's own text, refused, has to reach the protocol, so the user sees the
            // database's reason.
            const QString prefix = QStringLiteral("ID: %1 - Ошибка изменения учетной записи: refused (сотрудник: ").arg(failing);
            QVERIFY(std::any_of(run.Protocol.Lines().cbegin(), run.Protocol.Lines().cend(),
                [&](const QString& line) { return line.startsWith(prefix); }));
        }
        QVERIFY(run.Protocol.Lines().contains(QStringLiteral("Всего сгенерировано паролей: %1 из 10").arg(run.Count)));
    }

    // A batch whose commit fails is taken back whole: the protocol names as generated exactly the
    // accounts that the database holds as changed, and the run ends with its totals and log.
    void failedCommitTellsOnlyWhatIsKept()
    {
        Fixture f;
        // A constraint checked only at the commit: the account 20005 leaves a row without its parent.
        f.db().execScript(QStringLiteral(
            "PRAGMA foreign_keys=ON;"
            "CREATE TABLE tGuardParent (ID INTEGER PRIMARY KEY);"
            "CREATE TABLE tGuard (ParentID INTEGER REFERENCES tGuardParent(ID) DEFERRABLE INITIALLY DEFERRED);"
            "CREATE TRIGGER orphan AFTER UPDATE ON tAccount WHEN NEW.AccountID=20005 "
            "BEGIN INSERT INTO tGuard VALUES (1); END;"));
        TIntValues ids;
        for (int id = 20001; id <= 20010; ++id)
            ids.append(id);
        TPassGenerationRun run = f.run(ids);
        TMessageScript script;
        // Losing a batch does not make the run fail as a whole: it has started, so it returns true
        // and goes on to its totals and log.
        QVERIFY(run.GeneratePasswords());
        f.db().exec(QStringLiteral("PRAGMA foreign_keys=OFF"));
        // The failed commit must be followed by a rollback; a transaction left open would show as
        // a level above 0, and the orphan row would still be in tGuard.
        QCOMPARE(f.db().transLevel(), 0);
        QCOMPARE(f.scalar("SELECT COUNT(*) FROM tGuard").toInt(), 0);
        // How many of the other nine accounts survive is deliberately left open. What must hold is
        // that protocol, Unchanged and Count agree with the rows in the database.
        int generated = 0;
        for (int id : ids) {
            const bool changed = f.changeNumber(id) == 2;
            const QString head = QStringLiteral("ID: %1 - ").arg(id);
            const auto line = std::find_if(run.Protocol.Lines().cbegin(), run.Protocol.Lines().cend(),
                [&](const QString& l) { return l.startsWith(head); });
            QVERIFY2(line != run.Protocol.Lines().cend(), qPrintable(head));
            QCOMPARE(line->startsWith(head + QStringLiteral("Пароль сгенерирован")), changed);
            QCOMPARE(run.Unchanged.contains(id), !changed);
            generated += changed ? 1 : 0;
        }
        // 20005 is the account that breaks the commit, so it can never be among those kept.
        QVERIFY(f.changeNumber(20005) == 1);
        QCOMPARE(run.Count, generated);
        QVERIFY(run.Protocol.Lines().contains(QStringLiteral("Всего сгенерировано паролей: %1 из 10").arg(generated)));
        QCOMPARE(f.files("Логи").size(), 1);
    }

    // The stop button pressed after three of ten accounts: three written, documents for all ten.
    void stopAfterThree()
    {
        Fixture f;
        f.addTemplate("acc.xlt", accountCard());
        TIntValues ids;
        for (int id = 20001; id <= 20010; ++id)
            ids.append(id);
        TPassGenerationRun run = f.run(ids);
        run.BuildDocs = true;
        run.DocDate = 40920; // 12.01.2012
        run.Templates = {docTemplate(102, 80, 10, 80, 0, "acc.xlt", "Учетные")};
        RecordingProgress progress;
        // Picks the per-account progress messages out of the rest, such as those of the document
        // stage, so that the stop depends on accounts alone.
        const auto counted = [&] {
            QStringList out;
            for (const QString& i : progress.infos)
                if (i.contains("Генерация паролей. Обработано"))
                    out << i;
            return out;
        };
        TStopFlag stop;
        // Tying the stop to reported accounts instead of time makes the result exact: the third
        // report turns the flag on, and the fourth account is not begun.
        stop.SetSource([&] { return counted().size() >= 3; });
        TMessageScript script;
        // A stop during the generation still counts as a run that took place, unlike one during
        // the backup: the result is true and the documents follow.
        QVERIFY(run.GeneratePasswords(&progress, &stop));
        const QStringList positions = counted();
        // The leading number is the position in percent: 3 of 10 accounts give 30.
        QCOMPARE(positions,
            (QStringList{"10 Генерация паролей. Обработано 1 из 10", "20 Генерация паролей. Обработано 2 из 10",
                "30 Генерация паролей. Обработано 3 из 10"}));
        QVERIFY(run.Protocol.Lines().contains("Всего сгенерировано паролей: 3 из 10"));
        QCOMPARE(f.changeNumber(20003), 2);
        QCOMPARE(f.changeNumber(20004), 1);
        // Committed: another connection sees the three.
        QCOMPARE(f.db().transLevel(), 0);
        // A second connection cannot see uncommitted rows, so finding three here proves that the
        // stop closed the open batch with a commit.
        QCOMPARE(vt::Database::openFile(f.file)
                     ->scalar("SELECT COUNT(*) FROM tAccount WHERE AccountID BETWEEN 20001 AND 20010 AND ChangeNumber=2")
                     .toInt(),
            3);
        // Ten account cards, and the seven untouched accounts named before them.
        QCOMPARE(f.scalar("SELECT COUNT(*) FROM tDoc WHERE DocID>=" + QString::number(run.FirstDoc)).toInt(), 10);
        const int warning = int(run.Protocol.Lines().indexOf(
            ">>> Предупреждение: пароль не изменен у 7 из 10 учетных записей; документы формируются и для них:"));
        QVERIFY(warning > 0);
        // The untouched accounts follow the warning in grid order, from 20004 one line below it to
        // 20010 seven lines below.
        QCOMPARE(run.Protocol.Lines()[warning + 1],
            QStringLiteral("    ID: 20004 - Не обработана: генерация остановлена пользователем"));
        QCOMPARE(run.Protocol.Lines()[warning + 7],
            QStringLiteral("    ID: 20010 - Не обработана: генерация остановлена пользователем"));
        QCOMPARE(run.Unchanged.size(), 7);
    }

    // Employee templates get each employee once, account templates every account, other kinds
    // nothing; the documents carry the document date; the new files are opened.
    void documents_data()
    {
        QTest::addColumn<int>("maxView");
        QTest::addColumn<bool>("open");
        QTest::newRow("opened") << 3 << true;
        // The run makes two files, so a limit of 1 is exceeded.
        QTest::newRow("more files than allowed") << 1 << true;
        QTest::newRow("not asked to open") << 3 << false;
    }
    void documents()
    {
        QFETCH(int, maxView);
        QFETCH(bool, open);
        Fixture f;
        Param.Common.MaxDocViewCount = maxView;
        f.addTemplate("emp.xlt", employeeCard());
        f.addTemplate("acc.xlt", accountCard());
        // 10001 and 10002 belong to one employee; 10004 is locked and keeps its password.
        TPassGenerationRun run = f.run({10001, 10002, 10004});
        run.BuildDocs = true;
        run.OpenDocs = open;
        run.DocDate = 40920; // 12.01.2012
        // The templates differ in their main data type: 103 yields no document here, 101 one per
        // employee and 102 one per account that is printed in documents.
        run.Templates = {docTemplate(103, 20, 10, 20, 0, "emp.xlt", "Подразделения"),
            docTemplate(101, 40, 10, 40, 80, "emp.xlt", "Сотрудники"),
            docTemplate(102, 80, 10, 80, 0, "acc.xlt", "Учетные")};
        RecordingProgress progress;
        TMessageScript script;
        QVERIFY(run.GeneratePasswords(&progress));
        const QStringList captions = progress.captions;
        QVERIFY(progress.infos.contains("0 Инициализация модуля MS Excel"));
        QVERIFY(progress.infos.contains("Создание лог-файла"));

        // The first template gets no caption because it has nothing to build, yet it still counts
        // in the numbering, which starts at 2 of 3.
        QCOMPARE(captions,
            (QStringList{"Генерация паролей", "Документ 2 из 3: Шаблон 101 для теста",
                "Документ 3 из 3: Шаблон 102 для теста"}));
        // The sample database already has documents, so FirstDoc is the lower bound that leaves
        // them out.
        const vt::Rows docs = f.db().query("SELECT DocTemplateID, DataTypeID, DataID, FileName FROM tDoc WHERE DocID>="
            + QString::number(run.FirstDoc) + " ORDER BY DocID");

        // Three accounts of two employees give two employee documents, and two of the three
        // accounts are printed, which makes four.
        QCOMPARE(docs.rowCount(), 4);
        QCOMPARE(docs.row(0), (QVariantList{101, 40, 101, "Сотрудники.xls"}));
        // Both employees share one file name: a document is a row in tDoc, and several rows can
        // point to the same file.
        QCOMPARE(docs.row(1), (QVariantList{101, 40, 103, "Сотрудники.xls"}));
        QCOMPARE(docs.value(2, "DataID").toInt(), 10001);
        QCOMPARE(docs.value(3, "DataID").toInt(), 10002); // 10004's resource is not printed in documents
        QCOMPARE(run.LastDoc, f.scalar("SELECT MAX(DocID) FROM tDoc").toInt());
        QCOMPARE(run.NewDocuments().size(), 4);

        // The cards carry the document date and the new passwords.
        const QString saved = QFileInfo(Param.Common.PathDoc + "Учетные.xls").absoluteFilePath();
        QVERIFY(f.store->saved.contains(saved));
        // Both account cards lie one below the other in a single sheet. The date is the document
        // date 40920, not the generation date 40909.
        QCOMPARE(f.store->saved[saved].grid(),
            (vt::TextGrid{
                {"ivanova", f.password(10001), "12.01.2012"}, {"ivanova_b", f.password(10002), "12.01.2012"}}));

        // The protocol: the documents' section after the generation's.
        const QStringList& p = run.Protocol.Lines();
        // The title takes 30 characters here, so 50 signs fill the line to the same 80 as in the
        // generation's heading.
        const int head = int(p.indexOf(QStringLiteral("===== Формирование документов ") + QString(50, u'=')));
        // The generation of three accounts takes 15 lines, as in modes, and two blank lines part
        // the sections.
        QVERIFY(head > 15);
        QCOMPARE(p[head - 1], QString());
        QCOMPARE(p[head - 2], QString());
        QCOMPARE(p[head - 3], QString(80, u'='));
        QCOMPARE(p[head + 2], QStringLiteral("Пользователь: Иванов И.И. (admin)"));
        QVERIFY(dateLine.match(p[head + 3]).hasMatch());
        QCOMPARE(p[head + 5],
            QStringLiteral(
                ">>> Предупреждение: пароль не изменен у 1 из 3 учетных записей; документы формируются и для них:"));
        QVERIFY2(p[head + 6].startsWith("    ID: 10004 - Генерация пароля запрещена (по учетной записи)"),
            qPrintable(p[head + 6]));
        QVERIFY(timeLine.match(p[p.size() - 3]).hasMatch());
        QVERIFY(p[p.size() - 3].startsWith("Время формирования: "));
        QCOMPARE(p.last(), QString(80, u'='));
        // One log covers both sections, so it has to be written after the documents are done.
        QCOMPARE(textOfFile(run.LogFileName), p.join(u'\n') + u'\n');

        // Two distinct files (the employees' and the accounts').
        if (!open) {
            QVERIFY(f.opened.isEmpty());
            QCOMPARE(script.count(), 0);
        } else if (maxView < 2) {
            // Above the limit nothing is opened at all, not even the first file. The limit counts
            // distinct files, 2, and not the four documents.
            QVERIFY(f.opened.isEmpty());
            QCOMPARE(script.count(), 1);
            QCOMPARE(script.last().detailText,
                QStringLiteral("Количество файлов для открытия: 2\nМаксимально допустимое количество: 1"));
        } else {
            QCOMPARE(script.count(), 0);
            QCOMPARE(
                f.opened, (QStringList{QFileInfo(Param.Common.PathDoc + "Сотрудники.xls").absoluteFilePath(), saved}));
        }
        // Every workbook opened for building must be closed again, whether or not the files are
        // shown afterwards.
        QCOMPARE(f.store->workbooksOpen, 0);
    }

    // One run object is reused and repaired step by step, from no accounts to no date to a valid
    // run, so the message count carries on from call to call.
    void documentsOnly()
    {
        Fixture f;
        f.addTemplate("acc.xlt", accountCard());
        TPassGenerationRun run = f.run({});
        TMessageScript script;
        QVERIFY(!run.BuildDocuments());
        QCOMPARE(script.last().text,
            QStringLiteral("Для формирования документов необходимо выбрать хотя бы одну учетную запись"));
        run.AccountIDs = {10001};
        QVERIFY(!run.BuildDocuments());
        QCOMPARE(script.last().text, QStringLiteral("Некорректный ввод даты"));
        QCOMPARE(int(run.StopAt), int(TPassRunStop::DocDate));
        QCOMPARE(script.count(), 2);

        run.DocDate = 40920;
        // BuildDocuments must append to the protocol it finds, with two blank lines before its
        // heading.
        run.Protocol.Add("earlier line");
        run.Templates = {docTemplate(102, 80, 10, 80, 0, "acc.xlt", "Учетные")};
        run.OpenDocs = false;
        QVERIFY(run.BuildDocuments());
        QCOMPARE(script.count(), 2);
        QCOMPARE(run.Protocol.Lines().mid(0, 4),
            (QStringList{
                "earlier line", "", "", QStringLiteral("===== Формирование документов ") + QString(50, u'=')}));
        // Building documents on their own leaves the password alone, so the change number is still
        // 1.
        QCOMPARE(f.changeNumber(10001), 1);
        QCOMPARE(f.scalar("SELECT COUNT(*) FROM tDoc WHERE DocID>=" + QString::number(run.FirstDoc)).toInt(), 1);
        QVERIFY(QFileInfo(run.LogFileName).fileName().startsWith("DOC_"));

        // No template checked: only the log.
        run.Templates.clear();
        QVERIFY(run.BuildDocuments());
        // The previous call left FirstDoc set; it has to go back to 0, or the old documents would
        // pass for new ones.
        QCOMPARE(run.FirstDoc, 0);
        // The second run has its own log beside the first, even if both fall within the same
        // second.
        QCOMPARE(f.files("Логи").size(), 2);
    }

    void openDocumentFiles()
    {
        Fixture f;
        // Two documents of one file (names differing in case) and a missing one.
        QDir().mkpath(Param.Common.PathDoc + "2011-01");
        // Just this one file is put on disk, so the file of document 10002 is the missing one.
        QFile(Param.Common.PathDoc + "2011-01/PassCard_2011-01-05.xls").open(QIODevice::WriteOnly);
        // The stored name uses a backslash and capitals, and must still lead to the file created
        // above.
        f.db().exec("INSERT INTO tDoc (DocID, DocTypeID, DocTemplateID, DataTypeID, DataID, Name, FileName) VALUES "
                    "(10003, 20, 101, 40, 102, 'Карточка', '2011-01\\PASSCARD_2011-01-05.XLS')");
        TPassGenerationRun run;
        TMessageScript script;
        run.OpenDocumentFiles({});
        QCOMPARE(script.last().text, QStringLiteral("Нет выбранных/сформированных документов"));
        script.answer(mrCancel);
        // The missing file comes first in the list, so the answer to its message decides whether
        // the other two are reached.
        run.OpenDocumentFiles({10002, 10001, 10003});
        QCOMPARE(script.count(), 2);
        QCOMPARE(script.last().mainText, QStringLiteral("Файл не найден"));
        QVERIFY(script.last().detailText.endsWith("2011-01/PassCardList_2011-01-05.xls"));
        QVERIFY(f.opened.isEmpty()); // Cancel stops opening the rest
        script.answer(mrOk);
        // OK passes over the missing file. 10001 and 10003 then resolve to the same file, which is
        // opened once.
        run.OpenDocumentFiles({10002, 10001, 10003});
        QCOMPARE(f.opened,
            (QStringList{QFileInfo(Param.Common.PathDoc + "2011-01/PassCard_2011-01-05.xls").absoluteFilePath()}));
    }
};

// The class with Q_OBJECT is declared in a .cpp file, so its moc output has to be included below
// for the program to link.
QTEST_MAIN(TestPassGenerationRun)
#include "test_pass_generation_run.moc"
