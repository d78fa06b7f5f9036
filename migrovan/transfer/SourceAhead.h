#pragma once
// Source rows read ahead: the queries of later stages read in order on a thread and connection of
// their own while the earlier stages write, so that a stage finds its rows read when it begins.
// For a SQLite file only (the source is only ever read); the rows and errors are those the
// stage's own reading would give.

#include "SourceRows.h"

#include <future>
#include <optional>
#include <thread>
#include <vector>

class TSourceAhead {
public:
    struct Read {
        TSourceQuery Query;
        QStringList Columns;
    };
    // Starts reading file, the SQLite file of the source.
    TSourceAhead(const QString& file, std::vector<Read> reads);
    // Waits for the reads still running.
    ~TSourceAhead();
    TSourceAhead(const TSourceAhead&) = delete;
    TSourceAhead& operator=(const TSourceAhead&) = delete;

    // The rows of read i, once; throws what its reading threw. Nothing when the file could not be
    // opened a second time: the caller reads them itself.
    std::optional<TSourceRows> take(int i);

private:
    std::vector<Read> Reads;
    std::vector<std::promise<std::optional<TSourceRows>>> Promised;
    std::vector<std::future<std::optional<TSourceRows>>> Rows;
    std::thread Reader;
};
