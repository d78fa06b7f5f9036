#include "RRandom.h"

#include <QRandomGenerator>
#include <sodium.h>

#include <memory>
#include <stdexcept>

namespace {
// Plain pointers keep the check on every draw cheap: a run draws millions of times.
std::function<quint32(quint32)>* injected = nullptr;

// A ChaCha20 keystream keyed afresh from the system's generator for every block: one
// system request per 64 KiB of draws instead of one per draw (a run makes millions).
class BulkSystemRandom {
public:
    BulkSystemRandom() : m_block(new quint32[BlockWords])
    {
        if (sodium_init() < 0)
            throw std::runtime_error("libsodium could not be initialised");
    }

    // Lemire's multiply-and-reject: uniform, without a division in the common case.
    quint32 bounded(quint32 n)
    {
        quint64 m = quint64(next()) * n;
        quint32 low = quint32(m);
        if (low < n) {
            const quint32 threshold = (0u - n) % n;
            while (low < threshold) {
                m = quint64(next()) * n;
                low = quint32(m);
            }
        }
        return quint32(m >> 32);
    }

private:
    static constexpr int BlockWords = 16384;

    quint32 next()
    {
        if (m_pos == BlockWords)
            refill();
        const quint32 v = m_block[m_pos];
        m_block[m_pos++] = 0; // a used draw does not stay in memory
        return v;
    }

    void refill()
    {
        quint32 key[crypto_stream_chacha20_KEYBYTES / sizeof(quint32)];
        const unsigned char nonce[crypto_stream_chacha20_NONCEBYTES] = {};
        QRandomGenerator::system()->fillRange(key);
        crypto_stream_chacha20(reinterpret_cast<unsigned char*>(m_block.get()), BlockWords * sizeof(quint32), nonce,
            reinterpret_cast<const unsigned char*>(key));
        sodium_memzero(key, sizeof key);
        m_pos = 0;
    }

    std::unique_ptr<quint32[]> m_block;
    int m_pos = BlockWords;
};

BulkSystemRandom* systemRandom = nullptr;
} // namespace

quint32 RandomInt(quint32 n)
{
    if (n == 0)
        return 0;
    if (injected)
        return (*injected)(n) % n;
    if (!systemRandom)
        systemRandom = new BulkSystemRandom; // lives to the end of the program
    return systemRandom->bounded(n);
}

void Randomize() { }

void SetRandomSource(std::function<quint32(quint32)> s)
{
    static std::function<quint32(quint32)> held;
    held = std::move(s);
    injected = held ? &held : nullptr;
}
