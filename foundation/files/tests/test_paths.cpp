/*
 * Checks the date, spreadsheet, path and edit helpers, mostly by comparing a result with a worked
 * value. The folder tests work on a real temporary directory, and the program folder test changes
 * process-wide state that it resets at its end. The edit test needs a shown, active window,
 * because the helper's result depends on the cursor and focus.
 */
#include "RUtils.h"
#include "foundation/controls/RClipboard.h"
#include "testsupport/OwnerOnly.h"

#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

class TestPaths : public QObject {
    Q_OBJECT
private slots:
    void dateToLongText()
    {
        QCOMPARE(DateToLongText(40607), QString("5 марта 2011 г."));
        // The fraction is the time of day, here 18:00, and does not alter the text.
        QCOMPARE(DateToLongText(40607.75), QString("5 марта 2011 г."));
        QCOMPARE(DateToLongText(0), QString());
        QCOMPARE(DateToLongText(-3), QString());
        // The valid range is open at both ends: half a day passes, while 0 and 1000000 do not.
        QVERIFY(IsValidDate(0.5));
        QVERIFY(!IsValidDate(0));
        QVERIFY(!IsValidDate(1000000));
        QVERIFY(!IsValidDate(qQNaN()));
    }

    void excelColumns_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("name");
        // Column letters count from 1 and have no zero digit, so 26 is Z and 27 starts again at
        // AA. 702 is 26 * 26 + 26, the last two-letter name; 0 and below give an empty name.
        QTest::newRow("0") << 0 << "";
        QTest::newRow("-1") << -1 << "";
        QTest::newRow("1") << 1 << "A";
        QTest::newRow("26") << 26 << "Z";
        QTest::newRow("27") << 27 << "AA";
        QTest::newRow("52") << 52 << "AZ";
        QTest::newRow("53") << 53 << "BA";
        QTest::newRow("702") << 702 << "ZZ";
        QTest::newRow("703") << 703 << "AAA";
    }
    void excelColumns()
    {
        QFETCH(int, n);
        QFETCH(QString, name);
        QCOMPARE(ExcelColumnName(n), name);
    }

    void excelCellRef()
    {
        // Column comes before row in both corners: 3, 10 is C10.
        QCOMPARE(ExcelCellRef(1, 1, 3, 10), QString("A1:C10"));
        QCOMPARE(ExcelCellRef(28, 5), QString("AB5"));
        // A second corner with row 0 is no corner, so only the first cell is named.
        QCOMPARE(ExcelCellRef(2, 5, 3, 0), QString("B5"));
    }

    // One character unit per digit width after the first cell of padding.
    void excelColumnWidth()
    {
        QFont font("Arial");
        font.setPixelSize(13); // 10 pt at 96 dpi
        const int z = QFontMetrics(font).horizontalAdvance('0');
        // With a digit 7 pixels wide the padding is 2 * ((7 + 3) / 4) + 1 = 5 in whole numbers, so
        // the first unit ends at 12 pixels.
        const int first = z + 2 * ((z + 3) / 4) + 1;
        QCOMPARE(ExcelColumnWidth(first, "Arial", 10), 1.0);
        // With the same 7 pixel digit, 12 + 21 = 33 pixels make 4 units, and 3 pixels more add 3/7
        // of a unit.
        QCOMPARE(ExcelColumnWidth(first + 3 * z, "Arial", 10), 4.0);
        QCOMPARE(ExcelColumnWidth(first + 3 * z + z / 2, "Arial", 10), 4.0 + double(z / 2) / z);
        QVERIFY(ExcelColumnWidth(first - z, "Arial", 10) < 1.0);
    }

    void isValidPath_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("valid");
        QTest::newRow("plain") << "/Docs/Archive" << true;
        QTest::newRow("backslashes") << "\\Docs\\Archive" << true;
        QTest::newRow("trailing separator") << "/Docs/Archive/" << true;
        QTest::newRow("relative") << "Data\\Logs" << true;
        QTest::newRow("cyrillic") << "/Документы/Архив 2011" << true;
        QTest::newRow("doubled separator") << "/Docs\\\\Archive" << false;
        // Two separators in a row are refused at the start as well, so a network share name is not
        // a valid path here.
        QTest::newRow("leading doubled") << "\\\\server\\share" << false;
        QTest::newRow("star") << "/Doc*s" << false;
        QTest::newRow("colon") << "/a:b" << false;
        QTest::newRow("question") << "/a?/b" << false;
        QTest::newRow("brackets") << "/a[1]" << false;
        // The blank is judged per folder name, not at the end of the whole path: "Docs " fails
        // although "x" follows it.
        QTest::newRow("name ends in blank") << "/Docs \\x" << false;
        QTest::newRow("blank name") << "/Docs/ /x" << false;
        QTest::newRow("empty") << "" << false;
    }
    void isValidPath()
    {
        QFETCH(QString, path);
        QFETCH(bool, valid);
        QCOMPARE(IsValidPath(path), valid);
    }

    void normalizePath_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("normal");
        QTest::newRow("refused") << "/a<b>/c"
                                 << "/ab/c";
        // Three repairs at once: the doubled separator becomes one, the blanks round "c" go, and
        // so does the separator at the end.
        QTest::newRow("separators") << "\\a\\\\b\\ c \\"
                                    << "/a/b/c";
        QTest::newRow("relative") << "rel\\x.log"
                                  << "rel/x.log";
        // The first name is made of refused characters only, so it vanishes together with its
        // separator.
        QTest::newRow("all refused") << "/\"*:<>?[]|/x"
                                     << "/x";
        QTest::newRow("blank") << "   "
                               << "";
    }
    void normalizePath()
    {
        QFETCH(QString, path);
        QFETCH(QString, normal);
        QCOMPARE(NormalizePath(path), normal);
    }

    void forceDirectoryPath()
    {
        QTemporaryDir dir;
        const QString deep = dir.path() + "\\a\\b\\c";
        QVERIFY(ForceDirectoryPath(deep));
        QVERIFY(QFileInfo(dir.path() + "/a/b/c").isDir());
        // A folder that already exists counts as success.
        QVERIFY(ForceDirectoryPath(deep));
        QVERIFY(!ForceDirectoryPath("relative/path"));
        QVERIFY(!ForceDirectoryPath(""));
        QFile f(dir.filePath("file"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        // A plain file stands where a parent folder would have to be, so nothing can be made below
        // it.
        QVERIFY(!ForceDirectoryPath(dir.filePath("file/sub")));
    }

    // Every folder made is owner-only, as the files written into it; one the user made before,
    // the program's archive say, keeps what the user gave it.
    void forcedFoldersAreOwnerOnly()
    {
        QTemporaryDir dir;
        const QString users = dir.filePath("Архив");
        const QFile::Permissions open = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
            | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
        // The existing folder is opened to group and others first, so that a change to its rights
        // would be seen below.
        QVERIFY(QDir().mkdir(users) && QFile::setPermissions(users, open));
        QVERIFY(ForceDirectoryPath(users + "\\БД\\2026\\"));
        // Both levels made by the one call are checked, not just the deepest.
        for (const QString& made : {users + "/БД", users + "/БД/2026"}) {
            QVERIFY2(vttest::ownerOnly(made), qPrintable(made));
            QVERIFY(QFileInfo(made).isWritable());
        }
        // The User flags tell what the current user may do and come on top of the owner, group and
        // other flags that were set, so they are masked out before comparing.
        QCOMPARE(QFile::permissions(users) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser), open);
    }

    void includeBackslash()
    {
        QCOMPARE(IncludeBackslash("/a"), QString("/a/"));
        QCOMPARE(IncludeBackslash("/a/"), QString("/a/"));
        QCOMPARE(IncludeBackslash("C:\\a\\"), QString("C:\\a\\"));
        QCOMPARE(IncludeBackslash("  "), QString("  "));
    }

    void programDir()
    {
        QCOMPARE(ProgramDir(), QCoreApplication::applicationDirPath());
        SetProgramDir("/opt/vortelin/");
        // The separator at the end is dropped, so joining a relative path to it yields a single
        // one.
        QCOMPARE(ProgramDir(), QString("/opt/vortelin"));
        QCOMPARE(ResolveProgramPath("Data\\vortelin.db"), QString("/opt/vortelin/Data/vortelin.db"));
        QCOMPARE(ResolveProgramPath("/srv/x.db"), QString("/srv/x.db"));
        // An empty folder brings back the application's own directory, which later tests rely on.
        SetProgramDir({});
        QCOMPARE(ProgramDir(), QCoreApplication::applicationDirPath());
    }

    void insertEditText()
    {
        QWidget window;
        auto* edit = new QLineEdit("ab|cd", &window);
        auto* other = new QLineEdit(&window);
        window.show();
        // Without an active window setFocus would not give the edit real focus, and the focus
        // checks below would fail.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        edit->setFocus();
        // Selects the "|", which the inserted text then replaces. The cursor ends behind the
        // insertion: 2 + 6 characters = 8.
        edit->setSelection(2, 1);
        InsertEditText(edit, "<Дата>");
        QCOMPARE(edit->text(), QString("ab<Дата>cd"));
        QCOMPARE(edit->cursorPosition(), 8);

        // With the focus elsewhere the text still goes in at the edit's cursor, but the edit then
        // takes the focus and its cursor moves to the end, here 11.
        other->setFocus();
        edit->setCursorPosition(0);
        InsertEditText(edit, "X");
        QCOMPARE(edit->text(), QString("Xab<Дата>cd"));
        QVERIFY(edit->hasFocus());
        QCOMPARE(edit->cursorPosition(), int(edit->text().size()));
    }
};

// Font metrics and widgets need a full application object, so the guiless main will not do.
QTEST_MAIN(TestPaths)
#include "test_paths.moc"
