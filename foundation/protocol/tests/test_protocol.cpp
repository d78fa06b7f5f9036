/*
 * Checks the protocol text object in memory and the saving of its lines as log files in temporary
 * folders that each test makes for itself. The protocol test sets the global user text before
 * building a head, then follows lines and change notifications through one object. The saving
 * tests call SaveProtocolLog and read the file or the folder back from disk, so names, rights,
 * bytes and leftovers are judged by their result. Most of them need no order, but the file name
 * templates are shared by the whole process and are cleared around their use.
 */
#include "foundation/core/RTypes.h"
#include "foundation/files/RUtils.h"
#include "foundation/protocol/Protocol.h"
#include "testsupport/FullDisk.h"
#include "testsupport/OwnerOnly.h"
#include "testsupport/PeakMemory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

class TestProtocol : public QObject {
    Q_OBJECT
private slots:
    // Each expected banner is "===== ", the title, a space and as many "=" as bring the line to
    // 80. The 17 characters of the first title make 6 + 17 + 1 = 24, which leaves 56 to fill; the
    // 23 of the third leave 50. The last row needs 6 + 90 + 1 = 97, so nothing is filled in.
    void bannerIsFilledToEightyCharacters_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("banner");
        QTest::newRow("generation") << "Генерация паролей"
                                    << "===== Генерация паролей "
                                       "========================================================";
        QTest::newRow("export") << "Экспорт паролей"
                                << "===== Экспорт паролей "
                                   "==========================================================";
        QTest::newRow("documents") << "Формирование документов"
                                   << "===== Формирование документов "
                                      "==================================================";
        // A title longer than the line is kept whole.
        QTest::newRow("long") << QString(90, u'x') << "===== " + QString(90, u'x') + " ";
    }
    void bannerIsFilledToEightyCharacters()
    {
        QFETCH(QString, title);
        QFETCH(QString, banner);
        QCOMPARE(TProtocol::Banner(title), banner);
    }

    // Three adding calls give eight lines, so the empty lines at 1, 4 and 6 come from those calls
    // and not from the test.
    void headAndTotalsLines()
    {
        // The head takes the user from this global, so it has to be set before AddHead runs.
        CurrentUserText = "Иванов И.И. (ADMIN)";
        TProtocol p;
        int changes = 0;
        p.Changed = [&] { ++changes; };
        p.AddHead("Экспорт паролей");
        p.AddElapsed("Время формирования: ", 1234);
        p.Add(TProtocol::ClosingLine());
        const QStringList lines = p.Lines();
        QCOMPARE(lines.size(), 8);
        QCOMPARE(lines[0], TProtocol::Banner("Экспорт паролей"));
        QCOMPARE(lines[1], QString());
        QCOMPARE(lines[2], QString("Пользователь: Иванов И.И. (ADMIN)"));
        // The clock can't be foreseen, so only the shape of the date and time is matched.
        QVERIFY2(QRegularExpression("^Дата: \\d\\d\\.\\d\\d\\.\\d{4}  Время: \\d\\d:\\d\\d:\\d\\d$")
                     .match(lines[3])
                     .hasMatch(),
            qPrintable(lines[3]));
        QCOMPARE(lines[4], QString());
        // 1234 milliseconds are shown as seconds with two decimals and a point: 1.23.
        QCOMPARE(lines[5], QString("Время формирования: 1.23 с"));
        QCOMPARE(lines[6], QString());
        QCOMPARE(lines[7], QString(80, u'='));
        // Three calls, three notifications, though a single call may add several lines.
        QCOMPARE(changes, 3);
        // Lines added through the plain list show up at the next notification.
        p.List()->append("Документ №1");
        // The append above went past the object's own adding methods, so the count stays at 3
        // until this call makes it 4.
        p.Notify();
        QCOMPARE(changes, 4);
        QCOMPARE(p.Lines().last(), QString("Документ №1"));
        p.Clear();
        QVERIFY(p.Lines().isEmpty());
    }

    // The folder is missing at two levels, and both have to be made with owner-only rights. Two
    // saves follow each other at once, mostly within the same second, so the time in the name
    // alone can't keep the second from landing on the first.
    void logIsSavedOwnerOnlyUnderAUniqueName()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath("Архив/Логи");
        const QStringList lines = {"===== Экспорт", "", "Всего экспортировано паролей: 2 из 2"};
        // Starts filled to prove that a successful save empties the error text instead of leaving
        // an old one.
        QString error = "stale";
        const QString first = SaveProtocolLog(folder, "EXPORT_<Дата/Время>", lines, &error);
        const QString second = SaveProtocolLog(folder, "EXPORT_<Дата/Время>", lines, &error);
        QVERIFY(!first.isEmpty());
        QVERIFY(!second.isEmpty());
        QVERIFY(error.isEmpty());
        QVERIFY(first != second);
        for (const QString& made : {dir.filePath("Архив"), folder})
            QVERIFY2(vttest::ownerOnly(made), qPrintable(made));
        for (const QString& name : {first, second}) {
            const QFileInfo info(name);
            QCOMPARE(info.absolutePath(), QDir(folder).absolutePath());
            // The part ".*" between the seconds and the extension leaves room for whatever makes a
            // second name unique.
            QVERIFY2(QRegularExpression("^EXPORT_\\d{4}-\\d\\d-\\d\\d-\\d\\d-\\d\\d-\\d\\d.*\\.log$")
                         .match(info.fileName())
                         .hasMatch(),
                qPrintable(info.fileName()));
            // The mask keeps just the group and other bits; the comparison with an empty set fails
            // if even one of them is on.
            QCOMPARE(info.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
                QFile::Permissions());
            QFile f(name);
            QVERIFY(f.open(QIODevice::ReadOnly));
            // Lines are joined by a bare line feed and the last one is ended too, in UTF-8.
            QCOMPARE(QString::fromUtf8(f.readAll()), lines.join('\n') + '\n');
        }
    }

    void logCutShortByAFullDiskIsAnErrorAndLeavesNoFile()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath("Логи");
        QVERIFY(QDir().mkpath(folder));
        // About as long as an import's protocol; the disk holds a few lines of it.
        QStringList lines;
        // Both places take the same number: i = 7 gives "ID: 7" and employee 17. At 65 characters
        // or more a line, the 2010 lines pass 130,000 characters, far above the 16 KB left on the
        // disk.
        for (int i = 0; i < 2010; ++i)
            lines << QString("ID: %1 - Пароль импортирован (сотрудник: 1%1, Иванов Иван Иванович)").arg(i);
        QString error;
        QString name = "stale";
        {
            // The block limits how long the disk stays full; it must end before the second save,
            // which needs the room back.
            TFullDisk disk(16 * 1024);
            QVERIFY(disk.Active());
            name = SaveProtocolLog(folder, "PI_<Дата/Время>", lines, &error);
        }
        QCOMPARE(name, QString());
        QVERIFY2(error.startsWith("Ошибка записи в файл: " + folder + "/PI_"), qPrintable(error));
        // Hidden and system entries are listed as well, so a temporary file left behind under a
        // dotted name would be noticed.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList());
        // The same log fits once the disk has room again.
        name = SaveProtocolLog(folder, "PI_<Дата/Время>", lines, &error);
        QVERIFY2(!name.isEmpty(), qPrintable(error));
        QCOMPARE(QFileInfo(name).size(), qint64((lines.join('\n') + '\n').toUtf8().size()));
    }

    // An export's protocol of a hundred thousand lines is saved whole, without making it into one
    // text a second time; an empty protocol is one line end.
    void longLogHoldsEveryLineInBoundedMemory()
    {
        QTemporaryDir dir;
        QStringList lines;
        for (int i = 0; i < 100000; ++i)
            lines << QString("ID: %1 - Пароль экспортирован (сотрудник: %2, Иванов Иван Иванович; ресурс: АБС)")
                         .arg(i)
                         .arg(i, 8, 10, QChar('0'));
        qint64 addedKb = 0;
        QString name;
        {
            // The measurement covers the save alone. AddedKb is read before the file is read back,
            // because readAll and the joined text would raise the peak themselves.
            const vt::TPeakMemory peak;
            name = SaveProtocolLog(dir.path(), "EXPORT_<Дата/Время>", lines);
            addedKb = peak.AddedKb();
        }
        QVERIFY(!name.isEmpty());
        QFile f(name);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray saved = f.readAll();
        QCOMPARE(saved.size(), (lines.join('\n') + '\n').toUtf8().size());
        // Splitting a text that ends in a line feed gives one more, empty item at the end; mid
        // drops it before the comparison.
        QCOMPARE(QString::fromUtf8(saved).split('\n').mid(0, lines.size()), lines);
        // Made into one text and encoded at once, it adds some 50 MB.
        QVERIFY2(addedKb >= 0 && addedKb < 8 * 1024, qPrintable(QString::number(addedKb)));

        const QString empty = SaveProtocolLog(dir.path(), "EMPTY_<Дата/Время>", {});
        QFile e(empty);
        QVERIFY(e.open(QIODevice::ReadOnly));
        QCOMPARE(e.readAll(), QByteArray("\n"));
    }

    void defaultLogFolderLiesInTheProgramFolder()
    {
        // The log folder setting as it stands by default, with the program-folder template.
        QTemporaryDir dir;
        // The templates are global, so the list is emptied first to let only this test's program
        // folder count.
        ClearFileNameTemplates();
        AddFileNameTemplate(ProgramDirTemplate, dir.path());
        // Backslashes and the closing separator are part of the setting; the saved path must still
        // come out as plain nested folders under the temporary one.
        const QString name = SaveProtocolLog(ProgramDirTemplate + "\\Архив\\Логи\\", "DOC_<Дата/Время>", {"x"});
        // Done before the checks, since a failing QVERIFY leaves the method at once and would hand
        // the template on to later tests.
        ClearFileNameTemplates();
        QVERIFY(!name.isEmpty());
        QCOMPARE(QFileInfo(name).absolutePath(), QDir(dir.filePath("Архив/Логи")).absolutePath());
        QVERIFY(QFileInfo(name).fileName().startsWith("DOC_20"));
    }

    void unwritableFolderGivesNoNameAndSaysWhy()
    {
        QTemporaryDir dir;
        QString error;
        // A folder under a plain file can never be made.
        QFile plain(dir.filePath("file"));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        QCOMPARE(SaveProtocolLog(dir.filePath("file/sub"), "PG_<Дата/Время>", {"x"}, &error), QString());
        QVERIFY2(error.contains("file/sub"), qPrintable(error));

        const QString locked = dir.filePath("locked");
        QVERIFY(QDir().mkpath(locked));
        QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner);
        // Some accounts and systems write despite the permission bits; there the refusal can't be
        // provoked and the check is skipped.
        const bool ignored = QFileInfo(locked).isWritable();
        if (!ignored) {
            error.clear();
            QCOMPARE(SaveProtocolLog(locked, "PG_<Дата/Время>", {"x"}, &error), QString());
            QVERIFY(!error.isEmpty());
        }
        // Write access is given back so that the temporary folder can be removed. The empty
        // listing holds in both cases: the save either failed or was not tried.
        QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(QDir(locked).entryList(QDir::Files).size(), 0);
    }
};

// Runs with a core application only, so the tests need no display.
QTEST_GUILESS_MAIN(TestProtocol)
#include "test_protocol.moc"
