/*
 * Converts a spreadsheet through a separately started soffice and reads the result back as rows of
 * text, and polls the kernel's process records to tell whether a process has ended or stopped. The
 * conversion works in a temporary folder that vanishes on return, so its rows are parsed before
 * then. The two process checks share no state; each repeats its look until it succeeds or waitMs
 * has passed.
 */
#include "testsupport/OfficeCheck.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

#include <csignal>
#include <cerrno>
#include <unistd.h>

namespace vt::test {

namespace {

// Splits at commas outside quotes, with a doubled quote inside a quoted cell standing for one:
// a,"b,""c""", gives the three cells a, then b,"c", then an empty one.
QStringList parseCsvLine(const QString& line)
{
    QStringList cells;
    QString cell;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (quoted) {
            if (c == QLatin1Char('"') && i + 1 < line.size() && line[i + 1] == QLatin1Char('"')) {
                cell += c;
                ++i;
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                cell += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(',')) {
            cells << cell;
            cell.clear();
        } else {
            cell += c;
        }
    }
    // No comma follows the last cell, so it is added here; an empty line gives one empty cell.
    cells << cell;
    return cells;
}

} // namespace

QList<QStringList> convertToCsv(const QString& file, QString* error)
{
    // Holds both the office's profile and its output; with a profile of its own the conversion is
    // not handed to an office already running.
    QTemporaryDir work;
    QString office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (office.isEmpty())
        office = QStringLiteral("/usr/lib/libreoffice/program/soffice");
    QProcess process;
    process.setProgram(office);
    process.setArguments(
        {QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(work.filePath("profile")).toString(),
            QStringLiteral("--headless"), QStringLiteral("--convert-to"),
            QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1"), // UTF-8
            QStringLiteral("--outdir"), work.path(), QFileInfo(file).absoluteFilePath()});
    process.setProcessChannelMode(QProcess::MergedChannels);
    // The soffice script starts the office as a grandchild: a group of their own lets both go.
    process.setChildProcessModifier([] { setpgid(0, 0); });
    process.start();
    // After two minutes the negative id signals the whole group, which setpgid named after the
    // child's pid; the second wait collects the killed child.
    if (!process.waitForFinished(120000)) {
        ::kill(-pid_t(process.processId()), SIGKILL);
        process.waitForFinished();
        if (error)
            *error = QStringLiteral("soffice --convert-to did not finish");
        return {};
    }
    // Only the last suffix is replaced: a.b.xls becomes a.b.csv. The exit code is not looked at; a
    // missing CSV is what counts as failure.
    QFile csv(work.filePath(QFileInfo(file).completeBaseName() + QStringLiteral(".csv")));
    if (!csv.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("no CSV made: ") + QString::fromLocal8Bit(process.readAll());
        return {};
    }
    QList<QStringList> rows;
    for (const QString& line : QString::fromUtf8(csv.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        rows << parseCsvLine(QString(line).remove(QLatin1Char('\r')));
    return rows;
}

bool processGone(qint64 pid, int waitMs)
{
    QElapsedTimer timer;
    timer.start();
    do {
        if (::kill(pid_t(pid), 0) != 0 && errno == ESRCH)
            return true;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (stat.open(QIODevice::ReadOnly)) {
            const QByteArray text = stat.readAll();
            // The name in parentheses may itself hold spaces or brackets, so fields are counted
            // from the last one.
            const int close = text.lastIndexOf(')');
            // In "12 (x) Z 1 ..." the state is two characters past the bracket and the parent's
            // pid four. A zombie child of this process does not count as ended.
            if (close > 0 && text.mid(close + 2, 1) == "Z"
                && text.mid(close + 4).split(' ').value(0).toLongLong() != ::getpid())
                return true;
        }
        QThread::msleep(50);
    } while (timer.elapsed() < waitMs);
    return false;
}

namespace {

// The state letter of /proc/.../stat ("R", "S", "T", ...); empty when it cannot be read.
QByteArray stateOf(const QString& statFile)
{
    QFile stat(statFile);
    if (!stat.open(QIODevice::ReadOnly))
        return {};
    const QByteArray text = stat.readAll();
    const int close = text.lastIndexOf(')');
    return close > 0 ? text.mid(close + 2, 1) : QByteArray();
}

} // namespace

bool processStopped(qint64 pid, int waitMs)
{
    QElapsedTimer timer;
    timer.start();
    do {
        const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
        const QStringList ids = tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        // A process without listed threads, such as one already gone, is not reported as stopped.
        bool all = !ids.isEmpty();
        for (const QString& id : ids) {
            // A thread that ends between listing and reading gives an empty state, which forces
            // another round.
            const QByteArray state = stateOf(tasks.filePath(id + QStringLiteral("/stat")));
            // A thread that is ending ("Z", "X") answers nothing either.
            if (state != "T" && state != "t" && state != "Z" && state != "X")
                all = false;
        }
        if (all)
            return true;
        QThread::msleep(20);
    } while (timer.elapsed() < waitMs);
    return false;
}

} // namespace vt::test
