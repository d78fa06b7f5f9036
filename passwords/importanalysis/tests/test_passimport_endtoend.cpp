// A file of 50 accounts taken through the whole import on the sample database, in each mode:
// loaded by a scheme, analysed, every row applied; every account, history row, import row and
// the log are then read back with plain SQL.
#include "data/constants/PassEndDate.h"
#include "data/importscheme/ImportScheme.h"
#include "data/params/Params.h"
#include "data/passgen/StoredPassword.h"
#include "data/schema/SchemaBuilder.h"
#include "data/tables/uTableData.h"
#include "foundation/files/RUtils.h"
#include "foundation/message/RMessage.h"
#include "passwords/importanalysis/PassImportAnalysis.h"
#include "passwords/importanalysis/PassImportApply.h"
#include "passwords/importreader/PassImportLoader.h"
#include "platform/dates/DayCount.h"
#include "platform/text/Cp1251.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

constexpr int kResource = 101; // "Автоматизированная система": quarterly, by the period's end
constexpr int kLevel = 101; // "Пользователь"
constexpr int kFileAccounts = 50;
constexpr int kExisting = 25; // user01 to user25 are in the database before the import

// Pads to two digits, so user(7) is "user07". The fixed width lets the later LIKE pattern
// 'user__', where an underscore stands for one character, match user01 to user50.
QString user(int i) { return QStringLiteral("user%1").arg(i, 2, 10, QLatin1Char('0')); }
QString password(int i) { return QStringLiteral("Пароль%1x").arg(i); }
QString description(int i) { return QStringLiteral("описание %1").arg(i); }

// Describes one field of a record. The five fields of the scheme are read alike, up to the next
// semicolon, and differ in kind and position.
TImportSchemePassValue value(quint8 kind, quint8 position)
{
    TImportSchemePassValue v;
    v.Position = position;
    v.Kind = kind;
    v.FindMode = 1; // at an offset (0) of what is left of the record
    v.FixedMode = 0; // up to the separator
    v.FixedSep = QStringLiteral(";");
    return v;
}

// Holds what one data row of the test needs: its own folder, database, scheme and expected dates.
// dir is declared before db so that members are destroyed in reverse: the database is released
// first and its folder removed after.
struct Run {
    QTemporaryDir dir;
    std::unique_ptr<vt::Database> db;
    int scheme = 0;
    // Read once, so the dates in the file, the computed end date and the later comparisons agree
    // even if the run crosses midnight.
    double today = vt::todayDayCount();
    double end = 0;
    QList<int> extra; // accounts of the level that the file does not name

    // The order matters: parameters get their defaults before the operator is set over them, the
    // database file is made before it is opened, and the tables are initialised with the open
    // connection.
    Run()
    {
        SetDefaultParam(Param);
        SetProgramDir(dir.path());
        Param.User.Code = QStringLiteral("Оператор");
        CurrentUserText = QStringLiteral("Оператор");
        const QString path = dir.filePath(QStringLiteral("sample.db"));
        vt::makeFixtureDatabase(vt::DatabaseKind::Sample, path);
        db = vt::Database::openFile(path);
        InitTables(db.get());
        end = CalcPassEndDate(30, true, today);
        // These accounts start at ChangeNumber 4, so one change by the import must give 5. No
        // history row is inserted with them, which is why a single row is expected for each later.
        for (int i = 1; i <= kExisting; ++i)
            db->exec(
                QStringLiteral("INSERT INTO tAccount (ResourceID, AccessLevelID, UserCode, Password, ChangeNumber) "
                               "VALUES (?, ?, ?, 'старый', 4)"),
                {kResource, kLevel, user(i)});
        // Runs after the inserts above, so the name pattern has to keep user01 to user25 out. What
        // is left are the accounts that synchronisation should delete.
        const vt::Rows others =
            db->query(QStringLiteral("SELECT AccountID FROM tAccount WHERE ResourceID=%1 AND "
                                     "AccessLevelID=%2 AND UserCode<>'' AND UserCode NOT LIKE 'user__'")
                          .arg(kResource)
                          .arg(kLevel));
        for (int i = 0; i < others.rowCount(); ++i)
            extra << others.value(i, 0).toInt();

        // One line of the file makes one account, matching what load() writes.
        TImportSchemePass pass;
        pass.AccountRowCount = 1;
        const TImportSchemePassTexts texts = EncodeImportSchemePass(pass);
        db->exec(QStringLiteral("INSERT INTO tImportSchemePass (Name, DataBeginValue, AccountValue, DateFormat, "
                                "ValueOrderBySequence) VALUES ('Пять значений', ?, ?, 'дд.мм.гггг', 1)"),
            {texts.DataBeginValue, texts.AccountValue});
        // Finds the row just inserted by its highest ID; nothing else writes to this private
        // database meanwhile.
        scheme = db->scalar(QStringLiteral("SELECT Max(ImportSchemePassID) FROM tImportSchemePass")).toInt();
        // The second argument is the place in the line and has to follow the field order in
        // load(): code, password, description, begin date, end date. The description, for example,
        // has kind 10 and position 3.
        const QList<std::pair<const char*, TImportSchemePassValue>> values = {{"UserCodeValue", value(8, 1)},
            {"PasswordValue", value(9, 2)}, {"PassDescriptionValue", value(10, 3)}, {"BeginDateValue", value(11, 4)},
            {"EndDateValue", value(12, 5)}};
        // A column name cannot be a bound parameter, so it goes into the SQL text, while the
        // encoded value is bound.
        for (const auto& [column, v] : values)
            db->exec(QStringLiteral("UPDATE tImportSchemePass SET [%1]=? WHERE ImportSchemePassID=?")
                         .arg(QString::fromLatin1(column)),
                {EncodeImportSchemePassValue(v), scheme});
    }
    // The body of a destructor runs before the members are destroyed, so the tables are shut down
    // while the database they were given still exists.
    ~Run() { DoneTables(); }

    // Writes the file, loads it through the scheme and returns the import's ID. A line reads like
    // "user07;Пароль7x;описание 7;" followed by the two dates, with no separator after the last.
    // Failures end in qFatal because QVERIFY returns without a value and cannot be used in a
    // function that returns one.
    int load()
    {
        QString text;
        const auto date = [](double d) { return vt::dateFromDayCount(d).toString(QStringLiteral("dd.MM.yyyy")); };
        for (int i = 1; i <= kFileAccounts; ++i)
            text += user(i) + u';' + password(i) + u';' + description(i) + u';' + date(today) + u';' + date(end)
                + QStringLiteral("\r\n");
        const QString file = dir.filePath(QStringLiteral("пароли.txt"));
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly) || f.write(vt::toCp1251(text)) < 0)
            qFatal("cannot write the import file");
        // Closing flushes the buffered text to disk before the loader opens the file by name.
        f.close();
        TPassImportLoader loader;
        const TPassImportLoadResult r = loader.Load(*db, {kResource, kLevel, scheme, file, QStringLiteral("Оператор")});
        if (r.TotalCount != kFileAccounts || !r.Error.isEmpty())
            qFatal("the import file did not load whole");
        return r.ImportID;
    }

    // Returns the import's rows in file order as they stand at the time of the call. After an
    // analysis in synchronisation this includes the deletion rows, so the moment of calling
    // changes the result.
    TIntValues rows(int importID)
    {
        TIntValues ids;
        const vt::Rows r = db->query(
            QStringLiteral("SELECT ImportPassID FROM tImportPass WHERE ImportID=%1 ORDER BY Number").arg(importID));
        for (int i = 0; i < r.rowCount(); ++i)
            ids << r.value(i, 0).toInt();
        return ids;
    }
};

}

class TestPassImportEndToEnd : public QObject {
    Q_OBJECT

private slots:
    // One flag separates the modes: false imports the file, true also deletes accounts of the
    // level that the file does not name.
    void everyMode_data()
    {
        QTest::addColumn<bool>("sync");
        QTest::newRow("Импорт данных") << false;
        QTest::newRow("Синхронизация с удалением") << true;
    }

    void everyMode()
    {
        QFETCH(bool, sync);
        // Built anew for each data row, so accounts created or deleted in one mode cannot affect
        // the other.
        Run run;
        const int importID = run.load();
        // With no extra accounts the deletion checks below would loop over nothing and pass
        // without testing anything.
        QVERIFY(!run.extra.isEmpty());
        // The last two options follow the mode. The same set goes to the analysis and to the apply
        // step, so both work under the same rules.
        const TPassImportOptions options{false, true, false, sync, sync};

        TPassImportAnalysis analysis(run.db.get());
        analysis.Options = options;
        analysis.UserCode = QStringLiteral("Оператор");
        TMessageScript script;
        // Answers Yes to questions by default. The script stays in scope to the end of the test,
        // so it covers the apply step too.
        script.setDefaultAnswer(mrYes);
        QVERIFY(analysis.Analyze(importID));
        QCOMPARE(analysis.AnalysedCount, kFileAccounts);
        // Deletion rows are counted apart: AnalysedCount stays at 50 in both modes.
        QCOMPARE(analysis.DeletionRowCount, sync ? int(run.extra.size()) : 0);
        for (int i = 1; i <= kFileAccounts; ++i) {
            const vt::Rows r = run.db->query(
                QStringLiteral("SELECT ImportStateID, MsgCodes, ErrorCount, WarningCount FROM tImportPass "
                               "WHERE ImportID=%1 AND UserCode=?")
                    .arg(importID),
                {user(i)});
            const bool existing = i <= kExisting;
            // Synchronisation already tells changes (130) from creations (140) here. Plain import
            // gives both 110, and the message code alone separates them.
            const int state = sync ? (existing ? 130 : 140) : 110;
            // An existing account gets code 51 and one warning, a new one code 20 and none. So
            // user25 expects 51 with a warning count of 1, and user26 expects 20 with 0.
            QCOMPARE(r.row(0), (QVariantList{state, ImportCodesToText({existing ? 51 : 20}), 0, existing ? 1 : 0}));
        }

        TPassImportApply apply(run.db.get());
        apply.Options = options;
        apply.UserCode = QStringLiteral("Оператор");
        apply.LogFolder = run.dir.filePath(QStringLiteral("Логи"));
        // Taken after the analysis so that deletion rows are applied as well: 50 rows in plain
        // import, 50 plus the extra accounts in synchronisation.
        const TIntValues checked = run.rows(importID);
        QCOMPARE(apply.ImportPasswords(importID, checked), TPassImportApply::Done);
        QCOMPARE(apply.ImportedCount, int(checked.size()));
        QCOMPARE(apply.CreatedCount, kFileAccounts - kExisting);
        QCOMPARE(apply.ChangedCount, kExisting);
        QCOMPARE(apply.DeletedCount, sync ? int(run.extra.size()) : 0);
        QCOMPARE(apply.IgnoredCount, 0);

        // Every account of the file holds what the file gave, with one history row of the import.
        for (int i = 1; i <= kFileAccounts; ++i) {
            const bool existing = i <= kExisting;
            const vt::Rows a = run.db->query(
                QStringLiteral("SELECT AccountID, AccessLevelID, Password, PassVersion, PassDescription, BeginDate, "
                               "EndDate, ChangeNumber, AccountStateID, _UserCode FROM tAccount WHERE ResourceID=%1 "
                               "AND UserCode=?")
                    .arg(kResource),
                {user(i)});
            QCOMPARE(a.rowCount(), 1);
            // The password is stored encoded, so it is decoded before comparison with the text
            // from the file.
            QCOMPARE(DecodePassword(a.value(0, 2).toString()), password(i));
            // mid(3) skips the ID, level and password, which are checked separately. ChangeNumber
            // goes from 4 to 5 for an existing account and starts at 1 for a new one.
            QCOMPARE(a.row(0).mid(3),
                (QVariantList{CurrentPassVersion, description(i), run.today, run.end, existing ? 5 : 1, 10,
                    QStringLiteral("Оператор")}));
            QCOMPARE(a.value(0, 1).toInt(), kLevel);
            const vt::Rows h = run.db->query(
                QStringLiteral("SELECT AccountStateID, ChangeNumber, Description, _UserCode FROM tAccountHistory "
                               "WHERE AccountID=%1")
                    .arg(a.value(0, 0).toInt()));
            QCOMPARE(h.rowCount(), 1);
            // The history row carries the same ChangeNumber as the account, and its description
            // tells a change from a creation.
            QCOMPARE(h.row(0),
                (QVariantList{10, existing ? 5 : 1,
                    existing ? QStringLiteral("Импорт (изменение)") : QStringLiteral("Импорт (создание)"),
                    QStringLiteral("Оператор")}));
            const int state = run.db
                                  ->scalar(QStringLiteral("SELECT ImportStateID FROM tImportPass WHERE ImportID=%1 AND "
                                                          "UserCode='%2'")
                                               .arg(importID)
                                               .arg(user(i)))
                                  .toInt();
            // In synchronisation 130 becomes 230 and 140 becomes 240. In plain import the shared
            // 110 now splits into 210 for changed and 200 for created.
            QCOMPARE(state, sync ? (existing ? 230 : 240) : (existing ? 210 : 200));
            const QString line =
                QStringLiteral("ID: %1 - %2 Учетная запись %3. (№%4; код ресурса: АСУ; код "
                               "пользователя: %5)")
                    .arg(a.value(0, 0).toInt())
                    .arg(sync ? QStringLiteral("Синхронизация выполнена.") : QStringLiteral("Импорт выполнен."))
                    .arg(existing ? QStringLiteral("изменена") : QStringLiteral("создана"))
                    .arg(i)
                    .arg(user(i));
            // Account lines follow five opening entries, indexes 0 to 4, so user01 is at index 5
            // and user50 at 54.
            QCOMPARE(apply.Protocol.value(4 + i), line);
        }
        // The accounts of the level the file does not name are gone in synchronisation only.
        for (int id : run.extra) {
            QCOMPARE(run.db->scalar(QStringLiteral("SELECT Count(*) FROM tAccount WHERE AccountID=%1").arg(id)).toInt(),
                sync ? 0 : 1);
            // Deleting an account must take its history along, leaving no rows that point to a
            // missing account.
            if (sync)
                QCOMPARE(
                    run.db->scalar(QStringLiteral("SELECT Count(*) FROM tAccountHistory WHERE AccountID=%1").arg(id))
                        .toInt(),
                    0);
        }
        // The import keeps a row for each deleted account, in state 250, though the account itself
        // is gone.
        if (sync)
            QCOMPARE(run.db
                         ->scalar(QStringLiteral("SELECT Count(*) FROM tImportPass WHERE ImportID=%1 AND "
                                                 "ImportStateID=250")
                                      .arg(importID))
                         .toInt(),
                int(run.extra.size()));
        // Both totals include the deletion rows, so in synchronisation they exceed the 50 records
        // loaded.
        QCOMPARE(
            run.db->query(QStringLiteral("SELECT TotalCount, ImportCount FROM tImport WHERE ImportID=%1").arg(importID))
                .row(0),
            (QVariantList{int(checked.size()), int(checked.size())}));
        // Counts over the whole resource rather than one level, so a file account duplicated at
        // another level would show up here.
        QCOMPARE(run.db
                     ->scalar(QStringLiteral("SELECT Count(*) FROM tAccount WHERE ResourceID=%1 AND UserCode LIKE "
                                             "'user__'")
                                  .arg(kResource))
                     .toInt(),
            kFileAccounts);

        // The total stands two entries after the last row's line: with 50 rows that line is at 54
        // and the total at 56. Both numbers in the text come from the one argument.
        QCOMPARE(apply.Protocol.value(4 + int(checked.size()) + 2),
            QStringLiteral("Всего импортировано паролей: %1 из %1").arg(checked.size()));
        QFile log(apply.LogFileName);
        QVERIFY(log.open(QIODevice::ReadOnly));
        // The log is UTF-8 and must equal the protocol exactly, with a line feed after the last
        // entry too. It is opened without text mode, so line endings are compared as written.
        QCOMPARE(QString::fromUtf8(log.readAll()), apply.Protocol.join(u'\n') + u'\n');
    }
};

QTEST_GUILESS_MAIN(TestPassImportEndToEnd)
#include "test_passimport_endtoend.moc"
