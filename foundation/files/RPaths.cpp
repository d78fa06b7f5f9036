/*
 * Checks, cleans, creates and anchors paths, treating both slash kinds as separators and working
 * with "/" inside. Relative paths are joined to the program folder, which comes from an override
 * if one is set and otherwise from the running executable. IsValidPath only judges a path, whereas
 * NormalizePath repairs it by dropping what is refused.
 */
#include "RUtils.h"

#include "RStrUtils.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

QString& programDirOverride()
{
    static QString dir;
    return dir;
}

// Refused in folder and file names ("/" and "\" are separators here).
const QString kRefused = QStringLiteral("\"*:<>?[]|");

QString withSlashes(const QString& path)
{
    QString out = path;
    out.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return out;
}

bool endsInBlank(const QString& name) { return !name.isEmpty() && name.back().unicode() <= 32; }

} // namespace

QString ProgramDir()
{
    if (!programDirOverride().isEmpty())
        return programDirOverride();
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    // Before the application object exists, the folder is taken from the executable's /proc link,
    // with the last path section cut off.
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(QLatin1Char('/'), 0, -2);
}

void SetProgramDir(const QString& dir)
{
    QString d = withSlashes(dir);
    // Stops at one character so that the root "/" survives.
    while (d.size() > 1 && d.endsWith(QLatin1Char('/')))
        d.chop(1);
    programDirOverride() = d;
}

bool IsValidPath(const QString& path)
{
    const QString p = withSlashes(path);
    if (IsBlank(p) || p.contains(QLatin1String("//")))
        return false;
    const qsizetype start = p.startsWith(QLatin1Char('/')) ? 1 : 0;
    const QString rest = p.mid(start);
    for (QChar c : rest)
        if (kRefused.contains(c))
            return false;
    const QStringList names = rest.split(QLatin1Char('/'));
    for (qsizetype i = 0; i < names.size(); ++i) {
        // An empty last name means the path ended in a separator, which is allowed; this also
        // makes "/" alone valid.
        const bool trailingSeparator = i == names.size() - 1 && names[i].isEmpty();
        if (!trailingSeparator && (IsBlank(names[i]) || endsInBlank(names[i])))
            return false;
    }
    return true;
}

// Drops refused characters, outer blanks and empty names: "C:\Data\\x?.db" becomes "C/Data/x.db",
// a relative path. Names such as ".." are kept.
QString NormalizePath(const QString& path)
{
    const QString p = withSlashes(path.trimmed());
    QStringList names;
    for (const QString& raw : p.split(QLatin1Char('/'))) {
        QString name;
        for (QChar c : raw)
            if (!kRefused.contains(c))
                name += c;
        name = name.trimmed();
        if (!name.isEmpty())
            names << name;
    }
    const QString joined = names.join(QLatin1Char('/'));
    return p.startsWith(QLatin1Char('/')) ? QLatin1Char('/') + joined : joined;
}

// Creates missing parents first by recursion, and refuses relative paths rather than anchoring
// them.
bool ForceDirectoryPath(const QString& path)
{
    const QString p = QDir::cleanPath(withSlashes(path.trimmed()));
    if (!p.startsWith(QLatin1Char('/')))
        return false;
    if (QFileInfo(p).isDir())
        return true;
    const QString parent = QFileInfo(p).path();
    if (parent == p || !ForceDirectoryPath(parent))
        return false;
    // Owner-only as the files the program writes into them; a folder already there keeps its own.
    QDir().mkdir(p, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The folder's existence decides, not mkdir's result, so one created meanwhile by another
    // process counts as success.
    return QFileInfo(p).isDir();
}

QString IncludeBackslash(const QString& path)
{
    const QString t = path.trimmed();
    // A blank path stays as it is, since adding a separator to an empty one would turn it into the
    // root.
    if (t.isEmpty() || path.endsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('\\')))
        return path;
    return path + QLatin1Char('/');
}

QString ResolveProgramPath(const QString& path)
{
    const QString p = withSlashes(path);
    // Empty stays empty instead of becoming the program folder; MakeUniqueFileName relies on this
    // to detect a pattern with nothing left.
    if (p.isEmpty() || p.startsWith(QLatin1Char('/')))
        return p;
    return QDir(ProgramDir()).filePath(p);
}
