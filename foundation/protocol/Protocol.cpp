/*
 * Gathers a run's report in memory, tells a listener of changes and saves the report as a UTF-8
 * log. Additions made through the Add overloads end in Notify. SaveProtocolLog finds a unique name
 * and writes through QSaveFile, so the log appears under that name only once it is complete.
 */
#include "foundation/protocol/Protocol.h"

#include "foundation/core/RTypes.h"
#include "foundation/files/RUtils.h"
#include "platform/dates/DayCount.h"

#include <QDateTime>
#include <QFileInfo>
#include <QSaveFile>

void TProtocol::Clear()
{
    m_lines.clear();
    Notify();
}

void TProtocol::Add(const QString& line)
{
    m_lines.append(line);
    Notify();
}

// Fires Changed once for the whole list, so a viewer does not refresh for each line; AddHead and
// AddElapsed rely on this.
void TProtocol::Add(const QStringList& lines)
{
    m_lines.append(lines);
    Notify();
}

// Changed may be empty, as in a headless run. It runs inside the call that added the lines, so a
// slow one holds up the run.
void TProtocol::Notify()
{
    if (Changed)
        Changed();
}

void TProtocol::AddHead(const QString& title) { Add({Banner(title), QString(), UserLine(), DateLine(), QString()}); }

void TProtocol::AddElapsed(const QString& label, qint64 milliseconds)
{
    Add({label + Seconds(milliseconds), QString()});
}

QString TProtocol::Banner(const QString& title)
{
    QString banner = QStringLiteral("===== ") + title + u' ';
    // A title of 10 characters makes 17 with its frame and gets 63 "=". From 73 characters on
    // nothing is added, and the title is not cut.
    if (banner.size() < 80)
        banner += QString(80 - banner.size(), u'=');
    return banner;
}

QString TProtocol::ClosingLine() { return QString(80, u'='); }

QString TProtocol::Seconds(qint64 milliseconds)
{
    return QString::asprintf("%0.2f", double(milliseconds) / 1000.0) + QStringLiteral(" с");
}

QString TProtocol::UserLine() { return QStringLiteral("Пользователь: ") + CurrentUserText; }

QString TProtocol::DateLine()
{
    // Read once, so date and time belong to the same moment even around midnight.
    const QDateTime now = QDateTime::currentDateTime();
    return QStringLiteral("Дата: ") + now.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral("  Время: ")
        + now.toString(QStringLiteral("hh:mm:ss"));
}

bool WriteProtocolLines(QIODevice& device, const QStringList& lines)
{
    // In blocks: a protocol of a million lines is not made into one text a second time, nor
    // encoded line by line.
    // A full disk takes part of a write without an error: only the count written tells.
    constexpr qsizetype BlockSize = 1 << 19;
    const auto write = [&device](const QString& text) {
        const QByteArray bytes = text.toUtf8();
        // Compares bytes, not characters: Cyrillic text takes two bytes a letter in UTF-8. An
        // error result of -1 fails the comparison too.
        return device.write(bytes) == bytes.size();
    };
    QString block;
    block.reserve(BlockSize + 1024);
    if (lines.isEmpty())
        block = u'\n';
    for (const QString& line : lines) {
        block += line;
        block += u'\n';
        // Checked after a whole line is added, so a block may run over its size but a line is
        // never split between blocks.
        if (block.size() >= BlockSize) {
            if (!write(block))
                return false;
            // Keeps the reserved memory for the next block.
            block.truncate(0);
        }
    }
    // The block is empty when the last line filled one exactly; writing 0 bytes then counts as
    // success.
    return write(block);
}

QString SaveProtocolLog(const QString& folder, const QString& nameTemplate, const QStringList& lines, QString* error)
{
    const auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return QString();
    };
    const QString pattern = IncludeBackslash(folder) + nameTemplate;
    const QString name = MakeUniqueFileName(pattern, QString(), QStringLiteral(".log"));
    if (name.isEmpty())
        return fail(QStringLiteral("Нет доступа к папке: ")
            + ResolveProgramPath(NormalizePath(ExpandFileNameTemplate(folder, vt::nowDayCount()))));
    QSaveFile file(name);
    // A protocol names accounts and may quote passwords: only its owner reads it, from its first byte.
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(QFile::ReadOwner | QFile::WriteOwner))
        return fail(QStringLiteral("Невозможно создать файл: ") + name);
    if (!WriteProtocolLines(file, lines)) {
        file.cancelWriting();
        return fail(QStringLiteral("Ошибка записи в файл: ") + name);
    }
    // The file gets its final name here, and this can still fail, so *error is cleared only
    // afterwards.
    if (!file.commit())
        return fail(QStringLiteral("Ошибка записи в файл: ") + name);
    if (error)
        error->clear();
    return name;
}
