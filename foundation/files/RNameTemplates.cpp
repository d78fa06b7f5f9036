/*
 * Builds file names from patterns by replacing tags with date parts and registered values, then
 * searches for a name not yet taken on disk. The registered tags live in one process-wide list
 * that each expansion reads. MakeUniqueFileName expands the pattern first, cleans and anchors the
 * path next, and adds numbers last.
 */
#include "RUtils.h"

#include "RStrUtils.h"
#include "platform/dates/DayCount.h"

#include <QDir>
#include <QFileInfo>

const QString ProgramDirTemplate = QStringLiteral("<Программа Vortelin>");

namespace {

TFileNameTemplates& templates()
{
    static TFileNameTemplates list;
    return list;
}

QString two(int n) { return IntToStrPad(n, 2, QLatin1Char('0')); }

// Longest file name the file systems take, in bytes.
constexpr qsizetype kMaxNameBytes = 255;

} // namespace

// An invalid dateTime does not stop the expansion: the built-in date tags become empty text, while
// registered tags are still replaced.
QString ExpandFileNameTemplate(const QString& pattern, double dateTime)
{
    const bool valid = IsValidDate(dateTime);
    const QDateTime dt = valid ? vt::dateTimeFromDayCount(dateTime) : QDateTime();
    const QDate d = dt.date();
    const QTime t = dt.time();
    const QString year = valid ? IntToStrPad(d.year(), 4, QLatin1Char('0')) : QString();
    // Parts are joined with "-" because NormalizePath would drop a ":" from the finished name.
    const QString date = valid ? year + '-' + two(d.month()) + '-' + two(d.day()) : QString();
    const QString time = valid ? two(t.hour()) + '-' + two(t.minute()) + '-' + two(t.second()) : QString();
    const QPair<QString, QString> builtIn[] = {
        {QStringLiteral("<Дата/Время>"), valid ? date + '-' + time : QString()},
        {QStringLiteral("<Дата>"), date},
        {QStringLiteral("<Дата:Полн>"), valid ? DateToLongText(std::floor(dateTime)) : QString()},
        {QStringLiteral("<Время>"), time},
        {QStringLiteral("<Год>"), year},
        {QStringLiteral("<Год:Сокр>"), valid ? two(d.year() % 100) : QString()},
        {QStringLiteral("<Месяц>"), valid ? two(d.month()) : QString()},
        {QStringLiteral("<Месяц:Полн>"), valid ? MonthNames[d.month() - 1] : QString()},
        {QStringLiteral("<День>"), valid ? two(d.day()) : QString()},
        {QStringLiteral("<Час>"), valid ? two(t.hour()) : QString()},
        {QStringLiteral("<Минута>"), valid ? two(t.minute()) : QString()},
        {QStringLiteral("<Секунда>"), valid ? two(t.second()) : QString()},
    };
    QString out = pattern;
    for (const auto& [name, value] : builtIn)
        out = ReplaceText(out, name, value, 1);
    // Registered tags run after the built-in ones, so a built-in tag inside a registered value is
    // left as text.
    for (const TFileNameTemplate& tpl : templates())
        out = ReplaceText(out, tpl.Name, tpl.Value, 1);
    return out;
}

void AddFileNameTemplate(const QString& name, const QString& value) { templates().append({name, value}); }

void ClearFileNameTemplates() { templates().clear(); }

const TFileNameTemplates& FileNameTemplates() { return templates(); }

// The name is only checked, not reserved: another process can take it before the caller creates
// the file. The folder may have been created even when the result is empty.
QString MakeUniqueFileName(const QString& pattern, const QString& prefix, const QString& extension, int number,
    const QString& archiveExtension)
{
    const QString expanded = ExpandFileNameTemplate(pattern.trimmed(), vt::nowDayCount());
    // A pattern that ends in a separator names a folder, not a file.
    if (expanded.endsWith(QLatin1Char('/')) || expanded.endsWith(QLatin1Char('\\')))
        return {};
    // Expansion must come before this call, since NormalizePath strips "<" and ">" and would
    // destroy the tags. It also drops trailing separators, which is why the folder test stands
    // above.
    const QString name = ResolveProgramPath(NormalizePath(expanded));
    if (name.isEmpty())
        return {};
    const QFileInfo info(name);
    const QString folder = info.path();
    if (!QFileInfo(folder).isDir() && !ForceDirectoryPath(folder))
        return {};
    QString base = info.fileName();
    const qsizetype dot = base.lastIndexOf(QLatin1Char('.'));
    // Whatever follows the last dot is replaced by the extension, so "copy_1.5" yields the base
    // "copy_1"; a name like ".db" leaves no base and is refused.
    if (dot >= 0)
        base.truncate(dot);
    if (base.isEmpty())
        return {};

    QString stem = prefix + base;
    const auto taken = [&] {
        return QFileInfo::exists(QDir(folder).filePath(stem + extension))
            || (!archiveExtension.isEmpty() && QFileInfo::exists(QDir(folder).filePath(stem + archiveExtension)));
    };
    // Numbers are bounded so that a folder full of look-alikes cannot hang the caller.
    for (int tries = 0; taken(); ++tries) {
        if (tries > 100000)
            return {};
        // The number is raised before use, so the default 1 makes "_2" the first suffix tried.
        ++number;
        stem = prefix + base + QLatin1Char('_') + QString::number(number);
    }
    const QString candidate = stem + extension;
    // The limit counts UTF-8 bytes, not characters: a Cyrillic letter takes two, so 130 of them
    // already exceed it.
    if (candidate.toUtf8().size() > kMaxNameBytes)
        return {};
    return QDir(folder).filePath(candidate);
}
