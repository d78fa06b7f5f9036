/*
 * Starts one headless office, watches over it and clears up after it. The constructor finds the
 * binary, sweeps what dead programs left in the temporary folders, then builds a profile folder
 * and pipe name that carry this program's process id, so that a later sweep can tell whose they
 * are. The process id lives in an atomic, and kill() reads nothing else. stop() depends on its
 * order: note the sockets while the process lives, end and reap it, kill the rest of its group,
 * then remove the profile and the socket files.
 */
#include "CalcProcess.h"
#include "OfficeWait.h"
#include "Spreadsheet.h"

#include <QAtomicInteger>
#include <QCoreApplication>
#include <QDateTime>
#include <QSet>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include <cerrno>
#include <csignal>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#ifndef VT_LIBREOFFICE_PROGRAM_DIR
#define VT_LIBREOFFICE_PROGRAM_DIR ""
#endif

namespace vt {

namespace {

QAtomicInteger<int> pipeCounter;

// The real office binary: the soffice wrappers start it as a grandchild we could not reap.
QString officeBinary(const QString& candidate)
{
    QFileInfo info(candidate);
    if (info.isDir())
        info.setFile(QDir(candidate).filePath(QStringLiteral("soffice.bin")));
    if (!info.exists())
        return {};
    // Links are resolved first: if /usr/bin/soffice points to
    // /usr/lib/libreoffice/program/soffice, soffice.bin is looked for in that program folder, not
    // in /usr/bin.
    const QString real = info.canonicalFilePath();
    const QString bin = QFileInfo(real).dir().filePath(QStringLiteral("soffice.bin"));
    if (QFileInfo(real).fileName().startsWith(QLatin1String("soffice")) && QFileInfo::exists(bin))
        return bin;
    return info.isExecutable() ? real : QString();
}

// For user 1000 and pipe vt_office_4321_0_Ab12Cd in /tmp this gives
// /tmp/OSL_PIPE_1000_vt_office_4321_0_Ab12Cd.
QString pipeFile(const QString& dir, const QString& pipeName)
{
    return QStringLiteral("%1/OSL_PIPE_%2_%3").arg(dir).arg(getuid()).arg(pipeName);
}

const QStringList pipeDirs = {QStringLiteral("/tmp"), QStringLiteral("/var/tmp")};

// Every Unix socket path bound on this machine, from the kernel's table.
QSet<QString> boundSocketPaths()
{
    QSet<QString> paths;
    QFile table(QStringLiteral("/proc/net/unix"));
    if (!table.open(QIODevice::ReadOnly))
        return paths;
    for (const QByteArray& line : table.readAll().split('\n')) {
        // The path is the eighth column and is absent for unbound sockets; abstract names, shown
        // with a leading @, fail the '/' test.
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() >= 8 && fields.at(7).startsWith('/'))
            paths.insert(QString::fromLocal8Bit(fields.at(7)));
    }
    return paths;
}

bool ownerGone(const QString& name, qsizetype pidAt)
{
    // "vt-office-4321-Ab12Cd" read from position 10 gives 4321. Text that is no number gives 0,
    // which must not reach kill(), where 0 means our own process group.
    const qint64 pid = name.mid(pidAt).section(QLatin1Char('_'), 0, 0).section(QLatin1Char('-'), 0, 0).toLongLong();
    // Signal 0 delivers nothing and just tests for the process. EPERM means that it exists under
    // another user, so ESRCH alone counts as gone.
    return pid > 0 && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

// Profiles and pipe sockets of programs that died without cleaning up (their offices died
// with them). Names carry the owner's process id.
void sweepLeftovers()
{
    const QString profilePrefix = QStringLiteral("vt-office-");
    QDir temp(QDir::tempPath());
    for (const QString& name : temp.entryList({profilePrefix + QLatin1Char('*')}, QDir::Dirs | QDir::NoDotAndDotDot))
        if (ownerGone(name, profilePrefix.size()))
            QDir(temp.filePath(name)).removeRecursively();
    const QString pipePrefix = QStringLiteral("OSL_PIPE_%1_vt_office_").arg(getuid());
    // An office that was killed leaves the socket of its single-instance pipe too; its name tells
    // no owner, so it goes once no process has it bound and it is old enough not to be one that
    // another office is just binding.
    const QString instancePrefix = QStringLiteral("OSL_PIPE_%1_SingleOfficeIPC_").arg(getuid());
    QSet<QString> bound;
    bool boundKnown = false;
    for (const QString& dir : pipeDirs) {
        QDir pipes(dir);
        for (const QString& name : pipes.entryList({pipePrefix + QLatin1Char('*')}, QDir::System | QDir::Files))
            if (ownerGone(name, pipePrefix.size()))
                pipes.remove(name);
        const QFileInfoList stale =
            pipes.entryInfoList({instancePrefix + QLatin1Char('*')}, QDir::System | QDir::Files);
        for (const QFileInfo& file : stale) {
            // A time stamp in the future gives a negative age, so such a file is kept too.
            if (file.lastModified().secsTo(QDateTime::currentDateTime()) < 60)
                continue;
            // The kernel's table is read once per sweep at most, and not at all when no socket is
            // old enough.
            if (!boundKnown) {
                bound = boundSocketPaths();
                boundKnown = true;
            }
            // An empty set may mean that the table could not be read, so nothing is removed on its
            // word.
            if (!bound.isEmpty() && !bound.contains(file.absoluteFilePath()) && file.ownerId() == getuid())
                QFile::remove(file.absoluteFilePath());
        }
    }
}

// QProcess::waitForFinished, running the wait hook meanwhile.
bool waitForEnd(QProcess& process, int waitMs)
{
    const QDeadlineTimer deadline(waitMs);
    // Waiting in slices of at most a quarter of the hook interval lets the hook run on time; the
    // lower bound of 1 ms keeps the loop from spinning.
    while (!process.waitForFinished(int(std::clamp<qint64>(deadline.remainingTime(), 1, WaitHookIntervalMs / 4)))) {
        // waitForFinished() also returns false for a process that has already ended, which is
        // success here.
        if (process.state() == QProcess::NotRunning)
            return true;
        if (deadline.hasExpired())
            return false;
        detail::runWaitHookIfDue();
    }
    return true;
}

} // namespace

QString CalcProcess::findOffice(const QString& program)
{
    if (!program.isEmpty()) {
        // A name with a slash is taken as a path, a bare name is looked up on PATH. A program that
        // was asked for but not found throws instead of falling back to another office.
        const QString found = program.contains(QLatin1Char('/')) ? program : QStandardPaths::findExecutable(program);
        const QString bin = found.isEmpty() ? QString() : officeBinary(found);
        if (bin.isEmpty())
            throw SpreadsheetError(QStringLiteral("LibreOffice not found: %1").arg(program));
        return bin;
    }
    if (const QString bin = officeBinary(QStringLiteral(VT_LIBREOFFICE_PROGRAM_DIR)); !bin.isEmpty())
        return bin;
    if (const QString onPath = QStandardPaths::findExecutable(QStringLiteral("soffice")); !onPath.isEmpty())
        if (const QString bin = officeBinary(onPath); !bin.isEmpty())
            return bin;
    throw SpreadsheetError(QStringLiteral("LibreOffice not found: install LibreOffice Calc (the soffice program)"));
}

CalcProcess::CalcProcess(const QString& program)
{
    // Comes first because it may throw: nothing has been created on disk yet.
    const QString office = findOffice(program);
    sweepLeftovers();
    m_profile = std::make_unique<QTemporaryDir>(
        QStringLiteral("%1/vt-office-%2-XXXXXX").arg(QDir::tempPath()).arg(QCoreApplication::applicationPid()));
    if (!m_profile->isValid())
        throw SpreadsheetError(
            QStringLiteral("Cannot create a LibreOffice profile folder: %1").arg(m_profile->errorString()));
    // The counter tells apart several offices of one program. The random end of the folder name
    // tells this program from an earlier one with the same process id: vt-office-4321-Ab12Cd gives
    // vt_office_4321_0_Ab12Cd.
    m_pipeName = QStringLiteral("vt_office_%1_%2_%3")
                     .arg(QCoreApplication::applicationPid())
                     .arg(pipeCounter.fetchAndAddRelaxed(1))
                     .arg(QFileInfo(m_profile->path()).fileName().section(QLatin1Char('-'), -1));

    m_process = std::make_unique<QProcess>();
    m_process->setProgram(office);
    // The pipe name in --accept must be the one CalcSession connects to, and UserInstallation
    // keeps this office apart from one the user has open.
    m_process->setArguments({
        QStringLiteral("--headless"),
        QStringLiteral("--invisible"),
        QStringLiteral("--nologo"),
        QStringLiteral("--norestore"),
        QStringLiteral("--nodefault"),
        QStringLiteral("--nolockcheck"),
        QStringLiteral("--nofirststartwizard"),
        QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(m_profile->path()).toString(),
        QStringLiteral("--accept=pipe,name=%1;urp;StarOffice.ComponentContext").arg(m_pipeName),
    });
    m_process->setStandardInputFile(QProcess::nullDevice());
    // Output goes to a file, so the office cannot block on a full pipe; diagnostics() reads it
    // back.
    m_process->setStandardOutputFile(m_profile->filePath(QStringLiteral("office.log")));
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    const pid_t parent = getpid();
    // Runs in the child between fork and exec. The new group has the child's own id, which is why
    // kill(-pid) reaches its helpers. The getppid() test covers a parent that died before prctl()
    // took effect, as no signal would come then.
    m_process->setChildProcessModifier([parent] {
        setpgid(0, 0);
        umask(077); // documents and exports may hold passwords: readable by their owner only
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent)
            _exit(1);
    });
    launch();
}

void CalcProcess::launch()
{
    // Program, arguments and child set-up stay stored in m_process, so a restart gets the same
    // profile and pipe.
    m_process->start();
    if (!m_process->waitForStarted(10000))
        throw SpreadsheetError(QStringLiteral("LibreOffice could not be started (%1): %2")
                                   .arg(m_process->program(), m_process->errorString()));
    m_pid = m_process->processId();
}

bool CalcProcess::restartIfAsked()
{
    constexpr int restartRequest = 81;
    // isAlive() goes first because it brings the process state up to date. A crash or a kill is no
    // request; the number of restarts is for the caller to limit.
    if (isAlive() || m_process->exitStatus() != QProcess::NormalExit || m_process->exitCode() != restartRequest)
        return false;
    launch();
    return true;
}

QStringList CalcProcess::boundSockets(qint64 pid)
{
    QSet<QByteArray> inodes;
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    // The links of socket descriptors point to no real file, and QDir lists such links only with
    // the System filter.
    for (const QString& fd : fds.entryList(QDir::System | QDir::NoDotAndDotDot)) {
        char target[128];
        // readlink() writes no terminating zero, so the length comes from n; a descriptor closed
        // meanwhile gives -1 and an empty text.
        const ssize_t n = ::readlink(QFile::encodeName(fds.filePath(fd)).constData(), target, sizeof target);
        const QByteArray text(target, n > 0 ? int(n) : 0);
        // "socket:[12345]" has 14 characters, so 5 are taken from position 8: 12345, the inode
        // that the kernel's table lists in its seventh column.
        if (text.startsWith("socket:[") && text.endsWith(']'))
            inodes.insert(text.mid(8, text.size() - 9));
    }
    QStringList paths;
    QFile table(QStringLiteral("/proc/net/unix"));
    if (inodes.isEmpty() || !table.open(QIODevice::ReadOnly))
        return paths;
    for (const QByteArray& line : table.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() >= 8 && inodes.contains(fields.at(6)) && fields.at(7).startsWith('/'))
            paths << QString::fromLocal8Bit(fields.at(7));
    }
    // Connections accepted on a listening socket are listed under the same path.
    paths.removeDuplicates();
    return paths;
}

void CalcProcess::noteSockets()
{
    if (const qint64 pid = m_pid.load(); pid > 0)
        for (const QString& path : boundSockets(pid))
            if (!m_sockets.contains(path))
                m_sockets << path;
}

CalcProcess::~CalcProcess() { stop(0); }

bool CalcProcess::isAlive()
{
    if (!m_process || m_process->state() == QProcess::NotRunning)
        return false;
    // Lets QProcess notice an ended child without an event loop.
    m_process->waitForFinished(0);
    return m_process->state() != QProcess::NotRunning;
}

QString CalcProcess::diagnostics()
{
    QString text;
    // Has to run before stop(), which deletes the log along with the profile. A living office
    // yields the end of the log alone, without an exit reason.
    if (m_process && !isAlive()) {
        text = m_process->exitStatus() == QProcess::CrashExit
            ? QStringLiteral("LibreOffice was stopped")
            : QStringLiteral("LibreOffice ended with code %1").arg(m_process->exitCode());
    }
    if (m_profile) {
        QFile log(m_profile->filePath(QStringLiteral("office.log")));
        if (log.open(QIODevice::ReadOnly)) {
            const QString tail = QString::fromLocal8Bit(log.readAll().right(600)).trimmed();
            if (!tail.isEmpty())
                text += (text.isEmpty() ? QString() : QStringLiteral(": ")) + tail;
        }
    }
    return text;
}

void CalcProcess::kill()
{
    // A pid of 0 would signal our own group, hence the test.
    if (const auto pid = static_cast<pid_t>(m_pid.load()); pid > 0) {
        ::kill(-pid, SIGKILL);
        ::kill(pid, SIGKILL);
    }
}

void CalcProcess::stop(int waitMs)
{
    // A process that has ended has no descriptors left in /proc to read.
    if (isAlive())
        noteSockets();
    if (m_process && m_process->state() != QProcess::NotRunning) {
        if (waitMs <= 0 || !waitForEnd(*m_process, waitMs)) {
            kill();
            m_process->waitForFinished(10000);
        }
    }
    // Once the id is 0, a later kill() cannot hit a stranger that was given the same number.
    if (const auto pid = static_cast<pid_t>(m_pid.exchange(0)); pid > 0)
        ::kill(-pid, SIGKILL); // anything the office started in its group
    m_process.reset();
    m_profile.reset();
    // The office leaves the sockets of its pipes behind.
    for (const QString& dir : pipeDirs)
        QFile::remove(pipeFile(dir, m_pipeName));
    for (const QString& path : std::as_const(m_sockets))
        QFile::remove(path);
    m_sockets.clear();
}

} // namespace vt
