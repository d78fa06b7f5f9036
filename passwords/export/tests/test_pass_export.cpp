// The password export run on the sample database, headless: the offered fields, the exact
// bytes of the file for each separator, the file name made of the prefix and made unique, the
// protocol and its log, the warnings for values holding the separator, and the checks that stop a
// run with nothing written outside the export folder.
#include "passwords/export/PassExport.h"
#include "testsupport/ConnectDM.h"

#include "data/dm/DM.h"
#include "data/params/Params.h"
#include "data/passgen/StoredPassword.h"
#include "data/schema/SchemaBuilder.h"
#include "data/tables/uTableData.h"
#include "foundation/files/RUtils.h"
#include "foundation/message/RMessage.h"
#include "foundation/protocol/Protocol.h"
#include "platform/dates/DayCount.h"
#include "platform/text/Cp1251.h"
#include "testsupport/OwnerOnly.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A sample database in a temporary folder, connected and ready for an export. Members are
// destroyed in reverse order, so dm goes before dir removes the folder with the database file in
// it.
struct Fixture {
    QTemporaryDir dir;
    TDM dm;
    TMessageScript boxes;

    Fixture()
    {
        SetProgramDir(dir.path());
        SetDefaultParam(Param);
        const QString file = dir.filePath(QStringLiteral("sample.db"));
        // The file is made and its one password changed before the data module connects, so dm
        // finds the data complete.
        vt::makeFixtureDatabase(vt::DatabaseKind::Sample, file);
        // One stored password in the encoded form, with letters outside ASCII.
        vt::Database::openFile(file)->exec(QStringLiteral("UPDATE tAccount SET Password=? WHERE AccountID=10003"),
            {EncodePassword(QStringLiteral("Ключ№5;x"))});
        // qFatal ends the program. QVERIFY would only return from the constructor and let the test
        // go on without a connection.
        if (!vttest::connectDataModule(dm, file))
            qFatal("sample database did not connect");
        // Needs the open connection, so it comes after the connect.
        InitTables(dm.Connection());
    }
    ~Fixture()
    {
        // The destructor's body runs before the members are destroyed, so the tables are let go
        // while dm and its connection still exist.
        DoneTables();
        // Name templates are shared by the whole program; one added by a test, as checks does,
        // must not reach the next.
        ClearFileNameTemplates();
    }

    QString exportFolder() const { return dir.filePath(QStringLiteral("Экспорт")); }

    // Builds an export with the default prefix, which a test may then replace. Fields come in the
    // order of names, not of the view, and a name the view does not offer is left out without a
    // word. The result refers to this fixture's dm, so the fixture has to outlive it.
    TPassExport run(const QStringList& names, int separator, const TIntValues& ids)
    {
        TPassExport r(dm);
        const TPassExport::TListFields all = TPassExport::TableFields(*vAccountExport);
        for (const QString& name : names)
            for (const TPassExport::TListField& f : all)
                if (f.Name == name)
                    r.ExportFields << f;
        r.SeparatorIndex = separator;
        r.AccountIDs = ids;
        // Ends in a backslash on purpose: the expected file names have a single "/" after the
        // folder, so the closing separator of the setting must not show in them.
        r.ExportFolder = exportFolder() + QStringLiteral("\\");
        return r;
    }

    // Every file under the temporary folder but the database.
    QStringList files() const
    {
        QStringList out;
        // Goes through subfolders too, so a file that landed beside the export folder or deeper is
        // found. Files outside the temporary folder are not seen and need a test of their own.
        for (QDirIterator it(dir.path(), QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
            const QString f = it.next();
            if (!f.endsWith(QLatin1String(".db")) && !f.endsWith(QLatin1String(".db-journal")))
                out << QDir(dir.path()).relativeFilePath(f);
        }
        return out;
    }
};

// A file that cannot be opened gives the same empty bytes as an empty file, so only a comparison
// with non-empty content also proves that the file is there.
QByteArray readAll(const QString& name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

using vttest::ownerOnly;

// The shape of the expanded date and time: four digits and five pairs joined by hyphens, 19
// characters. It has no anchors; each pattern adds its own "^" and "$" around the prefix and
// extension.
const QString kStamp = QStringLiteral("\\d{4}-\\d\\d-\\d\\d-\\d\\d-\\d\\d-\\d\\d");

}

// Each test, and each row of a test with data, builds its own Fixture, so no file or database
// change is carried from one to the next.
class TestPassExport : public QObject {
    Q_OBJECT

private slots:
    // What "Имеющиеся поля" offers, in the view's column order, and the field list made of a choice.
    void offeredFields()
    {
        Fixture f;
        const TPassExport::TListFields fields = TPassExport::TableFields(*vAccountExport);
        QStringList shown;
        // Name and caption are joined into one string, so a single comparison covers the names,
        // the captions and the order.
        for (const TPassExport::TListField& field : fields)
            shown << field.Name + u'=' + field.Caption;
        QCOMPARE(shown,
            QStringList(
                {"ResourceCode=Код ресурса", "ResourceName=Наименование ресурса", "AccessLevelName=Уровень доступа",
                    "UserCode=Код пользователя", "Password=Пароль", "BeginDate=Дата начала периода",
                    "EndDate=Дата конца периода", "ResourceServerName=Сервер", "EmployerTabNum=Табельный номер",
                    "EmployerFam=Фамилия", "EmployerName=Имя", "EmployerOtch=Отчество", "EmployerFIO=Ф.И.О.",
                    "DivisionCode=Код подразделения", "DivisionShortName=Подразделение (краткое наименование)",
                    "DivisionFullName=Подразделение (полное наименование)", "DepCode=Код отдела",
                    "DepShortName=Отдел (краткое наименование)", "DepFullName=Отдел (полное наименование)",
                    "PostShortName=Должность (краткое наименование)", "PostFullName=Должность (полное наименование)"}));
        // Positions 0, 3 and 4 are known to be these three columns only because the whole list was
        // compared above.
        QCOMPARE(TPassExport::FieldList({fields[0], fields[3], fields[4]}),
            QStringLiteral("ResourceCode;UserCode;Password;"));
        // The rows below give separators by number, so this order is what makes 1 the semicolon
        // and 3 the tab.
        QCOMPARE(TPassExport::SeparatorNames(),
            QStringList(
                {"Пробелы [ ' ' ]", "Точка с запятой [ ; ]", "Вертикальная черта [ | ]", "Символ табуляции [Tab]"}));
    }

    // The file: Windows-1251, CR LF after every line, no header, nothing after the last field,
    // passwords in plain text, the other fields as shown; lines in the order of the identifiers.
    void fileBytes_data()
    {
        // The column names and types have to match the QFETCH lines of fileBytes exactly.
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<int>("separator");
        QTest::addColumn<TIntValues>("ids");
        QTest::addColumn<QString>("text");
        // The field list passed on is "UserCode;Password;", with a closing semicolon, yet each
        // line ends right after the password: the closing semicolon does not make a third, empty
        // value.
        QTest::newRow("semicolon, code and password")
            << QStringList{"UserCode", "Password"} << 1 << TIntValues{10001, 10002}
            << "ivanova;Qw7rty\r\nivanova_b;Zx8cvb12\r\n";
        // The password of 10003 is stored encoded by the fixture and has to come out decoded. Its
        // own semicolon does no harm here, as the separator is a blank.
        QTest::newRow("blank, decoded password") << QStringList{"ResourceCode", "UserCode", "Password"} << 0
                                                 << TIntValues{10003} << "АСУ petrov Ключ№5;x\r\n";
        // Account 10004 has no begin date, so its two bars stand side by side: an empty value
        // keeps its place and the division stays in the fourth column.
        QTest::newRow("bar, names and dates")
            << QStringList{"EmployerTabNum", "EmployerFIO", "BeginDate", "DivisionShortName"} << 2
            << TIntValues{10001, 10004}
            << "00000012|Иванова А.П.|01.01.2011|Северный\r\n00000056|Сидоров Ё.Ю.||Южный\r\n";
        // Two empty fields before the password give a line that starts with two tabs; the blanks
        // at its start are not trimmed.
        QTest::newRow("tab, empty values kept")
            << QStringList{"AccessLevelName", "UserCode", "Password"} << 3 << TIntValues{10005} << "\t\tKk1122\r\n";
        // With one field there is nothing to separate, so the semicolon does not appear at all.
        QTest::newRow("one field") << QStringList{"Password"} << 1 << TIntValues{10001, 10002}
                                   << "Qw7rty\r\nZx8cvb12\r\n";
    }
    void fileBytes()
    {
        QFETCH(QStringList, fields);
        QFETCH(int, separator);
        QFETCH(TIntValues, ids);
        QFETCH(QString, text);
        Fixture f;
        TPassExport run = f.run(fields, separator, ids);
        QCOMPARE(run.Check().Kind, TPassExport::ckNone);
        TProtocol protocol;
        TSilentProgress progress;
        run.Run(protocol, TStopFlag(), progress);
        QVERIFY(run.Succeeded);
        QCOMPARE(run.Exported, ids.size());
        // Compared as bytes, so the encoding and line ends count as well as the text: "№" is one
        // byte in Windows-1251 but three in UTF-8.
        QCOMPARE(readAll(run.FileName), vt::toCp1251(text));
        // The file holds passwords in plain text, so both it and its folder have to be closed to
        // other users.
        QVERIFY(ownerOnly(run.FileName));
        QVERIFY(ownerOnly(f.exportFolder()));
        // Shows that the data module's progress reaches the caller through the handler that Run
        // puts in place.
        QCOMPARE(progress.Position, 100.0);
    }

    // The whole protocol, line for line, and its log: named EXPORT_ whatever the prefix,
    // readable by its owner only, without a password.
    void protocolAndLog()
    {
        Fixture f;
        // Set before Run, because the head of the protocol, written first, shows the user.
        CurrentUserText = QStringLiteral("Администратор (admin)");
        // Three cases in one run: 10001 is plain, the password of 10003 holds the separator and
        // brings a warning, and 99999 does not exist.
        TPassExport run = f.run({"UserCode", "Password"}, 1, {10001, 10003, 99999});
        // Differs from the default, so that the log name checked below can be seen not to follow
        // it.
        run.Prefix = QStringLiteral("ACC_");
        TProtocol protocol;
        TSilentProgress progress;
        run.Run(protocol, TStopFlag(), progress);
        QVERIFY(run.Succeeded);
        // The folder is escaped because a temporary path may hold characters with a meaning in a
        // pattern.
        QVERIFY(QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(f.exportFolder())
            + QStringLiteral("/ACC_") + kStamp + QStringLiteral("\\.txt$"))
                    .match(run.FileName)
                    .hasMatch());
        const QStringList lines = protocol.Lines();
        QCOMPARE(lines[0], TProtocol::Banner(QStringLiteral("Экспорт паролей")));
        QCOMPARE(lines[0].size(), 80);
        QCOMPARE(lines[2], QStringLiteral("Пользователь: Администратор (admin)"));
        QVERIFY(QRegularExpression(QStringLiteral("^Дата: \\d\\d\\.\\d\\d\\.\\d{4}  Время: \\d\\d:\\d\\d:\\d\\d$"))
                    .match(lines[3])
                    .hasMatch());
        QCOMPARE(lines.mid(4, 2), QStringList({QString(), QString()}));
        QCOMPARE(lines.mid(1, 1), QStringList{QString()});
        // The first three lines come from the data module, the rest from Run. The indented warning
        // belongs to the account above it and names the field, not its value.
        QCOMPARE(lines.mid(6, 6),
            QStringList({"ID: 10001 - Пароль экспортирован (сотрудник: 00000012, Иванова А.П.; ресурс: "
                         "Автоматизированная система)",
                "ID: 10003 - Пароль экспортирован (сотрудник: 00000034, Петров О.И.; ресурс: Автоматизированная "
                "система)",
                "    Внимание: значение поля \"Пароль\" содержит символ-разделитель",
                "Результирующий файл: '" + run.FileName + "'", QString(),
                // the missing account gives no line and is not counted
                "Всего экспортировано паролей: 2 из 3"}));
        // The time taken differs from run to run, so only its form is checked: seconds with two
        // decimals.
        QVERIFY(
            QRegularExpression(QStringLiteral("^Время формирования: \\d+\\.\\d\\d с$")).match(lines[12]).hasMatch());
        QCOMPARE(lines.mid(13), QStringList({QString(), QString(80, u'=')}));
        // Pins the total, so that an extra line at the end is noticed too.
        QCOMPARE(lines.size(), 15);

        const QString logFolder = f.dir.filePath(QStringLiteral("Логи"));
        QString error;
        // Saves the same lines under the log's own template: the prefix was ACC_, the log is still
        // EXPORT_.
        const QString log = SaveProtocolLog(logFolder, TPassExport::LogNameTemplate, lines, &error);
        QVERIFY2(!log.isEmpty(), qPrintable(error));
        QVERIFY(
            QRegularExpression(QStringLiteral("/EXPORT_") + kStamp + QStringLiteral("\\.log$")).match(log).hasMatch());
        QVERIFY(ownerOnly(log));
        // The log is read as UTF-8, unlike the export file, which is Windows-1251.
        const QString logText = QString::fromUtf8(readAll(log));
        // Comes before the two negative tests, which would also pass on an empty or wrongly
        // decoded text.
        QVERIFY(logText.contains(QLatin1String("ID: 10003")));
        // These are the passwords of the two exported accounts, the second cut before its
        // semicolon so that a part of it is noticed as well.
        QVERIFY(!logText.contains(QLatin1String("Qw7rty")));
        QVERIFY(!logText.contains(QStringLiteral("Ключ№5")));
    }

    // Two exports with one prefix in the same second: the second name gets the unique suffix.
    // The names of this second and the next few are taken beforehand, so the clock cannot slip by.
    void uniqueName()
    {
        Fixture f;
        // QFile does not create folders, so the export folder must exist before the files are put
        // there.
        QVERIFY(QDir().mkpath(f.exportFolder()));
        QStringList taken;
        // Read once, so that the ten names are for consecutive seconds counted from one moment.
        const double now = vt::nowDayCount();
        for (int s = 0; s < 10; ++s) {
            // Day counts are in days, so s / 86400.0 is s seconds. The same template is used as in
            // the export, which makes the names collide for as long as the run starts within these
            // ten seconds.
            const QString name = f.exportFolder() + QStringLiteral("/ACC_")
                + ExpandFileNameTemplate(QStringLiteral("<Дата/Время>"), now + s / 86400.0) + QStringLiteral(".txt");
            QFile file(name);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("earlier");
            taken << name;
        }
        TPassExport run = f.run({"Password"}, 1, {10001});
        run.Prefix = QStringLiteral("ACC_");
        TProtocol protocol;
        TSilentProgress progress;
        run.Run(protocol, TStopFlag(), progress);
        QVERIFY(run.Succeeded);
        // The suffix stands before the extension, so the name still ends in ".txt".
        QVERIFY(run.FileName.endsWith(QLatin1String("_2.txt")));
        // Takes the six characters "_2.txt" off and puts ".txt" back: the result must be one of
        // the taken names, which proves that the suffix came from a collision and the rest was
        // left alone.
        QVERIFY(taken.contains(run.FileName.chopped(6) + QStringLiteral(".txt")));
        QCOMPARE(readAll(run.FileName), QByteArray("Qw7rty\r\n"));
        for (const QString& name : taken) // the earlier files are left as they were
            QCOMPARE(readAll(name), QByteArray("earlier"));

        // Run twice more: each gets a name of its own.
        TPassExport again = f.run({"UserCode"}, 1, {10001});
        // Same prefix but another field, so the two files differ in content and an overwritten
        // first file would show. Whether or not the second has changed by now, the names must
        // differ.
        again.Prefix = QStringLiteral("ACC_");
        again.Run(protocol, TStopFlag(), progress);
        QVERIFY(again.FileName != run.FileName);
        QCOMPARE(readAll(run.FileName), QByteArray("Qw7rty\r\n"));
        QCOMPARE(readAll(again.FileName), QByteArray("ivanova\r\n"));
    }

    // A blank prefix, once accepted, names the file after the date and time only; a dot in
    // the prefix is kept.
    void prefixInName_data()
    {
        // The pattern is for the file name alone, without the folder, and is matched after
        // trimming.
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("pattern");
        QTest::newRow("blank") << QString() << QStringLiteral("^") + kStamp + QStringLiteral("\\.txt$");
        // Two blanks count as a blank prefix, but Run does not trim them. The test trims the name
        // before matching, so the pattern is the same as for an empty prefix.
        QTest::newRow("blanks") << QStringLiteral("  ") << QStringLiteral("^") + kStamp + QStringLiteral("\\.txt$");
        // The text after the dot must not be taken for an extension: "v1.2_", the date and time,
        // and ".txt" all have to be there.
        QTest::newRow("dot") << QStringLiteral("v1.2_")
                             << QStringLiteral("^v1\\.2_") + kStamp + QStringLiteral("\\.txt$");
        QTest::newRow("default") << TPassExport::DefaultPrefix
                                 << QStringLiteral("^EXPORT_") + kStamp + QStringLiteral("\\.txt$");
    }
    void prefixInName()
    {
        QFETCH(QString, prefix);
        QFETCH(QString, pattern);
        Fixture f;
        TPassExport run = f.run({"Password"}, 1, {10001});
        run.Prefix = prefix;
        const bool blank = prefix.trimmed().isEmpty();
        // The same settings are checked twice: without consent a blank prefix gives the question,
        // with it the remaining checks pass. For the other prefixes the argument makes no
        // difference.
        QCOMPARE(run.Check().Kind, blank ? TPassExport::ckBlankPrefix : TPassExport::ckNone);
        QCOMPARE(run.Check(true).Kind, TPassExport::ckNone);
        TProtocol protocol;
        TSilentProgress progress;
        // Run never asks about the blank prefix; the question belongs to Check alone.
        run.Run(protocol, TStopFlag(), progress);
        QVERIFY(run.Succeeded);
        QCOMPARE(QFileInfo(run.FileName).path(), f.exportFolder());
        QVERIFY2(QRegularExpression(pattern).match(QFileInfo(run.FileName).fileName().trimmed()).hasMatch(),
            qPrintable(run.FileName));
    }

    // What stops a run: the message, the page it sends the user to, and no file anywhere.
    void checks_data()
    {
        // Each row but "no fields first" has one wrong setting, so the kind it expects can come
        // only from that.
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<TIntValues>("ids");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("folder"); // relative to the temporary folder; "-" the setting left empty
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("page");
        const QStringList some = {"UserCode", "Password"};
        const TIntValues one = {10001};
        const QString badPrefix = QStringLiteral("Недопустимый префикс имени файла экспорта");
        QTest::newRow("no fields") << QStringList() << one << "EXPORT_"
                                   << "Экспорт" << int(TPassExport::ckNoFields) << "Список экспортируемых полей пуст"
                                   << 0;
        QTest::newRow("no accounts") << some << TIntValues() << "EXPORT_"
                                     << "Экспорт" << int(TPassExport::ckNoAccounts)
                                     << "Для экспорта необходимо выбрать хотя бы одну учетную запись" << 1;
        // Fields, accounts and prefix are all wrong here; the first in the order of the pages is
        // reported, so the user is sent to page 0.
        QTest::newRow("no fields first") << QStringList() << TIntValues() << ""
                                         << "Экспорт" << int(TPassExport::ckNoFields)
                                         << "Список экспортируемых полей пуст" << 0;
        QTest::newRow("blank prefix") << some << one << " "
                                      << "Экспорт" << int(TPassExport::ckBlankPrefix)
                                      << "Префикс имени файла не установлен" << 2;
        // Would put the file one level up, in the temporary folder itself.
        QTest::newRow("parent folder") << some << one << "../x_"
                                       << "Экспорт" << int(TPassExport::ckBadPrefix) << badPrefix << 2;
        // Has no slash and would stay in the folder, but two dots are refused wherever they stand.
        QTest::newRow("dots alone") << some << one << ".."
                                    << "Экспорт" << int(TPassExport::ckBadPrefix) << badPrefix << 2;
        // Would stay below the export folder and is refused all the same: files go into the folder
        // itself, not into a subfolder.
        QTest::newRow("slash") << some << one << "sub/x_"
                               << "Экспорт" << int(TPassExport::ckBadPrefix) << badPrefix << 2;
        QTest::newRow("backslash") << some << one << "..\\x_"
                                   << "Экспорт" << int(TPassExport::ckBadPrefix) << badPrefix << 2;
        QTest::newRow("absolute") << some << one << "/tmp/x_"
                                  << "Экспорт" << int(TPassExport::ckBadPrefix) << badPrefix << 2;
        // The prefix as typed has neither slash nor dots. Only its expanded form is a path, so
        // this row fails if the template is not expanded before the test.
        QTest::newRow("template standing for a path") << some << one << "<Куда>"
                                                      << "Экспорт" << int(TPassExport::ckBadPrefix) << badPrefix << 2;
        // A folder cannot be made under a plain file, which makes the failure the same on any
        // account, even one with full rights.
        QTest::newRow("folder under a file")
            << some << one << "EXPORT_"
            << "file.txt/Экспорт" << int(TPassExport::ckBadFolder) << "Нет доступа к папке экспорта" << -1;
        // No page of the wizard sets the folder, so the two folder rows expect -1, the current
        // page.
        QTest::newRow("no folder") << some << one << "EXPORT_"
                                   << "-" << int(TPassExport::ckBadFolder) << "Папка экспорта не задана" << -1;
    }
    void checks()
    {
        QFETCH(QStringList, fields);
        QFETCH(TIntValues, ids);
        QFETCH(QString, prefix);
        QFETCH(QString, folder);
        QFETCH(int, kind);
        QFETCH(QString, message);
        QFETCH(int, page);
        Fixture f;
        // Added for every row, though one uses it. It leads to a folder under the temporary one,
        // so a file written there by mistake would be found and then removed with it.
        AddFileNameTemplate(QStringLiteral("<Куда>"), f.dir.filePath(QStringLiteral("elsewhere/x_")));
        // Serves as the obstacle of "folder under a file"; being there for every row, it is also
        // the one file expected at the end.
        QFile blocker(f.dir.filePath(QStringLiteral("file.txt")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        TPassExport run = f.run(fields, 1, ids);
        run.Prefix = prefix;
        // Replaces the folder set by the fixture; "-" becomes an empty setting, since an empty
        // text would mean the temporary folder itself.
        run.ExportFolder = folder == QLatin1String("-") ? QString() : f.dir.filePath(folder);
        const TPassExport::TCheck check = run.Check();
        QCOMPARE(int(check.Kind), kind);
        QCOMPARE(check.Message, message);
        QCOMPARE(check.Page, page);
        if (kind == TPassExport::ckNoFields)
            QCOMPARE(
                check.Detail, QStringLiteral("Для экспорта данных необходимо добавить в список хотя бы одно поле"));
        if (kind == TPassExport::ckBlankPrefix)
            QCOMPARE(check.Detail, QStringLiteral("Продолжить экспорт?"));
        // Relies on the order of the enum: the prefix and folder kinds come last, and they are the
        // ones Run meets again through MakeFileName. It does not repeat the tests for fields,
        // accounts or a blank prefix.
        if (kind >= TPassExport::ckBadPrefix) {
            QVERIFY(!check.Detail.isEmpty());
            // Run anyway (as a caller that skipped the check): it writes no file and says so.
            TProtocol protocol;
            TSilentProgress progress;
            run.Run(protocol, TStopFlag(), progress);
            QVERIFY(!run.Succeeded);
            QVERIFY(run.FileName.isEmpty());
            QVERIFY(protocol.Lines().contains(QStringLiteral("Ошибка экспорта данных")));
            // The total is the number of accounts asked for; all rows that get here ask for one.
            QVERIFY(protocol.Lines().contains(QStringLiteral("Всего экспортировано паролей: 0 из 1")));
        }
        // Looks at the whole temporary folder, so a file under any name or in any subfolder fails
        // the row.
        QCOMPARE(f.files(), QStringList{QStringLiteral("file.txt")});
        // The place where "../x_" would lead from the export folder.
        QVERIFY(!QFileInfo::exists(f.dir.filePath(QStringLiteral("x_"))));
        QVERIFY(!QFileInfo::exists(f.dir.filePath(QStringLiteral("elsewhere"))));
        // Lies outside the temporary folder, where files() does not look.
        QVERIFY(!QFileInfo::exists(QStringLiteral("/tmp/x_")));
    }

    // An export that fails is told in the protocol; the count is what the file holds.
    void failedWrite()
    {
        Fixture f;
        TPassExport run = f.run({"UserCode"}, 1, {10001, 10002});
        // Dropped after the run has taken its fields from the view, so the settings are complete
        // and the failure comes only when the data is read.
        f.dm.Connection()->exec(QStringLiteral("DROP VIEW vAccountExport"));
        TProtocol protocol;
        TSilentProgress progress;
        run.Run(protocol, TStopFlag(), progress);
        QVERIFY(!run.Succeeded);
        QCOMPARE(run.Exported, 0);
        QVERIFY(protocol.Lines().contains(QStringLiteral("Ошибка экспорта данных")));
        QVERIFY(protocol.Lines().contains(QStringLiteral("Всего экспортировано паролей: 0 из 2")));
        // A failed export does not cut the protocol short: the totals and the closing line are
        // still written.
        QCOMPARE(protocol.Lines().last(), QString(80, u'='));
        // The name is kept after such a failure, unlike the case where none could be made, and the
        // file under it holds no part of the export.
        QCOMPARE(readAll(run.FileName), QByteArray());
        QVERIFY(ownerOnly(run.FileName));
    }
};

// The test class is declared in a .cpp, so the moc file has to be included after it; without it
// the program does not link.
QTEST_MAIN(TestPassExport)
#include "test_pass_export.moc"
