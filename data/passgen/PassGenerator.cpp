#include "data/passgen/PassGenerator.h"

#include "data/constants/CodeTables.h"
#include "data/passgen/PassCharSets.h"
#include "data/passgen/PassDictionary.h"
#include "data/passgen/PassTemplate.h"
#include "data/passgen/TrimBlanks.h"
#include "foundation/core/RRandom.h"
#include "foundation/core/RStrUtils.h"
#include "foundation/message/RMessage.h"
#include "platform/text/Cp1251.h"

#include <vector>

namespace {

QString phraseWords;

// Three independent rolls 1..100 from one draw of 0..999999 read as three base-100
// digits: a third of the draws, and every character needs its three rolls.
struct TRolls {
    int kind, upper, latin;
};
TRolls rollThree()
{
    const quint32 r = RandomInt(1000000);
    return {static_cast<int>(r % 100) + 1, static_cast<int>(r / 100 % 100) + 1, static_cast<int>(r / 10000) + 1};
}

// The character draw shared by the character-set, random and template methods.
struct TPassBuilder {
    // capacity: the most characters the password can get
    TPassBuilder(bool notRepeat, qsizetype capacity)
        : notRepeat(notRepeat), out(qMax<qsizetype>(capacity, 0), Qt::Uninitialized), next(out.data())
    {
    }

    void append(unsigned char c)
    {
        *next++ = c < 0x80 ? QChar(c) : vt::fromCp1251Char(c); // ASCII needs no table
        used.add(c);
    }
    void appendLiteral(QChar c) { append(static_cast<unsigned char>(vt::toCp1251Char(c))); }

    // With notRepeat the characters already in the password are left out while any
    // other member is left; a class that is used up may repeat.
    void fromPool(const TPassPool& pool)
    {
        if (pool.size == 0)
            return;
        if (notRepeat) { // one path whether or not some members are taken: no branch to mispredict
            const TPassCharClass taken = pool.set & used;
            const quint32 left = pool.size - static_cast<quint32>(taken.count());
            if (left > 0) {
                append(pool.nthWithout(taken, RandomInt(left)));
                return;
            }
        }
        append(static_cast<unsigned char>(pool.members.constData()[RandomInt(pool.size)]));
    }

    // The user's set: once every distinct character is used, further ones come from it as typed.
    void fromTyped(const QByteArray& typed, const TPassPool& pool)
    {
        if (notRepeat && (pool.set - used).isEmpty())
            append(static_cast<unsigned char>(typed.at(RandomInt(typed.size()))));
        else
            fromPool(pool);
    }

    QString text()
    {
        out.truncate(next - out.constData());
        return out;
    }

    bool notRepeat;
    QString out;
    QChar* next;
    TPassCharClass used;
};

// The fixed classes of the random and template methods as pools, built once.
struct TGeneratorPools {
    enum { LatinUpper, LatinLower, KirilUpper, KirilLower, Digits, Special, Count };
    // [ExcludeSimilar][class]; the special characters are the full set in both
    TPassPool random[2][Count];
    // [MergeUpperLower + 2 * MergeLatinKiril + 4 * ExcludeSimilar][token index in "ZzЯя9#*"]
    TPassPool templ[8][7];
};

const QString FixedTemplateTokens = QStringLiteral("ZzЯя9#*");

TPassCharClass templateClass(QChar token, bool caseMerge, bool alphaMerge)
{
    const TPassCharSets& cs = PassCharSets();
    switch (token.unicode()) {
    case 'Z':
        if (caseMerge && alphaMerge)
            return cs.Letters;
        if (caseMerge)
            return cs.LatinLetters;
        if (alphaMerge)
            return cs.UpperLetters;
        return cs.LatinUpper;
    case 'z':
        return alphaMerge ? cs.LowerLetters : cs.LatinLower;
    case u'Я':
        return caseMerge ? cs.KirilLetters : cs.KirilUpper;
    case u'я':
        return cs.KirilLower;
    case '9':
        return cs.Digits;
    case '#':
        return cs.Special;
    default:
        return cs.AnyChars; // '*'
    }
}

const TGeneratorPools& pools()
{
    static const TGeneratorPools p = [] {
        const TPassCharSets& cs = PassCharSets();
        TGeneratorPools g;
        const TPassCharClass full[] = {
            cs.LatinUpper, cs.LatinLower, cs.KirilUpper, cs.KirilLower, cs.Digits, cs.Special};
        const TPassCharClass distinct[] = {cs.DistinctLatinUpper, cs.DistinctLatinLower, cs.DistinctKirilUpper,
            cs.DistinctKirilLower, cs.DistinctDigits, cs.Special};
        for (int c = 0; c < TGeneratorPools::Count; ++c) {
            g.random[0][c] = TPassPool(full[c]);
            g.random[1][c] = TPassPool(distinct[c]);
        }
        for (int flags = 0; flags < 8; ++flags)
            for (int t = 0; t < FixedTemplateTokens.size(); ++t) {
                TPassCharClass s = templateClass(FixedTemplateTokens.at(t), flags & 1, flags & 2);
                if (flags & 4)
                    s -= cs.SimilarChars;
                g.templ[flags][t] = TPassPool(s);
            }
        return g;
    }();
    return p;
}

int passwordLength(const TPassData& d)
{
    if (d.PasswordLengthTo <= d.PasswordLengthFrom)
        return d.PasswordLengthFrom;
    const qint64 span = qint64(d.PasswordLengthTo) - d.PasswordLengthFrom + 1; // no overflow for any bounds
    return static_cast<int>(d.PasswordLengthFrom + RandomInt(static_cast<quint32>(qMin<qint64>(span, 0xFFFFFFFF))));
}

// The user's set as typed and as a pool, kept while one record is generated over and over.
struct TUserSetCache {
    QString source;
    QByteArray typed;
    TPassPool pool;
};

const TUserSetCache& userSetPool(const QString& userSet)
{
    static TUserSetCache cache;
    if (cache.source.isNull() || cache.source != userSet) {
        cache.typed = vt::toCp1251(userSet);
        cache.pool = TPassPool(TPassCharClass::fromBytes(cache.typed));
        cache.source = userSet.isNull() ? QStringLiteral("") : userSet;
    }
    return cache;
}

QString generateUserSet(const TPassData& d)
{
    const TUserSetCache& set = userSetPool(d.UserSet);
    if (set.typed.isEmpty())
        return {};
    const int n = passwordLength(d);
    TPassBuilder b(d.NotRepeat, n);
    for (int i = 0; i < n; ++i)
        b.fromTyped(set.typed, set.pool);
    return b.text();
}

QString generateRandom(const TPassData& d)
{
    const TPassPool* classes = pools().random[d.ExcludeSimilar ? 1 : 0];
    const int n = passwordLength(d);
    TPassBuilder b(d.NotRepeat, n);
    for (int i = 0; i < n; ++i) {
        const TRolls r = rollThree();
        // letter: Latin/Cyrillic by r.latin, capital/small by r.upper; else digit; else special.
        // Computed without branches: the rolls are random, so branches would mispredict.
        const int letter = r.kind <= d.RandomLetters;
        const int digit = r.kind <= d.RandomLetters + d.RandomDigits;
        const int small = r.upper > d.RandomUpper;
        const int cyrillic = r.latin > d.RandomLatin;
        const int letterClass = cyrillic * 2 + small; // LatinUpper, LatinLower, KirilUpper, KirilLower
        const int otherClass = TGeneratorPools::Special - digit;
        b.fromPool(classes[letter * letterClass + (1 - letter) * otherClass]);
    }
    return b.text();
}

// A parsed template with each position's pool, kept while one record is generated over and over.
struct TTemplatePlan {
    QString templ, set1, set2, set3;
    int flags = -1;
    TPassTemplate parsed;
    std::vector<const TPassPool*> steps; // per position; null for a literal
    TPassPool sets[3];
};

bool sameTemplate(const TTemplatePlan& p, const TPassData& d, int flags)
{
    return p.flags == flags && p.templ == d.Template && p.set1 == d.TemplateSet1 && p.set2 == d.TemplateSet2
        && p.set3 == d.TemplateSet3;
}

const TTemplatePlan& templatePlan(const TPassData& d, int flags)
{
    static TTemplatePlan plan;
    if (sameTemplate(plan, d, flags))
        return plan;
    plan.flags = flags;
    plan.templ = d.Template;
    plan.set1 = d.TemplateSet1;
    plan.set2 = d.TemplateSet2;
    plan.set3 = d.TemplateSet3;
    plan.parsed = ParsePassTemplate(d.Template);
    const QString* userSets[3] = {&d.TemplateSet1, &d.TemplateSet2, &d.TemplateSet3};
    for (int k = 0; k < 3; ++k) {
        TPassCharClass s = TPassCharClass::fromBytes(vt::toCp1251(*userSets[k]));
        if (flags & 4)
            s -= PassCharSets().SimilarChars;
        plan.sets[k] = TPassPool(s);
    }
    const TPassPool* fixed = pools().templ[flags];
    plan.steps.assign(plan.parsed.Classes.size(), nullptr);
    for (qsizetype i = 0; i < plan.parsed.Classes.size(); ++i) {
        const QChar token = plan.parsed.Classes.at(i);
        if (token == u' ')
            continue;
        const qsizetype k = FixedTemplateTokens.indexOf(token);
        plan.steps[i] = k >= 0 ? &fixed[k] : &plan.sets[token.unicode() - '1'];
    }
    return plan;
}

QString generateTemplate(const TPassData& d)
{
    const int flags = (d.MergeUpperLower ? 1 : 0) | (d.MergeLatinKiril ? 2 : 0) | (d.ExcludeSimilar ? 4 : 0);
    const TTemplatePlan& plan = templatePlan(d, flags);
    TPassBuilder b(d.NotRepeat, plan.parsed.Classes.size());
    for (qsizetype i = 0; i < qsizetype(plan.steps.size()); ++i) {
        if (const TPassPool* pool = plan.steps[i])
            b.fromPool(*pool);
        else
            b.appendLiteral(plan.parsed.Literals.at(i));
    }
    return b.text();
}

// The key of each Cyrillic capital in the Russian layout, read in the US layout.
const QString PhraseAlphabet = QStringLiteral("АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ");
const QString PhraseKeys = QStringLiteral("f,dult`;pbqrkvyjghcnea[wxio]sm'.z");

// The key typed for c, or a null character for one that is no Cyrillic letter.
QChar phraseKey(QChar c)
{
    // Every Cyrillic letter lies below U+0460: looked up in a table made once.
    constexpr int TableSize = 0x460;
    static const std::vector<QChar> table = [] {
        std::vector<QChar> t(TableSize);
        for (int u = 0; u < TableSize; ++u)
            if (const qsizetype k = PhraseAlphabet.indexOf(vt::upCase1251(QChar(u))); k >= 0)
                t[u] = PhraseKeys.at(k);
        return t;
    }();
    if (c.unicode() < TableSize)
        return table[c.unicode()];
    const qsizetype k = PhraseAlphabet.indexOf(vt::upCase1251(c));
    return k >= 0 ? PhraseKeys.at(k) : QChar();
}

const QString& randomWord(const TPassDictionary& dict)
{
    return dict.Words.at(static_cast<qsizetype>(RandomInt(static_cast<quint32>(dict.count()))));
}

QString generatePhrase(const TPassData& d)
{
    if (!PassDictionaryExists(d.MainDictionaryPath))
        return {};
    LoadMainDictionary(d.MainDictionaryPath);
    const bool hasVerbs = PassDictionaryExists(d.VerbDictionaryPath);
    if (hasVerbs)
        LoadVerbDictionary(d.VerbDictionaryPath);
    const TPassDictionary& nouns = MainDictionary();
    const TPassDictionary& verbs = VerbDictionary();

    // A run makes many phrases: the words are taken from the dictionaries where they lie, and
    // copied only where the ending changes.
    static const QString none;
    const qsizetype letters = qMax(0, d.PhraseLetterCount);
    QString password;
    password.reserve(qMax(0, d.PhraseWordCount) * letters);
    QString words;
    for (int p = 1; p <= d.PhraseWordCount; ++p) {
        const QString* picked = &none;
        if (hasVerbs && p % 2 == 0 && verbs.count() > 0)
            picked = &randomWord(verbs);
        else if (nouns.count() > 0)
            picked = &randomWord(nouns);
        const QString& shown = *picked;
        QString changed;
        if (d.PhraseWordCount == 3 && p == 3 && hasVerbs)
            changed = ChangeWordEnding(shown);
        const QString& word = changed.isNull() ? shown : changed;
        if (IsBlank(word))
            continue;
        words += word;
        words += u' ';
        for (QChar c : QStringView(word).left(letters)) {
            if (const QChar key = phraseKey(c); !key.isNull()) {
                password += key;
                continue;
            }
            password += u' ';
            ShowMessageEx(QStringLiteral("Некорректный символ в слове \"%1\"").arg(shown),
                QStringLiteral("Словари должны состоять только из символов кириллицы.\n"
                               "Некорректный символ заменен на пробел."),
                mkError, mbsOK);
        }
    }
    phraseWords = LowerCase1251(TrimBlanks(words));
    return password;
}

} // namespace

QString GeneratePassword(const TPassData& data)
{
    phraseWords.clear();
    switch (data.PassGeneratorTypeID) {
    case pgtUserSet:
        return generateUserSet(data);
    case pgtRandom:
        return generateRandom(data);
    case pgtTemplate:
        return generateTemplate(data);
    case pgtPhrase:
        return generatePhrase(data);
    default:
        return {};
    }
}

const QString& PhraseWords() { return phraseWords; }

QString ChangeWordEnding(const QString& word)
{
    if (word.isEmpty())
        return word;
    const QChar last = vt::upCase1251(word.back());
    QString out = word;
    if (last == u'А')
        out.back() = u'У';
    else if (last == u'Я')
        out.back() = u'Ю';
    return out;
}

QString RandomCharsFromSet(const TCharSet& charSet, int count, bool notRepeat, bool excludeSimilar, const QString& used)
{
    TPassCharClass set = TPassCharClass::fromCharSet(charSet);
    if (excludeSimilar)
        set -= PassCharSets().SimilarChars;
    const TPassCharClass usedSet = TPassCharClass::fromBytes(vt::toCp1251(used));
    QByteArray out;
    for (int i = 0; i < count; ++i) {
        TPassCharClass pool = set;
        if (notRepeat)
            set -= usedSet; // the removal stays for the later draws
        if (!set.isEmpty())
            pool = set;
        const int n = pool.count();
        if (n > 0)
            out.append(static_cast<char>(pool.nth(static_cast<int>(RandomInt(n)))));
    }
    return vt::fromCp1251(out);
}
