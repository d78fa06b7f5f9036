#pragma once
// The outside archiver, the 7z command of p7zip: found in the program folder first, then on
// PATH, started with an argument list (never through a shell).
#include <QString>
#include <QStringList>

#include <functional>

namespace vt {

struct ArchiverRun {
    bool started = false;
    bool crashed = false;
    bool stopped = false; // ended by the caller's keepGoing
    int exitCode = -1;
    QString output; // standard output and error, for diagnostics

    bool succeeded() const { return started && !crashed && exitCode == 0; }
};

class Archiver {
public:
    static constexpr const char* programName = "7z";

    // The full name of the archiver, or empty when it is in neither place.
    static QString find(const QString& programDir);
    // Arguments that put one file into a new zip archive, at the fastest level: a database copy
    // shrinks nearly as much as at the default level in a fifth of the time.
    static QStringList zipArguments(const QString& archive, const QString& file);
    // Runs the archiver in workingDir and waits for it to end (no limit with -1). keepGoing, when
    // given, is asked several times a second while it runs; false kills it (stopped).
    static ArchiverRun run(const QString& program, const QStringList& arguments, const QString& workingDir,
        int timeoutMs = -1, const std::function<bool()>& keepGoing = {});
};

} // namespace vt
