/*
 * Checks that values written as SQL literals, and the values bound in their place, end up the same
 * in SQLite. Some slots compare the texts of the helpers with expected ones. The storing slots
 * write each case both as literal and bound, at fixed ID offsets, and a self-join lists the rows
 * that differ. The float slot needs no database: it compares ValueToBound with the parsed literal
 * over generated doubles. Random input comes from fixed seeds, so a failure repeats, and each
 * database has its own temporary directory.
 */
#include "foundation/sql/FloatLiteralValue.h"
#include "foundation/sql/RSql.h"
#include "foundation/sql/SQLParams.h"
#include "foundation/sql/RVariant.h"
#include "platform/database/Database.h"
#include "platform/database/MarkerBinder.h"
#include "platform/database/SqliteStatement.h"
#include "platform/dates/DayCount.h"

#include <QLocale>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <cstring>
#include <sqlite3.h>

#include <limits>

// Qt Test runs the private slots in the order of declaration. A slot ending in _data fills the
// table for the slot of the same name, which then runs once per row and fetches the columns by
// their names, so the strings in addColumn and QFETCH must agree.
class TestSqlLiterals : public QObject {
    Q_OBJECT
private slots:
    // Runs once before the other slots, so the default locale set here holds for all of them.
    void initTestCase()
    {
        // A decimal comma in the locale must not leak into SQL.
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    }

    // The helpers are called while the table is filled, so "actual" already holds their result and
    // literals() only compares two strings.
    void literals_data()
    {
        QTest::addColumn<QString>("actual");
        QTest::addColumn<QString>("expected");
        QTest::newRow("quote doubled") << QuotedSQL("O'Brien") << "'O''Brien'";
        QTest::newRow("empty text") << QuotedSQL("") << "''";
        QTest::newRow("bool true") << BoolToSQL(true) << "1";
        QTest::newRow("bool false") << BoolToSQL(false) << "0";
        QTest::newRow("float point") << FloatToSQL(2.5) << "2.5";
        QTest::newRow("float 15 digits") << FloatToSQL(1.0 / 3) << "0.333333333333333";
        // A whole double gets no decimal point, so SQLite reads its literal as an integer.
        // ValueToBound has to follow this, which the storing and float slots below check.
        QTest::newRow("float whole") << FloatToSQL(40250) << "40250";
        QTest::newRow("int negative") << IntToSQL(-42) << "-42";
    }
    void literals()
    {
        QFETCH(QString, actual);
        QFETCH(QString, expected);
        QCOMPARE(actual, expected);
    }

    // One row feeds both ValueToSQL and ValueToText, since the two differ for the same input: the
    // SQL of a missing integer is 0, its text is empty.
    void valueToSql_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("text");
        // Day counts have the day as whole part and the time as fraction, so march13 - 0.25 is six
        // hours before 13 March, 18:00 on 12 March.
        const double march13 = vt::toDayCount(QDate(2010, 3, 13));
        QTest::newRow("integer") << QVariant(7) << int(teftInteger) << "7"
                                 << "7";
        QTest::newRow("integer unassigned") << QVariant() << int(teftInteger) << "0"
                                            << "";
        QTest::newRow("reference") << QVariant(12) << int(teftReference) << "12"
                                   << "12";
        // A text is not parsed for a reference field: the SQL falls back to 0 and the text is
        // empty.
        QTest::newRow("reference text") << QVariant("x") << int(teftReference) << "0"
                                        << "";
        QTest::newRow("float") << QVariant(2.5) << int(teftFloat) << "2.5"
                               << "2.5";
        QTest::newRow("string") << QVariant("Отдел 'А' [1] 50%") << int(teftString) << "'Отдел ''А'' [1] 50%'"
                                << "Отдел 'А' [1] 50%";
        QTest::newRow("trim string") << QVariant("  ab ") << int(teftTrimString) << "'ab'"
                                     << "ab";
        // A missing string is written as a quoted empty text, not as NULL.
        QTest::newRow("string unassigned") << QVariant() << int(teftString) << "''"
                                           << "";
        QTest::newRow("boolean") << QVariant(true) << int(teftBoolean) << "1"
                                 << "Да";
        QTest::newRow("boolean unassigned") << QVariant() << int(teftBoolean) << "0"
                                            << "Нет";
        QTest::newRow("date-time") << QVariant(march13 - 0.25) << int(teftDateTime) << FloatToSQL(march13 - 0.25)
                                   << "12.03.2010 18:00:00";
        // The two results name different days on purpose of the check: the SQL rounds 12 March
        // 18:00 up to the count of 13 March, while the text shows the day the moment lies in.
        QTest::newRow("date rounds to nearest day")
            << QVariant(march13 - 0.25) << int(teftDate) << IntToSQL(qint64(march13)) << "12.03.2010";
        QTest::newRow("time") << QVariant(0.75) << int(teftTime) << "0.75"
                              << "18:00:00";
        // An image has no literal. In a TSQLParam such an empty value makes the statement builders
        // leave the column out.
        QTest::newRow("image") << QVariant(1) << int(teftImage) << ""
                               << "";
    }
    void valueToSql()
    {
        QFETCH(QVariant, value);
        QFETCH(int, type);
        QFETCH(QString, sql);
        QFETCH(QString, text);
        QCOMPARE(ValueToSQL(value, TTableEditFieldType(type)), sql);
        QCOMPARE(ValueToText(value, TTableEditFieldType(type)), text);
    }

    // The numbers are view column types, not TTableEditFieldType values: 5 is boolean here but
    // teftString there.
    void viewValueText()
    {
        QCOMPARE(ViewValueToText(QVariant(5), 0), QStringLiteral("5"));
        // The text "5" in an integer column is shown as nothing, since it is not converted.
        QCOMPARE(ViewValueToText(QVariant("5"), 0), QString());
        QCOMPARE(ViewValueToText(QVariant(true), 5), QStringLiteral("Да"));
        QCOMPARE(ViewValueToText(QVariant(0.5), 8), QStringLiteral("12:00:00"));
        QCOMPARE(ViewValueToText(QVariant(1.0), 9), QStringLiteral("1"));
    }

    void variantKinds()
    {
        QVERIFY(VarIsUnassigned(QVariant()));
        QVERIFY(VarIsNull(QVariant(QMetaType::fromType<QString>())));
        // The variant does hold a string, though a null one, so it is not a database NULL. The
        // typed null above holds no value at all.
        QVERIFY(!VarIsNull(QVariant(QString())));
        QVERIFY(VarIsInteger(QVariant(qlonglong(3))));
        // The stored type counts, not the number: 3.0 is whole but still a float.
        QVERIFY(!VarIsInteger(QVariant(3.0)));
    }

    void conditions()
    {
        QCOMPARE(IDListCondition(1, "DepID", {5, 7}), QStringLiteral("([DepID]=5) OR ([DepID]=7)"));
        QCOMPARE(IDListCondition(0, "DepID", {5, 7}), QStringLiteral("([DepID]=5) AND ([DepID]=7)"));
        // An empty list gives an empty condition, which UpdateSQL takes as no WHERE at all. Code
        // that passes one on must deal with the empty list first.
        QCOMPARE(IDListCondition(1, "DepID", {}), QString());
        QCOMPARE(JoinConditions(0, {"a=1", "b=2"}), QStringLiteral("(a=1) AND (b=2)"));
        QCOMPARE(JoinConditions(1, {"a=1", "b=2"}), QStringLiteral("(a=1) OR (b=2)"));
        QCOMPARE(JoinConditions(1, {}), QString());
        QVERIFY(IntValuesContains({1, 2}, 2));
        QVERIFY(!IntValuesContains({1, 2}, 3));
    }

    // With the default size of 200, the 450 identifiers split into 200, 200 and 50, so the third
    // batch starts at 401. An empty list gives no batch, not one empty batch.
    void batches()
    {
        TIntValues ids;
        for (int i = 1; i <= 450; ++i)
            ids.append(i);
        const auto b = SplitIDBatches(ids);
        QCOMPARE(b.size(), 3);
        QCOMPARE(b[0].size(), 200);
        QCOMPARE(b[2].size(), 50);
        QCOMPARE(b[2].first(), 401);
        QVERIFY(SplitIDBatches({}).isEmpty());
    }

    // A bound value stores what its literal stores: the same storage class and the same value,
    // in columns of every affinity.
    void boundValuesStoreAsLiterals()
    {
        // The directory is declared before the database, so it is destroyed after it and the file
        // is no longer held by db when it is removed.
        QTemporaryDir dir;
        auto db = vt::Database::createFile(dir.filePath("b.db"));
        // The columns cover the affinities because each converts differently: T turns numbers into
        // text, R turns integers into reals, and B, with no type, keeps the storage class as it
        // came.
        db->exec("CREATE TABLE t (ID INTEGER PRIMARY KEY, T TEXT, R REAL, I INTEGER, N NUMERIC, B);");
        struct Case {
            QVariant value;
            TTableEditFieldType type;
        };
        // Picked for the places where literal and variant may part: missing values, a text in a
        // reference field, whole floats, whose literals look like integers, minus zero, NaN, a NUL
        // inside a text, and numbers with more than 15 digits. 1234567890123456.0, for one, has 16
        // and loses its last digit in the literal.
        QList<Case> cases{{QVariant(7), teftInteger}, {QVariant(), teftInteger},
            {QVariant(std::numeric_limits<qint64>::min()), teftInteger}, {QVariant(12), teftReference},
            {QVariant("x"), teftReference}, {QVariant(2.5), teftFloat}, {QVariant(3.0), teftFloat},
            {QVariant(-0.0), teftFloat}, {QVariant(1e20), teftFloat}, {QVariant(1.0 / 3), teftFloat},
            {QVariant(123456789012345.0), teftFloat}, {QVariant(1234567890123456.0), teftFloat},
            {QVariant(std::nan("")), teftFloat}, {QVariant(0.1 + 0.2), teftFloat},
            {QVariant("Отдел 'А' [1] 50%"), teftString},
            {QVariant(QStringLiteral("a") + QChar::Null + "b"), teftString}, {QVariant("  ab "), teftTrimString},
            {QVariant(), teftString}, {QVariant("12"), teftString}, {QVariant(true), teftBoolean},
            {QVariant(), teftBoolean}, {QVariant(QDateTime(QDate(2010, 3, 12), QTime(18, 0))), teftDateTime},
            {QVariant(vt::toDayCount(QDate(2010, 3, 13)) - 0.25), teftDate}, {QVariant(0.75), teftTime}};
        // Day counts with all their digits, as the clock gives them.
        QRandomGenerator random(42);
        // The counts lie between 30000 and 50000, so five digits stand before the point and the
        // 15-digit literal keeps ten after it. The double holds more, so binding it unrounded
        // would store another number.
        for (int i = 0; i < 2000; ++i)
            cases.append({QVariant(30000 + random.generateDouble() * 20000), teftDateTime});
        // Each case three times: its literal, ValueToBound bound, and BindBound straight on the
        // statement.
        db->beginTrans();
        // Case i takes the IDs 3i, 3i + 1 and 3i + 2: case 5, the float 2.5, has its literal in
        // row 15 and its bound forms in rows 16 and 17. The queries below rely on this numbering.
        for (int i = 0; i < cases.size(); ++i) {
            const QString literal = ValueToSQL(cases[i].value, cases[i].type);
            const QVariant bound = ValueToBound(cases[i].value, cases[i].type);
            // The literal goes in with the last arg call, so a percent sign inside it, as in the
            // text with 50%, is not taken for a place marker. The repeated %2 puts it into all
            // five columns.
            db->exec(QStringLiteral("INSERT INTO t VALUES (%1, %2, %2, %2, %2, %2);").arg(3 * i).arg(literal));
            db->exec(QStringLiteral("INSERT INTO t VALUES (%1, ?, ?, ?, ?, ?);").arg(3 * i + 1),
                {bound, bound, bound, bound, bound});
            vt::execMarked(
                *db, QStringLiteral("INSERT INTO t VALUES (?, ?, ?, ?, ?, ?);"),
                [&](vt::MarkerBinder& binder) {
                    // The binder moves on by one marker per call, so the ID must come first and
                    // five values must follow, in the order of the columns.
                    binder.integer(3 * i + 2);
                    for (int c = 2; c <= 6; ++c)
                        BindBound(binder, cases[i].value, cases[i].type);
                },
                [] { return QString(); });
        }
        db->commitTrans();
        for (const int other : {1, 2}) {
            // Comparing with IS matters: with = a NULL on either side would make the whole
            // condition NULL and hide the row. The typeof checks are needed as well, since SQLite
            // holds the integer 3 and the real 3.0 to be equal.
            const vt::Rows differ = db->query(QStringLiteral(
                "SELECT a.ID FROM t a JOIN t b ON b.ID = a.ID + %1 WHERE a.ID % 3 = 0 AND NOT ("
                "typeof(a.T) = typeof(b.T) AND a.T IS b.T AND typeof(a.R) = typeof(b.R) AND a.R IS b.R"
                " AND typeof(a.I) = typeof(b.I) AND a.I IS b.I AND typeof(a.N) = typeof(b.N) AND a.N IS b.N"
                " AND typeof(a.B) = typeof(b.B) AND a.B IS b.B);")
                                                  .arg(other));
            QStringList which;
            for (int r = 0; r < differ.rowCount(); ++r) {
                // Rows of the literal form have IDs divisible by 3, so dividing gives back the
                // index in cases: row 15 leads to case 5.
                const Case& c = cases[differ.value(r, 0).toInt() / 3];
                which << ValueToSQL(c.value, c.type);
            }
            QVERIFY2(which.isEmpty(), qPrintable((other == 1 ? "bound: " : "bound straight: ") + which.join(", ")));
        }
    }

    // The bound value of a float is the value of its written literal, for every kind of double:
    // any magnitude, few or all digits, and next to the roundings of the 15th digit.
    void floatBoundIsItsLiteralsValue()
    {
        QRandomGenerator random(7);
        // Fixed values at the edges of the 15 digits. 999999999999999.4 still rounds to a 15-digit
        // integer, while 999999999999999.6 rounds up to 1e15 and so needs an exponent. Powers of
        // two and of ten stand beside their neighbours, and the last four are ties at the 15th
        // digit.
        QList<double> values{0.1, 0.25, 1e-13, 9.999999999999999e-14, 1e27, 9.99999999999999e26, 1e15, 1e15 + 1,
            999999999999999.4, 999999999999999.6, 99999999999999.99, 123456789012345.6, 0.30000000000000004,
            1.0000000000000002, 2.0000000000000004, 4503599627370497.5, 1000000000000005.0, 5e-324,
            std::numeric_limits<double>::min(), 0x1p-13, std::nextafter(0x1p-13, 0.0), 0x1p49,
            std::nextafter(0x1p49, 0.0), 1e-4, 9.99999999999999e-5, 99.99999999999999, 0.9999999999999999,
            123456789012344.5, 123456789012345.5, 12345678901234.25, 12345678901234.75};
        for (int i = 0; i < 40000; ++i) {
            // Random bits over a wide range of exponents.
            const double mantissa = 1 + random.generateDouble();
            // The mantissa lies in [1, 2) and the upper bound is exclusive, so this spans 2^-60 to
            // just under 2^110.
            values << std::ldexp(mantissa, int(random.bounded(-60, 110)));
            // Decimals of 1 to 17 digits at any scale, and their neighbours.
            const int digits = int(random.bounded(1, 18));
            // With 3 digits, a random 0.4567 and a scale of -2 this gives 456 * 0.01, about 4.56.
            const double d = std::floor(random.generateDouble() * std::pow(10.0, digits))
                * std::pow(10.0, int(random.bounded(-20, 20)));
            values << d << std::nextafter(d, 0.0) << std::nextafter(d, 1e300);
            // 16 digits ending in 5: halfway at the 15th.
            const double half =
                (std::floor(random.generateDouble() * 1e15) * 10 + 5) * std::pow(10.0, int(random.bounded(-30, 10)));
            // The neighbours lie just below and just above the middle, where the 15th digit may
            // round either way.
            values << half << std::nextafter(half, 0.0) << std::nextafter(half, 1e300);
            // Exact quarters, whole seconds of a day as a clock gives them, and day counts with
            // all their digits.
            values << i * 0.25 << 45000 + i / 86400.0 << 30000 + random.generateDouble() * 20000;
            // Exactly halfway at the 15th digit, rounded to the even digit: 15 digits and .5, 14 and
            // .25 or .75, 13 and .125.
            const double digits15 = std::floor(1e14 + random.generateDouble() * 9e14);
            // These sums are exact: below 1e15 a double still resolves steps of 0.125. Hence they
            // are true ties, as 123456789012344.5, which goes down to the even 4, and
            // 123456789012345.5, which goes up to 6.
            values << digits15 + 0.5 << std::floor(digits15 / 10) + 0.25 << std::floor(digits15 / 10) + 0.75
                   << std::floor(digits15 / 100) + 0.125;
        }
        int wrong = 0;
        QString first;
        // Some 560,000 magnitudes are checked with both signs, so mismatches are counted and only
        // the first is described.
        for (const double magnitude : std::as_const(values))
            for (const double v : {magnitude, -magnitude}) {
                const QString literal = FloatToSQL(v);
                // A literal without point and exponent has at most 15 digits, so toLongLong cannot
                // overflow. Minus zero falls in this group and is expected as the integer 0.
                const bool integral = !literal.contains(u'.') && !literal.contains(u'e');
                const QVariant expected = integral ? QVariant(literal.toLongLong()) : QVariant(literal.toDouble());
                const QVariant bound = ValueToBound(QVariant(v), teftFloat);
                // The type check must come first: memcmp may read eight bytes as a double only
                // once both variants are known to hold one. Comparing the bytes allows no
                // tolerance, so a difference in the last bit counts.
                const bool same = bound.typeId() == expected.typeId()
                    && (integral ? bound.toLongLong() == expected.toLongLong()
                                 : std::memcmp(bound.constData(), expected.constData(), sizeof(double)) == 0);
                // The counter goes up only for a mismatch, and its old value of 0 picks out the
                // first one.
                if (!same && wrong++ == 0)
                    first = literal + QStringLiteral(" bound as ") + QString::number(bound.toDouble(), 'g', 17);
            }
        QVERIFY2(wrong == 0, qPrintable(QString::number(wrong) + QStringLiteral(" wrong, first ") + first));
    }

    // What the quoting produces is what the database stores, character for character.
    void quotedTextRoundTrips()
    {
        QTemporaryDir dir;
        auto db = vt::Database::createFile(dir.filePath("q.db"));
        db->exec("CREATE TABLE t (ID INTEGER PRIMARY KEY, S TEXT COLLATE RUSSIAN);");
        // Quotes, brackets, LIKE wildcards, a comment sign and a backslash: inside a literal only
        // the single quote has a meaning, so the others must come back unchanged.
        const QStringList texts{
            "O'Brien", "''", "[x]", "[[]", "50%", "_", "Ёлка \"ёж\"", "a;b--c", "\\'", "' OR 1=1 --"};
        for (int i = 0; i < texts.size(); ++i)
            db->exec("INSERT INTO t (ID, S) VALUES (" + IntToSQL(i) + ", " + QuotedSQL(texts[i]) + ");");
        for (int i = 0; i < texts.size(); ++i) {
            QCOMPARE(db->scalar("SELECT S FROM t WHERE ID=" + IntToSQL(i) + ";").toString(), texts[i]);
            // Finding exactly one row also requires that no two texts of the list are equal under
            // the column's RUSSIAN collation; mind this when adding one.
            QCOMPARE(db->scalar("SELECT Count(*) FROM t WHERE S=" + QuotedSQL(texts[i]) + ";").toInt(), 1);
        }
        // A NUL inside a text is dropped; the rest of the statement still runs.
        const QString withNul = QStringLiteral("ab") + QChar::Null + QStringLiteral("cd");
        // The IDs 100 and 101 stay clear of the list indices used above. The second row shows that
        // the statement was not cut off at the NUL.
        db->exec("INSERT INTO t (ID, S) VALUES (100, " + QuotedSQL(withNul) + "), (101, 'after');");
        QCOMPARE(db->scalar("SELECT S FROM t WHERE ID=100;").toString(), QStringLiteral("abcd"));
        QCOMPARE(db->scalar("SELECT S FROM t WHERE ID=101;").toString(), QStringLiteral("after"));
    }

    void insertAndUpdateText()
    {
        // Two pairs are incomplete, one without a name and one without a value, and both must
        // vanish without leaving a stray comma.
        const TSQLParams params = {
            {"ShortName", "'A'"}, {"FullName", "'A'"}, {"", "'x'"}, {"Description", "'B'"}, {"CardDate", ""}};
        QCOMPARE(InsertSQL("tPost", params),
            QStringLiteral("INSERT INTO tPost ([ShortName], [FullName], [Description]) VALUES ('A', 'A', 'B')"));
        QCOMPARE(UpdateSQL("tPost", params, "PostID=1"),
            QStringLiteral("UPDATE tPost SET [ShortName]='A', [FullName]='A', [Description]='B' WHERE PostID=1"));
        // With no usable pair left the result is an empty string, not a statement without columns.
        QCOMPARE(InsertSQL("tPost", {{"CardDate", ""}}), QString());
        QCOMPARE(UpdateSQL("tPost", {}), QString());
    }

    // What SQLite reads from a literal: a quoted text, an integer without point or exponent that
    // fits 64 bits, else a real; a text that is no literal of ours stays as it stands.
    void literalValues_data()
    {
        QTest::addColumn<QString>("literal");
        QTest::addColumn<QVariant>("value");
        // A row's variant type is part of the expectation: qlonglong for an integer, double for a
        // real, QString for a text.
        QTest::newRow("zero") << "0" << QVariant(qlonglong(0));
        QTest::newRow("minus zero") << "-0" << QVariant(qlonglong(0));
        QTest::newRow("leading zeros") << "007" << QVariant(qlonglong(7));
        QTest::newRow("negative") << "-17" << QVariant(qlonglong(-17));
        QTest::newRow("plus sign") << "+3" << QVariant(qlonglong(3));
        QTest::newRow("largest integer") << "9223372036854775807" << QVariant(qlonglong(9223372036854775807LL));
        // One more than the largest 64-bit integer, so it is read as a real although it has
        // neither point nor exponent.
        QTest::newRow("past 64 bits") << "9223372036854775808" << QVariant(9223372036854775808.0);
        QTest::newRow("day count") << "46373.53185060" << QVariant(46373.5318506);
        QTest::newRow("negative real") << "-0.5" << QVariant(-0.5);
        QTest::newRow("exponent") << "1e-07" << QVariant(1e-7);
        QTest::newRow("whole real") << "3.0" << QVariant(3.0);
        QTest::newRow("quoted") << "'O''Нил'" << QVariant(QStringLiteral("O'Нил"));
        QTest::newRow("quoted empty") << "''" << QVariant(QString(""));
        QTest::newRow("letters after digits") << "12a" << QVariant(QStringLiteral("12a"));
        QTest::newRow("a sign alone") << "-" << QVariant(QStringLiteral("-"));
        QTest::newRow("two points") << "1.2.3" << QVariant(QStringLiteral("1.2.3"));
        QTest::newRow("not a number") << "nan" << QVariant(QStringLiteral("nan"));
        // These are digits in Unicode but not in SQL, so the text must come back as it is.
        QTest::newRow("not latin") << "١٢" << QVariant(QStringLiteral("١٢"));
    }
    void literalValues()
    {
        QFETCH(QString, literal);
        QFETCH(QVariant, value);
        const QVariant read = SQLLiteralValue(literal);
        // The types are compared on their own because QVariant's equality converts between
        // numbers: an integer 3 would pass for 3.0.
        QCOMPARE(read.typeId(), value.typeId());
        QCOMPARE(read, value);
    }

    // The bound insert stores what its text with the literals stores: the same storage class and
    // value in columns of every affinity; a pair without a literal leaves its column out. So does
    // each literal bound straight onto the statement's markers.
    void boundInsertStoresAsItsText()
    {
        QTemporaryDir dir;
        auto db = vt::Database::createFile(dir.filePath("i.db"));
        // B has a default, so that a column left out of the insert can be told from one that was
        // written.
        db->exec("CREATE TABLE t (ID INTEGER PRIMARY KEY, T TEXT, R REAL, I INTEGER, N NUMERIC, B DEFAULT 'd');");
        const QStringList literals = {"'O''Нил'", "''", QuotedSQL(QStringLiteral("a") + QChar::Null + "b"), "'0012'",
            "0", "-17", "9223372036854775807", "9223372036854775808", "46373.53185060", "45000.50000000", "1e-07",
            "3.0", ""};
        // Each literal's row written through its text (ID i), then bound (1000 + i, 2000 + i with the text shown).
        for (int i = 0; i < literals.size(); ++i) {
            // The same literal goes into five columns and only the ID changes, so the rows of one
            // literal can be compared column by column.
            const auto params = [&](int id) {
                const QString& v = literals.at(i);
                return TSQLParams{{"ID", QString::number(id)}, {"T", v}, {"R", v}, {"I", v}, {"N", v}, {"B", v}};
            };
            db->exec(InsertSQL("t", params(i)));
            for (const bool withText : {false, true}) {
                const TSQLParams bound = params((withText ? 2000 : 1000) + i);
                const vt::BoundStatement statement = BoundInsert("t", bound, withText);
                QCOMPARE(statement.shown, withText ? InsertSQL("t", bound) : statement.sql);
                db->exec(statement);
            }
            // BoundInsert leaves out the columns with an empty literal, so its statement would
            // have a single marker for the ID, and the positions in bound would no longer match
            // the markers.
            if (literals.at(i).isEmpty())
                continue;
            const TSQLParams bound = params(3000 + i);
            const vt::BoundStatement statement = BoundInsert("t", bound, false);
            db->execBinding(
                statement.sql,
                [&](sqlite3_stmt* st) {
                    int rc = SQLITE_OK;
                    // SQLite counts parameters from 1, hence c + 1. The loop ends at the first
                    // error, so rc hands that code on.
                    for (int c = 0; c < bound.size() && rc == SQLITE_OK; ++c)
                        rc = BindSQLLiteral(st, c + 1, bound.at(c).Value);
                    return vt::SqliteBinding{rc, true};
                },
                [&] { return statement.shown; });
        }
        // The row with ID i is paired with 1000 + i, 2000 + i and 3000 + i. The limit on a.ID
        // keeps bound rows from acting as the reference, so the list must stay below 1000
        // literals. A literal may be named up to three times.
        const vt::Rows differ = db->query(QStringLiteral(
            "SELECT a.ID FROM t a JOIN t b ON b.ID IN (a.ID + 1000, a.ID + 2000, a.ID + 3000) WHERE a.ID < 1000 AND NOT ("
            "typeof(a.T) = typeof(b.T) AND a.T IS b.T AND typeof(a.R) = typeof(b.R) AND a.R IS b.R"
            " AND typeof(a.I) = typeof(b.I) AND a.I IS b.I AND typeof(a.N) = typeof(b.N) AND a.N IS b.N"
            " AND typeof(a.B) = typeof(b.B) AND a.B IS b.B);"));
        QStringList which;
        for (int r = 0; r < differ.rowCount(); ++r)
            which << literals.at(differ.value(r, 0).toInt());
        QVERIFY2(which.isEmpty(), qPrintable(which.join(", ")));
        // Four rows per literal, less the straight one skipped for the empty literal: 13 literals
        // make 51. This also catches missing rows, which the join would pass over.
        QCOMPARE(db->scalar("SELECT COUNT(*) FROM t;").toInt(), 4 * int(literals.size()) - 1);
        // The empty literal must stay last, as its bound row is looked up by the last index, here
        // 1012. Its B holds the default d and its T is NULL, which together read "dnull".
        QCOMPARE(
            db->scalar(QStringLiteral("SELECT B || typeof(T) FROM t WHERE ID = %1;").arg(1000 + literals.size() - 1)),
            QVariant(QStringLiteral("dnull")));
    }
};

// Runs the slots under a QCoreApplication, without a GUI. As the class is declared in a source
// file, the moc output has to be included after it.
QTEST_GUILESS_MAIN(TestSqlLiterals)
#include "test_sql_literals.moc"
