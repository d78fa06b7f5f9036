#pragma once
// Installs a deterministic program-wide random source for one test: draws are taken from
// a queue (0 once it is empty) and every request is recorded by its range.

#include "foundation/core/RRandom.h"

#include <QList>

class ScriptedRandom {
public:
    explicit ScriptedRandom(QList<quint32> draws = {}) : draws_(std::move(draws))
    {
        SetRandomSource([this](quint32 n) {
            ranges.append(n);
            return draws_.isEmpty() ? 0u : draws_.takeFirst();
        });
    }
    ~ScriptedRandom() { SetRandomSource(nullptr); }
    ScriptedRandom(const ScriptedRandom&) = delete;
    ScriptedRandom& operator=(const ScriptedRandom&) = delete;

    QList<quint32> ranges; // n of every draw, in order

private:
    QList<quint32> draws_;
};
