#pragma once
// The memory a piece of work adds at its peak, from the kernel's counts of this process:
//
//   vt::TPeakMemory peak;              // the peak starts again from what the process holds now
//   work();
//   peak.AddedKb();                    // the highest resident size since, less that at the start
#include <QFile>

#include <malloc.h>

namespace vt {

class TPeakMemory {
public:
    TPeakMemory()
    {
        // Freed memory the allocator still holds would take the work's first allocations unseen.
        malloc_trim(0);
        // "5" resets the peak to the current size (Linux 4.0 and later).
        QFile refs(QStringLiteral("/proc/self/clear_refs"));
        if (refs.open(QIODevice::WriteOnly))
            refs.write("5");
        m_startKb = StatusKb("VmRSS:");
    }
    // -1 when the counts cannot be read.
    qint64 AddedKb() const
    {
        const qint64 peak = StatusKb("VmHWM:");
        return peak < 0 || m_startKb < 0 ? -1 : peak - m_startKb;
    }
    static qint64 StatusKb(const char* key)
    {
        QFile f(QStringLiteral("/proc/self/status"));
        if (!f.open(QIODevice::ReadOnly))
            return -1;
        for (const QByteArray& line : f.readAll().split('\n'))
            if (line.startsWith(key))
                return line.mid(qstrlen(key)).trimmed().split(' ').value(0).toLongLong();
        return -1;
    }

private:
    qint64 m_startKb = -1;
};

}
