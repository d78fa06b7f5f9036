#pragma once
// The progress of a run in a child process, told to the test on standard output: one count a
// line, read there with vttest::WaitForCount. The count is the bar's position scaled to total
// (a position in percent and total the run's rows give the rows done). RunTold runs a run so.
#include "foundation/protocol/Protocol.h"
#include "foundation/protocol/WizardRun.h"

#include <QFile>

namespace vttest {

class TToldProgress : public TRunProgress {
public:
    explicit TToldProgress(int total = 100) : m_total(total)
    {
        m_out.open(stdout, QIODevice::WriteOnly | QIODevice::Unbuffered);
    }
    void Start(const QString&, int) override { }
    void SetCaption(const QString&) override { }
    void SetProgress(const QString&, double position) override
    {
        m_out.write(QByteArray::number(qRound64(position * m_total / 100.0)) + '\n');
        m_out.flush(); // a pipe's buffer would hold a run's few lines back until its end
    }
    void SetInfo(const QString&) override { }

private:
    int m_total;
    QFile m_out;
};

// Runs the run to its end with its progress told; false, the reason on standard error, when it throws.
inline bool RunTold(TWizardRun& run, int total = 100)
{
    TProtocol protocol;
    TToldProgress progress(total);
    try {
        run.Run(protocol, TStopFlag(), progress);
        return true;
    } catch (const std::exception& e) {
        qWarning("the run failed: %s", e.what());
        return false;
    }
}

}
