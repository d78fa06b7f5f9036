#include "SourceAhead.h"

#include "TransferDb.h"

#include <exception>

TSourceAhead::TSourceAhead(const QString& file, std::vector<Read> reads)
    : Reads(std::move(reads)), Promised(Reads.size())
{
    for (auto& promise : Promised)
        Rows.push_back(promise.get_future());
    Reader = std::thread([this, file] {
        size_t i = 0;
        try {
            // The connection is made, used and closed on this thread alone.
            TTransferDb source;
            source.open(file, QString());
            for (; i < Reads.size(); ++i) {
                TSourceRows rows;
                try {
                    rows.read(source, Reads[i].Query, Reads[i].Columns);
                } catch (...) {
                    Promised[i].set_exception(std::current_exception());
                    continue;
                }
                Promised[i].set_value(std::move(rows));
            }
        } catch (...) {
            // Not opened: every read left tells why.
            for (; i < Reads.size(); ++i)
                Promised[i].set_exception(std::current_exception());
        }
    });
}

TSourceAhead::~TSourceAhead()
{
    if (Reader.joinable())
        Reader.join();
}

TSourceRows TSourceAhead::take(int i) { return Rows.at(size_t(i)).get(); }
