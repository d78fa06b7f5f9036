/*
 * Checks the reader without a database: schemes are built in memory, texts are written as
 * Windows-1251 files, and what Next gives is turned into strings and compared. A string such as
 * "2@4: U=u2 P=p2" holds record number, file line and values; empty values are left out of it, so
 * a missing value and an empty one look the same. Further tests call the date and encoding
 * functions directly, open files that must be refused, and measure memory over a million lines.
 * The tests share one temporary folder, in which the record tests overwrite their file for each
 * data row.
 */
#include "ImportFiles.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QtTest>

using namespace importfiles;

// Lets a scheme be a column of a test table. The macro has to stand outside any namespace and
// before the first use of the type in a column.
Q_DECLARE_METATYPE(TPassImportScheme)

namespace {

// Data begin and record split; user code then password, both by offset 0 and ";".
TPassImportScheme scheme(
    quint8 beginMode, int beginValue, const QString& beginSub, quint8 accountMode, int rows, const QString& sep = {})
{
    // The one beginValue serves two fields: the row number in mode 0 and the offset in mode 2,
    // while mode 1 looks for beginSub. Likewise accountMode 0 splits by rows and 1 by sep.
    TPassImportScheme s;
    s.Pass.DataBeginMode = beginMode;
    s.Pass.DataBeginRowNumber = quint16(beginMode == 0 ? beginValue : 0);
    s.Pass.DataBeginOffset = quint16(beginMode == 2 ? beginValue : 0);
    s.Pass.DataBeginSubStr = beginSub;
    s.Pass.AccountMode = accountMode;
    s.Pass.AccountRowCount = quint8(rows);
    s.Pass.AccountSep = sep;
    s.Values = {byOffset(8, 0, QStringLiteral(";")), byOffset(9, 0, QStringLiteral(";"))};
    // Upper case, as the reader expects it. BySequence keeps its default, so the password is
    // searched behind the user code.
    s.DateFormat = QStringLiteral("ДД.ММ.ГГГГ");
    return s;
}

TPassImportScheme withValues(TPassImportScheme s, const TImportSchemePassValues& values, bool bySequence = true)
{
    s.Values = values;
    s.BySequence = bySequence;
    return s;
}

// "number@line: values" for every record the reader gives.
QStringList readAll(const QString& path, const TPassImportScheme& s, TPassImportReader** keep = nullptr)
{
    // On the heap so that it can outlive this function: a caller that passes keep receives the
    // reader with its stop state and must delete it.
    auto* reader = new TPassImportReader(path, s);
    QStringList out;
    // The same record goes into each call of Next, so a value left over from the previous record
    // would show up in the output.
    TPassImportRecord r;
    while (reader->Next(r))
        out.append(QStringLiteral("%1@%2: %3").arg(r.Number).arg(r.Line).arg(describe(r)));
    if (keep)
        *keep = reader;
    else
        delete reader;
    return out;
}

// The highest resident memory of the process so far, in KB, as Linux reports it. It does not fall
// when memory is freed. Elsewhere it is -1, so the difference of two readings is 0.
qint64 peakMemoryKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    // In a line like "VmHWM:   12345 kB" the first six characters are the label; trimming and
    // splitting the rest at the blank leaves 12345.
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

} // namespace

class TestPassImportReader : public QObject {
    Q_OBJECT
private slots:
    void records_data();
    void records();
    void stopAtEmptyRecord_data();
    void stopAtEmptyRecord();
    void dates_data();
    void dates();
    void encoding_data();
    void encoding();
    void badFiles_data();
    void badFiles();
    void unreadableFile();
    void millionLinesInBoundedMemory();

private:
    // Lives as long as the test object, so files of earlier rows are still there when a later one
    // runs.
    QTemporaryDir m_dir;
};

void TestPassImportReader::records_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<TPassImportScheme>("scheme");
    QTest::addColumn<QStringList>("expected");

    const QString five = QStringLiteral("h1\r\nh2\r\nu1;p1\r\nu2;p2\r\nu3;p3\r\n");
    // Two header lines are dropped. Records are numbered from 1 all the same, while the line after
    // "@" counts from the top of the file.
    QTest::newRow("row number 3 of five lines")
        << five << scheme(0, 3, {}, 0, 1) << QStringList{"1@3: U=u1 P=p1", "2@4: U=u2 P=p2", "3@5: U=u3 P=p3"};
    // The last line has no line end and is still a full record.
    QTest::newRow("row number 0 drops nothing")
        << QStringLiteral("u1;p1\nu2;p2") << scheme(0, 0, {}, 0, 1) << QStringList{"1@1: U=u1 P=p1", "2@2: U=u2 P=p2"};
    // Row numbers count from 1, so 1 means the same as 0: start with the first line.
    QTest::newRow("row number 1 drops nothing") << QStringLiteral("u1;p1\nu2;p2\n") << scheme(0, 1, {}, 0, 1)
                                                << QStringList{"1@1: U=u1 P=p1", "2@2: U=u2 P=p2"};
    // Dropping more lines than the file has gives an empty block, which is a normal end and not a
    // stop.
    QTest::newRow("row number past the end") << five << scheme(0, 9, {}, 0, 1) << QStringList{};
    // With no separator text a value ends at the line end, and the next one starts on the
    // following line. The third record has just one line left, so its password stays empty and
    // must not keep "p2".
    QTest::newRow("two rows a record, fewer at the end")
        << QStringLiteral("u1\r\np1\r\nu2\r\np2\r\nu3\r\n")
        << withValues(scheme(0, 0, {}, 0, 2), {byOffset(8, 0, {}), byOffset(9, 0, {})})
        << QStringList{"1@1: U=u1 P=p1", "2@3: U=u2 P=p2", "3@5: U=u3"};
    // The block starts with the found text itself, so the first value can be found by it. The
    // second record lacks it: the user code stays empty and the search position does not move, so
    // the password takes "u2" from the record's start.
    QTest::newRow("substring starts the block with it")
        << QStringLiteral("Отчет\r\nx;y ДАННЫЕu1;p1\r\nu2;p2\r\n")
        << withValues(scheme(1, 0, QStringLiteral("ДАННЫЕ"), 0, 1),
               {bySubStr(8, QStringLiteral("ДАННЫЕ"), QStringLiteral(";")), byOffset(9, 0)})
        << QStringList{"1@2: U=u1 P=p1", "2@3: P=u2"};
    QTest::newRow("substring across a line end")
        << QStringLiteral("aa\r\nbb\r\nu1;p1\r\n") << scheme(1, 0, QStringLiteral("bb\r\nu"), 0, 1)
        << QStringList{"1@2: U=bb", "2@3: U=u1 P=p1"};
    // Without a match the whole file is the block, as if no beginning had been set.
    QTest::newRow("substring not found drops nothing")
        << QStringLiteral("u1;p1\r\nu2;p2") << scheme(1, 0, QStringLiteral("НЕТ"), 0, 1)
        << QStringList{"1@1: U=u1 P=p1", "2@2: U=u2 P=p2"};
    QTest::newRow("byte offset inside a line") << QStringLiteral("xx;u1;p1\r\nu2;p2\r\n") << scheme(2, 3, {}, 0, 1)
                                               << QStringList{"1@1: U=u1 P=p1", "2@2: U=u2 P=p2"};
    QTest::newRow("byte offset counts CR LF")
        << five << scheme(2, 8, {}, 0, 1) << QStringList{"1@3: U=u1 P=p1", "2@4: U=u2 P=p2", "3@5: U=u3 P=p3"};
    // The search for the next separator starts behind the one at the front; otherwise the first
    // record would be empty. The separator text of a value is a set of characters: with "- " the
    // dashes before "u1" are skipped and the blank behind it ends the value.
    QTest::newRow("separator at the start stays in the first record")
        << QStringLiteral("----\r\nu1 p1\r\n----\r\nu2\r\np2\r\n")
        << withValues(scheme(0, 0, {}, 1, 0, QStringLiteral("----")),
               {byOffset(8, 0, QStringLiteral("- ")), byOffset(9, 0, QStringLiteral(" "))})
        << QStringList{"1@1: U=u1 P=p1", "2@3: U=u2 P=p2"};
    // The text before the first "##" is record 1. Records 2 and 3 start on the same file line, so
    // line numbers may repeat with this split.
    QTest::newRow("text before the first separator is a record")
        << QStringLiteral("u0;p0\r\n##u1;p1##u2;p2\r\n")
        << withValues(scheme(0, 0, {}, 1, 0, QStringLiteral("##")),
               {byOffset(8, 0, QStringLiteral(";#")), byOffset(9, 0, QStringLiteral(";#"))})
        << QStringList{"1@1: U=u0 P=p0", "2@2: U=u1 P=p1", "3@2: U=u2 P=p2"};
    // The whole file becomes one record; the values are filled from its first line and the second
    // line is left unused.
    QTest::newRow("separator never found: one record")
        << QStringLiteral("u1;p1\r\nu2;p2\r\n") << scheme(0, 0, {}, 1, 0, QStringLiteral("@@"))
        << QStringList{"1@1: U=u1 P=p1"};
    // Each value is searched from the start of the record, so "pass=" is found although it stands
    // before "login=".
    QTest::newRow("substring find, from the record's start")
        << QStringLiteral("pass=secret login=ivanov\r\n")
        << withValues(scheme(0, 0, {}, 0, 1),
               {bySubStr(8, QStringLiteral("login=")), bySubStr(9, QStringLiteral("pass="))}, false)
        << QStringList{"1@1: U=ivanov P=secret"};
    // The same text by sequence: behind "ivanov" there is no "pass=" any more, so the password
    // stays empty.
    QTest::newRow("substring find, sequential misses what lies behind")
        << QStringLiteral("pass=secret login=ivanov\r\n")
        << withValues(
               scheme(0, 0, {}, 0, 1), {bySubStr(8, QStringLiteral("login=")), bySubStr(9, QStringLiteral("pass="))})
        << QStringList{"1@1: U=ivanov"};
    QTest::newRow("find is case-sensitive")
        << QStringLiteral("LOGIN=ivanov login=petrov\r\n")
        << withValues(scheme(0, 0, {}, 0, 1), {bySubStr(8, QStringLiteral("login="))}) << QStringList{"1@1: U=petrov"};
    // The second search starts behind the first value and meets the second "a="; the row below,
    // from the start, finds the first one twice.
    QTest::newRow("same substring twice, sequential")
        << QStringLiteral("a=1 a=2\r\n")
        << withValues(scheme(0, 0, {}, 0, 1), {bySubStr(8, QStringLiteral("a=")), bySubStr(9, QStringLiteral("a="))})
        << QStringList{"1@1: U=1 P=2"};
    QTest::newRow("same substring twice, from the start")
        << QStringLiteral("a=1 a=2\r\n")
        << withValues(
               scheme(0, 0, {}, 0, 1), {bySubStr(8, QStringLiteral("a=")), bySubStr(9, QStringLiteral("a="))}, false)
        << QStringList{"1@1: U=1 P=1"};
    // After "ivanov" the rest is ";secret". The password skips that ";" because it is one of its
    // own separators; the next row, with no separator text, keeps it as part of the value.
    QTest::newRow("semicolon skipped as a leading separator")
        << QStringLiteral("ivanov;secret\r\n") << scheme(0, 0, {}, 0, 1) << QStringList{"1@1: U=ivanov P=secret"};
    QTest::newRow("no separator text keeps the semicolon")
        << QStringLiteral("ivanov;secret\r\n")
        << withValues(scheme(0, 0, {}, 0, 1), {byOffset(8, 0), byOffset(9, 0, {})})
        << QStringList{"1@1: U=ivanov P=;secret"};
    // Eight characters give "ivanov" with two blanks, which are trimmed. The password asks for 40
    // but only ten are left, and it takes those.
    QTest::newRow("fixed sizes, trimmed, fewer at the end")
        << QStringLiteral("ivanov  secret12xy\r\n")
        << withValues(scheme(0, 0, {}, 0, 1), {sized(byOffset(8, 0), 8), sized(byOffset(9, 8), 40)}, false)
        << QStringList{"1@1: U=ivanov P=secret12xy"};
    // Here offset 0 means directly behind the previous value, so the second value starts at
    // character 6 with no separator between them.
    QTest::newRow("fixed sizes, sequential")
        << QStringLiteral("ivanovsecret\r\n")
        << withValues(scheme(0, 0, {}, 0, 1), {sized(byOffset(8, 0), 6), sized(byOffset(9, 0), 6)})
        << QStringList{"1@1: U=ivanov P=secret"};
    // Offset 50 in a record of six characters leaves the value empty and does not fail.
    QTest::newRow("offset past the record finds nothing")
        << QStringLiteral("ivanov\r\n") << withValues(scheme(0, 0, {}, 0, 1), {byOffset(8, 0), byOffset(9, 50)}, false)
        << QStringList{"1@1: U=ivanov"};
    // Blanks and the tab at the ends go, those between words stay, since ";" is the only separator
    // here.
    QTest::newRow("blanks are trimmed, not separators")
        << QStringLiteral("  Иван Петров ;\tпароль с пробелом  ;\r\n")
        << withValues(scheme(0, 0, {}, 0, 1), {byOffset(8, 0), byOffset(9, 0)})
        << QStringList{"1@1: U=Иван Петров P=пароль с пробелом"};
    // Kinds 1 and 3 take "skip" and "x" and go nowhere, but they have to be read so that the
    // values after them meet their own fields.
    QTest::newRow("every text kind and dropped values")
        << QStringLiteral("АСУ;skip;Оператор;ivanov;Qw7;описание;x;01.02.2011;31.12.2011\r\n")
        << withValues(scheme(0, 0, {}, 0, 1),
               {byOffset(6, 0), byOffset(1, 0), byOffset(7, 0), byOffset(8, 0), byOffset(9, 0), byOffset(10, 0),
                   byOffset(3, 0), byOffset(11, 0), byOffset(12, 0)})
        << QStringList{"1@1: R=АСУ L=Оператор U=ivanov P=Qw7 D=описание B=2011-02-01 E=2011-12-31"};
    // An impossible date costs just that value; the record itself is still given.
    QTest::newRow("a bad date is left empty")
        << QStringLiteral("ivanov;31.02.2007\r\n")
        << withValues(scheme(0, 0, {}, 0, 1), {byOffset(8, 0), byOffset(11, 0)}) << QStringList{"1@1: U=ivanov"};
    QTest::newRow("CR alone ends a line") << QStringLiteral("h1\ru1;p1\ru2;p2\r") << scheme(0, 2, {}, 0, 1)
                                          << QStringList{"1@2: U=u1 P=p1", "2@3: U=u2 P=p2"};
    // CR, LF and CR LF count as one line end each, so the line numbers run from 1 to 4 without a
    // gap.
    QTest::newRow("CR, LF and CR LF mixed")
        << QStringLiteral("u1;p1\ru2;p2\nu3;p3\r\nu4;p4") << scheme(0, 0, {}, 0, 1)
        << QStringList{"1@1: U=u1 P=p1", "2@2: U=u2 P=p2", "3@3: U=u3 P=p3", "4@4: U=u4 P=p4"};
    QTest::newRow("CR-only records of two lines")
        << QStringLiteral("u1\rp1\ru2\rp2\r")
        << withValues(scheme(0, 0, {}, 0, 2), {byOffset(8, 0, {}), byOffset(9, 0, {})})
        << QStringList{"1@1: U=u1 P=p1", "2@3: U=u2 P=p2"};
    // The file has six characters before "u1", but each CR is taken as CR LF, which makes eight:
    // the offset counts in the text as read, not in file bytes.
    QTest::newRow("byte offset counts a CR as CR LF")
        << QStringLiteral("h1\rh2\ru1;p1\r") << scheme(2, 8, {}, 0, 1) << QStringList{"1@3: U=u1 P=p1"};
    // Only one leading ";" is skipped. The password then meets the second ";" at once and is
    // empty, and the date skips that one in turn. Skipping both would put the date into the
    // password.
    QTest::newRow("an empty field between two separators stays empty")
        << QStringLiteral("zakharova62;;16.12.2026\r\n")
        << withValues(scheme(0, 0, {}, 0, 1), {byOffset(8, 0), byOffset(9, 0), byOffset(11, 0)})
        << QStringList{"1@1: U=zakharova62 B=2026-12-16"};
    // "zakharova62" has 11 characters, so offset 11 is the first ";" and offset 12 the second.
    // Each value skips the separator it starts on, so the password ends at once and the date is
    // read whole.
    QTest::newRow("empty fields from the start of the record")
        << QStringLiteral("zakharova62;;16.12.2026\r\n")
        << withValues(scheme(0, 0, {}, 0, 1),
               {byOffset(8, 0), sized(byOffset(1, 0), 11), byOffset(9, 11), byOffset(11, 12)}, false)
        << QStringList{"1@1: U=zakharova62 B=2026-12-16"};
    QTest::newRow("empty fields at the end of the record")
        << QStringLiteral("petrov;;;\r\n")
        << withValues(scheme(0, 0, {}, 0, 1), {byOffset(8, 0), byOffset(9, 0), byOffset(10, 0)})
        << QStringList{"1@1: U=petrov"};
    // Blanks next to the ";" belong to that one separator and do not make empty fields, although a
    // blank is a separator of its own here.
    QTest::newRow("blanks around a separator are padding")
        << QStringLiteral("ivanov  ;  secret ; описание\r\n")
        << withValues(scheme(0, 0, {}, 0, 1),
               {byOffset(8, 0, QStringLiteral("; ")), byOffset(9, 0, QStringLiteral("; ")),
                   byOffset(10, 0, QStringLiteral("; "))})
        << QStringList{"1@1: U=ivanov P=secret D=описание"};
    // A run of blanks is one separator, in contrast to ";;" above, which holds an empty field.
    QTest::newRow("columns padded with blanks")
        << QStringLiteral("ivanov     secret\r\n")
        << withValues(
               scheme(0, 0, {}, 0, 1), {byOffset(8, 0, QStringLiteral(" ")), byOffset(9, 0, QStringLiteral(" "))})
        << QStringList{"1@1: U=ivanov P=secret"};
    // The two letters are the bytes D6 B8, which also form a valid UTF-8 pair, but for a character
    // outside the code page; the file must therefore not be refused as UTF-8.
    QTest::newRow("Windows-1251 letters that are valid UTF-8 bytes")
        << QStringLiteral("zakharova62;Цё1\r\n") << scheme(0, 0, {}, 0, 1) << QStringList{"1@1: U=zakharova62 P=Цё1"};
    QTest::newRow("file without line end and no records") << QString() << scheme(0, 0, {}, 0, 1) << QStringList{};
    // Blank lines with no text behind them end the reading without a reported stop, which
    // records() checks for each row.
    QTest::newRow("blank lines at the end are no record")
        << QStringLiteral("u1;p1\r\n\r\n   \r\n") << scheme(0, 0, {}, 0, 1) << QStringList{"1@1: U=u1 P=p1"};
}

void TestPassImportReader::records()
{
    QFETCH(QString, text);
    QFETCH(TPassImportScheme, scheme);
    QFETCH(QStringList, expected);
    const QString path = m_dir.filePath(QStringLiteral("records.txt"));
    writeCp1251(path, text);
    TPassImportReader* reader = nullptr;
    QCOMPARE(readAll(path, scheme, &reader), expected);
    // Running out of text is the normal end, so none of the rows above may report an empty record.
    QVERIFY(!reader->StoppedAtEmptyRecord());
    delete reader;
}

void TestPassImportReader::stopAtEmptyRecord_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<TPassImportScheme>("scheme");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<int>("stopNumber");
    QTest::addColumn<int>("stopLine");

    QTest::newRow("blank line inside the block") << QStringLiteral("u1;p1\r\n\r\nu2;p2\r\n") << scheme(0, 0, {}, 0, 1)
                                                 << QStringList{"1@1: U=u1 P=p1"} << 2 << 2;
    QTest::newRow("line of blanks after a header")
        << QStringLiteral("head\r\nu1;p1\r\nu2;p2\r\n \t \r\nu3;p3") << scheme(0, 2, {}, 0, 1)
        << QStringList{"1@2: U=u1 P=p1", "2@3: U=u2 P=p2"} << 3 << 4;
    // The text before the first separator would be record 1, and here it is just line ends, so
    // reading stops before any record is given, although accounts follow.
    QTest::newRow("separator split on a block that starts blank")
        << QStringLiteral("\r\n\r\n#u1;p1\r\n#u2;p2\r\n")
        << withValues(scheme(0, 0, {}, 1, 0, QStringLiteral("#")),
               {byOffset(8, 0, QStringLiteral("#;")), byOffset(9, 0, QStringLiteral(";"))})
        << QStringList{} << 1 << 1;
}

void TestPassImportReader::stopAtEmptyRecord()
{
    QFETCH(QString, text);
    QFETCH(TPassImportScheme, scheme);
    QFETCH(QStringList, expected);
    QFETCH(int, stopNumber);
    QFETCH(int, stopLine);
    const QString path = m_dir.filePath(QStringLiteral("stop.txt"));
    writeCp1251(path, text);
    TPassImportReader* reader = nullptr;
    QCOMPARE(readAll(path, scheme, &reader), expected);
    // The stop state is read after Next has returned false, which is why readAll hands the reader
    // over.
    QVERIFY(reader->StoppedAtEmptyRecord());
    QCOMPARE(reader->StopNumber(), stopNumber);
    QCOMPARE(reader->StopLine(), stopLine);
    delete reader;
}

void TestPassImportReader::dates_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QDate>("expected"); // invalid: no date

    QTest::newRow("дд.мм.гггг") << "05.03.2007"
                                << "дд.мм.гггг" << QDate(2007, 3, 5);
    QTest::newRow("гггг-мм-дд") << "2007-03-05"
                                << "гггг-мм-дд" << QDate(2007, 3, 5);
    // Digits are taken by their place in the format, so no separators are needed.
    QTest::newRow("ггггммдд") << "20070305"
                              << "ггггммдд" << QDate(2007, 3, 5);
    QTest::newRow("мм.дд.гггг") << "03.05.2007"
                                << "мм.дд.гггг" << QDate(2007, 3, 5);
    // With two year letters 07 becomes 2007, and 99 in the next row 1999, as the years run from
    // 1950 to 2049.
    QTest::newRow("дд.мм.гг this century") << "05.03.07"
                                           << "дд.мм.гг" << QDate(2007, 3, 5);
    QTest::newRow("дд/мм/гг last century") << "05/03/99"
                                           << "дд/мм/гг" << QDate(1999, 3, 5);
    QTest::newRow("latin letters") << "05.03.2007"
                                   << "dd.mm.yyyy" << QDate(2007, 3, 5);
    QTest::newRow("blank counts as a zero") << " 5.03.2007"
                                            << "дд.мм.гггг" << QDate(2007, 3, 5);
    QTest::newRow("separators are not checked") << "05-03-2007"
                                                << "дд.мм.гггг" << QDate(2007, 3, 5);
    QTest::newRow("31 February") << "31.02.2007"
                                 << "дд.мм.гггг" << QDate();
    // The format wants the day in characters 1 and 2, which here are "5.", so nothing is shifted
    // to make it fit and the result is null.
    QTest::newRow("misaligned digits") << "5.3.2007"
                                       << "дд.мм.гггг" << QDate();
    QTest::newRow("too short") << "05.03"
                               << "дд.мм.гггг" << QDate();
    // A real calendar date, but it lies before the earliest one accepted.
    QTest::newRow("before day one") << "30.12.1899"
                                    << "дд.мм.гггг" << QDate();
    QTest::newRow("letters instead of digits") << "ab.cd.efgh"
                                               << "дд.мм.гггг" << QDate();
    QTest::newRow("no format") << "05.03.2007"
                               << "" << QDate();
}

void TestPassImportReader::dates()
{
    QFETCH(QString, value);
    QFETCH(QString, format);
    QFETCH(QDate, expected);
    // The tables write their formats in lower case, while the parser wants upper case; the
    // Windows-1251 conversion covers both Cyrillic and Latin letters.
    const QVariant days = ParseImportDate(value, vt::upperCase1251(format));
    if (!expected.isValid()) {
        QVERIFY2(days.isNull(), qPrintable(days.toString()));
        return;
    }
    QVERIFY(!days.isNull());
    QCOMPARE(vt::dateFromDayCount(days.toDouble()), expected);
}

void TestPassImportReader::encoding_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("encoding"); // empty: read as Windows-1251

    // 26 bytes a line, 3000 times, make 78000 bytes, more than the 65536 of one 64 KiB piece.
    const QByteArray ascii = QByteArray("ivanov;secret;01.02.2011\r\n").repeated(3000); // over 64 KiB
    const QByteArray cyrillic = vt::toCp1251(QStringLiteral("иванов;Пароль\r\n"));
    const QByteArray utf8 = QStringLiteral("иванов;Пароль\r\n").toUtf8();
    QTest::newRow("empty") << QByteArray() << "";
    QTest::newRow("ASCII") << ascii << "";
    QTest::newRow("Windows-1251 Cyrillic") << cyrillic << "";
    QTest::newRow("Windows-1251 that happens to be valid UTF-8")
        << vt::toCp1251(QStringLiteral("zakharova62;Цё1\r\n")) << "";
    // The letters "РЁ" are the bytes D0 A8, which in UTF-8 read as "Ш", a letter of the code page.
    // Only the Cyrillic line at the very end breaks the UTF-8 rules, so no answer may be given
    // before the whole file is read.
    QTest::newRow("Windows-1251 valid UTF-8 only in its first 64 KiB")
        << vt::toCp1251(QStringLiteral("ivanov;РЁ\r\n")) + ascii + cyrillic << "";
    QTest::newRow("UTF-8 Cyrillic") << utf8 << "UTF-8";
    QTest::newRow("UTF-8 Cyrillic after 64 KiB of ASCII") << ascii + utf8 << "UTF-8";
    // The first byte of the letter is the last byte of one 64 KiB piece and its second byte opens
    // the next, so an unfinished letter has to be carried over.
    QTest::newRow("UTF-8 letter across a 64 KiB edge")
        << QByteArray(64 * 1024 - 1, 'a') + QStringLiteral("ж\r\n").toUtf8() << "UTF-8";
    // A single invalid sequence rules out UTF-8 for the whole file, however many good letters come
    // before it.
    QTest::newRow("UTF-8 Cyrillic with one Windows-1251 byte") << utf8 + cyrillic << "";
    // Valid UTF-8, but Greek letters are not in the code page, so there is no plain sign of UTF-8
    // and the file counts as Windows-1251.
    QTest::newRow("UTF-8 without letters of the code page") << QStringLiteral("user;αβγ\r\n").toUtf8() << "";
    // The name takes 12 bytes; cutting at 11 leaves the last letter with its first byte only,
    // which is not valid UTF-8.
    QTest::newRow("UTF-8 cut inside a letter") << utf8.left(utf8.indexOf(';') - 1) << "";
    // The text is plain ASCII, so the mark alone gives the answer.
    QTest::newRow("UTF-8 mark") << QByteArray("\xEF\xBB\xBFivanov;secret\r\n") << "UTF-8";
    QTest::newRow("UTF-16 mark, little end") << QByteArray("\xFF\xFEi\0v\0") << "UTF-16";
    QTest::newRow("UTF-16 mark, big end") << QByteArray("\xFE\xFF\0i\0v") << "UTF-16";
    // The length is given because a C string would end at its first NUL. Without a mark the bytes
    // could be UTF-16 or binary data, and the answer names both.
    QTest::newRow("NUL bytes") << ascii + QByteArray("i\0v\0", 4) << "UTF-16 или двоичной";
}

void TestPassImportReader::encoding()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, encoding);
    QBuffer buffer(&bytes);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    QCOMPARE(ForeignImportEncoding(buffer), encoding);
    // The device is put back to its start, so that the same open file can be read for records
    // afterwards.
    QCOMPARE(buffer.pos(), 0);
}

void TestPassImportReader::badFiles_data()
{
    QTest::addColumn<QByteArray>("bytes"); // null: no file at all
    QTest::addColumn<QString>("message");

    QTest::newRow("missing") << QByteArray() << "Файл %1 не найден";
    QTest::newRow("UTF-8 Cyrillic") << QStringLiteral("иванов;пароль\r\n").toUtf8()
                                    << "Файл %1 записан не в кодировке Windows-1251 (похоже, в кодировке UTF-8): "
                                       "загрузка невозможна";
    QTest::newRow("UTF-8 with a mark") << QByteArray("\xEF\xBB\xBFivanov;secret\r\n")
                                       << "Файл %1 записан не в кодировке Windows-1251 (похоже, в кодировке UTF-8): "
                                          "загрузка невозможна";
    // Little-endian UTF-16 by hand: the mark, then each ASCII character followed by a zero byte.
    QByteArray utf16("\xFF\xFE");
    for (char c : QByteArray("ivanov;secret"))
        utf16.append(c).append('\0');
    QTest::newRow("UTF-16") << utf16
                            << "Файл %1 записан не в кодировке Windows-1251 (похоже, в кодировке UTF-16): "
                               "загрузка невозможна";
}

void TestPassImportReader::badFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    // Each row has a file name of its own, so the row without a file cannot meet one left by
    // another row.
    const QString path = m_dir.filePath(QStringLiteral("bad-%1.txt").arg(QTest::currentDataTag()));
    if (!bytes.isNull()) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    try {
        TPassImportReader reader(path, scheme(0, 0, {}, 0, 1));
        QFAIL("the file was read");
    } catch (const EPassImportFile& e) {
        QCOMPARE(e.Message(), message.arg(path));
    }
}

void TestPassImportReader::unreadableFile()
{
    // A folder in place of the file; and a file without read rights (not for the superuser,
    // who reads it anyway).
    try {
        TPassImportReader reader(m_dir.path(), scheme(0, 0, {}, 0, 1));
        QFAIL("a folder was read");
    } catch (const EPassImportFile& e) {
        // Only the beginning is compared, because the text behind it tells the cause and may
        // differ between systems.
        QVERIFY2(e.Message().startsWith(QStringLiteral("Не удалось открыть файл %1").arg(m_dir.path())),
            qPrintable(e.Message()));
    }
    const QString path = m_dir.filePath(QStringLiteral("locked.txt"));
    writeCp1251(path, QStringLiteral("u1;p1\r\n"));
    QFile::setPermissions(path, QFileDevice::WriteOwner);
    QFile probe(path);
    // If the file opens in spite of its rights, they are not enforced for this user and the second
    // half has nothing to test.
    if (probe.open(QIODevice::ReadOnly))
        return;
    try {
        TPassImportReader reader(path, scheme(0, 0, {}, 0, 1));
        QFAIL("a locked file was read");
    } catch (const EPassImportFile& e) {
        QVERIFY2(
            e.Message().startsWith(QStringLiteral("Не удалось открыть файл %1: ").arg(path)), qPrintable(e.Message()));
    }
}

void TestPassImportReader::millionLinesInBoundedMemory()
{
    const QString path = m_dir.filePath(QStringLiteral("million.txt"));
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QByteArray chunk;
        for (int i = 1; i <= 1000000; ++i) {
            // The password is written as ready Windows-1251 bytes; the last record is expected to
            // read them as "Пароль" with its number.
            chunk += "user" + QByteArray::number(i) + ";\xcf\xe0\xf0\xee\xeb\xfc" + QByteArray::number(i)
                + ";01.02.2011;some padding to make the line longer\r\n";
            // Written in pieces of about 1 MiB. Building the whole file in memory would raise the
            // peak before the reader starts and hide what the reader itself uses.
            if (chunk.size() > (1 << 20)) {
                f.write(chunk);
                chunk.clear();
            }
        }
        f.write(chunk);
    }
    const qint64 fileKb = QFileInfo(path).size() / 1024;
    // Taken after the file is written and before the reader exists, so the growth measured below
    // belongs to reading.
    const qint64 before = peakMemoryKb();
    TPassImportScheme s = withValues(scheme(0, 0, {}, 0, 1), {byOffset(8, 0), byOffset(9, 0), byOffset(11, 0)});
    TPassImportReader reader(path, s);
    TPassImportRecord r;
    int count = 0;
    TPassImportRecord last;
    while (reader.Next(r)) {
        ++count;
        // Copied inside the loop, so the check does not depend on what the final, failing Next
        // leaves in r.
        last = r;
    }
    QCOMPARE(count, 1000000);
    QCOMPARE(describe(last), QStringLiteral("U=user1000000 P=Пароль1000000 B=2011-02-01"));
    QCOMPARE(last.Line, 1000000);
    // At the end the bytes read equal the file size, so a progress display based on the two
    // reaches its full length.
    QCOMPARE(reader.BytesRead(), reader.FileSize());
    // The whole text in memory would cost twice the file (two bytes a character).
    const qint64 grown = peakMemoryKb() - before;
    // With about 73 bytes a line the file has some 71000 KB, so the peak may grow by less than
    // about 17800 KB.
    QVERIFY2(grown < fileKb / 4, qPrintable(QStringLiteral("peak grew by %1 KB, file %2 KB").arg(grown).arg(fileKb)));
}

QTEST_GUILESS_MAIN(TestPassImportReader)
#include "test_passimportreader.moc"
