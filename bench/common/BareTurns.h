#pragma once
// A run timed beside its bare baseline, the two taking turns: each time the run has done another
// block of rows, the bare does as many, so that a disk that slows down or speeds up meanwhile
// weighs on both alike.
//
//   TTurns turns(bare, rows / 100);
//   run.OnRow = [&] { turns.At(++done); };
//   turns.Start();
//   run.Run();
//   turns.Finish();             // the bare's rest
//   turns.RunSeconds(), turns.BareSeconds();

#include <QElapsedTimer>

namespace vt::bench {

// The bare work, done a number of rows at a time.
class TBareStage {
public:
    virtual ~TBareStage() = default;
    // Does up to rows more rows; false once the work is done and its last batch committed.
    virtual bool Step(int rows) = 0;
    int Rows() const { return m_rows; } // rows written

protected:
    int m_rows = 0;
};

class TTurns {
public:
    TTurns(TBareStage& bare, int block) : m_bare(bare), m_block(block) { }
    void Start() { m_clock.start(); }
    // The run is at rows (in the bare's count).
    void At(int rows)
    {
        if (rows - m_given < m_block)
            return;
        const qint64 run = m_clock.nsecsElapsed();
        m_bare.Step(rows - m_given);
        const qint64 both = m_clock.nsecsElapsed();
        m_runNs += run - m_mark;
        m_bareNs += both - run;
        m_mark = both;
        m_given = rows;
    }
    // The run has ended: the bare does what is left.
    void Finish()
    {
        const qint64 run = m_clock.nsecsElapsed();
        while (m_bare.Step(m_block)) { }
        m_runNs += run - m_mark;
        m_bareNs += m_clock.nsecsElapsed() - run;
    }
    double RunSeconds() const { return m_runNs / 1e9; }
    double BareSeconds() const { return m_bareNs / 1e9; }

private:
    TBareStage& m_bare;
    int m_block;
    int m_given = 0;
    QElapsedTimer m_clock;
    qint64 m_mark = 0;
    qint64 m_runNs = 0;
    qint64 m_bareNs = 0;
};

}
