// The rows of a stage put in the order of its ORDER BY here rather than by SQLite's sort: each
// key is turned into a rank per row once (texts ranked by their distinct values), and the rows
// are sorted by those whole numbers, ties kept in the order the table was read.
#include "SourceRows.h"

#include "TransferDb.h"

#include "platform/database/Database.h"
#include "platform/database/DatabaseError.h"
#include "platform/sqlite/JetText.h"

#include <QRegularExpression>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <utility>
#include <vector>

namespace {

// SQLite's comparison of an integer with a real, exact for every pair.
int compareIntegerReal(qint64 i, double r)
{
    const long double x = static_cast<long double>(i);
    return x < r ? -1 : x > r ? 1 : 0;
}

// A number of a key column: whole or real, as stored.
struct TNumber {
    qint64 Whole = 0;
    double Real = 0;
    bool IsWhole = true;
    int Row = 0;
};

int compareNumbers(const TNumber& a, const TNumber& b)
{
    if (a.IsWhole && b.IsWhole)
        return a.Whole < b.Whole ? -1 : a.Whole > b.Whole ? 1 : 0;
    if (a.IsWhole)
        return compareIntegerReal(a.Whole, b.Real);
    if (b.IsWhole)
        return -compareIntegerReal(b.Whole, a.Real);
    return a.Real < b.Real ? -1 : a.Real > b.Real ? 1 : 0;
}

int compareBlobs(const QByteArray& a, const QByteArray& b)
{
    const int c = std::memcmp(a.constData(), b.constData(), size_t(std::min(a.size(), b.size())));
    if (c != 0)
        return c;
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

// Gives items already sorted by compare the ranks from next on, equal ones sharing one; next
// ends past the last rank given.
template <class Item, class Compare, class Assign>
void assignRanks(const std::vector<Item>& sorted, quint64& next, const Compare& compare, const Assign& assign)
{
    for (size_t i = 0; i < sorted.size(); ++i) {
        if (i > 0 && compare(sorted[i - 1], sorted[i]) != 0)
            ++next;
        assign(sorted[i], next);
    }
    if (!sorted.empty())
        ++next;
}

// Whether the table is read in its stored order by a plain scan, with and without the ORDER BY:
// a table with rowids and no index SQLite could read it by instead.
bool scannedInStoredOrder(TTransferDb& source, const QString& table)
{
    const vt::Rows entries = source.database().query(
        QStringLiteral("SELECT type, sql FROM sqlite_master WHERE tbl_name = ? COLLATE NOCASE AND type <> 'trigger'"),
        {table});
    if (entries.rowCount() != 1 || entries.value(0, 0).toString() != QLatin1String("table"))
        return false;
    static const QRegularExpression special(
        QStringLiteral("WITHOUT\\s+ROWID|^\\s*CREATE\\s+VIRTUAL"), QRegularExpression::CaseInsensitiveOption);
    return !special.match(entries.value(0, 1).toString()).hasMatch();
}

}

bool TSourceRows::readSorted(
    TTransferDb& source, const QString& table, const QStringList& columns, const QVector<TSourceKey>& keys)
{
    if (!source.keepsStatements() || source.traced() || !scannedInStoredOrder(source, table))
        return false;
    QVector<int> russian;
    for (const TSourceKey& key : keys)
        if (key.Russian)
            russian.append(key.Column);
    try {
        readRows(source, QStringLiteral("SELECT * FROM [") + table + QLatin1Char(']'), columns, russian);
    } catch (const vt::DatabaseError&) {
        // A column missing, say: the query tells it in its own words.
        *this = TSourceRows();
        return false;
    }
    if (sortBy(keys))
        return true;
    *this = TSourceRows();
    return false;
}

void TSourceRows::read(TTransferDb& source, const TSourceQuery& query, const QStringList& columns)
{
    if (query.Table.isEmpty() || !readSorted(source, query.Table, columns, query.Keys))
        read(source, query.Sql, columns);
}

bool TSourceRows::sortBy(const QVector<TSourceKey>& keys)
{
    // Per key a rank of every row: NULL first, then numbers, texts and blobs, as SQLite orders
    // the kinds of values; rows of equal values share one.
    std::vector<std::vector<quint64>> ranks;
    std::vector<quint64> spans; // ranks each key gives
    for (const TSourceKey& key : keys) {
        const int c = key.Column;
        std::vector<quint64> rank(size_t(Count), 0);
        std::vector<TNumber> numbers;
        std::vector<int> texts;
        std::vector<int> blobs;
        bool nulls = false;
        for (int row = 0; row < Count; ++row) {
            const QVariant& v = value(row, c);
            switch (v.typeId()) {
            case QMetaType::LongLong:
                numbers.push_back({*static_cast<const qlonglong*>(v.constData()), 0, true, row});
                break;
            case QMetaType::Double:
                numbers.push_back({0, *static_cast<const double*>(v.constData()), false, row});
                break;
            case QMetaType::QString:
                // Its order would be the column's declared collation's.
                if (!key.Russian)
                    return false;
                texts.push_back(row);
                break;
            case QMetaType::QByteArray:
                blobs.push_back(row);
                break;
            default:
                nulls = true;
                break;
            }
        }
        quint64 next = nulls ? 1 : 0;

        // Whole numbers alone (tab numbers) within a modest range rank by their value; a wider
        // range would overflow the ranks that follow.
        const bool whole = std::all_of(numbers.begin(), numbers.end(), [](const TNumber& n) { return n.IsWhole; });
        const auto [low, high] = std::minmax_element(
            numbers.begin(), numbers.end(), [](const TNumber& a, const TNumber& b) { return a.Whole < b.Whole; });
        if (whole && !numbers.empty() && quint64(high->Whole) - quint64(low->Whole) < (quint64(1) << 32)) {
            const quint64 from = next;
            for (const TNumber& n : numbers)
                rank[size_t(n.Row)] = from + (quint64(n.Whole) - quint64(low->Whole));
            next = from + (quint64(high->Whole) - quint64(low->Whole)) + 1;
        } else {
            std::sort(numbers.begin(), numbers.end(), [](const TNumber& a, const TNumber& b) {
                const int order = compareNumbers(a, b);
                return order != 0 ? order < 0 : a.Row < b.Row;
            });
            assignRanks(
                numbers, next, compareNumbers, [&rank](const TNumber& n, quint64 r) { rank[size_t(n.Row)] = r; });
        }

        if (!texts.empty()) {
            // Each distinct text once, in the collation; the rows take their text's rank.
            const QVector<QByteArray>& bytes = Columns[c].Bytes;
            const auto textOrder = [&bytes](int a, int b) {
                return vt::jet::compareUtf8(
                    bytes[a].constData(), int(bytes[a].size()), bytes[b].constData(), int(bytes[b].size()));
            };
            std::vector<int> distinct(size_t(bytes.size()));
            std::iota(distinct.begin(), distinct.end(), 0);
            std::sort(distinct.begin(), distinct.end(), [&](int a, int b) { return textOrder(a, b) < 0; });
            std::vector<quint64> textRank(distinct.size());
            assignRanks(distinct, next, textOrder, [&textRank](int n, quint64 r) { textRank[size_t(n)] = r; });
            for (const int row : texts)
                rank[size_t(row)] = textRank[size_t(number(row, c))];
        }

        const auto blob = [this, c](int row) -> const QByteArray& {
            return *static_cast<const QByteArray*>(value(row, c).constData());
        };
        const auto blobOrder = [&blob](int a, int b) { return compareBlobs(blob(a), blob(b)); };
        std::stable_sort(blobs.begin(), blobs.end(), [&](int a, int b) { return blobOrder(a, b) < 0; });
        assignRanks(blobs, next, blobOrder, [&rank](int row, quint64 r) { rank[size_t(row)] = r; });
        ranks.push_back(std::move(rank));
        spans.push_back(std::max<quint64>(next, 1));
    }

    // The ranks of all keys made one number where they fit, the row breaking ties: the order
    // the rows were read in.
    std::vector<std::pair<quint64, int>> order(static_cast<size_t>(Count));
    quint64 room = 1;
    bool fits = true;
    for (const quint64 span : spans) {
        fits = fits && room <= (quint64(1) << 62) / span;
        room *= fits ? span : 1;
    }
    for (int row = 0; row < Count; ++row) {
        quint64 combined = 0;
        for (size_t k = 0; fits && k < ranks.size(); ++k)
            combined = combined * spans[k] + ranks[k][size_t(row)];
        order[size_t(row)] = {combined, row};
    }
    if (fits) {
        std::sort(order.begin(), order.end());
    } else {
        std::sort(order.begin(), order.end(), [&ranks](const auto& a, const auto& b) {
            for (const std::vector<quint64>& rank : ranks)
                if (rank[size_t(a.second)] != rank[size_t(b.second)])
                    return rank[size_t(a.second)] < rank[size_t(b.second)];
            return a.second < b.second;
        });
    }
    Order.clear();
    Order.reserve(Count);
    for (const auto& [combined, row] : order)
        Order.append(row);
    return true;
}
