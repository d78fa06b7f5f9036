#pragma once
// The program-wide random source from which passwords and scramble bytes are drawn. Draws come
// from the system's cryptographic generator; tests may put a deterministic source in its place.
#include <QtGlobal>

#include <functional>

// A uniform integer from 0 to n - 1 (0 when n is 0). Drawn in bulk: cheap enough for millions of draws.
quint32 RandomInt(quint32 n);
// Kept for the callers that re-seed; a cryptographic source needs no seed, so it does nothing.
void Randomize();
// Replaces the source (nullptr restores the system's); the function gets n and returns 0..n-1.
void SetRandomSource(std::function<quint32(quint32)> source);
