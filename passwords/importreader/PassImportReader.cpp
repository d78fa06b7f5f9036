/*
 * Cuts a Windows-1251 file into account records and picks the values out of each as the scheme
 * directs. The constructor refuses unreadable or foreign-encoded files and moves to where the data
 * begins; after that each call of Next takes one record off the front. Bytes go from the file into
 * m_raw in chunks, and from there line by line, decoded and with uniform CRLF ends, into m_block.
 * Offsets and record lengths therefore count characters of that text, not bytes of the file. While
 * records are read, cut must do the shortening of m_block, as it also keeps the line number.
 */
#include "passwords/importreader/PassImportReader.h"

#include "foundation/files/RUtils.h"
#include "platform/dates/DayCount.h"
#include "platform/text/Cp1251.h"

#include <QDate>
#include <QFileInfo>

#include <algorithm>

namespace {

constexpr qint64 kChunk = 64 * 1024;

// Covers the space, tab, CR, LF and other control characters; a no-break space (160) is not blank.
bool isBlankChar(QChar c) { return c.unicode() <= 32; }

// Follows the bytes of a file as UTF-8, chunk after chunk: whether they all form valid
// sequences, and whether a letter of Windows-1251 came as two of them.
class TUtf8Check {
public:
    // The state outlives the call, so a character split between two chunks is followed correctly.
    // After the first invalid byte the answer is settled and later bytes are ignored.
    void Feed(const QByteArray& bytes)
    {
        for (const char ch : bytes) {
            const auto b = quint8(ch);
            if (!m_valid)
                return;
            if (m_needed > 0) {
                // Windows-1251 text usually fails here soon: "Пр" is CF F0, where CF announces one
                // continuation byte and F0 is none.
                if ((b & 0xC0) != 0x80 || b < m_low || b > m_high) {
                    m_valid = false;
                    return;
                }
                // Only the first continuation byte can have a narrowed range; those after it take
                // the full one.
                m_low = 0x80;
                m_high = 0xBF;
                // Six bits come from each continuation byte: for D0 9F the lead leaves 0x10, and
                // 0x10 shifted by six with 0x1F added gives 0x41F, the letter П.
                m_code = (m_code << 6) | (b & 0x3F);
                if (--m_needed == 0 && m_length == 2 && QChar(char16_t(m_code)).isLetter()
                    && vt::hasCp1251Char(QChar(char16_t(m_code))))
                    m_letter = true;
                continue;
            }
            if (b < 0x80)
                continue;
            // The lead byte, and the range its first continuation byte must lie in (no overlong
            // forms, no surrogates, nothing beyond U+10FFFF).
            m_low = 0x80;
            m_high = 0xBF;
            if (b >= 0xC2 && b <= 0xDF) {
                m_length = 2;
                m_code = b & 0x1F;
            } else if (b >= 0xE0 && b <= 0xEF) {
                m_length = 3;
                m_code = b & 0x0F;
                if (b == 0xE0)
                    m_low = 0xA0;
                if (b == 0xED)
                    m_high = 0x9F;
            } else if (b >= 0xF0 && b <= 0xF4) {
                m_length = 4;
                m_code = b & 0x07;
                if (b == 0xF0)
                    m_low = 0x90;
                if (b == 0xF4)
                    m_high = 0x8F;
            } else {
                // Reached by a continuation byte without a lead, by C0 and C1, which could only
                // start overlong forms, and by F5 and above.
                m_valid = false;
                return;
            }
            m_needed = m_length - 1;
        }
    }
    // At the end of the file: valid UTF-8 with a letter of the code page in it.
    bool IsUtf8Text() const { return m_valid && m_needed == 0 && m_letter; }

private:
    bool m_valid = true;
    bool m_letter = false;
    int m_needed = 0; // continuation bytes still to come
    int m_length = 0;
    quint32 m_code = 0;
    quint8 m_low = 0x80;
    quint8 m_high = 0xBF;
};

} // namespace

QString ForeignImportEncoding(QIODevice& file)
{
    file.seek(0);
    TUtf8Check utf8;
    bool first = true;
    QString found;
    while (found.isEmpty()) {
        const QByteArray chunk = file.read(kChunk);
        if (chunk.isEmpty())
            break;
        // A byte order mark can stand only at the very start, so later chunks are not tested for
        // one.
        if (first) {
            first = false;
            if (chunk.startsWith("\xEF\xBB\xBF"))
                found = QStringLiteral("UTF-8");
            else if (chunk.startsWith("\xFF\xFE") || chunk.startsWith("\xFE\xFF"))
                found = QStringLiteral("UTF-16");
        }
        // Text in a one-byte code page has no zero bytes, while UTF-16 without a mark has one in
        // every ASCII character.
        if (found.isEmpty() && chunk.contains('\0'))
            found = QStringLiteral("UTF-16 или двоичной");
        utf8.Feed(chunk);
    }
    // Decided after the whole file, since one bad sequence near the end rules UTF-8 out. A file of
    // plain ASCII has no such letter and passes as Windows-1251.
    if (found.isEmpty() && utf8.IsUtf8Text())
        found = QStringLiteral("UTF-8");
    // The constructor starts skipping from the beginning and relies on this position.
    file.seek(0);
    return found;
}

QString TrimImportText(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlankChar(text[begin]))
        ++begin;
    while (end > begin && isBlankChar(text[end - 1]))
        --end;
    return begin == 0 && end == text.size() ? text : text.mid(begin, end - begin);
}

QVariant ParseImportDate(const QString& value, const QString& format)
{
    int day = 0;
    int month = 0;
    int year = 0;
    int yearDigits = 0; // year letters of the format
    for (QChar f : format)
        if (f == QChar(0x0413) || f == QLatin1Char('Y'))
            ++yearDigits;
    // Format and value are walked side by side, each digit going to the part its format letter
    // names: "05.03.2024" under DD.MM.YYYY gives 5, 3 and 2024. Extra characters on either side
    // are ignored.
    for (qsizetype i = 0; i < format.size() && i < value.size(); ++i) {
        const QChar c = value[i];
        int digit = 0;
        // A blank counts as the digit 0, so the month in "05. 3.2024" is 3.
        if (c == QLatin1Char(' '))
            digit = 0;
        else if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digit = c.unicode() - '0';
        else
            continue;
        const QChar f = format[i];
        // The cap prevents overflow in a long run of digits: 100000 * 10 + 9 still fits an int.
        if (f == QChar(0x0414) || f == QLatin1Char('D')) // Д
            day = std::min(day * 10 + digit, 100000);
        else if (f == QChar(0x041C) || f == QLatin1Char('M')) // М
            month = std::min(month * 10 + digit, 100000);
        else if (f == QChar(0x0413) || f == QLatin1Char('Y')) // Г
            year = std::min(year * 10 + digit, 100000);
    }
    // With a short year 49 becomes 2049 and 50 becomes 1950; a format without year letters leaves
    // 0, which becomes 2000.
    if (yearDigits <= 2)
        year += year < 50 ? 2000 : 1900;
    const QDate date(year, month, day);
    // An impossible day such as 31.02 gives an empty value, which is loaded as null.
    if (!date.isValid())
        return {};
    const double days = vt::toDayCount(date);
    if (!IsValidDate(days))
        return {};
    return days;
}

void ReadImportRecord(const QString& record, const TPassImportScheme& scheme, TPassImportRecord& values)
{
    QStringView rest(record); // sequential order: what later values are searched in
    for (const TImportSchemePassValue& v : scheme.Values) {
        const QStringView source = scheme.BySequence ? rest : QStringView(record);
        // The rest only ever loses characters at its front, so equal sizes mean nothing has been
        // taken yet.
        const bool atRecordStart = source.size() == record.size();
        qsizetype start = -1;
        if (v.FindMode == 0) {
            // An empty search text counts as not found; indexOf would otherwise match it at 0.
            if (!v.FindSubStr.isEmpty()) {
                const qsizetype at = source.indexOf(v.FindSubStr);
                if (at >= 0)
                    start = at + v.FindSubStr.size();
            }
        } else if (v.FindMode == 1) {
            // The offset counts from the source, so in sequential order 0 means right behind the
            // previous value. An offset past the end is held to the end and gives an empty value.
            start = std::min<qsizetype>(v.FindOffset, source.size());
        }
        // A value not found leaves its field unset and the rest unmoved, so the next value is
        // searched from the same place.
        if (start < 0)
            continue;
        qsizetype from = start;
        qsizetype end = start;
        if (v.FixedMode == 0) {
            const auto isSep = [&](QChar c) { return c.unicode() < 32 || v.FixedSep.contains(c); };
            // Blanks and control characters in front of a value pad columns and are all skipped;
            // of the other separators only one, the value's left delimiter, so that an empty
            // field between two of them stays empty. At the record's start every separator is
            // skipped: a record begins with the separator that split it off.
            const bool skipAll = start == 0 && atRecordStart;
            bool delimiterSkipped = false;
            // With ";" as separator, offset 0 and sequential order, "ivan;;x" gives "ivan" and
            // leaves ";;x". The next value skips one ";" and stops at the second, so it is empty
            // and leaves ";x"; the third is "x".
            while (from < source.size() && isSep(source[from])) {
                if (!skipAll && !isBlankChar(source[from])) {
                    if (delimiterSkipped)
                        break;
                    delimiterSkipped = true;
                }
                ++from;
            }
            end = from;
            while (end < source.size() && !isSep(source[end]))
                ++end;
        } else if (v.FixedMode == 1) {
            // A value of fixed size takes separators along as ordinary characters and ends early
            // where the source does.
            end = std::min<qsizetype>(start + v.FixedSize, source.size());
        }
        const QString text = TrimImportText(source.mid(from, end - from).toString());
        // The separator that ended this value stays in the rest as the left delimiter of the next.
        // This comes before the empty test, so an empty field moves the search on too.
        if (scheme.BySequence)
            rest = source.mid(end);
        if (text.isEmpty())
            continue;
        switch (v.Kind) {
        case 6:
            values.Resource = text;
            break;
        case 7:
            values.AccessLevel = text;
            break;
        case 8:
            values.UserCode = text;
            break;
        case 9:
            values.Password = text;
            break;
        case 10:
            values.PassDescription = text;
            break;
        case 11:
            values.BeginDate = ParseImportDate(text, scheme.DateFormat);
            break;
        case 12:
            values.EndDate = ParseImportDate(text, scheme.DateFormat);
            break;
        default:
            break; // read past and dropped
        }
    }
}

TPassImportReader::TPassImportReader(const QString& fileName, const TPassImportScheme& scheme)
    : m_fileName(fileName), m_scheme(scheme), m_file(fileName)
{
    const QFileInfo info(fileName);
    if (!info.exists())
        throw EPassImportFile(QStringLiteral("Файл %1 не найден").arg(fileName));
    if (info.isDir() || !m_file.open(QIODevice::ReadOnly))
        throw EPassImportFile(QStringLiteral("Не удалось открыть файл %1: %2")
                                  .arg(fileName, info.isDir() ? QStringLiteral("это папка") : m_file.errorString()));
    const QString foreign = ForeignImportEncoding(m_file);
    if (!foreign.isEmpty())
        throw EPassImportFile(
            QStringLiteral("Файл %1 записан не в кодировке Windows-1251 (похоже, в кодировке %2): загрузка невозможна")
                .arg(fileName, foreign));

    const TImportSchemePass& pass = m_scheme.Pass;
    // The data begins with the found text itself, not behind it. If the text is missing or stands
    // at the very start, nothing is skipped.
    if (pass.DataBeginMode == 1) {
        const qint64 at = pass.DataBeginSubStr.isEmpty() ? -1 : findInFile(pass.DataBeginSubStr);
        if (at > 0)
            skipChars(at);
    } else if (pass.DataBeginMode == 2) {
        skipChars(pass.DataBeginOffset);
    } else {
        // Row numbers count from 1: row 3 skips two lines, row 1 none.
        skipLines(pass.DataBeginRowNumber - 1);
    }
}

TPassImportReader::~TPassImportReader() = default;

// Bytes still waiting in m_raw are taken off: with 65536 read and m_rawPos at 1000 the result is
// 1000. Text already decoded into m_block counts as read.
qint64 TPassImportReader::BytesRead() const { return m_file.pos() - (m_raw.size() - m_rawPos); }

qint64 TPassImportReader::FileSize() const { return m_file.size(); }

// Appends one line to m_block and returns false only when the file has no more. LF, CR and CRLF
// all become CRLF, and a last line without an end gets one, so the callers meet a single form.
bool TPassImportReader::readLine()
{
    for (;;) {
        qsizetype end = m_rawPos;
        while (end < m_raw.size() && m_raw[end] != '\n' && m_raw[end] != '\r')
            ++end;
        // A CR at the end of what was read may have its LF in the bytes still to come.
        const bool ended = end < m_raw.size() && (m_raw[end] == '\n' || end + 1 < m_raw.size() || m_eof);
        // The second condition delivers a last line that has no line end; a file that finishes
        // with a line end yields no extra empty line.
        if (ended || (m_eof && end > m_rawPos)) {
            qsizetype next = end;
            if (next < m_raw.size())
                next += m_raw[next] == '\r' && next + 1 < m_raw.size() && m_raw[next + 1] == '\n' ? 2 : 1;
            m_block += vt::fromCp1251(QByteArray::fromRawData(m_raw.constData() + m_rawPos, end - m_rawPos));
            m_block += QLatin1String("\r\n");
            m_rawPos = next;
            return true;
        }
        if (m_eof)
            return false;
        // Drops the consumed bytes but keeps the unfinished line, to which the next chunk is
        // joined.
        m_raw.remove(0, m_rawPos);
        m_rawPos = 0;
        const QByteArray chunk = m_file.read(kChunk);
        if (chunk.isEmpty()) {
            // A failed read also returns no bytes; without this test a broken file would look like
            // one read to its end.
            if (m_file.error() != QFileDevice::NoError)
                throw EPassImportFile(
                    QStringLiteral("Ошибка чтения файла %1: %2").arg(m_fileName, m_file.errorString()));
            // The loop goes round once more with this set, so that a waiting CR or an unfinished
            // last line is still delivered.
            m_eof = true;
        }
        m_raw += chunk;
    }
}

void TPassImportReader::rewind()
{
    m_file.seek(0);
    m_raw.clear();
    m_rawPos = 0;
    m_eof = false;
    m_block.clear();
    m_blockLine = 1;
}

// Each line in m_block ends with exactly one LF, so counting them moves m_blockLine to the line of
// the first character left. m_scanned is an index into the old text and must start again.
void TPassImportReader::cut(int length)
{
    m_blockLine += int(QStringView(m_block).left(length).count(QLatin1Char('\n')));
    m_block.remove(0, length);
    m_scanned = 0;
}

void TPassImportReader::skipLines(int count)
{
    for (int i = 0; i < count && readLine(); ++i)
        cut(int(m_block.size()));
}

// Counts the CRLF of each line as two characters. To skip 10 with a first line "abcdef", it cuts
// 8, then 2 from the next line, whose remainder stays as the start of the first record.
void TPassImportReader::skipChars(qint64 count)
{
    while (count > 0 && readLine()) {
        const int n = int(std::min<qint64>(count, m_block.size()));
        cut(n);
        count -= n;
    }
}

// Returns an offset in the same decoded text that skipChars counts, or -1. The text must not be
// empty, as size - 1 sets how much is kept.
qint64 TPassImportReader::findInFile(const QString& text)
{
    qint64 windowStart = 0; // file-text offset of m_block's first character
    qint64 found = -1;
    while (found < 0 && readLine()) {
        const qsizetype at = m_block.indexOf(text);
        if (at >= 0) {
            found = windowStart + at;
            break;
        }
        // Keep just enough of the tail for an occurrence that spans two lines.
        const qsizetype keep = std::min<qsizetype>(text.size() - 1, m_block.size());
        windowStart += m_block.size() - keep;
        m_block.remove(0, m_block.size() - keep);
    }
    // The search has used up the file and m_block, so both go back to the start before anything is
    // skipped.
    rewind();
    return found;
}

int TPassImportReader::recordLength()
{
    const TImportSchemePass& pass = m_scheme.Pass;
    if (pass.AccountMode != 1) {
        const int rows = pass.AccountRowCount;
        int lines = 0;
        qsizetype pos = 0;
        while (lines < rows) {
            // readLine only appends, so pos stays valid and earlier lines are not searched again.
            // A block that begins in mid-line counts its remainder as the first line.
            const qsizetype lf = m_block.indexOf(QLatin1Char('\n'), pos);
            if (lf >= 0) {
                ++lines;
                pos = lf + 1;
            } else if (!readLine()) {
                return int(m_block.size());
            }
        }
        return int(pos);
    }
    const QString& sep = pass.AccountSep;
    // Without a separator the whole remaining file is one record.
    if (sep.isEmpty()) {
        while (readLine()) { }
        return int(m_block.size());
    }
    for (;;) {
        // A record begins with its own separator, so the search starts behind it: with "##", the
        // text "##a", CRLF, "##b" is cut at 5. After more text arrives the search steps back by
        // one character less than the separator, to find one lying across the join.
        const qsizetype from = std::max<qsizetype>(sep.size(), m_scanned - sep.size() + 1);
        const qsizetype at = m_block.indexOf(sep, from);
        if (at >= 0)
            return int(at);
        m_scanned = int(m_block.size());
        if (!readLine())
            return int(m_block.size());
    }
}

bool TPassImportReader::restHasText()
{
    do {
        if (std::any_of(m_block.cbegin(), m_block.cend(), [](QChar c) { return !isBlankChar(c); }))
            return true;
        // Dropped without cut because reading is over and the line number is no longer needed; a
        // long blank tail does not pile up in memory.
        m_block.clear();
    } while (readLine());
    return false;
}

bool TPassImportReader::Next(TPassImportRecord& record)
{
    if (m_done)
        return false;
    if (m_block.isEmpty() && !readLine()) {
        m_done = true;
        return false;
    }
    const int length = recordLength();
    // Text and line number are taken before the cut, which removes the one and advances the other.
    const QString text = m_block.left(length);
    const int line = m_blockLine;
    cut(length);
    // A blank record ends the reading. Blank lines up to the end of the file are an ordinary
    // finish; text after them is recorded as a stop, with the number the blank record would have
    // had.
    if (TrimImportText(text).isEmpty()) {
        m_done = true;
        if (restHasText()) {
            m_stoppedAtEmpty = true;
            m_stopNumber = m_number + 1;
            m_stopLine = line;
        }
        return false;
    }
    // Cleared first, since ReadImportRecord leaves fields alone when their value is missing and
    // the previous account's data would otherwise remain.
    record = TPassImportRecord();
    record.Number = ++m_number;
    record.Line = line;
    ReadImportRecord(text, m_scheme, record);
    return true;
}
