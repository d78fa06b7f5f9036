#pragma once

// A connection to one LibreOffice process over a private pipe. Every call made through it runs
// under a time limit; a call that outlasts it, or an office that dies, ends the session with a
// SpreadsheetError, and the process is stopped and reaped.

#include "CalcApplication.h"
#include "CalcProcess.h"
#include "CallWatchdog.h"
#include "OfficeWait.h"
#include "Spreadsheet.h"
#include "UnoText.h"

#include <com/sun/star/frame/XDesktop2.hpp>
#include <com/sun/star/lang/DisposedException.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/uno/Exception.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>

#include <chrono>
#include <memory>

namespace vt {

class CalcSession {
public:
    explicit CalcSession(const CalcOptions& options);
    ~CalcSession();

    bool isRunning() const { return m_running; }
    // Whether the office process is still there: a dying office can answer a call with an error
    // before the session has noticed that it ended.
    bool processAlive() { return m_process && m_process->isAlive(); }
    qint64 processId() const { return m_process ? m_process->processId() : 0; }
    QString profileDir() const { return m_process ? m_process->profileDir() : QString(); }
    const css::uno::Reference<css::uno::XComponentContext>& context() const { return m_context; }
    const css::uno::Reference<css::frame::XDesktop2>& desktop() const { return m_desktop; }

    // Runs f under the call limit; UNO failures, time-outs and a dead office become SpreadsheetError.
    template <class F> auto call(const char* what, F&& f) -> decltype(f())
    {
        if (!m_running)
            throw SpreadsheetError(QStringLiteral("LibreOffice is not running (%1)").arg(QLatin1String(what)));
        try {
            WatchdogScope scope(m_watchdog, std::chrono::milliseconds(m_options.callTimeoutMs));
            return awaitOffice(std::forward<F>(f));
        } catch (const css::lang::DisposedException& e) {
            fail(what, fromOu(e.Message), true);
        } catch (const css::uno::Exception& e) {
            fail(what, fromOu(e.Message), false);
        } catch (const SpreadsheetError& e) {
            if (m_running && m_process->isAlive() && !m_watchdog.expired())
                throw;
            fail(what, e.text(), false);
        }
    }

    void quit();

private:
    void connect();
    [[noreturn]] void fail(const char* what, const QString& message, bool disposed);
    void shutDown(int waitMs);

    CalcOptions m_options;
    std::unique_ptr<CalcProcess> m_process;
    CallWatchdog m_watchdog;
    css::uno::Reference<css::lang::XComponent> m_bridge;
    css::uno::Reference<css::uno::XComponentContext> m_context;
    css::uno::Reference<css::frame::XDesktop2> m_desktop;
    bool m_running = false;
};

} // namespace vt
