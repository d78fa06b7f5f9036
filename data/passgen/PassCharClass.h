#pragma once
// A set of Windows-1251 byte values with the rank/select operations the password
// draws need (members are picked by their place in ascending code order); the shared
// TCharSet converts to and from it.

#include "foundation/core/RTypes.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <bit>
#include <cstdint>

class TPassCharClass {
public:
    constexpr TPassCharClass() = default;

    static TPassCharClass fromBytes(const QByteArray& bytes)
    {
        TPassCharClass s;
        for (char c : bytes)
            s.add(static_cast<unsigned char>(c));
        return s;
    }
    static TPassCharClass fromCharSet(const TCharSet& set)
    {
        TPassCharClass s;
        for (int c = 0; c < 256; ++c)
            if (set.contains(static_cast<quint8>(c)))
                s.add(static_cast<unsigned char>(c));
        return s;
    }
    TCharSet toCharSet() const
    {
        TCharSet set;
        for (int c = 0; c < 256; ++c)
            if (contains(static_cast<unsigned char>(c)))
                set.include(static_cast<quint8>(c));
        return set;
    }
    static TPassCharClass range(unsigned char from, unsigned char to)
    {
        TPassCharClass s;
        for (int c = from; c <= to; ++c)
            s.add(static_cast<unsigned char>(c));
        return s;
    }

    bool contains(unsigned char c) const { return (w_[c >> 6] >> (c & 63)) & 1u; }
    void add(unsigned char c) { w_[c >> 6] |= std::uint64_t(1) << (c & 63); }
    void remove(unsigned char c) { w_[c >> 6] &= ~(std::uint64_t(1) << (c & 63)); }
    bool isEmpty() const { return (w_[0] | w_[1] | w_[2] | w_[3]) == 0; }
    bool intersects(const TPassCharClass& o) const
    {
        return ((w_[0] & o.w_[0]) | (w_[1] & o.w_[1]) | (w_[2] & o.w_[2]) | (w_[3] & o.w_[3])) != 0;
    }
    int count() const { return bitCount(w_[0]) + bitCount(w_[1]) + bitCount(w_[2]) + bitCount(w_[3]); }

    // The k-th member (0-based) in ascending code order; k must be below count().
    unsigned char nth(int k) const
    {
        for (int i = 0; i < 4; ++i) {
            std::uint64_t word = w_[i];
            const int n = bitCount(word);
            if (k >= n) {
                k -= n;
                continue;
            }
            for (; k > 0; --k)
                word &= word - 1;
            return static_cast<unsigned char>(i * 64 + std::countr_zero(word));
        }
        return 0;
    }

    // Calls f with each member in ascending code order.
    template <class F> void forEachMember(F f) const
    {
        for (int i = 0; i < 4; ++i)
            for (std::uint64_t word = w_[i]; word; word &= word - 1)
                f(static_cast<unsigned char>(i * 64 + std::countr_zero(word)));
    }

    // Members in ascending code order.
    QByteArray members() const
    {
        QByteArray out;
        out.reserve(count());
        for (int i = 0; i < 4; ++i)
            for (std::uint64_t word = w_[i]; word; word &= word - 1)
                out.append(static_cast<char>(i * 64 + std::countr_zero(word)));
        return out;
    }

    TPassCharClass operator|(const TPassCharClass& o) const
    {
        return combine(o, [](auto a, auto b) { return a | b; });
    }
    TPassCharClass operator&(const TPassCharClass& o) const
    {
        return combine(o, [](auto a, auto b) { return a & b; });
    }
    TPassCharClass operator-(const TPassCharClass& o) const
    {
        return combine(o, [](auto a, auto b) { return a & ~b; });
    }
    TPassCharClass& operator-=(const TPassCharClass& o) { return *this = *this - o; }
    TPassCharClass& operator|=(const TPassCharClass& o) { return *this = *this | o; }
    bool operator==(const TPassCharClass&) const = default;

private:
    // Inline bit count: without a popcount instruction in the target, std::popcount
    // becomes a library call, and the draws count bits for every character.
    static int bitCount(std::uint64_t x)
    {
        x = x - ((x >> 1) & 0x5555555555555555ull);
        x = (x & 0x3333333333333333ull) + ((x >> 2) & 0x3333333333333333ull);
        x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Full;
        return static_cast<int>((x * 0x0101010101010101ull) >> 56);
    }

    template <class F> TPassCharClass combine(const TPassCharClass& o, F f) const
    {
        TPassCharClass r;
        for (int i = 0; i < 4; ++i)
            r.w_[i] = f(w_[i], o.w_[i]);
        return r;
    }
    std::array<std::uint64_t, 4> w_{};
};

// A class with its members listed in ascending code order and each member's place in
// that list, so that a draw from the class, whole or without some members, is cheap.
struct TPassPool {
    TPassPool() = default;
    explicit TPassPool(const TPassCharClass& s)
        : set(s), members(s.members()), size(static_cast<quint32>(members.size()))
    {
        for (quint32 i = 0; i < size; ++i)
            rank[static_cast<unsigned char>(members[i])] = static_cast<quint8>(i);
    }

    // The k-th member in ascending order that is not in excluded (a subset of the class):
    // each excluded member at or before the place moves it one on.
    unsigned char nthWithout(const TPassCharClass& excluded, quint32 k) const
    {
        excluded.forEachMember([&](unsigned char c) {
            if (rank[c] <= k)
                ++k;
        });
        return static_cast<unsigned char>(members[k]);
    }

    TPassCharClass set;
    QByteArray members;
    quint32 size = 0;
    std::array<quint8, 256> rank{};
};
