#pragma once

// A full disk for the test that holds one: while a TFullDisk lives, every write of this process past
// the given file size fails with EFBIG, as writes fail when the disk is full, with neither root nor a
// mounted file system of a fixed size.

#include <csignal>
#include <sys/resource.h>

class TFullDisk {
public:
    explicit TFullDisk(rlim_t bytes)
    {
        // Without this the first write past the limit kills the process.
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        m_saved = getrlimit(RLIMIT_FSIZE, &m_limit) == 0;
        rlimit small = m_limit;
        small.rlim_cur = bytes;
        m_active = m_saved && setrlimit(RLIMIT_FSIZE, &small) == 0;
    }
    ~TFullDisk()
    {
        if (m_saved)
            setrlimit(RLIMIT_FSIZE, &m_limit);
        std::signal(SIGXFSZ, m_handler);
    }
    TFullDisk(const TFullDisk&) = delete;
    TFullDisk& operator=(const TFullDisk&) = delete;

    bool Active() const { return m_active; }

private:
    rlimit m_limit{};
    void (*m_handler)(int) = SIG_DFL;
    bool m_saved = false;
    bool m_active = false;
};
