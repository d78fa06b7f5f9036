#pragma once
// The filter panels of the wizards: sets of filter kinds and the naming rule that
// ties a panel's components to its kind.

#include <QList>
#include <QString>
#include <bitset>
#include <initializer_list>

class QObject;

// A set of filter-kind codes 0 to 103.
class TFilterKinds {
public:
    static constexpr int MaxCode = 103;
    TFilterKinds() = default;
    TFilterKinds(std::initializer_list<int> codes)
    {
        for (int c : codes)
            include(c);
    }
    bool contains(int code) const { return code >= 0 && code <= MaxCode && bits_.test(code); }
    void include(int code)
    {
        if (code >= 0 && code <= MaxCode)
            bits_.set(code);
    }
    void exclude(int code)
    {
        if (code >= 0 && code <= MaxCode)
            bits_.reset(code);
    }
    void clear() { bits_.reset(); }
    bool isEmpty() const { return bits_.none(); }
    // Members in ascending order.
    QList<int> members() const;
    bool operator==(const TFilterKinds&) const = default;

private:
    std::bitset<MaxCode + 1> bits_;
};

// All ten kinds: the default filter set of each wizard.
TFilterKinds AllFilterKinds();

// The name suffix of a kind ("All", "List", ... "ResourceList"); empty for any other kind.
QString FilterKindName(int kind);

// Sets the "tag" property to the kind on each of the form's components of that
// kind's panel that exists: NF<Name>, chbxF<Name>, lbF<Name>, sbtnF<Name>Clear/Open/Close.
void InitFilterComponents(QObject* form, int kind);
