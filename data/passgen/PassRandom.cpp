/*
 * Serves uniform random integers cut from a buffered block of ChaCha20 keystream, which is
 * refilled under a new key when it runs out. PassRandom returns the installed source if there is
 * one, otherwise a shared system source built on first use.
 */
#include "data/passgen/PassRandom.h"

#include <QRandomGenerator>
#include <sodium.h>

#include <stdexcept>

// The block may start uninitialised because pos_ begins at its end, so the first next32 refills
// before it reads.
TSystemPassRandomSource::TSystemPassRandomSource() : block_(new quint32[BlockWords]) {
  if (sodium_init() < 0) throw std::runtime_error("libsodium could not be initialised");
}

void TSystemPassRandomSource::refill() {
  unsigned char key[crypto_stream_chacha20_KEYBYTES];
  unsigned char nonce[crypto_stream_chacha20_NONCEBYTES] = {};
  QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(key), sizeof key / sizeof(quint32));
  crypto_stream_chacha20(reinterpret_cast<unsigned char*>(block_.get()), BlockWords * sizeof(quint32), nonce, key);
  sodium_memzero(key, sizeof key);
  pos_ = 0;
}

quint32 TSystemPassRandomSource::next32() {
  if (pos_ == BlockWords) refill();
  const quint32 v = block_[pos_];
  // Wiped as it is handed out, so the block keeps no trace of past draws.
  block_[pos_++] = 0;
  return v;
}

// Lemire's multiply-and-reject: uniform without division in the common case.
quint32 TSystemPassRandomSource::draw(quint32 n) {
  if (n <= 1) return 0;
  quint64 m = quint64(next32()) * n;
  quint32 low = static_cast<quint32>(m);
  if (low < n) {
    // This is 2^32 mod n, the surplus that would favour some results: for n = 100 it is 96, so low
    // parts 0 to 95 are drawn again.
    const quint32 threshold = (0u - n) % n;
    while (low < threshold) {
      m = quint64(next32()) * n;
      low = static_cast<quint32>(m);
    }
  }
  return static_cast<quint32>(m >> 32);
}

namespace {
TPassRandomSource* injected = nullptr;
}

TPassRandomSource& PassRandom() {
  if (injected) return *injected;
  static TSystemPassRandomSource system;
  return system;
}

void SetPassRandom(TPassRandomSource* source) { injected = source; }

void RandomizePassRandom() {}
