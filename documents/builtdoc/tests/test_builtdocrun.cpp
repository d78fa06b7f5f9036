/*
 * Runs the document build end to end against a fixture database and an in-memory spreadsheet, and
 * checks what it leaves behind: registered documents, saved files, protocol lines and the run's
 * keys. Each test gets its own temporary folder, database and spreadsheet store from init, and
 * cleanup undoes the global hooks and pointers they were attached to. The tests build through the
 * real generator, except where a replacement is put into Build to raise a stop or an error. The
 * period test inserts rows directly and runs the condition text as SQL, so it needs no build.
 */
#include "data/dm/DM.h"
#include "data/params/Params.h"
#include "data/schema/SchemaBuilder.h"
#include "data/tables/uTableData.h"
#include "documents/builtdoc/TBuiltDocRun.h"
#include "documents/generator/DocBuild.h"
#include "foundation/files/RUtils.h"
#include "foundation/message/RMessage.h"
#include "platform/database/Database.h"
#include "platform/dates/DayCount.h"
#include "platform/spreadsheet/ExcelAutomation.h"
#include "testsupport/TemplateSheet.h"
#include "testsupport/ConnectDM.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using vt::test::MemorySpreadsheet;
using vt::test::TemplateSheet;

class TestBuiltDocRun : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TDM> m_dm;
    // Shared with the spreadsheets the factory makes, so the tests can supply templates to them
    // and inspect what they saved.
    std::shared_ptr<MemorySpreadsheet::Store> m_store;
    std::unique_ptr<TMessageScript> m_messages;

    vt::Database& db() { return *m_dm->Connection(); }
    QString folder(const char* name) const { return m_dir->filePath(QString::fromUtf8(name)) + QLatin1Char('/'); }
    // The cells live in the store under the absolute path, while an empty file at the same path
    // makes the template exist on disk. The template folder must already be there, so init creates
    // it before the first call.
    void addTemplate(const QString& name, const vt::test::MemorySheetData& sheet)
    {
        const QString path = QFileInfo(folder("Шаблоны") + name).absoluteFilePath();
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        m_store->templates[path] = sheet;
    }
    // An employee card and an employee list, both on employees.
    TDocTemplates twoTemplates(const QString& firstFile = QStringLiteral("card.xlt"))
    {
        TDocTemplate card;
        card.DocTemplateID = 101;
        card.Code = QStringLiteral("Д10");
        card.Name = QStringLiteral("Парольная карточка");
        card.MainDataType = 40;
        card.FileDataType = 20;
        card.DocDataType = 40;
        card.FileTemplate = firstFile;
        card.FileNameFormat = QStringLiteral("Карточки_<КодПодр>");
        card.DocNumberFormat = QStringLiteral("<ТабНом>/<ПорНомДок>");
        // Copied from the card, so whatever is not overridden below stays common to both, such as
        // MainDataType 40.
        TDocTemplate list = card;
        list.DocTemplateID = 102;
        list.Code = QStringLiteral("Д20");
        list.Name = QStringLiteral("Ведомость");
        list.NameDescription = QStringLiteral("выдачи");
        list.FileDataType = 10;
        list.DocDataType = 10;
        list.TableDataType = 40;
        list.FileTemplate = QStringLiteral("list.xlt");
        list.FileNameFormat = QStringLiteral("Ведомость");
        list.DocNumberFormat = QStringLiteral("<ПорНомДок>");
        return {card, list};
    }
    // The text goes into the query as it stands, so a condition from BuiltDocCondition can be
    // passed directly and extended with AND. The default counts every row.
    int docCount(const QString& where = QStringLiteral("1=1"))
    {
        return db().scalar(QStringLiteral("SELECT Count(*) FROM vDoc WHERE ") + where).toInt();
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        SetDefaultParam(Param);
        const QString path = m_dir->filePath(QStringLiteral("vortelin.db"));
        vt::makeFixtureDatabase(vt::DatabaseKind::Sample, path);
        m_dm = std::make_unique<TDM>();
        // The connection has to be open before the global pointer is set and the tables are
        // initialised from it.
        vttest::connectDataModule(*m_dm, path);
        DM = m_dm.get();
        InitTables(m_dm->Connection());
        SetProgramDir(m_dir->path());
        QDir(m_dir->path()).mkpath(QStringLiteral("Шаблоны"));
        Param.Common.PathDocTemplate = folder("Шаблоны");
        // Only the path is set; the folder is not created here, which lets badInput put a plain
        // file under that name.
        Param.Common.PathDoc = folder("Документы");
        Param.Common.PathLog = folder("Лог");
        Param.User.Code = QStringLiteral("Администратор");
        m_store = std::make_shared<MemorySpreadsheet::Store>();
        // The factory owns a reference to the store, and each spreadsheet it makes is a new object
        // over the same data.
        vt::setSpreadsheetFactory([store = m_store] { return std::make_unique<MemorySpreadsheet>(store); });
        SetPrinterCheck([] { return true; });
        m_messages = std::make_unique<TMessageScript>();
        addTemplate(QStringLiteral("card.xlt"), TemplateSheet({{"<2:2>"}, {"", "№<НомДок>", "<ФИО>"}}));
        addTemplate(QStringLiteral("list.xlt"),
            TemplateSheet({{"<3:2>"}, {"", "Ведомость №<НомДок>"}, {"<ТД>", "<ТабНом>", "<ФИО>"}}));
    }
    // Teardown order matters: the tables are released while the connection still exists, the
    // global pointer is cleared before its object is destroyed, and the folder holding the
    // database file goes last.
    void cleanup()
    {
        m_messages.reset();
        SetPrinterCheck({});
        vt::setSpreadsheetFactory({});
        DoneTables();
        DM = nullptr;
        m_dm.reset();
        SetProgramDir({});
        m_dir.reset();
    }

    // Two templates in one run: the protocol's frame, the files, the registered documents and the
    // numbers, the log saved from the protocol, and the documents of the latest run found again.
    void buildsTwoTemplatesAndSavesLog()
    {
        TBuiltDocRun run;
        run.Templates = twoTemplates();
        // These are employee keys; that they equal the two template keys 101 and 102 is a
        // coincidence.
        run.IDs = {101, 102};
        run.DocDate = 40909;
        TProtocol protocol;
        TSilentProgress progress;
        run.Run(protocol, TStopFlag(), progress);
        QVERIFY(!ExcelRunning());
        // The caption is set before each build and not cleared afterwards, so the second
        // template's text remains. It also shows the name and its description joined by one space.
        QCOMPARE(progress.Caption, QStringLiteral("Документ 2 из 2: Ведомость выдачи"));
        const QStringList& lines = protocol.Lines();
        QCOMPARE(lines.value(0), QStringLiteral("===== Формирование документов ") + QString(50, QLatin1Char('=')));
        QCOMPARE(lines.value(1), QString());
        QVERIFY(lines.value(2).startsWith(QStringLiteral("Пользователь: ")));
        QVERIFY(lines.value(3).startsWith(QStringLiteral("Дата: ")));
        QCOMPARE(lines.last(), QString(80, QLatin1Char('=')));
        QVERIFY(lines.at(lines.size() - 3).startsWith(QStringLiteral("Время формирования: ")));
        QVERIFY(lines.at(lines.size() - 3).endsWith(QStringLiteral(" с")));

        // Two cards and one list, all registered under this run.
        QVERIFY(run.FirstDocID > 0);
        QVERIFY(run.LastDocID > run.FirstDocID);
        const QString last = BuiltDocCondition(bdpLast, run.FirstDocID, run.LastDocID, vt::todayDayCount());
        // The card makes one document per employee, here two, and the list makes one for both, so
        // the key range holds 2 + 1 = 3.
        QCOMPARE(docCount(last), 3);
        QCOMPARE(docCount(last + QStringLiteral(" AND DocTemplateCode='Д10'")), 2);
        QCOMPARE(db().scalar(QStringLiteral("SELECT LastNumber FROM tDocTemplate WHERE DocTemplateID=102")).toInt(), 1);
        // Both cards share one file and the list has its own, so three documents give two files.
        QCOMPARE(m_store->saved.size(), 2);
        for (const QString& file : m_store->saved.keys())
            QVERIFY2(QFileInfo::exists(file) || file.endsWith(QStringLiteral(".xls")), qPrintable(file));

        // The files of the run, each once whatever its case.
        TIntValues ids;
        const vt::Rows rows = db().query(QStringLiteral("SELECT DocID FROM vDoc WHERE ") + last);
        for (int i = 0; i < rows.rowCount(); ++i)
            ids << rows.at(i, 0).toInt();
        db().exec(QStringLiteral("UPDATE tDoc SET FileName=upper(FileName) WHERE DocID=%1").arg(ids.last()));
        // With the first key repeated, four keys are passed in, yet they lead to two files.
        ids << ids.first();
        QCOMPARE(BuiltDocFiles(db(), ids).size(), 2);

        QString error;
        const QString log = SaveProtocolLog(Param.Common.PathLog, TBuiltDocRun::LogNameTemplate, lines, &error);
        QVERIFY2(!log.isEmpty(), qPrintable(error));
        QVERIFY(QFileInfo(log).fileName().startsWith(QStringLiteral("DOC_")));
        QVERIFY(log.endsWith(QStringLiteral(".log")));
        QFile f(log);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(f.readAll()).contains(QStringLiteral("Время формирования: ")));
    }

    // In the first two rows only the first template fails and the second still makes its list; in
    // the third the folder stops both. The value "file" in docFolder is a marker that badInput
    // tests for, not a path. An empty protocolLine skips the check of the protocol text.
    void badInput_data()
    {
        QTest::addColumn<QString>("firstFile");
        QTest::addColumn<QString>("docFolder");
        QTest::addColumn<int>("employee");
        QTest::addColumn<QString>("protocolLine");
        QTest::addColumn<int>("made"); // documents of the first template
        QTest::addColumn<int>("madeSecond"); // of the second, a list for the organisation
        QTest::newRow("first template's file missing") << "нет.xlt"
                                                       << "" << 101 << "Файл шаблона не найден: " << 0 << 1;
        QTest::newRow("record without data") << "card.xlt"
                                             << "" << 999999 << "" << 0 << 1;
        QTest::newRow("document folder not writable") << "card.xlt"
                                                      << "file" << 101 << ">>> Ошибка" << 0 << 0;
    }
    // Nothing is registered for what was not made; a first template that made nothing leaves
    // the latest run's first key 0, so its documents are not offered as the latest ones.
    void badInput()
    {
        QFETCH(QString, firstFile);
        QFETCH(QString, docFolder);
        QFETCH(int, employee);
        QFETCH(QString, protocolLine);
        QFETCH(int, made);
        QFETCH(int, madeSecond);
        if (docFolder == QLatin1String("file")) {
            // A file where the document folder should be: no folder can be made there.
            QFile blocker(m_dir->filePath(QStringLiteral("Документы")));
            QVERIFY(blocker.open(QIODevice::WriteOnly));
            // The nested folder can only be created inside the name that the plain file now
            // occupies.
            Param.Common.PathDoc = m_dir->filePath(QStringLiteral("Документы/Вложенная/"));
        }
        // Results are compared as differences, so documents of these templates already in the
        // fixture do not count.
        const int before = docCount(QStringLiteral("DocTemplateID=101")),
                  beforeSecond = docCount(QStringLiteral("DocTemplateID=102"));
        TBuiltDocRun run;
        run.Templates = twoTemplates(firstFile);
        run.IDs = {employee};
        TProtocol protocol;
        TSilentProgress progress;
        run.Run(protocol, TStopFlag(), progress);
        QVERIFY(!ExcelRunning());
        QCOMPARE(docCount(QStringLiteral("DocTemplateID=101")) - before, made);
        QCOMPARE(docCount(QStringLiteral("DocTemplateID=102")) - beforeSecond, madeSecond);
        QCOMPARE(int(m_store->saved.size()), made + madeSecond);
        // Holds for every row, since the first template makes nothing in each of them. The last
        // key still moves when the second template makes its list.
        QCOMPARE(run.FirstDocID, 0);
        QCOMPARE(run.LastDocID > 0, madeSecond > 0);
        // With the first key 0 the condition becomes [DocID]=0, so even the list made in the first
        // two rows is not found.
        QCOMPARE(docCount(BuiltDocCondition(bdpLast, run.FirstDocID, run.LastDocID, vt::todayDayCount())), 0);
        if (!protocolLine.isEmpty())
            QVERIFY2(protocol.Text().contains(protocolLine), qPrintable(protocol.Text()));
        // These failures are written to the protocol rather than thrown, so the run still reaches
        // its closing line.
        QCOMPARE(protocol.Lines().last(), QString(80, QLatin1Char('=')));
    }

    // A stop between templates keeps what the finished templates made and builds no more; an
    // error inside a build quits the spreadsheet application and reaches the caller.
    void stopAndErrorEndTheRun()
    {
        const int second = docCount(QStringLiteral("DocTemplateID=102"));
        TBuiltDocRun run;
        run.Templates = twoTemplates();
        run.IDs = {101};
        int built = 0;
        TStopFlag stop;
        // Wraps the real build and requests the stop after it returns. The first template is
        // therefore complete, and the flag is seen at the top of the loop before the second one
        // starts.
        run.Build = [&](const TDocTemplate& t, const TIntValues& ids, QStringList* lines, double date) {
            BuildDocuments(t, ids, lines, date);
            ++built;
            stop.Request();
        };
        TProtocol protocol;
        TSilentProgress progress;
        run.Run(protocol, stop, progress);
        QCOMPARE(built, 1);
        QVERIFY(run.Stopped);
        QVERIFY(protocol.Text().contains(QStringLiteral("прервано")));
        // The day count can be 0 because bdpLast uses only the keys. One employee and one finished
        // template give one card.
        QCOMPARE(docCount(BuiltDocCondition(bdpLast, run.FirstDocID, run.LastDocID, 0)), 1);
        QCOMPARE(docCount(QStringLiteral("DocTemplateID=102")), second);

        run.Build = [](const TDocTemplate&, const TIntValues&, QStringList*, double) {
            throw std::runtime_error("сбой");
        };
        // A new protocol keeps the first run's elapsed line out of the check below, and a new stop
        // flag lets the run get as far as the throwing build.
        TProtocol failed;
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, run.Run(failed, TStopFlag(), progress));
        QVERIFY(!ExcelRunning());
        // The exception leaves Run before the elapsed time is added, so a failed run has no such
        // line.
        QVERIFY(!failed.Text().contains(QStringLiteral("Время формирования")));
    }

    // Expected names are listed by comma in no particular order, since periods sorts both sides.
    // The "latest" row matches the two keys that periods passes as first and last, not a date.
    void periods_data()
    {
        QTest::addColumn<int>("period");
        QTest::addColumn<QString>("expected"); // the test rows' names the period shows
        QTest::newRow("all") << int(bdpAll) << "today,yesterday,two days,four days,ten days,sample";
        QTest::newRow("today") << int(bdpToday) << "today";
        QTest::newRow("yesterday") << int(bdpYesterday) << "yesterday";
        QTest::newRow("three days") << int(bdpThreeDays) << "yesterday,two days";
        QTest::newRow("week") << int(bdpWeek) << "yesterday,two days,four days";
        QTest::newRow("latest") << int(bdpLast) << "yesterday,two days";
    }
    // Today's documents belong to "Сегодня" and "Все" only.
    void periods()
    {
        QFETCH(int, period);
        QFETCH(QString, expected);
        // One shared name folds all fixture documents into a single "sample" entry under DISTINCT.
        // Only the "all" row expects it, so their dates must lie outside the tested periods.
        db().exec(QStringLiteral("UPDATE tDoc SET Name='sample'"));
        const double today = vt::todayDayCount();
        // The offsets probe the bounds: +0.5 is noon today, and -0.01 is about 14 minutes before
        // midnight, still yesterday. Whole offsets fall on midnight, so -2 lies within the three
        // days, -4 only within the week and -10 in neither.
        const QList<QPair<QString, double>> rows = {{"today", today + 0.5}, {"yesterday", today - 0.01},
            {"two days", today - 2}, {"four days", today - 4}, {"ten days", today - 10}};
        QList<int> keys;
        for (const auto& [name, when] : rows) {
            db().exec(
                QStringLiteral("INSERT INTO tDoc (Name, FileName, DateTime) VALUES (?, 'x.xls', ?)"), {name, when});
            // The row just inserted has the highest key, so keys follows the order of rows.
            keys << db().scalar(QStringLiteral("SELECT max(DocID) FROM tDoc")).toInt();
        }
        // Indexes 1 and 2 are "yesterday" and "two days", inserted one after the other, so the key
        // range holds just these two. The other periods ignore the keys.
        const QString condition = BuiltDocCondition(TBuiltDocPeriod(period), keys[1], keys[2], today);
        // The condition for all documents is empty, and WHERE must then be left out for the query
        // to stay valid.
        const vt::Rows found = db().query(QStringLiteral("SELECT DISTINCT Name FROM vDoc")
            + (condition.isEmpty() ? QString() : QStringLiteral(" WHERE ") + condition)
            + QStringLiteral(" ORDER BY DocID"));
        QStringList names;
        for (int i = 0; i < found.rowCount(); ++i)
            names << found.at(i, 0).toString();
        names.sort();
        QStringList want = expected.split(QLatin1Char(','));
        want.sort();
        QCOMPARE(names, want);
    }
};

QTEST_MAIN(TestBuiltDocRun)
#include "test_builtdocrun.moc"
