#include "DesktopOpen.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace {
TDesktopOpener& opener()
{
    static TDesktopOpener o;
    return o;
}

// xdg-open tells by its exit code whether a program took the file, which QDesktopServices does
// not pass on: it only starts it. On a bare desktop xdg-open waits for the program it started, so
// it is watched without waiting for it.
bool openWithXdgOpen(const QString& xdgOpen, const QString& fileName, const std::function<void()>& failed)
{
    auto* process = new QProcess;
    process->setProgram(xdgOpen);
    process->setArguments({fileName});
    process->setStandardInputFile(QProcess::nullDevice());
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    QObject::connect(process, &QProcess::finished, process, [process, failed](int code, QProcess::ExitStatus status) {
        process->deleteLater();
        if ((status != QProcess::NormalExit || code != 0) && failed)
            failed();
    });
    process->start();
    if (process->waitForStarted())
        return true;
    delete process;
    if (failed)
        failed();
    return false;
}
} // namespace

bool OpenWithDesktop(const QString& fileName, std::function<void()> failed)
{
    bool opened = false;
    if (opener())
        opened = opener()(fileName);
    else if (const QString xdgOpen = QStandardPaths::findExecutable(QStringLiteral("xdg-open")); !xdgOpen.isEmpty())
        return openWithXdgOpen(xdgOpen, fileName, failed);
    else
        opened = QDesktopServices::openUrl(QUrl::fromLocalFile(fileName));
    if (!opened && failed)
        failed();
    return opened;
}

void SetDesktopOpener(TDesktopOpener o) { opener() = std::move(o); }
