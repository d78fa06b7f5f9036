#include "platform/archiver/Archiver.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <sys/stat.h>

namespace vt {

QString Archiver::find(const QString& programDir)
{
    const QString name = QString::fromLatin1(programName);
    if (!programDir.isEmpty()) {
        const QFileInfo local(QDir(programDir).filePath(name));
        if (local.isFile() && local.isExecutable())
            return local.absoluteFilePath();
    }
    return QStandardPaths::findExecutable(name);
}

QStringList Archiver::zipArguments(const QString& archive, const QString& file)
{
    // "--" ends the switches, so a name starting with "-" stays a name.
    return {QStringLiteral("a"), QStringLiteral("-tzip"), QStringLiteral("-mx=1"), QStringLiteral("-y"),
        QStringLiteral("-bd"), QStringLiteral("--"), archive, file};
}

ArchiverRun Archiver::run(const QString& program, const QStringList& arguments, const QString& workingDir,
    int timeoutMs, const std::function<bool()>& keepGoing)
{
    ArchiverRun result;
    QProcess p;
    p.setProgram(program);
    p.setArguments(arguments);
    p.setWorkingDirectory(workingDir);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.setStandardInputFile(QProcess::nullDevice());
    // Archives hold copies of the database: owner-only from their first byte, the unfinished
    // part included.
    p.setChildProcessModifier([] { ::umask(077); });
    p.start();
    if (!p.waitForStarted())
        return result;
    result.started = true;
    // Waited for in short steps when the caller may end it, else at once up to the limit.
    const int step = keepGoing ? 50 : timeoutMs;
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        if (p.waitForFinished(step) || p.state() == QProcess::NotRunning)
            break;
        const bool overdue = timeoutMs >= 0 && waited.elapsed() >= timeoutMs;
        if (keepGoing && !keepGoing())
            result.stopped = true;
        else if (!overdue)
            continue;
        p.kill();
        p.waitForFinished();
        result.crashed = true;
        break;
    }
    result.output = QString::fromLocal8Bit(p.readAll());
    if (p.exitStatus() == QProcess::CrashExit)
        result.crashed = true;
    else
        result.exitCode = p.exitCode();
    return result;
}

} // namespace vt
