#include "passwords/importreader/PassImportReader.h"

#include "foundation/files/RUtils.h"
#include "platform/dates/DayCount.h"
#include "platform/text/Cp1251.h"

#include <QDate>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>

namespace {

constexpr qint64 kEncodingProbe = 64 * 1024;

bool isBlankChar(QChar c) { return c.unicode() <= 32; }

// The encoding a file's first bytes show when it is plainly not single-byte text, or empty.
QString foreignEncoding(const QByteArray& head)
{
    if (head.startsWith("\xEF\xBB\xBF"))
        return QStringLiteral("UTF-8");
    if (head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF"))
        return QStringLiteral("UTF-16");
    if (head.contains('\0'))
        return QStringLiteral("UTF-16 или двоичной");
    // Windows-1251 letters almost never form valid UTF-8 sequences; a text that does, and has
    // bytes above 127, was written in UTF-8.
    if (std::any_of(head.begin(), head.end(), [](char c) { return quint8(c) >= 0x80; })) {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString decoded = utf8(head);
        if (!utf8.hasError())
            return QStringLiteral("UTF-8");
        // A probe of the file's first bytes may end inside a sequence: look again without them.
        if (head.size() >= kEncodingProbe) {
            QStringDecoder again(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            const QString shorter = again(head.left(head.size() - 3));
            if (!again.hasError())
                return QStringLiteral("UTF-8");
        }
    }
    return {};
}

} // namespace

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
    for (qsizetype i = 0; i < format.size() && i < value.size(); ++i) {
        const QChar c = value[i];
        int digit = 0;
        if (c == QLatin1Char(' '))
            digit = 0;
        else if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digit = c.unicode() - '0';
        else
            continue;
        const QChar f = format[i];
        if (f == QChar(0x0414) || f == QLatin1Char('D')) // Д
            day = std::min(day * 10 + digit, 100000);
        else if (f == QChar(0x041C) || f == QLatin1Char('M')) // М
            month = std::min(month * 10 + digit, 100000);
        else if (f == QChar(0x0413) || f == QLatin1Char('Y')) // Г
            year = std::min(year * 10 + digit, 100000);
    }
    if (yearDigits <= 2)
        year += year < 50 ? 2000 : 1900;
    const QDate date(year, month, day);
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
        qsizetype start = -1;
        if (v.FindMode == 0) {
            if (!v.FindSubStr.isEmpty()) {
                const qsizetype at = source.indexOf(v.FindSubStr);
                if (at >= 0)
                    start = at + v.FindSubStr.size();
            }
        } else if (v.FindMode == 1) {
            start = std::min<qsizetype>(v.FindOffset, source.size());
        }
        if (start < 0)
            continue;
        qsizetype from = start;
        qsizetype end = start;
        if (v.FixedMode == 0) {
            const auto isSep = [&](QChar c) { return c.unicode() < 32 || v.FixedSep.contains(c); };
            while (from < source.size() && isSep(source[from]))
                ++from;
            end = from;
            while (end < source.size() && !isSep(source[end]))
                ++end;
        } else if (v.FixedMode == 1) {
            end = std::min<qsizetype>(start + v.FixedSize, source.size());
        }
        const QString text = TrimImportText(source.mid(from, end - from).toString());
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
    const QString foreign = foreignEncoding(m_file.peek(kEncodingProbe));
    if (!foreign.isEmpty())
        throw EPassImportFile(
            QStringLiteral("Файл %1 записан не в кодировке Windows-1251 (похоже, в кодировке %2): загрузка невозможна")
                .arg(fileName, foreign));

    const TImportSchemePass& pass = m_scheme.Pass;
    if (pass.DataBeginMode == 1) {
        const qint64 at = pass.DataBeginSubStr.isEmpty() ? -1 : findInFile(pass.DataBeginSubStr);
        if (at > 0)
            skipChars(at);
    } else if (pass.DataBeginMode == 2) {
        skipChars(pass.DataBeginOffset);
    } else {
        skipLines(pass.DataBeginRowNumber - 1);
    }
}

TPassImportReader::~TPassImportReader() = default;

qint64 TPassImportReader::BytesRead() const { return m_file.pos(); }

qint64 TPassImportReader::FileSize() const { return m_file.size(); }

bool TPassImportReader::readLine()
{
    QByteArray bytes = m_file.readLine();
    if (bytes.isEmpty()) {
        if (m_file.error() != QFileDevice::NoError)
            throw EPassImportFile(QStringLiteral("Ошибка чтения файла %1: %2").arg(m_fileName, m_file.errorString()));
        return false;
    }
    if (bytes.endsWith('\n')) {
        bytes.chop(1);
        if (bytes.endsWith('\r'))
            bytes.chop(1);
    }
    m_block += vt::fromCp1251(bytes);
    m_block += QLatin1String("\r\n");
    return true;
}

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

void TPassImportReader::skipChars(qint64 count)
{
    while (count > 0 && readLine()) {
        const int n = int(std::min<qint64>(count, m_block.size()));
        cut(n);
        count -= n;
    }
}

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
    m_block.clear();
    m_file.seek(0);
    m_blockLine = 1;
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
    if (sep.isEmpty()) {
        while (readLine()) { }
        return int(m_block.size());
    }
    for (;;) {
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
    const QString text = m_block.left(length);
    const int line = m_blockLine;
    cut(length);
    if (TrimImportText(text).isEmpty()) {
        m_done = true;
        if (restHasText()) {
            m_stoppedAtEmpty = true;
            m_stopNumber = m_number + 1;
            m_stopLine = line;
        }
        return false;
    }
    record = TPassImportRecord();
    record.Number = ++m_number;
    record.Line = line;
    ReadImportRecord(text, m_scheme, record);
    return true;
}
