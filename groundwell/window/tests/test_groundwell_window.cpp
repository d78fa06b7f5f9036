/*
 * Drives TfMain through its own controls, found by object name, and checks what the window shows
 * and which message boxes come up. init() gives each test a fresh TMessageScript, which supplies
 * answers to the boxes and records them. Database files are made in a temporary directory that is
 * removed with the test object. Where a result would depend on a person, the date or the program's
 * location, the test replaces the file chooser, the clock or the program folder before clicking.
 */
#include "foundation/message/RMessage.h"
#include "foundation/wizard/ProtocolView.h"
#include "testsupport/DialogLayout.h"
#include "testsupport/GroundwellFixtures.h"
#include "groundwell/window/TfMain.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

using groundwell::TfMain;

class TestGroundwellWindow : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Held by pointer so that init() can end one script and begin the next.
    std::unique_ptr<TMessageScript> m_boxes;

    // Searches nested children too, and does not return null: a missing or renamed control ends
    // the test program with its name in the message, instead of a null dereference in the caller.
    template <typename T> static T* child(QWidget& w, const char* name)
    {
        T* c = w.findChild<T*>(QString::fromLatin1(name));
        if (!c)
            qFatal("no control %s", name);
        return c;
    }

    // Makes the folder really exist, so that a protocol can be saved in it; unsavedProtocolIsShown
    // passes a bare path for the opposite case.
    QString programDir(const char* name)
    {
        const QString dir = m_dir.filePath(QString::fromLatin1(name));
        QDir().mkpath(dir);
        return dir;
    }

private slots:
    // Qt Test calls a slot of this name before each test function; it is not a test itself.
    void init()
    {
        // Assignment alone would construct the new script while the old one still existed; the
        // reset ends the old one first.
        m_boxes.reset();
        m_boxes = std::make_unique<TMessageScript>();
    }

    void layoutAndTitle()
    {
        TfMain w;
        w.show();
        QCOMPARE(w.windowTitle(), QStringLiteral("Groundwell 1.1 - Инициализация БД Vortelin"));
        QVERIFY(w.width() >= 700 && w.height() >= 600);
        QCOMPARE(child<QGroupBox>(w, "gbxDatabase")->title(), QStringLiteral("База данных"));
        QCOMPARE(child<QLabel>(w, "lbVersion")->text(), QStringLiteral("<нет>"));
        QCOMPARE(child<QLabel>(w, "lbVersionDate")->text(), QStringLiteral("<нет>"));
        QCOMPARE(child<QLineEdit>(w, "edtDBPassword")->echoMode(), QLineEdit::Password);
        QCOMPARE(child<TProtocolView>(w, "mProtocol")->editTriggers(), QAbstractItemView::NoEditTriggers);
        QCOMPARE(child<QPushButton>(w, "btnGroundwell")->text(), QStringLiteral("Инициализировать БД"));
        QCOMPARE(child<QToolButton>(w, "sbtnConnect")->toolTip(), QStringLiteral("Подключиться к базе данных"));
        const QStringList faults = vt::test::dialogLayoutFaults(&w);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));

        // The click goes through close() to closeEvent, which accepts because no run is under way,
        // and the window is hidden.
        QTest::mouseClick(child<QPushButton>(w, "btnClose"), Qt::LeftButton);
        QVERIFY(!w.isVisible());
    }

    // Choose the file, connect, start, read the protocol.
    void chooseConnectRun()
    {
        const QString path = fixtures::makeScheme2(m_dir.filePath("window.db"), "2.1");
        expect::fill(path, fixtures::scheme2Tables());
        // Taken before the run, which empties tAccount: item 6 of the table list must show this
        // number after connecting and 0 at the end.
        const int accounts = TestDb(path).count("tAccount");
        const QString folder = programDir("program");

        TfMain w;
        w.Groundwell().SetProgramFolder(folder);
        // A fixed clock makes whatever the run takes from the time the same on every run of the
        // test, so it can be compared with constants.
        w.Groundwell().SetClock([] { return expect::kClock; });
        // The lambda captures path by reference, which is sound because path is declared before
        // the window and outlives it.
        w.SetFileChooser([&](QWidget*) { return path; });
        w.show();

        QTest::mouseClick(child<QToolButton>(w, "sbtnBrowse"), Qt::LeftButton);
        // sbtnBrowseClick converts the separators, which leaves the path unchanged where the
        // native separator is a slash.
        QCOMPARE(child<QLineEdit>(w, "edtDBFileName")->text(), path);

        QTest::mouseClick(child<QToolButton>(w, "sbtnConnect"), Qt::LeftButton);
        QCOMPARE(expect::boxes(*m_boxes), QStringList());
        QCOMPARE(child<QGroupBox>(w, "gbxDatabase")->title(), QStringLiteral("База данных (подключена)"));
        QCOMPARE(child<QLabel>(w, "lbVersion")->text(), QStringLiteral("2.1"));
        QCOMPARE(child<QLabel>(w, "lbVersionDate")->text(), QStringLiteral("20.11.2010"));
        auto* tables = child<QListWidget>(w, "lbxTables");
        QCOMPARE(tables->count(), 23);
        QCOMPARE(tables->item(6)->text(), QStringLiteral("Учетные записи --- [ %1 ]").arg(accounts));

        // While the run goes on the window takes no input and does not close.
        bool disabledWhileRunning = false, stayedOpen = false;
        // Queued before the click but not run yet. The click does not return until the run is
        // over, so this call gets its turn inside the run, when protocolLineAdded processes
        // events. If it came only afterwards, both flags would still be false at the checks below.
        QTimer::singleShot(0, &w, [&] {
            disabledWhileRunning = !w.isEnabled() && !child<QPushButton>(w, "btnGroundwell")->isEnabled()
                && !child<QPushButton>(w, "btnClose")->isEnabled();
            // Must be refused by closeEvent; visibility is read at once, while the run is still
            // going on.
            w.close();
            stayedOpen = w.isVisible();
        });
        // The answer has to be in place before the click, because the question is asked inside it
        // and the test gets no control until the run ends.
        m_boxes->answer(mrYes);
        QTest::mouseClick(child<QPushButton>(w, "btnGroundwell"), Qt::LeftButton);
        QVERIFY(disabledWhileRunning);
        QVERIFY(stayedOpen);

        const QString log = QDir(folder).filePath(expect::kLogName);
        QStringList shown = expect::expectedProtocol("2.1", path, false);
        // Saving is reported after the file has been written, so the view ends with one line more
        // than the log holds.
        shown << QStringLiteral("Протокол сохранен в файле: ") + log;
        // The view shows every line, the file holds the run's lines.
        auto* view = child<TProtocolView>(w, "mProtocol");
        // The text and the model are checked separately: the text for its content, the model for
        // its row count and its last row, at index size minus one.
        QCOMPARE(view->toPlainText().split('\n'), shown);
        QCOMPARE(view->model()->rowCount(), shown.size());
        QCOMPARE(view->model()->index(shown.size() - 1, 0).data().toString(), shown.last());
        QCOMPARE(expect::fileLines(log), expect::expectedProtocol("2.1", path, false));

        QVERIFY(w.isEnabled());
        QVERIFY(child<QPushButton>(w, "btnGroundwell")->isEnabled());
        QCOMPARE(child<QGroupBox>(w, "gbxDatabase")->title(), QStringLiteral("База данных (подключена)"));
        // The list was refilled after the run, not extended: still 23 items, with the accounts
        // down to 0 and 7 document templates present.
        QCOMPARE(tables->count(), 23);
        QCOMPARE(tables->item(6)->text(), QStringLiteral("Учетные записи --- [ 0 ]"));
        QCOMPARE(tables->item(15)->text(), QStringLiteral("Шаблоны документов --- [ 7 ]"));
    }

    // With the name left empty the connection is refused with a warning, so the title stays
    // unconnected and no counts are requested.
    void connectWithoutFileName()
    {
        TfMain w;
        w.show();
        QTest::mouseClick(child<QToolButton>(w, "sbtnConnect"), Qt::LeftButton);
        QCOMPARE(expect::boxes(*m_boxes), QStringList{"0|Необходимо ввести имя файла базы данных"});
        QCOMPARE(m_boxes->last().caption, QStringLiteral("Groundwell 1.1 - Инициализация БД Vortelin: предупреждение"));
        QCOMPARE(child<QGroupBox>(w, "gbxDatabase")->title(), QStringLiteral("База данных"));
        QCOMPARE(child<QListWidget>(w, "lbxTables")->count(), 0);
    }

    // A database that says "1.0" but lacks the scheme's tables: the counts fail with an error box,
    // and the window goes on.
    void countsOfIncompleteDatabase()
    {
        const QString path = m_dir.filePath("incomplete.db");
        {
            // The inner scope ends the TestDb before the window opens the same file.
            TestDb db(path, true);
            db.exec("CREATE TABLE tInfo (ID INTEGER, Version TEXT, VersionDate TEXT)");
            db.exec("INSERT INTO tInfo VALUES (0, '1.0', '01.09.2008')");
            db.exec("CREATE TABLE tEmployer (EmployerID INTEGER PRIMARY KEY AUTOINCREMENT)");
        }
        TfMain w;
        w.show();
        child<QLineEdit>(w, "edtDBFileName")->setText(path);
        QTest::mouseClick(child<QToolButton>(w, "sbtnConnect"), Qt::LeftButton);
        QCOMPARE(m_boxes->count(), 1);
        QCOMPARE(m_boxes->last().kind, int(mkError));
        QCOMPARE(m_boxes->last().mainText, QStringLiteral("Ошибка базы данных"));
        // The detail text must name tDivision, a table this file lacks, so that the user learns
        // what is missing.
        QVERIFY2(
            m_boxes->last().detailText.contains(QStringLiteral("tDivision")), qPrintable(m_boxes->last().detailText));
        // The version was read while connecting, before the counts failed, and it stays on show.
        QCOMPARE(child<QLabel>(w, "lbVersion")->text(), QStringLiteral("1.0"));
        QVERIFY(w.isVisible());
    }

    void browseCancelledKeepsName()
    {
        TfMain w;
        // An empty string is what the real dialog gives when it is cancelled.
        w.SetFileChooser([](QWidget*) { return QString(); });
        auto* edit = child<QLineEdit>(w, "edtDBFileName");
        // This file need not exist: only a newly chosen name is checked for existence, not the
        // text already in the field.
        edit->setText(QStringLiteral("/data/old.db"));
        QTest::mouseClick(child<QToolButton>(w, "sbtnBrowse"), Qt::LeftButton);
        QCOMPARE(edit->text(), QStringLiteral("/data/old.db"));
    }

    // The run ends even when the protocol cannot be saved, and the window says so.
    void unsavedProtocolIsShown()
    {
        const QString path = fixtures::makeScheme2(m_dir.filePath("nolog.db"), "2.2");
        TfMain w;
        // Only a path, the folder is not created, so the log file cannot be opened for writing.
        const QString folder = m_dir.filePath("no-such-folder");
        w.Groundwell().SetProgramFolder(folder);
        w.Groundwell().SetClock([] { return expect::kClock; });
        child<QLineEdit>(w, "edtDBFileName")->setText(path);
        QTest::mouseClick(child<QToolButton>(w, "sbtnConnect"), Qt::LeftButton);
        m_boxes->answer(mrYes);
        QTest::mouseClick(child<QPushButton>(w, "btnGroundwell"), Qt::LeftButton);
        const QStringList lines = child<TProtocolView>(w, "mProtocol")->toPlainText().split('\n');
        // The failure takes the place of the "saved" line at the end of the protocol, and the
        // run's own lines stay above it.
        QCOMPARE(lines.last(),
            QStringLiteral("Ошибка сохранения протокола в файле: ") + QDir(folder).filePath(expect::kLogName));
        QVERIFY(lines.contains(QStringLiteral(">>> Неверная версия базы данных")));
        // The failed save must still lead to runningChanged(false), or the window would stay
        // disabled and refuse to close.
        QVERIFY(w.isEnabled());
    }
};

// Creates the QApplication that widgets need before the test object runs.
QTEST_MAIN(TestGroundwellWindow)
#include "test_groundwell_window.moc"
