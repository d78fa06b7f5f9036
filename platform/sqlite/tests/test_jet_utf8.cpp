// The per-row UTF-8 forms of the extension (collation, UCase, LIKE) against the plain forms
// they shortcut: the same order, the same text, the same matches, malformed bytes included.
#include "platform/sqlite/JetText.h"
#include "platform/sqlite/SqliteExtension.h"
#include "platform/text/Cp1251.h"

#include <QRandomGenerator>
#include <QTest>

#include <numeric>

#include <sqlite3.h>

namespace {

int sign(int r) { return (r > 0) - (r < 0); }

// Mixed Cyrillic and Latin of both cases, Ё/ё beside Е/е, digits, punctuation, two-, three-
// and four-byte characters, and malformed bytes of every kind the decoders meet.
QList<QByteArray> samples()
{
    QList<QByteArray> out;
    for (const char* w : {"", "а", "А", "ё", "Ё", "е", "Е", "ж", "Ж", "Ёж", "ёж", "Еж", "ЕЖ", "елка", "Ёлка", "ёлка",
             "Елка", "ЕЛКА", "Ель", "ёль", "ЁЁ", "ЕЁ", "ЁЕ", "ЕЕ", "Иванов", "иванов", "ИВАНОВ", "Иваном", "Иванова",
             "Иванов-Петров", "Иванов Петр", "Иванов, Петр", "Ivanov", "ivanov", "IVANOV", "Ivanov2", "Ivanov10",
             "O'Brien", "o'brien", "123", "12", "1 2", "0", "Z", "z", "_", "-", "[", "%", "Яблоко", "яблоко", "Ъ", "ъ",
             "Ь", "ы", "Щука", "щука", "Ünal", "ünal", "é", "É", "№1", "№ 1", "—", "«Ёж»", "«Еж»", "日本", "😀",
             "😀a", "Ёжик Xy", "Отдел кадров", "отдел  кадров", "\xEF\xBB\xBF" "abc", "\xEF\xBF\xBF"})
        out << QByteArray(w);
    for (const char* bad : {"\xD0", "\xD1", "\xD0" "A", "\x80", "\xBF" "a", "\xC0\x80", "\xC1\xBF", "\xED\xA0\x80",
             "\xE0\x80\x80", "\xF4\x90\x80\x80", "\xF0\x80\x80\x80", "\xF8\x88\x80\x80\x80", "\xFF", "\xFE",
             "\xE2\x84", "\xF0\x9F\x98", "\xD0\x98\xD0", "\xD0\xB8\x80", "\xD1\x91\xD1"})
        out << QByteArray(bad);
    return out;
}

QByteArray randomText(QRandomGenerator& random, const QList<QByteArray>& pieces)
{
    QByteArray t;
    const int n = int(random.bounded(5));
    for (int i = 0; i < n; ++i)
        t += pieces[int(random.bounded(qsizetype(pieces.size())))];
    return t;
}

// Texts long enough for several blocks of the upper-casing: mostly Russian and ASCII (every
// byte of both), in a quarter of them other characters too, and then often cut anywhere,
// given one random byte, or given a malformed piece: a block meets each kind at each place.
QList<QByteArray> longTexts(QRandomGenerator& random, int count)
{
    QList<QByteArray> common;
    for (int b = 0; b < 0x80; ++b)
        common << QByteArray(1, char(b));
    for (int lead : {0xD0, 0xD1})
        for (int second = 0x80; second < 0xC0; ++second)
            common << (QByteArray(1, char(lead)) + char(second));
    const QList<QByteArray> other = samples();
    const auto pick = [&](const QList<QByteArray>& from) { return from[int(random.bounded(qsizetype(from.size())))]; };
    QList<QByteArray> out;
    for (int i = 0; i < count; ++i) {
        const bool mixed = random.bounded(4) == 0;
        const int length = int(random.bounded(70));
        QByteArray t;
        while (t.size() < length)
            t += mixed && random.bounded(8) == 0 ? pick(other) : pick(common);
        switch (random.bounded(4)) {
        case 1:
            if (!t.isEmpty())
                t[random.bounded(t.size())] = char(random.bounded(256));
            break;
        case 2:
            t.truncate(random.bounded(t.size() + 1));
            break;
        case 3:
            t.insert(random.bounded(t.size() + 1), pick(other));
            break;
        default:
            break;
        }
        out << t;
    }
    return out;
}

// What matchesUtf8 and its caller answer together: a refused text goes the Qt way.
int finalMatch(const vt::jet::LikePattern& pattern, int m, const QByteArray& text)
{
    return m < 0 ? (pattern.matches(QString::fromUtf8(text)) ? 1 : 0) : m;
}

int fast(const QByteArray& a, const QByteArray& b)
{
    return sign(vt::jet::compareUtf8(a.constData(), int(a.size()), b.constData(), int(b.size())));
}

int plain(const QByteArray& a, const QByteArray& b)
{
    return sign(vt::jet::compareUtf8Plain(a.constData(), int(a.size()), b.constData(), int(b.size())));
}

QStringList column(sqlite3* db, const char* sql)
{
    QStringList out;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK)
        return {QStringLiteral("ERROR: ") + QString::fromUtf8(sqlite3_errmsg(db))};
    while (sqlite3_step(st) == SQLITE_ROW)
        out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), sqlite3_column_bytes(st, 0));
    sqlite3_finalize(st);
    return out;
}

// The first text the byte-wise upper-casing gets wrong, as hex bytes; empty when none. Well-formed
// text must come out as the Qt way gives it, any other must be refused.
QString firstUpperCaseFault(const QList<QByteArray>& texts)
{
    for (const QByteArray& t : texts) {
        const QString decoded = QString::fromUtf8(t);
        const bool wellFormed = decoded.toUtf8() == t;
        QByteArray out(t.size(), '\0');
        const bool ok = vt::jet::upperUtf8(t.constData(), int(t.size()), out.data());
        if (ok != wellFormed)
            return t.toHex(' ') + (ok ? " taken, though malformed" : " refused, though well-formed");
        if (ok && out != vt::upperCase1251(decoded).toUtf8())
            return t.toHex(' ') + " gave " + out.toHex(' ');
    }
    return {};
}

// The words, then count random mixes of them.
QList<QByteArray> withRandomMixes(const QList<QByteArray>& words, quint32 seed, int count)
{
    QRandomGenerator random(seed);
    QList<QByteArray> texts = words;
    for (int i = 0; i < count; ++i)
        texts << randomText(random, words);
    return texts;
}

// The samples that are well-formed UTF-8: the texts a key is made of.
QList<QByteArray> wellFormedSamples()
{
    QList<QByteArray> words;
    for (const QByteArray& w : samples())
        if (QString::fromUtf8(w).toUtf8() == w)
            words << w;
    return words;
}

using Order = int (*)(const QByteArray&, const QByteArray&);

// The first pair of texts two orders disagree on, as hex bytes with both answers; empty when
// none: every pair of words behind each start, then random mixes behind random common starts.
QString firstDisagreement(const QList<QByteArray>& words, const QList<QByteArray>& starts, quint32 seed,
    int mixes, Order tried, Order expected)
{
    const auto differ = [&](const QByteArray& x, const QByteArray& y) {
        const int a = tried(x, y), b = expected(x, y);
        return a == b ? QString()
                      : "'" + x.toHex(' ') + "' vs '" + y.toHex(' ') + "': " + QString::number(a) + " instead of "
                + QString::number(b);
    };
    for (const QByteArray& start : starts)
        for (const QByteArray& a : words)
            for (const QByteArray& b : words)
                if (const QString d = differ(start + a, start + b); !d.isEmpty())
                    return d;
    QRandomGenerator random(seed);
    for (int i = 0; i < mixes; ++i) {
        const QByteArray common = randomText(random, words);
        if (const QString d = differ(common + randomText(random, words), common + randomText(random, words));
            !d.isEmpty())
            return d;
    }
    return {};
}

int byKey(const QByteArray& a, const QByteArray& b)
{
    const QByteArray ka = vt::jet::collationKey(QString::fromUtf8(a)), kb = vt::jet::collationKey(QString::fromUtf8(b));
    return (ka > kb) - (ka < kb);
}

} // namespace

class TestJetUtf8 : public QObject {
    Q_OBJECT
private slots:
    void collationAgreesWithPlainCompare()
    {
        // Every pair, also behind common starts: the shortcut skips equal bytes, and it must
        // step back into a character that only its second byte tells apart.
        const QString d = firstDisagreement(samples(),
            {QByteArray(), QByteArray("Иван"), QByteArray("ab"), QByteArray("Ё"), QByteArray("\xD0"),
                QByteArray("\xE2\x84")},
            2611, 200000, fast, plain);
        QVERIFY2(d.isEmpty(), qPrintable(d));
    }

    // Sorting once by keys gives the collation's order: every pair of well-formed texts, also
    // behind common starts and mixed at random, compares by key as the collation compares them.
    void collationKeyAgreesWithCollation()
    {
        const QList<QByteArray> words = wellFormedSamples();
        QVERIFY(words.size() > 70);
        const QString d = firstDisagreement(
            words, {QByteArray(), QByteArray("Иван"), QByteArray("ё"), QByteArray("😀")}, 2612, 100000, byKey, fast);
        QVERIFY2(d.isEmpty(), qPrintable(d));
        // NULL (no key) before every text, the empty one included.
        QVERIFY(QByteArray() < vt::jet::collationKey(u""));
    }

    // A column sorted by SQLite with the collation and the same rows sorted by their keys, ties
    // in row order both ways, give the same sequence.
    void collationKeySortsAsOrderBy()
    {
        const QList<QByteArray> words = wellFormedSamples();
        const QList<QByteArray> texts = withRandomMixes(words, 26, 3000);
        sqlite3* db = nullptr;
        QCOMPARE(sqlite3_open(":memory:", &db), SQLITE_OK);
        QCOMPARE(vt::registerSqliteExtension(db), SQLITE_OK);
        QCOMPARE(sqlite3_exec(db, "CREATE TABLE t (Id INTEGER PRIMARY KEY, Name TEXT COLLATE RUSSIAN)", nullptr,
                     nullptr, nullptr),
            SQLITE_OK);
        sqlite3_stmt* insert = nullptr;
        QCOMPARE(sqlite3_prepare_v2(db, "INSERT INTO t (Id, Name) VALUES (?, ?)", -1, &insert, nullptr), SQLITE_OK);
        for (int i = 0; i < texts.size(); ++i) {
            sqlite3_bind_int(insert, 1, i);
            sqlite3_bind_text(insert, 2, texts[i].constData(), int(texts[i].size()), SQLITE_TRANSIENT);
            QCOMPARE(sqlite3_step(insert), SQLITE_DONE);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        const QStringList bySqlite = column(db, "SELECT Id FROM t ORDER BY Name, Id");
        sqlite3_close(db);
        QList<int> order(texts.size());
        std::iota(order.begin(), order.end(), 0);
        QList<QByteArray> keys;
        for (const QByteArray& t : texts)
            keys << vt::jet::collationKey(QString::fromUtf8(t));
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return keys[a] < keys[b]; });
        QStringList byKey;
        for (int i : order)
            byKey << QString::number(i);
        QCOMPARE(byKey, bySqlite);
    }

    void collationOrderCases_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("expected");
        QTest::newRow("case of Cyrillic") << "иванов" << "ИВАНОВ" << 0;
        QTest::newRow("case of Latin") << "Ivanov" << "iVANOV" << 0;
        QTest::newRow("Е before Ё when all else is equal") << "Елка" << "ёлка" << -1;
        QTest::newRow("Ё weighs as Е before a later letter") << "Ёлка" << "Ема" << -1;
        QTest::newRow("first Ё/Е difference decides") << "ЕЁ" << "ЁЕ" << -1;
        QTest::newRow("Latin before Cyrillic") << "zzz" << "ааа" << -1;
        QTest::newRow("digits before letters") << "9" << "A" << -1;
        QTest::newRow("second byte of a letter") << "Иванов" << "Иваном" << -1;
        QTest::newRow("shorter first") << "Иван" << "Иванов" << -1;
        QTest::newRow("three-byte after Cyrillic") << "№" << "я" << 1;
    }
    void collationOrderCases()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, expected);
        const QByteArray x = a.toUtf8(), y = b.toUtf8();
        QCOMPARE(fast(x, y), expected);
        QCOMPARE(fast(y, x), -expected);
        QCOMPARE(plain(x, y), expected);
    }

    // Well-formed text is upper-cased byte-wise exactly as the Qt way does; any other is refused.
    void upperCaseAgreesWithQt()
    {
        const QList<QByteArray> words = samples();
        const QList<QByteArray> texts = withRandomMixes(words, 7, 50000);
        const QString fault = firstUpperCaseFault(texts);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }

    void upperCaseOfLongTextsAgreesWithQt()
    {
        QRandomGenerator random(19);
        QList<QByteArray> texts = longTexts(random, 40000);
        // Every byte value at every place of one text of three blocks.
        const QByteArray base("Жёлтый ЁЖИК-ящик: quick fox, ФЫВА; Ёё Яя Рр Пп Аа!");
        for (qsizetype i = 0; i < base.size(); ++i)
            for (int b = 0; b < 256; ++b) {
                QByteArray t = base;
                t[i] = char(b);
                texts << t;
            }
        const QString fault = firstUpperCaseFault(texts);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }

    // A literal run with a % at neither, one or both ends is matched on bytes; it answers as
    // the token match does, on literals taken from the text itself so that many match.
    void likeLiteralShapesAgreeWithTokenMatch()
    {
        QRandomGenerator random(29);
        const QList<QByteArray> texts = longTexts(random, 20000) + samples();
        for (const QByteArray& t : texts) {
            const QString decoded = QString::fromUtf8(t);
            const bool wellFormed = decoded.toUtf8() == t;
            const qsizetype from = random.bounded(decoded.size() + 1);
            QString literal = decoded.mid(from, random.bounded(qMin<qsizetype>(decoded.size() - from, 6) + 1));
            if (random.bounded(2))
                literal = vt::lowerCase1251(literal);
            for (QChar& c : literal)
                if (c == u'%' || c == u'_' || c == u'[')
                    c = u'x';
            for (const QString& p : {literal, literal + u'%', u'%' + literal, u'%' + literal + u'%'}) {
                const vt::jet::LikePattern pattern(p, QChar());
                const int m = pattern.matchesUtf8(t.constData(), int(t.size()));
                const int plain = pattern.matchesUtf8Plain(t.constData(), int(t.size()));
                if (finalMatch(pattern, m, t) != finalMatch(pattern, plain, t) || (wellFormed && m < 0))
                    QFAIL(qPrintable(p + " on " + t.toHex(' ') + ": " + QString::number(m) + " against "
                        + QString::number(plain)));
                if (wellFormed && m != (vt::jet::like(decoded, p) ? 1 : 0))
                    QFAIL(qPrintable(p + " on " + t.toHex(' ') + ": " + QString::number(m)));
            }
        }
    }

    void likeAgreesWithPlainMatch()
    {
        const QList<QByteArray> words = samples();
        const QList<QByteArray> texts = withRandomMixes(words, 11, 3000);
        const QStringList patterns{"ив%", "%ов", "%ёл%", "_", "__", "%", "", "[а-я]%", "[!a-z]%", "%[ё-ж]%", "И_ан%",
            "%[%]%", "%[[]%", "o'b%", "%😀%", "_a", "%日本", "[Ее]%", "№%", "%\xEF\xBF\xBD%"};
        for (const QString& p : patterns) {
            const vt::jet::LikePattern pattern(p, QChar());
            for (const QByteArray& t : texts) {
                const QString decoded = QString::fromUtf8(t);
                // Malformed bytes: either refused, or decided before them (a prefix, or a
                // last %) and then as the Qt-decoded text decides.
                const int m = pattern.matchesUtf8(t.constData(), int(t.size()));
                if (m < 0 && decoded.toUtf8() != t)
                    continue;
                if (m != (vt::jet::like(decoded, p) ? 1 : 0))
                    QFAIL(qPrintable(p + " on " + t.toHex(' ') + ": " + QString::number(m)));
            }
        }
    }

    // The pattern kept for a statement is never the one of another row.
    void patternPerRowInSql()
    {
        sqlite3* db = nullptr;
        QCOMPARE(sqlite3_open(":memory:", &db), SQLITE_OK);
        QCOMPARE(vt::registerSqliteExtension(db), SQLITE_OK);
        QCOMPARE(sqlite3_exec(db,
                     "CREATE TABLE t (Id INTEGER PRIMARY KEY, Name TEXT, Pattern TEXT, Esc TEXT);"
                     "INSERT INTO t (Name, Pattern, Esc) VALUES ('Иванов', 'ив%', '!'), ('Иванов', 'пе%', '!'),"
                     " ('Петров', 'пе%', '!'), ('a%b', 'a!%b', '!'), ('a%b', 'a!%b', '#'), ('Ёлка', 'ЁЛ%', '!'),"
                     " ('ёлка', 'Ел%', '!');",
                     nullptr, nullptr, nullptr),
            SQLITE_OK);
        QCOMPARE(column(db, "SELECT group_concat(m, '') FROM (SELECT Name LIKE Pattern AS m FROM t ORDER BY Id)"),
            QStringList{"1010010"});
        QCOMPARE(column(db,
                     "SELECT group_concat(m, '') FROM (SELECT Name LIKE Pattern ESCAPE Esc AS m FROM t ORDER BY Id)"),
            QStringList{"1011010"});
        QCOMPARE(column(db, "SELECT group_concat(Id) FROM t WHERE UCase(Name) LIKE UCase('%ов')"),
            QStringList{"1,2,3"});
        QCOMPARE(column(db, "SELECT group_concat(Name, '|') FROM (SELECT Name FROM t ORDER BY Name COLLATE RUSSIAN, Id)"),
            QStringList{"a%b|a%b|Ёлка|ёлка|Иванов|Иванов|Петров"});
        // A kept statement run again with another bound pattern.
        sqlite3_stmt* st = nullptr;
        QCOMPARE(sqlite3_prepare_v2(db, "SELECT count(*) FROM t WHERE UCase(Name) LIKE UCase(?)", -1, &st, nullptr),
            SQLITE_OK);
        for (const auto& [bound, count] : {std::pair{"ив%", 2}, {"пе%", 1}, {"%ов", 3}, {"ё%", 2}, {"%", 7}}) {
            sqlite3_bind_text(st, 1, bound, -1, SQLITE_TRANSIENT);
            QCOMPARE(sqlite3_step(st), SQLITE_ROW);
            QCOMPARE(sqlite3_column_int(st, 0), count);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        sqlite3_close(db);
    }
};

QTEST_GUILESS_MAIN(TestJetUtf8)
#include "test_jet_utf8.moc"
