/*
 * Checks how file name patterns become names. One group passes placeholder patterns with a fixed
 * moment and compares the text; the other lets MakeUniqueFileName make folders and pick a free
 * name under a temporary folder. User templates and the program folder are state shared by the
 * whole process, so cleanup clears the templates after every test and the test that sets the
 * folder puts it back itself.
 */
#include "RUtils.h"

#include "platform/dates/DayCount.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Day, hour, minute and second all differ, so a placeholder that took the wrong part would show up
// in the result.
const double kMoment = vt::toDayCount(QDateTime(QDate(2011, 2, 3), QTime(14, 5, 9)));

// Stays void because QVERIFY returns without a value on failure. The file is closed as f goes out
// of scope, so it exists once the call ends.
void touch(const QString& path)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
}
} // namespace

class TestNameTemplates : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { ClearFileNameTemplates(); }

    void placeholders_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("expanded");
        QTest::newRow("date-time") << "DB_<Дата/Время>"
                                   << "DB_2011-02-03-14-05-09";
        QTest::newRow("date") << "<Дата>"
                              << "2011-02-03";
        QTest::newRow("long date") << "<Дата:Полн>"
                                   << "3 февраля 2011 г.";
        QTest::newRow("time") << "<Время>"
                              << "14-05-09";
        QTest::newRow("year") << "<Год>/<Год:Сокр>"
                              << "2011/11";
        QTest::newRow("month") << "<Месяц> <Месяц:Полн>"
                               << "02 Февраль";
        QTest::newRow("parts") << "<День>.<Час>.<Минута>.<Секунда>"
                               << "03.14.05.09";
        QTest::newRow("any case") << "<дата>_<ВРЕМЯ>"
                                  << "2011-02-03_14-05-09";
        QTest::newRow("none") << "plain.log"
                              << "plain.log";
        // A name that is no placeholder stays in the text as typed, brackets included.
        QTest::newRow("unknown") << "<Нечто>"
                                 << "<Нечто>";
    }
    void placeholders()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, expanded);
        QCOMPARE(ExpandFileNameTemplate(pattern, kMoment), expanded);
    }

    void invalidDateGivesNothing()
    {
        // Day count 0 means no date: known placeholders expand to nothing and the plain text round
        // them stays.
        QCOMPARE(ExpandFileNameTemplate("DB_<Дата/Время>", 0), QString("DB_"));
        QCOMPARE(ExpandFileNameTemplate("<Год><Месяц:Полн><Дата:Полн>x", 0), QString("x"));
    }

    void userTemplates()
    {
        AddFileNameTemplate(ProgramDirTemplate, "/opt/vt");
        AddFileNameTemplate("<Отдел>", "ИТ");
        // Both placeholders are written in another case than they were added in, and still match.
        // Backslashes pass through expansion untouched.
        QCOMPARE(ExpandFileNameTemplate("<программа VORTELIN>\\Data\\<отдел>_<Год>", kMoment),
            QString("/opt/vt\\Data\\ИТ_2011"));
        QCOMPARE(FileNameTemplates().size(), 2);
        ClearFileNameTemplates();
        QCOMPARE(ExpandFileNameTemplate("<Отдел>", kMoment), QString("<Отдел>"));
    }

    void uniqueNames()
    {
        QTemporaryDir dir;
        const QString pattern = dir.path() + "\\new\\folder\\log_<Год>.txt";
        // MakeUniqueFileName is given no moment, so the expected year comes from today.
        const QString year = QString::number(QDate::currentDate().year());
        // The prefix goes before the file name and the extension replaces the pattern's own:
        // log_<Год>.txt becomes plog_, the year, then .log.
        const QString first = MakeUniqueFileName(pattern, "p", ".log", 1);
        QCOMPARE(first, dir.path() + "/new/folder/plog_" + year + ".log");
        QVERIFY(QFileInfo(dir.path() + "/new/folder").isDir());
        // The call makes the folders but not the file, so the name counts as taken only after
        // touch; the next calls then give _2 and _3.
        QVERIFY(!QFile::exists(first));
        touch(first);
        const QString second = MakeUniqueFileName(pattern, "p", ".log", 1);
        QCOMPARE(second, dir.path() + "/new/folder/plog_" + year + "_2.log");
        touch(second);
        QCOMPARE(MakeUniqueFileName(pattern, "p", ".log", 1), dir.path() + "/new/folder/plog_" + year + "_3.log");
    }

    void uniqueNameFailures()
    {
        QTemporaryDir dir;
        touch(dir.filePath("file"));
        // The folder cannot be made under a file.
        QCOMPARE(MakeUniqueFileName(dir.filePath("file/sub/x"), "", ".log", 1), QString());
        // No file name.
        QCOMPARE(MakeUniqueFileName(dir.path() + "/", "", ".log", 1), QString());
        QCOMPARE(MakeUniqueFileName("", "", ".log", 1), QString());
        // A name longer than the file system takes.
        QCOMPARE(MakeUniqueFileName(dir.path() + "/" + QString(300, 'x'), "", ".log", 1), QString());
        // 130 Cyrillic letters take 260 bytes in UTF-8, so a limit counted in bytes is passed
        // although the letters are few.
        QCOMPARE(MakeUniqueFileName(dir.path() + "/" + QString(130, QChar(0x0416)), "", ".log", 1), QString());
        QCOMPARE(MakeUniqueFileName(dir.path() + "/" + QString(300, 'f') + "/x", "", ".log", 1), QString());
    }

    void relativePatternsLieInTheProgramFolder()
    {
        QTemporaryDir dir;
        SetProgramDir(dir.path());
        const QString name = MakeUniqueFileName("Logs\\run.log", "", ".log", 1);
        // Reset before the checks, since a failing QCOMPARE leaves the function at once and later
        // tests would inherit the folder.
        SetProgramDir({});
        QCOMPARE(name, dir.path() + "/Logs/run.log");
        QVERIFY(QFileInfo(dir.path() + "/Logs").isDir());
    }

    void refusedCharactersAreDropped()
    {
        QTemporaryDir dir;
        QCOMPARE(MakeUniqueFileName(dir.path() + "/a?b*c", "", ".log", 1), dir.path() + "/abc.log");
    }
};

QTEST_GUILESS_MAIN(TestNameTemplates)
#include "test_nametemplates.moc"
