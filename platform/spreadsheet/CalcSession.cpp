/*
 * Opens the UNO connection to an office process, turns failed calls into errors and takes
 * everything down again. The constructor prepares the local runtime, starts the process and lets
 * connect() poll the pipe until it answers, then fetch the remote context and desktop. quit() and
 * fatal errors in fail() both end in shutDown(), which stops the process before it lets go of the
 * remote objects. m_running is true from a finished connect() until shutDown(), and call() refuses
 * to work outside that span.
 */
#include "CalcSession.h"

#include <com/sun/star/bridge/BridgeFactory.hpp>
#include <com/sun/star/bridge/XBridge.hpp>
#include <com/sun/star/connection/Connector.hpp>
#include <com/sun/star/connection/NoConnectException.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/lang/DisposedException.hpp>
#include <cppuhelper/bootstrap.hxx>

#include <QDebug>

#include <csignal>

#ifndef VT_LIBREOFFICE_PROGRAM_DIR
#define VT_LIBREOFFICE_PROGRAM_DIR "/usr/lib/libreoffice/program"
#endif

using namespace css;

namespace vt {

namespace {

uno::Reference<uno::XComponentContext> localContext()
{
    // Built once per program. If the set-up throws, the static stays unset and the next session
    // tries again.
    static const uno::Reference<uno::XComponentContext> context = [] {
        // Writing to the pipe of an office that has just died must be an error, not SIGPIPE.
        std::signal(SIGPIPE, SIG_IGN);
        // The office's own bootstrap file names its type libraries (types.rdb, offapi.rdb, ...).
        if (qEnvironmentVariableIsEmpty("URE_BOOTSTRAP"))
            qputenv("URE_BOOTSTRAP",
                QByteArrayLiteral("vnd.sun.star.pathname:" VT_LIBREOFFICE_PROGRAM_DIR "/fundamentalrc"));
        try {
            return cppu::defaultBootstrap_InitialComponentContext();
        } catch (const cppu::BootstrapException& e) {
            throw SpreadsheetError(
                QStringLiteral("The LibreOffice UNO runtime cannot be used: %1").arg(fromOu(e.getMessage())));
        } catch (const uno::Exception& e) {
            throw SpreadsheetError(
                QStringLiteral("The LibreOffice UNO runtime cannot be used: %1").arg(fromOu(e.Message)));
        }
    }();
    return context;
}

} // namespace

CalcSession::CalcSession(const CalcOptions& options)
    : m_options(options), m_watchdog([this] {
          // Killing the office breaks the connection, which frees a call that is blocked on it.
          // There is no process yet while the constructor prepares the runtime.
          if (m_process)
              m_process->kill();
      })
{
    // Done before the process starts, so an unusable runtime throws without leaving an office to
    // stop.
    const auto local = localContext();
    m_process = std::make_unique<CalcProcess>(m_options.program);
    try {
        connect();
    } catch (...) {
        // The destructor does not run when a constructor throws, so the clean-up happens here.
        shutDown(0);
        throw;
    }
}

CalcSession::~CalcSession()
{
    try {
        quit();
    } catch (...) {
    }
    // Covers a quit() that threw or had nothing to do; after a complete quit() it finds nothing
    // left to stop.
    shutDown(0);
}

void CalcSession::connect()
{
    const auto local = localContext();
    const auto connector = connection::Connector::create(local);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_options.startTimeoutMs);
    const OUString address = toOu(QStringLiteral("pipe,name=") + m_process->pipeName());
    uno::Reference<connection::XConnection> link;
    int restarts = 0;
    while (!link.is()) {
        // Two restarts are allowed. A third request leaves the process dead and ends in the error
        // below.
        if (!m_process->isAlive() && restarts < 2 && m_process->restartIfAsked())
            ++restarts;
        if (!m_process->isAlive())
            throw SpreadsheetError(
                QStringLiteral("LibreOffice ended before it could be reached: %1").arg(m_process->diagnostics()));
        try {
            link = connector->connect(address);
        } catch (const connection::NoConnectException&) {
            // Tested after a failed attempt, so the pipe is tried at least once however short the
            // limit is. Restarts share the same deadline.
            if (std::chrono::steady_clock::now() > deadline)
                throw SpreadsheetError(
                    QStringLiteral("LibreOffice did not start within %1 s").arg(m_options.startTimeoutMs / 1000.0));
            pauseForOffice(50);
        }
    }
    try {
        // The set-up gets a full limit of its own: with 60000 ms, polling and set-up may take
        // about 60 s each.
        WatchdogScope scope(m_watchdog, std::chrono::milliseconds(m_options.startTimeoutMs));
        awaitOffice([&] {
            const auto bridge = bridge::BridgeFactory::create(local)->createBridge(
                OUString(), "urp", link, uno::Reference<bridge::XInstanceProvider>());
            m_bridge.set(bridge, uno::UNO_QUERY_THROW);
            // The instance name must match the last part of the --accept argument in CalcProcess.
            m_context.set(bridge->getInstance("StarOffice.ComponentContext"), uno::UNO_QUERY_THROW);
            m_desktop = frame::Desktop::create(m_context);
        });
    } catch (const uno::Exception& e) {
        throw SpreadsheetError(m_watchdog.expired()
                ? QStringLiteral("LibreOffice did not answer within %1 s").arg(m_options.startTimeoutMs / 1000.0)
                : QStringLiteral("Cannot connect to LibreOffice: %1").arg(fromOu(e.Message)));
    }
    m_running = true;
    // The pipe is certainly bound by now, since the connection runs through it.
    m_process->noteSockets();
}

void CalcSession::quit()
{
    if (!m_running)
        return;
    try {
        WatchdogScope scope(m_watchdog, std::chrono::milliseconds(m_options.quitTimeoutMs));
        // The answer is ignored: an office that refuses to end is killed by stop() once
        // quitTimeoutMs has passed.
        awaitOffice([&] { m_desktop->terminate(); });
    } catch (const uno::Exception&) {
        // The office drops the connection while it ends.
    }
    shutDown(m_options.quitTimeoutMs);
}

void CalcSession::shutDown(int waitMs)
{
    // Cleared first, so call() refuses from here on. The null tests below allow shutDown() to run
    // more than once.
    m_running = false;
    if (m_process)
        m_process->stop(waitMs);
    // The peer is gone now, so nothing below can block on it.
    try {
        if (m_bridge.is())
            m_bridge->dispose();
    } catch (const uno::Exception&) {
    }
    m_desktop.clear();
    m_context.clear();
    m_bridge.clear();
}

void CalcSession::fail(const char* what, const QString& message, bool disposed)
{
    // Three outcomes: an office that is alive and merely refused a request throws and leaves the
    // session usable; a time-out or a lost connection shuts the session down and throws.
    const bool timedOut = m_watchdog.expired();
    // A dying office drops the connection before it has ended.
    if (!timedOut && !disposed && m_process->isAlive())
        throw SpreadsheetError(QStringLiteral("LibreOffice could not %1: %2").arg(QLatin1String(what), message));
    // What the office printed last (a backtrace, as the case may be) is for the program's log.
    if (const QString diagnostics = m_process->diagnostics(); !diagnostics.isEmpty())
        qWarning().noquote() << QStringLiteral("LibreOffice ended (%1): %2").arg(QLatin1String(what), diagnostics);
    // After a time-out the watchdog has already killed the office, so there is nothing to wait
    // for; one that is dying by itself gets 2 s.
    shutDown(timedOut ? 0 : 2000);
    if (timedOut)
        throw SpreadsheetError(QStringLiteral("LibreOffice did not answer within %1 s (%2) and was stopped")
                                   .arg(m_options.callTimeoutMs / 1000.0)
                                   .arg(QLatin1String(what)));
    throw SpreadsheetError(QStringLiteral("LibreOffice ended unexpectedly (%1)").arg(QLatin1String(what)));
}

} // namespace vt
