/*
 * Maps the named columns of a settings row to the members of TPassData through one table.
 * PassDataColumns() gives out the names, and PassDataFromRow() walks the same table, asks its
 * callback for each value by name and lets TStore convert it to the type of the member.
 */
#include "data/passgen/PassGenerator.h"

#include <variant>

namespace {
using TMember = std::variant<qint32 TPassData::*, bool TPassData::*, QString TPassData::*>;

struct TPassDataColumn {
    const char* name;
    TMember member;
};

// One entry for each setting: a new setting is a member of TPassData and a line here.
const TPassDataColumn kColumns[] = {
    {"PassGeneratorTypeID", &TPassData::PassGeneratorTypeID},
    {"PasswordLengthFrom", &TPassData::PasswordLengthFrom},
    {"PasswordLengthTo", &TPassData::PasswordLengthTo},
    {"UserSet", &TPassData::UserSet},
    {"NotRepeat", &TPassData::NotRepeat},
    {"ExcludeSimilar", &TPassData::ExcludeSimilar},
    {"RandomLetters", &TPassData::RandomLetters},
    {"RandomDigits", &TPassData::RandomDigits},
    {"RandomSpecial", &TPassData::RandomSpecial},
    {"RandomUpper", &TPassData::RandomUpper},
    {"RandomLatin", &TPassData::RandomLatin},
    {"Template", &TPassData::Template},
    {"TemplateSet1", &TPassData::TemplateSet1},
    {"TemplateSet2", &TPassData::TemplateSet2},
    {"TemplateSet3", &TPassData::TemplateSet3},
    {"MergeUpperLower", &TPassData::MergeUpperLower},
    {"MergeLatinKiril", &TPassData::MergeLatinKiril},
    {"PhraseWordCount", &TPassData::PhraseWordCount},
    {"PhraseLetterCount", &TPassData::PhraseLetterCount},
    {"PhraseUpper", &TPassData::PhraseUpper},
    {"MainDictionaryPath", &TPassData::MainDictionaryPath},
    {"VerbDictionaryPath", &TPassData::VerbDictionaryPath},
};

// std::visit picks the overload by the member's type, so a new alternative in TMember needs an
// overload here or the visit does not compile. The struct holds references only, so the target and
// the value must outlive it.
struct TStore {
    TPassData& data;
    const QVariant& value;
    void operator()(qint32 TPassData::*m) const { data.*m = value.toInt(); }
    // Goes through a number: 2 or -1 gives true, while the text "true" converts to 0 and gives
    // false.
    void operator()(bool TPassData::*m) const { data.*m = value.toInt() != 0; }
    void operator()(QString TPassData::*m) const { data.*m = value.isNull() ? QString() : value.toString(); }
};
} // namespace

const QStringList& PassDataColumns()
{
    // Built on the first call in table order and kept, so the returned reference stays valid
    // between calls.
    static const QStringList names = [] {
        QStringList list;
        for (const TPassDataColumn& c : kColumns)
            list << QString::fromLatin1(c.name);
        return list;
    }();
    return names;
}

TPassData PassDataFromRow(const std::function<QVariant(const QString& column)>& value)
{
    TPassData d;
    for (const TPassDataColumn& c : kColumns) {
        const QVariant v = value(QString::fromLatin1(c.name));
        std::visit(TStore{d, v}, c.member);
    }
    return d;
}
