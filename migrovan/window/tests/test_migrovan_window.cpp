/*
 * Drives the real window through its controls, found by object name, against databases in one
 * temporary folder. TMessageScript answers the message boxes and records what they showed, so it
 * is set up before the window. prepare fills in the paths and a log folder, connectBoth opens both
 * sides, and a click on btnTransfer returns only when the whole run is over, so results are read
 * straight after it. Tests that act during a run listen to protocolLine and queue their action
 * with a zero timer.
 */
#include "testsupport/FixtureDb.h"
#include "testsupport/Generator.h"
#include "migrovan/window/MainWindow.h"

#include "data/schema/SchemaBuilder.h"
#include "foundation/message/RMessage.h"
#include "foundation/wizard/ProtocolView.h"

#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using migrovan::TfMain;

// The window driven as a user would, with the message boxes answered by script.
class TestMigrovanWindow : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    // The base name matters: the log of a run from zandor.db is expected to end in _zandor.log.
    QString source() const { return dir.filePath(QStringLiteral("zandor.db")); }
    QString dest() const { return dir.filePath(QStringLiteral("vortelin.db")); }
    // Gives each test function and data row its own folder, so a log found there comes from that
    // run alone. The row's tag is hashed because tags contain spaces and commas, which are awkward
    // in a path.
    QString programFolder() const
    {
        return dir.filePath(QString::fromLatin1(QTest::currentTestFunction()) + QLatin1Char('-')
            + QString::number(qHash(QString::fromUtf8(QTest::currentDataTag()))));
    }

    // destExtra is SQL for the destination only. The default empties it; an empty string keeps the
    // fixture's own rows, and a test may append further statements to emptyDest.
    void makeFixtures(const QString& destExtra = fixture::emptyDest)
    {
        fixture::make(source(), fixture::sourceScripts);
        fixture::make(dest(), fixture::destScripts, destExtra);
    }

    // Looks a control up by type and object name. A missing one ends the program with its name, so
    // callers can use the result without a null test.
    template <class T> static T* child(TfMain& w, const char* name)
    {
        T* c = w.findChild<T*>(QString::fromLatin1(name));
        if (!c)
            qFatal("no control %s", name);
        return c;
    }

    // The log folder is created first, since the run saves its protocol there. The window is
    // really shown because closeDuringRun later asks whether it is visible.
    void prepare(TfMain& w, const QString& src, const QString& dst)
    {
        QDir().mkpath(programFolder());
        w.setProgramFolder(programFolder());
        w.show();
        child<QLineEdit>(w, "edtSourceDB")->setText(src);
        child<QLineEdit>(w, "edtDestDB")->setText(dst);
    }

    // Clicks the source first, then the destination. A failed QCOMPARE returns from this helper
    // only: the test is marked as failed, but its caller goes on.
    void connectBoth(TfMain& w)
    {
        child<QPushButton>(w, "sbtnConnectSource")->click();
        child<QPushButton>(w, "sbtnConnectDest")->click();
        QCOMPARE(child<QGroupBox>(w, "grbSource")->title(), QStringLiteral("Источник (подключен)"));
        QCOMPARE(child<QGroupBox>(w, "grbDest")->title(), QStringLiteral("Получатель (подключен)"));
    }

    // The window shows the saved protocol line for line, and below it where it was saved.
    void compareWithLog(const QStringList& lines)
    {
        const QStringList logs = logFiles(programFolder());
        // Checked before first() is used, which needs a list that is not empty.
        QCOMPARE(logs.size(), 1);
        const QString path = QDir(programFolder()).filePath(logs.first());
        QCOMPARE(lines.last(), QStringLiteral("Протокол сохранен в файле: ") + QDir::toNativeSeparators(path));
        QFile log(path);
        QVERIFY(log.open(QIODevice::ReadOnly));
        // The last line shown is left out, as it was added after saving. Lines A, B and the path
        // line must match a file holding A and B, each ended by a newline.
        QCOMPARE(QString::fromUtf8(log.readAll()),
            QStringList(lines.mid(0, lines.size() - 1)).join(QLatin1Char('\n')) + QLatin1Char('\n'));
    }

    // One entry per protocol line. An empty view gives a list with one empty string, not an empty
    // list, which is why the refusal test compares the plain text instead.
    static QStringList memo(TfMain& w)
    {
        return child<TProtocolView>(w, "mInfo")->toPlainText().split(QLatin1Char('\n'));
    }

    static QStringList logFiles(const QString& folder)
    {
        return QDir(folder).entryList({QStringLiteral("Transfer_*.log")}, QDir::Files);
    }

private slots:
    void initTestCase()
    {
        SetMessageApplicationTitle(QStringLiteral("Migrovan 2.2 - Перенос данных из программы Zandor"));
    }

    // The file column holds a keyword or a path that connectRefusals turns into a real file. An
    // empty detail stands for a box raised with a single text.
    void connectRefusals_data()
    {
        QTest::addColumn<bool>("sourceSide");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("mainText");
        QTest::addColumn<QString>("detail");
        // An absolute path that should exist nowhere, so checkFile refuses it before open is
        // tried.
        const QString noFile = QStringLiteral("/nonexistent/zandor.mdb");
        QTest::newRow("source name empty")
            << true << ""
            << "" << int(mkWarning) << "Необходимо ввести имя файла базы данных источника"
            << "";
        QTest::newRow("source file missing") << true << noFile << "" << int(mkError) << "Файл не найден"
                                             << "Проверьте правильность задания пути файла";
        // The file exists and passes checkFile, so the refusal comes from open. Its name ends in
        // .txt, and the expected box carries the password hint without a cause.
        QTest::newRow("source not a database") << true << "text"
                                               << "" << int(mkError) << "Ошибка подключения к источнику"
                                               << "Возможно необходимо ввести пароль";
        // With a password typed the hint would be pointless, so only the main text is expected.
        QTest::newRow("source not a database, password typed")
            << true << "text"
            << "secret" << int(mkError) << "Ошибка подключения к источнику"
            << "";
        // A destination file opens without trouble; it is the reading of the source counts that
        // fails, after the title was already set. The title check in the test shows that it was
        // taken back.
        QTest::newRow("source without the Zandor tables")
            << true << "dest"
            << "" << int(mkError) << "Ошибка чтения базы данных или неверный формат"
            << "Необходимо выбрать базу данных Zandor";
        QTest::newRow("dest name empty") << false << ""
                                         << "" << int(mkWarning) << "Необходимо ввести имя файла базы данных получателя"
                                         << "";
        QTest::newRow("dest file missing") << false << noFile << "" << int(mkError) << "Файл не найден"
                                           << "Проверьте правильность задания пути файла";
        QTest::newRow("dest of version 2.2")
            << false << "v2.2"
            << "" << int(mkError) << "Ошибка версии базы данных"
            << "Требуется БД версии 1.0; обнаружена БД версии 2.2.\nБаза данных не подключена.";
        QTest::newRow("dest of version 1.1")
            << false << "v1.1"
            << "" << int(mkError) << "Ошибка версии базы данных"
            << "Требуется БД версии 1.0; обнаружена БД версии 1.1.\nБаза данных не подключена.";
        // Databases of the newer scheme keep their version in tParam, as vt_makedb makes them.
        QTest::newRow("dest shipped, version 2.2 in tParam")
            << false << "made:shipped"
            << "" << int(mkError) << "Ошибка версии базы данных"
            << "Требуется БД версии 1.0; обнаружена БД версии 2.2.\nБаза данных не подключена.";
        QTest::newRow("dest of scheme 2, version 2.1")
            << false << "made:scheme2-2.1"
            << "" << int(mkError) << "Ошибка версии базы данных"
            << "Требуется БД версии 1.0; обнаружена БД версии 2.1.\nБаза данных не подключена.";
        // The version text is empty here, so the sentence ends in a space and a full stop. A
        // missing row in tInfo is accepted instead, as destVersionAccepted shows.
        QTest::newRow("dest of scheme 2 without a version row")
            << false << "made:scheme2-noversion"
            << "" << int(mkError) << "Ошибка версии базы данных"
            << "Требуется БД версии 1.0; обнаружена БД версии .\nБаза данных не подключена.";
        // Reading the version throws here, so the format error is expected rather than the version
        // error.
        QTest::newRow("dest without tInfo") << false << "source"
                                            << "" << int(mkError) << "Ошибка чтения базы данных или неверный формат"
                                            << "Необходимо выбрать базу данных Vortelin";
    }
    // Tries one side with a bad file, expects exactly one box with the given texts and a plain
    // title, then checks through btnTransfer that the side really counts as disconnected.
    void connectRefusals()
    {
        QFETCH(bool, sourceSide);
        QFETCH(QString, file);
        QFETCH(QString, password);
        QFETCH(int, kind);
        QFETCH(QString, mainText);
        QFETCH(QString, detail);
        makeFixtures();
        // Keywords are resolved here. An empty name and the missing path match no branch and go to
        // the window unchanged.
        if (file == QLatin1String("text")) {
            file = dir.filePath(QStringLiteral("notes.mdb.txt"));
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("not a database at all, just some words\n");
        } else if (file == QLatin1String("dest")) {
            file = dest();
        } else if (file == QLatin1String("source")) {
            file = source();
        } else if (file.startsWith(QLatin1String("made:"))) {
            const QString made = dir.filePath(file.mid(5) + QStringLiteral(".db"));
            QFile::remove(made);
            // "made:shipped" loses its five-character prefix, giving the kind name shipped and the
            // file shipped.db.
            vt::makeFixtureDatabase(*vt::databaseKindFromName(file.mid(5)), made);
            file = made;
        } else if (file.startsWith(QLatin1String("v"))) {
            auto db = vt::Database::openFile(dest());
            // "v1.1" becomes version 1.1 in the row with ID 0. db goes out of scope with this
            // branch, before the window opens the same file.
            db->exec(QStringLiteral("UPDATE tInfo SET Version = '%1' WHERE ID = 0").arg(file.mid(1)));
            file = dest();
        }

        TMessageScript script;
        script.setDefaultAnswer(mrOk);
        TfMain w;
        // Only the side under test gets a path; the other field stays empty.
        prepare(w, sourceSide ? file : QString(), sourceSide ? QString() : file);
        child<QLineEdit>(w, sourceSide ? "edtSourcePassword" : "edtDestPassword")->setText(password);
        // Enter in the password box connects as the button does.
        QTest::keyClick(child<QLineEdit>(w, sourceSide ? "edtSourcePassword" : "edtDestPassword"), Qt::Key_Return);

        // Exactly one box: a refusal must not be followed by a second message from the counts.
        QCOMPARE(script.count(), 1);
        QCOMPARE(script.last().kind, kind);
        QCOMPARE(script.last().mainText, mainText);
        QCOMPARE(script.last().detailText, detail);
        QCOMPARE(child<QGroupBox>(w, sourceSide ? "grbSource" : "grbDest")->title(),
            sourceSide ? QStringLiteral("Источник") : QStringLiteral("Получатель"));
        // Disconnected: a transfer asks for the connection first.
        child<QLineEdit>(w, "edtSourceDB")->setText(source());
        // DoTransfer asks for the source before the destination, so the source has to be connected
        // for the message about the destination to appear.
        if (!sourceSide)
            child<QPushButton>(w, "sbtnConnectSource")->click();
        // Drops the boxes seen so far, so the count below is for the transfer click alone.
        script.clear();
        child<QPushButton>(w, "btnTransfer")->click();
        QCOMPARE(script.count(), 1);
        QCOMPARE(script.last().kind, int(mkInformation));
        QCOMPARE(script.last().mainText,
            sourceSide ? QStringLiteral("Необходимо выполнить подключение к источнику")
                       : QStringLiteral("Необходимо выполнить подключение к получателю"));
    }

    // An Access file that mdbtools cannot read: the box names their cause after the Part's advice.
    void accessSourceRefusalNamesTheCause_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("detailStart");
        QTest::newRow("accdb")
            << "damaged.accdb"
            << ""
            << "Возможно необходимо ввести пароль\n\nОшибка: Файл не прочитан программой mdb-tables: ";
        QTest::newRow("mdb, password typed") << "damaged.mdb"
                                             << "secret"
                                             << "Ошибка: Файл не прочитан программой mdb-tables: ";
    }
    void accessSourceRefusalNamesTheCause()
    {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(QString, detailStart);
        // The expected text names mdb-tables, so the test makes sense only where that tool is
        // installed.
        if (QStandardPaths::findExecutable(QStringLiteral("mdb-tables")).isEmpty())
            QSKIP("mdbtools are not installed");
        const QString file = dir.filePath(name);
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // 4096 equal bytes under an Access file name: the window takes the path for such files,
        // while the tool finds nothing it can read. Closing the file next makes sure the bytes are
        // on disk before the window reads it.
        f.write(QByteArray(4096, 'x'));
        f.close();
        TMessageScript script;
        script.setDefaultAnswer(mrOk);
        TfMain w;
        prepare(w, file, QString());
        QTest::keyClicks(child<QLineEdit>(w, "edtSourcePassword"), password);
        QTest::keyClick(child<QLineEdit>(w, "edtSourcePassword"), Qt::Key_Return);
        QCOMPARE(script.count(), 1);
        QCOMPARE(script.last().kind, int(mkError));
        QCOMPARE(script.last().mainText, QStringLiteral("Ошибка подключения к источнику"));
        // Only the start is fixed, since what follows is the tool's own wording.
        QVERIFY2(script.last().detailText.startsWith(detailStart), qPrintable(script.last().detailText));
        // Being longer than the fixed start proves that a cause was really added after it.
        QVERIFY2(script.last().detailText.size() > detailStart.size(), qPrintable(script.last().detailText));
        QCOMPARE(child<QGroupBox>(w, "grbSource")->title(), QStringLiteral("Источник"));
    }

    // Besides 1.0, a destination passes when its tInfo has no row, a Null version or an empty one.
    void destVersionAccepted_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("version 1.0") << "";
        QTest::newRow("no version row") << "DELETE FROM tInfo;";
        QTest::newRow("version Null") << "UPDATE tInfo SET Version = NULL;";
        QTest::newRow("version empty") << "UPDATE tInfo SET Version = '';";
    }
    void destVersionAccepted()
    {
        QFETCH(QString, change);
        // The statements run in order: the tables are emptied, the version is changed, then two
        // posts are added. Those two must appear as "[ 2 ]", which shows that the counts were read
        // from this file.
        makeFixtures(
            fixture::emptyDest + change + QStringLiteral("INSERT INTO tPost (ShortName) VALUES ('A'), ('B');"));
        TMessageScript script;
        TfMain w;
        prepare(w, source(), dest());
        connectBoth(w);
        // No answer was scripted, and none may be needed: an accepted version connects without any
        // box.
        QCOMPARE(script.count(), 0);
        QCOMPARE(child<QLabel>(w, "lbDestPostCount")->text(), QStringLiteral("[ 2 ]"));
        QCOMPARE(child<QLabel>(w, "lbSourceEmployerCount")->text(), QStringLiteral("[ 6 ]"));
        QCOMPARE(child<QLabel>(w, "lbSourceAccessLevelCount")->text(), QStringLiteral("[ 4 ]"));
        QCOMPARE(child<QLabel>(w, "lbSourceAccessLevelNameCount")->text(), QStringLiteral("[ 3 ]"));
    }

    // A full run with the default settings, from both questions to the log, the labels and the
    // unlocked controls.
    void transferThroughWindow()
    {
        // One access level name is put in on purpose: the question below must still call the
        // tables empty, because names are not part of the sum.
        makeFixtures(fixture::emptyDest + QStringLiteral("INSERT INTO tAccessLevelName (Name) VALUES ('Гость');"));
        TMessageScript script;
        // The first Yes accepts the width of 4 although the source needs 5, the second accepts the
        // data question.
        script.answer({mrYes, mrYes});
        TfMain w;
        prepare(w, source(), dest());
        connectBoth(w);
        child<QPushButton>(w, "btnTransfer")->click();

        QCOMPARE(script.count(), 2);
        QCOMPARE(script.shown(0).kind, int(mkConfirmation));
        QCOMPARE(script.shown(0).buttons, QStringList({"Да", "Нет"}));
        QCOMPARE(script.shown(0).mainText, QStringLiteral("Обнаружено несоответствие разрядности табельного номера"));
        // Width 4 against 5 digits in the source and 0 in the emptied destination; the larger of
        // the two, 5, is named as right.
        QCOMPARE(script.shown(0).detailText,
            QStringLiteral(
                "Пользовательская установка: 4\nРазрядность по источнику: 5\nРазрядность по получателю: 0\n\n"
                "Правильное значение разрядности табельного номера: 5\n\n"
                "Продолжить выполнение операции со значением 4?"));
        QCOMPARE(script.shown(1).mainText, QStringLiteral("В получателе обнаружены следующие данные"));
        QCOMPARE(script.shown(1).detailText, QStringLiteral("Таблицы получателя пусты\n\nПродолжить перенос данных?"));

        const QStringList lines = memo(w);
        QVERIFY(lines.contains(
            QStringLiteral("Процесс переноса завершился с ошибками"))); // the fixture has refused records
        // The effect of going on with 4: number 12345 has five digits, so the line is marked as an
        // error although the record was transferred.
        QVERIFY(lines.contains(QStringLiteral(
            "[ e ] Сотрудник 6: [12345, Петрова А.] ----- Перенос выполнен. Несовпадение длины табельного номера.")));
        compareWithLog(lines);
        // A failure inside compareWithLog does not leave this test, so it is asked for here,
        // before first() is called on a list that may be empty.
        if (QTest::currentTestFailed())
            return;
        QVERIFY(logFiles(programFolder()).first().endsWith(QStringLiteral("_zandor.log")));

        // The labels were refreshed by DoTransfer after the run; nobody connected again.
        QCOMPARE(child<QLabel>(w, "lbDestEmployerCount")->text(), QStringLiteral("[ 4 ]"));
        QCOMPARE(child<QLabel>(w, "lbDestAccessLevelNameCount")->text(), QStringLiteral("[ 2 ]"));
        QCOMPARE(child<QPushButton>(w, "btnTransfer")->text(), QStringLiteral("Перенести данные"));
        QVERIFY(child<QPushButton>(w, "btnClose")->isEnabled());
        QVERIFY(child<QLineEdit>(w, "edtSourceDB")->isEnabled());
        QVERIFY(w.Stopped());
    }

    // A long run's protocol is shown as a list whose rows are drawn on demand, its lines added a few
    // times a second instead of one by one, and every line of the saved file is there at the end.
    void longRunShowsItsLinesInBatches()
    {
        QFile::remove(source());
        // The source is generated large enough for the protocol to pass the 1200 lines required
        // below.
        vt::generateZandorDatabase(source(), 300, 900);
        fixture::make(dest(), fixture::destScripts, fixture::emptyDest);
        TMessageScript script;
        script.setDefaultAnswer(mrYes);
        TfMain w;
        prepare(w, source(), dest());
        auto* view = child<TProtocolView>(w, "mInfo");
        int batches = 0;
        // Each rowsInserted signal counts as one batch, however many rows it brings.
        connect(view->model(), &QAbstractItemModel::rowsInserted, this, [&] { ++batches; });
        connectBoth(w);
        QElapsedTimer elapsed;
        // The click below blocks until the run is over, so the timer covers the run and the saving
        // of its protocol.
        elapsed.start();
        child<QPushButton>(w, "btnTransfer")->click();
        const qint64 ms = elapsed.elapsed();

        const QStringList lines = memo(w);
        QVERIFY(lines.contains(QStringLiteral("Процесс переноса успешно завершен")));
        QVERIFY(lines.size() > 1200);
        QCOMPARE(view->model()->rowCount(), lines.size());
        // The model's last row is compared too, so the closing line with the path is known to have
        // reached the view and not just the list.
        QCOMPARE(view->model()->index(lines.size() - 1, 0).data().toString(), lines.last());
        // Allows one batch per display interval and three to spare: a run of ten intervals may
        // have 13 batches. Adding rows one by one would mean more than 1200 and fail unless the
        // run were very slow.
        QVERIFY2(batches <= 3 + ms / TProtocolView::ShowIntervalMs,
            qPrintable(QStringLiteral("%1 batches in %2 ms").arg(batches).arg(ms)));
        compareWithLog(lines);
    }

    // boxes is how many questions appear before the run is given up.
    void refusedChecksWriteNothing_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<int>("boxes");
        // 4 is below the source's 5 digits, so the width is asked about first; the No there keeps
        // the data question from appearing.
        QTest::newRow("width refused") << 4 << QList<int>{mrNo} << 1;
        QTest::newRow("data prompt refused") << 4 << QList<int>{mrYes, mrNo} << 2;
        // 5 is wide enough, so the first box is already the data question and takes the single No.
        QTest::newRow("wide enough, data prompt refused") << 5 << QList<int>{mrNo} << 1;
    }
    // Refuses at either question and checks that no log, no protocol line and no change in the
    // number of employees is left behind.
    void refusedChecksWriteNothing()
    {
        QFETCH(int, width);
        QFETCH(QList<int>, answers);
        QFETCH(int, boxes);
        makeFixtures(QString()); // the fixture's own rows stay
        auto before = vt::Database::openFile(dest());
        const int employees = before->scalar(QStringLiteral("SELECT COUNT(*) FROM tEmployer")).toInt();
        // The connection is given up before the window opens the same file.
        before.reset();
        TMessageScript script;
        for (int a : answers)
            script.answer(a);
        TfMain w;
        prepare(w, source(), dest());
        connectBoth(w);
        child<QSpinBox>(w, "edtTabNumMaxLength")->setValue(width);
        child<QPushButton>(w, "btnTransfer")->click();
        QCOMPARE(script.count(), boxes);
        // No answer is left over, so the questions came in the number and order that the row
        // describes.
        QCOMPARE(script.pending(), 0);
        // The fixture's rows were kept, so the text must list the counts by kind instead of
        // calling the tables empty.
        if (script.last().mainText == QStringLiteral("В получателе обнаружены следующие данные"))
            QVERIFY(script.last().detailText.startsWith(QStringLiteral("Подразделения: ")));
        QVERIFY(logFiles(programFolder()).isEmpty());
        // The view must be blank: the window adds no line of its own before the run starts.
        QCOMPARE(child<TProtocolView>(w, "mInfo")->toPlainText(), QString());
        QCOMPARE(vt::Database::openFile(dest())->scalar(QStringLiteral("SELECT COUNT(*) FROM tEmployer")).toInt(),
            employees);
    }

    // Presses stop at the start of the employee stage and expects the run to end after one
    // employee, with its protocol still saved.
    void stopButtonDuringEmployees()
    {
        makeFixtures();
        TMessageScript script;
        script.setDefaultAnswer(mrYes);
        TfMain w;
        prepare(w, source(), dest());
        connectBoth(w);
        auto* transfer = child<QPushButton>(w, "btnTransfer");
        bool sawRunningState = false;
        connect(&w, &TfMain::protocolLine, this, [&](const QString& line) {
            if (line.startsWith(QStringLiteral("===== Этап 4."))) {
                // The locked state exists only during the run, so it is noted here and checked
                // after the click has returned.
                sawRunningState = transfer->text() == QStringLiteral("Остановить")
                    && !child<QPushButton>(w, "btnClose")->isEnabled()
                    && !child<QLineEdit>(w, "edtDestDB")->isEnabled();
                // The click is queued, not made inside the engine's line callback. It is delivered
                // when the engine next pumps events, after a record, which is why exactly one
                // employee line is expected.
                QTimer::singleShot(0, transfer, &QPushButton::click);
            }
        });
        transfer->click();
        QVERIFY(sawRunningState);
        // The last box is the stop question; the width and data questions came before it.
        QCOMPARE(script.last().mainText, QStringLiteral("Остановить процесс переноса данных?"));
        QCOMPARE(script.last().kind, int(mkConfirmation));
        const QStringList lines = memo(w);
        QCOMPARE(lines.filter(QStringLiteral("] Сотрудник ")).size(), 1);
        QVERIFY(lines.filter(QStringLiteral("Этап 5")).isEmpty());
        QVERIFY(lines.contains(QStringLiteral("Процесс переноса остановлен")));
        // A stopped run still leaves its log, since DoTransfer saves after run returns for
        // whatever reason.
        QCOMPARE(logFiles(programFolder()).size(), 1);
        QCOMPARE(transfer->text(), QStringLiteral("Перенести данные"));
    }

    // The row's answer goes to the close question alone; the handler says Yes to the two questions
    // before the run.
    void closeDuringRun_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("Yes stops and closes") << int(mrYes);
        QTest::newRow("No keeps both") << int(mrNo);
    }
    void closeDuringRun()
    {
        QFETCH(int, answer);
        makeFixtures();
        TMessageScript script;
        // Answers by the text of the box, not by order, so the test does not depend on how many
        // questions come before the close.
        script.setHandler([answer](const TShownMessage& box) {
            return box.mainText == QStringLiteral("Выполняется перенос данных") ? answer : mrYes;
        });
        TfMain w;
        prepare(w, source(), dest());
        connectBoth(w);
        // Asks the window itself to close, because btnClose is locked during a run. As with the
        // stop test, the zero timer delivers the request between records.
        connect(&w, &TfMain::protocolLine, this, [&](const QString& line) {
            if (line.startsWith(QStringLiteral("===== Этап 4.")))
                QTimer::singleShot(0, &w, &QWidget::close);
        });
        child<QPushButton>(w, "btnTransfer")->click();
        // It is also the last box of the whole run: after a Yes the postponed close goes through
        // without asking again.
        QCOMPARE(script.last().mainText, QStringLiteral("Выполняется перенос данных"));
        QCOMPARE(script.last().detailText,
            QStringLiteral("Вы действительно хотите прервать процесс переноса и закрыть программу?"));
        QCOMPARE(script.last().kind, int(mkWarning));
        const QStringList lines = memo(w);
        // Either answer leaves one log, as closing waits until the protocol is saved.
        QCOMPARE(logFiles(programFolder()).size(), 1);
        if (answer == mrYes) {
            // DoTransfer closes the window before the click returns, so it is already hidden here.
            QVERIFY(!w.isVisible());
            QVERIFY(lines.contains(QStringLiteral("Процесс переноса остановлен")));
            QVERIFY(lines.filter(QStringLiteral("Этап 5")).isEmpty());
        } else {
            QVERIFY(w.isVisible());
            QVERIFY(lines.contains(
                QStringLiteral("Процесс переноса завершился с ошибками"))); // the fixture has refused records
            // Idle again, the window closes without a question.
            const int shown = script.count();
            // Running is false again, so closeEvent accepts at once and the number of boxes must
            // stay the same.
            w.close();
            QVERIFY(!w.isVisible());
            QCOMPARE(script.count(), shown);
        }
    }
};

// Creates the QApplication that the widgets need and runs the private slots. The moc include must
// follow the class, because its Q_OBJECT code is generated from this source and needs the full
// definition.
QTEST_MAIN(TestMigrovanWindow)
#include "test_migrovan_window.moc"
