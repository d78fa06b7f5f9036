#pragma once
// The program's one source of password randomness. The program draws from a
// cryptographic stream; tests install a deterministic source of their own.

#include <QtGlobal>
#include <memory>

class TPassRandomSource {
public:
  virtual ~TPassRandomSource() = default;
  // A uniform integer in 0..n-1; n >= 1.
  virtual quint32 draw(quint32 n) = 0;
  // A uniform integer in 1..100.
  int roll() { return static_cast<int>(draw(100)) + 1; }
};

// ChaCha20 keystream keyed afresh from the operating system's random source for
// every block, so that many draws cost one system call per block instead of one each.
class TSystemPassRandomSource final : public TPassRandomSource {
public:
  TSystemPassRandomSource();
  quint32 draw(quint32 n) override;

private:
  quint32 next32();
  void refill();
  static constexpr int BlockWords = 16384;
  std::unique_ptr<quint32[]> block_;
  int pos_ = BlockWords;
};

// The source every generator routine draws from.
TPassRandomSource& PassRandom();
// Replaces the source (tests); nullptr goes back to the system source. Not owned.
void SetPassRandom(TPassRandomSource* source);
// The moments at which the program reseeded from the clock. A cryptographic
// source needs no seed, so this only keeps those call sites visible.
void RandomizePassRandom();
