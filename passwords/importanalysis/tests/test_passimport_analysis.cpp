// The analysis of loaded import rows: each message code with its level and the row state, the
// account found by resource and user code, rows proposing deletions in synchronisation, final
// rows left alone, an import without rows, and the messages the wizard shows for a row.
#include "PassImportFixture.h"

#include "data/constants/PassEndDate.h"
#include "foundation/message/RMessage.h"
#include "passwords/importanalysis/PassImportAnalysis.h"

using namespace importtest;

namespace {

// Repeats the period type 20 and the month-end flag 0 that kBaseSql gives resource 1, so an end
// worked out here matches what the analysis expects. If the resource's period changes in the
// fixture, these two arguments must change with it, or rows meant to be quiet will report code 47.
double endFor(double begin) { return CalcPassEndDate(20, false, begin); }

// Gives the text form in which MsgCodes keeps a list of codes, two hexadecimal digits to a code in
// the given order: 51 becomes "33" and 52 becomes "34".
QString hex(const QList<int>& codes) { return ImportCodesToText(codes); }

}

// Each database test builds its own Fixture, so accounts and import rows do not carry over from
// one case to the next. A TMessageScript stands by while the analysis runs, and its count shows
// how many messages were raised.
class TestPassImportAnalysis : public QObject {
    Q_OBJECT

private slots:
    // Most cases vary one thing in a quiet base row: resource "АБС", level "Чтение", user petrov
    // with the stored password "same", a description, today as begin and the end the period gives.
    // That row yields no codes and state 110, so what a case reports comes from its variation. A
    // code of 60 or more brings state 120; synchronisation turns 110 into 130 for a found account
    // and 140 for a new one.
    void codesAndStates_data()
    {
        // Two hexadecimal digits to a kind, stored in SchemeParams; a value whose kind is left out
        // is not treated as missing from the file.
        QTest::addColumn<QString>("kinds");
        QTest::addColumn<QString>("options"); // c: create accounts, l: create levels, m: change levels, s: sync
        // Goes into the row's AccessLevelID. With 0 the level is taken from the name in the file;
        // with 1 the import is tied to "Чтение" and the name is held against it.
        QTest::addColumn<int>("importLevel");
        QTest::addColumn<QString>("resource");
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QVariant>("begin");
        QTest::addColumn<QVariant>("end"); // an invalid variant: the end the resource gives
        // Compared in order. The codes come in the order of the checks, not sorted by number or
        // level, as the last case shows with 61 between 40 and 42.
        QTest::addColumn<QList<int>>("codes");
        QTest::addColumn<int>("state");

        const QString all = QString::fromLatin1(kAllKinds);
        const QVariant today = kToday;
        // Default-constructed, so isValid() is false, and codesAndStates replaces it with the
        // calculated end. It must not be mixed up with the null double below.
        const QVariant calc;
        // A null value that still has a type: isValid() is true, so codesAndStates passes it on as
        // it is and the row is stored without a date.
        const QVariant none = QVariant(QMetaType::fromType<double>());
        using L = QList<int>;
        QTest::newRow("same password, nothing to say") << all << "" << 0 << "АБС"
                                                       << "Чтение"
                                                       << "petrov"
                                                       << "same"
                                                       << "d" << today << calc << L{} << 110;
        // The resource is matched by its code in lower case, the level by its name in lower case
        // and the user code in upper case. The Cyrillic level name means that folding ASCII
        // letters alone would not be enough.
        QTest::newRow("user code matched without regard to case") << all << "" << 0 << "abs"
                                                                  << "чтение"
                                                                  << "PETROV"
                                                                  << "same"
                                                                  << "d" << today << calc << L{} << 110;
        // The resource column may hold the code instead of the name "АБС"; either one identifies
        // resource 1.
        QTest::newRow("resource by its code") << all << "" << 0 << "ABS"
                                              << "Чтение"
                                              << "petrov"
                                              << "same"
                                              << "d" << today << calc << L{} << 110;
        // The stored password of ivanov is "old1", so "new" gives code 51. That is a warning, and
        // a warning leaves the row applicable at 110.
        QTest::newRow("changed password") << all << "" << 0 << "АБС"
                                          << "Чтение"
                                          << "ivanov"
                                          << "new"
                                          << "d" << today << calc << L{51} << 110;
        QTest::newRow("changed password, synchronisation") << all << "s" << 0 << "АБС"
                                                           << "Чтение"
                                                           << "ivanov"
                                                           << "new"
                                                           << "d" << today << calc << L{51} << 130;
        QTest::newRow("new account allowed") << all << "c" << 0 << "АБС"
                                             << "Чтение"
                                             << "novikov"
                                             << "p"
                                             << "d" << today << calc << L{20} << 110;
        // The same row as in the case before, with synchronisation on: the code stays 20 and the
        // state alone moves from 110 to 140.
        QTest::newRow("new account, synchronisation") << all << "cs" << 0 << "АБС"
                                                      << "Чтение"
                                                      << "novikov"
                                                      << "p"
                                                      << "d" << today << calc << L{20} << 140;
        // Whether a missing account is information or an error depends on the option: code 20 with
        // creation allowed, code 61 without it.
        QTest::newRow("new account not allowed") << all << "" << 0 << "АБС"
                                                 << "Чтение"
                                                 << "novikov"
                                                 << "p"
                                                 << "d" << today << calc << L{61} << 120;
        // A blank resource is just a warning, since the row already carries ResourceID 1. The
        // account is still looked up there and petrov is found, so no 61 follows.
        QTest::newRow("no resource value") << all << "" << 0 << ""
                                           << "Чтение"
                                           << "petrov"
                                           << "same"
                                           << "d" << today << calc << L{40} << 110;
        // "Почта" exists as resource 2, but the row belongs to resource 1. A known name that
        // points elsewhere is an error, and code 60 stands alone although petrov exists in
        // resource 1.
        QTest::newRow("another resource") << all << "" << 0 << "Почта"
                                          << "Чтение"
                                          << "petrov"
                                          << "same"
                                          << "d" << today << calc << L{60} << 120;
        // The fixture has an account with a blank user code (AccountID 4). The row must neither
        // match it nor propose a new account, even with creation allowed.
        QTest::newRow("no user code") << all << "c" << 0 << "АБС"
                                      << "Чтение"
                                      << ""
                                      << "p"
                                      << "d" << today << calc << L{62} << 120;
        // The kinds lack 08 and 09. The row still holds "petrov" and a differing password, yet it
        // reports 63 alone: without an imported user code no account is looked up, so there is no
        // 51.
        QTest::newRow("user code not imported") << "06070A0B0C"
                                                << "" << 0 << "АБС"
                                                << "Чтение"
                                                << "petrov"
                                                << "p"
                                                << "d" << today << calc << L{63} << 120;
        QTest::newRow("no level value") << all << "" << 0 << "АБС"
                                        << ""
                                        << "petrov"
                                        << "same"
                                        << "d" << today << calc << L{42} << 110;
        // Both the account and the level are new. The two codes are information, so the row stays
        // applicable.
        QTest::newRow("unknown level, creation allowed") << all << "cl" << 0 << "АБС"
                                                         << "Админ"
                                                         << "novikov"
                                                         << "p"
                                                         << "d" << today << calc << L{20, 21} << 110;
        // The account could be created but the level could not. Code 20 is still listed beside the
        // error 65, and the single error is enough for state 120.
        QTest::newRow("unknown level, no creation") << all << "c" << 0 << "АБС"
                                                    << "Админ"
                                                    << "novikov"
                                                    << "p"
                                                    << "d" << today << calc << L{20, 65} << 120;
        // "Запись" is a real level of the resource, number 2, but the import is tied to level 1. A
        // level that differs from the import's is refused just like an unknown one.
        QTest::newRow("level other than the import's") << all << "" << 1 << "АБС"
                                                       << "Запись"
                                                       << "petrov"
                                                       << "same"
                                                       << "d" << today << calc << L{65} << 120;
        // sidorov is stored under level 2 while the file says "Чтение". Without leave to change
        // levels this is error 64, not a new account.
        QTest::newRow("account of another level") << all << "" << 0 << "АБС"
                                                  << "Чтение"
                                                  << "sidorov"
                                                  << "sid"
                                                  << "d" << today << calc << L{64} << 120;
        // With option m the same difference becomes information 22 and the row can be applied.
        QTest::newRow("account of another level, change allowed") << all << "m" << 0 << "АБС"
                                                                  << "Чтение"
                                                                  << "sidorov"
                                                                  << "sid"
                                                                  << "d" << today << calc << L{22} << 110;
        // The account exists under level 2: the import of level 1 must not propose a second one.
        QTest::newRow("import level, account under another level") << all << "c" << 1 << "АБС"
                                                                   << "Чтение"
                                                                   << "sidorov"
                                                                   << "sid"
                                                                   << "d" << today << calc << L{64} << 120;
        // An empty password gives 43 and no 51, although it differs from the stored "same": a
        // missing value is not reported as a change.
        QTest::newRow("no password") << all << "" << 0 << "АБС"
                                     << "Чтение"
                                     << "petrov"
                                     << ""
                                     << "d" << today << calc << L{43} << 110;
        QTest::newRow("no description") << all << "" << 0 << "АБС"
                                        << "Чтение"
                                        << "petrov"
                                        << "same"
                                        << "" << today << calc << L{44} << 110;
        // The last day inside the window. The end is calculated from the shifted begin, so code 47
        // cannot blur the result; the next two cases step one day past the limit on either side.
        QTest::newRow("begin 30 days ago") << all << "" << 0 << "АБС"
                                           << "Чтение"
                                           << "petrov"
                                           << "same"
                                           << "d" << QVariant(kToday - 30) << calc << L{} << 110;
        QTest::newRow("begin 31 days ago") << all << "" << 0 << "АБС"
                                           << "Чтение"
                                           << "petrov"
                                           << "same"
                                           << "d" << QVariant(kToday - 31) << calc << L{50} << 110;
        QTest::newRow("begin 31 days ahead") << all << "" << 0 << "АБС"
                                             << "Чтение"
                                             << "petrov"
                                             << "same"
                                             << "d" << QVariant(kToday + 31) << calc << L{50} << 110;
        // Without a begin date the end is held against the period from today.
        QTest::newRow("no begin date") << all << "" << 0 << "АБС"
                                       << "Чтение"
                                       << "petrov"
                                       << "same"
                                       << "d" << none << QVariant(endFor(kToday)) << L{45} << 110;
        // The typed null keeps the calculated end from being filled in. A missing end gives 46
        // alone; it is not also held against the period as 47.
        QTest::newRow("no end date") << all << "" << 0 << "АБС"
                                     << "Чтение"
                                     << "petrov"
                                     << "same"
                                     << "d" << today << none << L{46} << 110;
        // Five days after today is a proper end later than the begin, but not the one the
        // resource's period gives, so 47 stands alone.
        QTest::newRow("end off the period") << all << "" << 0 << "АБС"
                                            << "Чтение"
                                            << "petrov"
                                            << "same"
                                            << "d" << today << QVariant(kToday + 5) << L{47} << 110;
        // An end of yesterday breaks two rules at once: it is off the period (47) and lies before
        // the begin (48). Both are warnings, so the state is still 110.
        QTest::newRow("begin after end") << all << "" << 0 << "АБС"
                                         << "Чтение"
                                         << "petrov"
                                         << "same"
                                         << "d" << today << QVariant(kToday - 1) << L{47, 48} << 110;
        // Equal dates have their own code 49 and do not also count as begin after end, 48.
        QTest::newRow("begin equals end") << all << "" << 0 << "АБС"
                                          << "Чтение"
                                          << "petrov"
                                          << "same"
                                          << "d" << today << today << L{47, 49} << 110;
        // The description and both dates are blank, but their kinds are not part of this import,
        // so 44, 45 and 46 stay away.
        QTest::newRow("dates not imported") << "06070809"
                                            << "" << 0 << "АБС"
                                            << "Чтение"
                                            << "petrov"
                                            << "same"
                                            << "" << none << none << L{} << 110;
        // Checking does not stop at the first finding: the row collects one error and six
        // warnings. The unknown account is reported although the resource is blank, and the one
        // error decides the state.
        QTest::newRow("errors and warnings together") << all << "" << 0 << ""
                                                      << ""
                                                      << "novikov"
                                                      << ""
                                                      << "" << none << none << L{40, 61, 42, 43, 44, 45, 46} << 120;
    }

    // Writes a single row as the loader would leave it, analyses it and reads the result back from
    // tImportPass, so what is tested is what was stored and not just what the object holds in
    // memory.
    void codesAndStates()
    {
        QFETCH(QString, kinds);
        QFETCH(QString, options);
        QFETCH(int, importLevel);
        QFETCH(QString, resource);
        QFETCH(QString, level);
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, description);
        QFETCH(QVariant, begin);
        QFETCH(QVariant, end);
        QFETCH(QList<int>, codes);
        QFETCH(int, state);

        Fixture f;
        const int importID = f.addImport(kinds);
        Row r;
        r.Resource = resource;
        r.AccessLevel = level;
        r.UserCode = user;
        r.Password = password;
        r.PassDescription = description;
        r.BeginDate = begin;
        r.EndDate = end.isValid() ? end : QVariant(endFor(begin.toDouble()));
        r.AccessLevelID = importLevel;
        const int rowID = f.addRow(importID, r);

        TPassImportAnalysis a(f.db.get());
        // Fixes the day, so the 30-day window and the check of the period do not depend on when
        // the test runs.
        a.Today = kToday;
        a.Options.CreateAccounts = options.contains(u'c');
        a.Options.CreateAccessLevels = options.contains(u'l');
        a.Options.ChangeAccessLevels = options.contains(u'm');
        a.Options.Synchronize = options.contains(u's');
        TMessageScript script;
        QVERIFY(a.Analyze(importID));
        QCOMPARE(script.count(), 0);
        // A row with errors counts as analysed too; the count tells how many rows were examined,
        // not how many may be applied.
        QCOMPARE(a.AnalysedCount, 1);

        const vt::Rows row = f.query(QStringLiteral(
            "SELECT MsgCodes, ImportStateID, ErrorCount, WarningCount FROM tImportPass WHERE ImportPassID=%1")
                                         .arg(rowID));
        // The stored text is checked twice: parsed back into codes, and letter for letter. The
        // second comparison also catches a text that parses to the same codes but is written
        // differently.
        QCOMPARE(ImportCodesFromText(row.value(0, 0).toString()), codes);
        QCOMPARE(row.value(0, 0).toString(), hex(codes));
        QCOMPARE(row.value(0, 1).toInt(), state);
        // The expected counts follow from the code ranges. The last data row, 40, 61, 42 to 46,
        // gives one error and six warnings; codes below 40 count in neither.
        int errors = 0, warnings = 0;
        for (int c : codes) {
            errors += c >= 60 ? 1 : 0;
            warnings += c >= 40 && c < 60 ? 1 : 0;
        }
        QCOMPARE(row.value(0, 2).toInt(), errors);
        QCOMPARE(row.value(0, 3).toInt(), warnings);
        // Analysis writes nothing but the rows.
        QCOMPARE(f.scalar("SELECT Count(*) FROM tAccount").toInt(), 6);
        // Holds for the cases with codes 20 and 21 as well: the analysis proposes an account or a
        // level and leaves the creation to the application.
        QCOMPARE(f.scalar("SELECT Count(*) FROM tAccessLevel").toInt(), 2);
    }

    // The file names ivanov, petrov and novikov for level 1. Deletions are proposed for the level
    // 1 accounts it does not name; sidorov is missing from it too, but belongs to level 2 and is
    // left out.
    void synchronisationProposesDeletions()
    {
        Fixture f;
        const int importID = f.addImport();
        for (const char* user : {"ivanov", "petrov", "novikov"}) {
            Row r;
            r.UserCode = QString::fromLatin1(user);
            r.AccessLevelID = 1;
            r.EndDate = endFor(kToday);
            f.addRow(importID, r);
        }
        TPassImportAnalysis a(f.db.get());
        a.Today = kToday;
        a.UserCode = QStringLiteral("admin");
        // The values are given by position: creating accounts, synchronisation and deletion are
        // on, creating and changing levels are off. Reordering the fields of TPassImportOptions
        // would silently change the meaning of this list.
        a.Options = {false, true, false, true, true};
        TMessageScript script;
        QVERIFY(a.Analyze(importID));
        // Level 1 accounts absent from the file: "locked" and "gone"; the blank one is counted apart.
        QCOMPARE(a.DeletionRowCount, 2);
        QCOMPARE(a.BlankUserCodeCount, 1);
        // The account with a blank user code cannot be matched with the file, so it is excluded
        // from deletion and the user is told so. The message is information and Analyze still
        // succeeds.
        QCOMPARE(script.count(), 1);
        QCOMPARE(script.last().kind, int(mkInformation));
        QCOMPARE(script.last().mainText, QStringLiteral("Обнаружены учетные записи с пустым кодом пользователя"));
        QVERIFY(script.last().detailText.contains(QStringLiteral("Всего исключено учетных записей: 1")));

        const vt::Rows rows = f.query(QStringLiteral(
            "SELECT Number, MsgCodes, ResourceID, AccessLevelID, WarningCount, ErrorCount, Resource, AccessLevel, "
            "UserCode, Password, PassDescription, BeginDate, EndDate, _UserCode FROM tImportPass "
            "WHERE ImportStateID=150 ORDER BY Number"));
        QCOMPARE(rows.rowCount(), 2);
        const QStringList users = {QStringLiteral("locked"), QStringLiteral("gone")};
        const QStringList passwords = {QStringLiteral("lock"), QStringLiteral("gone1")};
        for (int i = 0; i < 2; ++i) {
            // The three loaded rows have the numbers 1 to 3, so the deletion rows go on with 4 and
            // 5.
            QCOMPARE(rows.value(i, 0).toInt(), 4 + i);
            QCOMPARE(rows.value(i, 1).toString(), QStringLiteral("34")); // code 52
            QCOMPARE(rows.value(i, 2).toInt(), 1);
            QCOMPARE(rows.value(i, 3).toInt(), 1);
            QCOMPARE(rows.value(i, 4).toInt(), 1);
            QCOMPARE(rows.value(i, 5).toInt(), 0);
            QCOMPARE(rows.value(i, 6).toString(), QStringLiteral("АБС"));
            QCOMPARE(rows.value(i, 7).toString(), QStringLiteral("Чтение"));
            QCOMPARE(rows.value(i, 8).toString(), users[i]);
            // The fixture stores "lock" and "gone1" in tAccount as plain text. The deletion row
            // must hold the encoded form, so the password is encoded on its way into tImportPass.
            QVERIFY(IsEncodedPassword(rows.value(i, 9).toString()));
            QCOMPARE(DecodePassword(rows.value(i, 9).toString()), passwords[i]);
            // The dates are those of the account itself, not today and not the period of the file.
            QCOMPARE(rows.value(i, 11).toDouble(), 45000.0);
            QCOMPARE(rows.value(i, 12).toDouble(), 45030.0);
            QCOMPARE(rows.value(i, 13).toString(), QStringLiteral("admin"));
        }
        QCOMPARE(rows.value(1, 10).toString(), QStringLiteral("ушел"));
        QCOMPARE(f.scalar("SELECT ImportStateID FROM tImportPass WHERE UserCode='ivanov'").toInt(), 130);
        QCOMPARE(f.scalar("SELECT ImportStateID FROM tImportPass WHERE UserCode='novikov'").toInt(), 140);

        // A second analysis discards them and makes them anew; without deletion none is made.
        QVERIFY(a.Analyze(importID));
        // Two rows and not four: the earlier deletion rows are removed before new ones are
        // written. The highest number stays 5 for the same reason.
        QCOMPARE(f.scalar("SELECT Count(*) FROM tImportPass WHERE ImportStateID=150").toInt(), 2);
        QCOMPARE(f.scalar("SELECT Max(Number) FROM tImportPass").toInt(), 5);
        // Turning deletion off must also clear what the previous analysis left: its deletion rows
        // disappear and the count of blank user codes goes back to 0.
        a.Options.DeleteAccounts = false;
        QVERIFY(a.Analyze(importID));
        QCOMPARE(f.scalar("SELECT Count(*) FROM tImportPass WHERE ImportStateID=150").toInt(), 0);
        QCOMPARE(a.BlankUserCodeCount, 0);
    }

    // State 230 marks a row already applied by synchronisation. Such a row is not analysed again,
    // but its account still counts as named by the file when deletions are looked for.
    void finalRowsStayAndStillNameTheirAccounts()
    {
        Fixture f;
        const int importID = f.addImport();
        Row done;
        done.UserCode = QStringLiteral("ivanov");
        done.State = 230;
        done.AccessLevelID = 1;
        const int doneID = f.addRow(importID, done);
        // addRow does not write these columns, so they are set here. The row has no end date, so a
        // fresh analysis would add code 46; finding "33" unchanged below shows the row was left
        // alone.
        f.db->exec(
            QStringLiteral("UPDATE tImportPass SET MsgCodes='33', WarningCount=1 WHERE ImportPassID=%1").arg(doneID));
        Row other;
        other.UserCode = QStringLiteral("petrov");
        other.Password = QStringLiteral("same");
        other.AccessLevelID = 1;
        other.EndDate = endFor(kToday);
        const int otherID = f.addRow(importID, other);

        TPassImportAnalysis a(f.db.get());
        a.Today = kToday;
        a.Options = {false, false, false, true, true};
        TMessageScript script;
        QVERIFY(a.Analyze(importID));
        QCOMPARE(a.AnalysedCount, 1);
        const vt::Rows first = f.query(
            QStringLiteral("SELECT ImportStateID, MsgCodes, WarningCount FROM tImportPass WHERE ImportPassID=%1")
                .arg(doneID));
        QCOMPARE(first.value(0, 0).toInt(), 230);
        QCOMPARE(first.value(0, 1).toString(), QStringLiteral("33"));
        QCOMPARE(first.value(0, 2).toInt(), 1);
        // The other row is still held against the first row's resource and level.
        QCOMPARE(f.scalar(QStringLiteral("SELECT ImportStateID FROM tImportPass WHERE ImportPassID=%1").arg(otherID))
                     .toInt(),
            130);
        // ivanov was synchronised from this file: it is not proposed for deletion.
        QCOMPARE(f.scalar("SELECT Count(*) FROM tImportPass WHERE ImportStateID=150 AND UserCode='ivanov'").toInt(), 0);
        // The two are "locked" and "gone". petrov is named by the open row and ivanov by the final
        // one.
        QCOMPARE(f.scalar("SELECT Count(*) FROM tImportPass WHERE ImportStateID=150").toInt(), 2);
    }

    // An import without loaded rows must not reach the search for deletions: with both options on,
    // every account would look absent from the file. Analyze tells the user and returns false.
    void importWithoutRowsIsNotAnalysed()
    {
        Fixture f;
        const int importID = f.addImport();
        // A deletion row of an earlier analysis is no loaded row.
        Row r;
        r.UserCode = QStringLiteral("gone");
        r.State = 150;
        f.addRow(importID, r);
        TPassImportAnalysis a(f.db.get());
        a.Options = {false, false, false, true, true};
        TMessageScript script;
        QVERIFY(!a.Analyze(importID));
        QCOMPARE(script.count(), 1);
        QCOMPARE(script.last().kind, int(mkInformation));
        QCOMPARE(script.last().mainText, QStringLiteral("Нет данных для анализа"));
        // The old deletion row is removed even though the analysis is refused, so no proposal
        // outlives the data it came from.
        QCOMPARE(f.scalar("SELECT Count(*) FROM tImportPass").toInt(), 0);
        QCOMPARE(a.DeletionRowCount, 0);
    }

    // The captions carry a count in brackets when their list has numbered messages. The state
    // matters as well as the codes: 200 and 210 replace the information list with one closing
    // line.
    void rowMessages_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<QList<int>>("codes");
        QTest::addColumn<QStringList>("errors");
        QTest::addColumn<QStringList>("warnings");
        QTest::addColumn<QStringList>("information");
        QTest::addColumn<QStringList>("captions");
        using L = QList<int>;
        QTest::newRow("none") << 100 << L{} << QStringList{} << QStringList{} << QStringList{}
                              << QStringList{"Ошибки", "Предупреждения", "Информация"};
        // Numbering starts anew in each level and keeps the order of the codes: from 20, 61, 43,
        // 65, 51 the errors are 61 and 65, and the warnings 43 and 51.
        QTest::newRow("numbered within their level")
            << 120 << L{20, 61, 43, 65, 51}
            << QStringList{"1. Учетная запись не найдена (код: 61)", "2. Уровень доступа не найден (код: 65)"}
            << QStringList{"1. Нет значения поля \"Пароль\" (код: 43)", "2. Пароль будет изменен (код: 51)"}
            << QStringList{"1. Учетная запись будет создана (код: 20)"}
            << QStringList{"Ошибки [2]", "Предупреждения [2]", "Информация [1]"};
        // Codes 20 and 21 told what would be created, which is out of date once the row is
        // imported. One unnumbered line takes their place and the caption shows no count.
        QTest::newRow("imported") << 200 << L{20, 21} << QStringList{} << QStringList{}
                                  << QStringList{"Парольные данные импортированы"}
                                  << QStringList{"Ошибки", "Предупреждения", "Информация"};
        // Warnings outlive the import, while information code 22 gives way to the closing line.
        QTest::newRow("imported with warnings")
            << 210 << L{22, 48} << QStringList{}
            << QStringList{"1. Дата начала периода больше даты конца периода (код: 48)"}
            << QStringList{"Парольные данные импортированы с предупреждениями"}
            << QStringList{"Ошибки", "Предупреждения [1]", "Информация"};
        // Code 99 has no message. It is passed over without using up a number, so 52 is still
        // listed as 1.
        QTest::newRow("unknown code skipped")
            << 110 << L{99, 52} << QStringList{} << QStringList{"1. Учетная запись будет удалена (код: 52)"}
            << QStringList{} << QStringList{"Ошибки", "Предупреждения [1]", "Информация"};
    }

    void rowMessages()
    {
        QFETCH(int, state);
        QFETCH(QList<int>, codes);
        QFETCH(QStringList, errors);
        QFETCH(QStringList, warnings);
        QFETCH(QStringList, information);
        QFETCH(QStringList, captions);
        // Needs no database: the messages are built from the state and the stored text of the
        // codes alone.
        const TImportRowMessages m = ImportRowMessages(state, ImportCodesToText(codes));
        QCOMPARE(m.Errors, errors);
        QCOMPARE(m.Warnings, warnings);
        QCOMPARE(m.Information, information);
        // The extra parentheses keep the commas inside the braces from being read as further
        // arguments of the QCOMPARE macro.
        QCOMPARE((QStringList{m.ErrorsCaption(), m.WarningsCaption(), m.InformationCaption()}), captions);
    }

    void everyCodeHasItsLevel()
    {
        // Levels follow the code ranges: information below 40, warnings 40 to 59, errors 60 to 79.
        for (const TImportMessage& m : ImportMessages()) {
            const int expected = m.Code >= 60 ? imlError : m.Code >= 40 ? imlWarning : imlInformation;
            QCOMPARE(m.Level, expected);
            QVERIFY(!m.Text.isEmpty());
        }
        QCOMPARE(FindImportMessage(63)->Text, QStringLiteral("Поле \"Код пользователя\" не включено в импорт"));
        // Code 41 is produced by none of the cases above, so its level is checked by name here.
        QCOMPARE(FindImportMessage(41)->Level, int(imlWarning));
        // An unknown code gives a null pointer, which callers have to test before they read the
        // text.
        QVERIFY(!FindImportMessage(30));
    }
};

// Runs on QCoreApplication without a GUI, so messages have to be taken by a TMessageScript instead
// of appearing on a screen.
QTEST_GUILESS_MAIN(TestPassImportAnalysis)
#include "test_passimport_analysis.moc"
