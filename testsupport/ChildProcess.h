#pragma once
// A test that runs part of its work in child processes of its own program: two administrators at
// once, or a run killed midway. The test program is started again with "--child" and the part's
// arguments; its main hands such a start to the part instead of running the tests.
//
//   int main(int argc, char** argv)
//   {
//       QCoreApplication app(argc, argv);
//       if (const QStringList child = vttest::ChildArguments(); !child.isEmpty())
//           return runChild(child);                 // the part, e.g. {"recode", "/tmp/x/test.db"}
//       TestX test;
//       return QTest::qExec(&test, argc, argv);
//   }
//   auto child = vttest::StartChild({"recode", path});
//   vttest::WaitForCount(*child, 500, 120000);       // the child writes a count a line
//   child->kill();                                   // SIGKILL
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QStringList>

#include <memory>

namespace vttest {

inline const QString ChildFlag = QStringLiteral("--child");

// The arguments after "--child" when this program was started as a child; empty otherwise.
inline QStringList ChildArguments()
{
    const QStringList args = QCoreApplication::arguments();
    return args.value(1) == ChildFlag ? args.mid(2) : QStringList();
}

// This test program started again as a child with the part's arguments; its standard error goes
// to the test's own.
inline std::unique_ptr<QProcess> StartChild(const QStringList& arguments)
{
    auto child = std::make_unique<QProcess>();
    child->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child->start(QCoreApplication::applicationFilePath(), QStringList{ChildFlag} + arguments);
    return child;
}

// Reads the counts the child writes on its standard output, one a line, until one reaches
// atLeast, the child ends or the time is up; returns the last count read.
inline int WaitForCount(QProcess& child, int atLeast, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    QByteArray pending;
    int last = 0;
    bool ended = false;
    while (last < atLeast && !ended && !deadline.hasExpired()) {
        ended = !child.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())))
            && child.state() == QProcess::NotRunning;
        pending += child.readAllStandardOutput();
        const qsizetype end = pending.lastIndexOf('\n');
        if (end < 0)
            continue;
        last = pending.left(end).mid(pending.lastIndexOf('\n', end - 1) + 1).toInt();
        pending.remove(0, end + 1);
    }
    return last;
}

}
