#pragma once

// One headless LibreOffice process with a private profile in a temporary folder. The process
// runs in a group of its own and dies with the thread that started it, so nothing is left
// behind even when the program itself crashes.

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <atomic>
#include <memory>

class QProcess;

namespace vt {

class CalcProcess {
public:
    // program: soffice, soffice.bin or a folder path to one; empty: the LibreOffice found at
    // build time, then soffice on PATH. Throws SpreadsheetError when none is found.
    explicit CalcProcess(const QString& program);
    ~CalcProcess();
    CalcProcess(const CalcProcess&) = delete;
    CalcProcess& operator=(const CalcProcess&) = delete;

    QString pipeName() const { return m_pipeName; }
    QString profileDir() const { return m_profile ? m_profile->path() : QString(); }
    qint64 processId() const { return m_pid; }
    bool isAlive();
    // The exit reason and the last lines the office printed, for error messages.
    QString diagnostics();

    // A fresh profile makes the office end once with a request to be started again.
    bool restartIfAsked();

    // Notes the socket files the office has bound so far (its pipes in /tmp, which it does not
    // remove when it is killed or ends), so that stop() removes them.
    void noteSockets();
    // The paths of the Unix socket files bound by the process (Linux /proc).
    static QStringList boundSockets(qint64 pid);

    // Safe from any thread.
    void kill();
    // Waits up to waitMs for the process to end by itself, then kills it; reaps it and removes
    // the profile.
    void stop(int waitMs);

private:
    static QString findOffice(const QString& program);
    void launch();

    QString m_pipeName;
    std::unique_ptr<QTemporaryDir> m_profile;
    std::unique_ptr<QProcess> m_process;
    std::atomic<qint64> m_pid = 0;
    QStringList m_sockets;
};

} // namespace vt
