/*
 * Runs the queries in order on one thread and hands each result, or its exception, to take through
 * a promise and future of the same index.
 */
#include "SourceAhead.h"

#include "TransferDb.h"

#include <exception>

TSourceAhead::TSourceAhead(const QString& file, std::vector<Read> reads)
    : Reads(std::move(reads)), Promised(Reads.size())
{
    // The futures are taken before the thread starts, so take never meets a half-filled Rows.
    for (auto& promise : Promised)
        Rows.push_back(promise.get_future());
    Reader = std::thread([this, file] {
        // The connection is made, used and closed on this thread alone.
        TTransferDb source;
        try {
            source.open(file, QString());
        } catch (...) {
            for (auto& promise : Promised)
                promise.set_value(std::nullopt);
            return;
        }
        for (size_t i = 0; i < Reads.size(); ++i) {
            try {
                TSourceRows rows;
                rows.read(source, Reads[i].Query, Reads[i].Columns);
                Promised[i].set_value(std::move(rows));
            } catch (...) {
                // A failed read is kept for its own take; the later reads still run.
                Promised[i].set_exception(std::current_exception());
            }
        }
    });
}

TSourceAhead::~TSourceAhead()
{
    if (Reader.joinable())
        Reader.join();
}

// Blocks until read i is done.
std::optional<TSourceRows> TSourceAhead::take(int i) { return Rows.at(size_t(i)).get(); }
