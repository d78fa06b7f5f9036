/*
 * Builds a user code from a template and the data of one person. The template is cut into parts,
 * each part becomes a string in a list, and the joined list is the code. Parts that hold a counter
 * are remembered by index, so a clash with an existing code rewrites just those strings and joins
 * again. Without a counter there is a single attempt, and the caller must look at Unique.
 */
#include "data/dm/UserCode.h"

#include "foundation/core/RStrUtils.h"

#include <optional>

namespace {

const QString Counter = QStringLiteral("ПорНом");

QString firstCapital(const QString& text)
{
    const QString t = text.trimmed();
    return t.isEmpty() ? QString() : QString(UpCase1251(t[0]));
}

QString capitalized(const QString& text)
{
    const QString t = text.trimmed();
    return t.isEmpty() ? t : UpCase1251(t[0]) + t.mid(1);
}

// The last n characters, padded on the left with "0" to n.
QString lastPadded(const QString& value, int n) { return PadString(value.right(n), n, u'0'); }

QString padCounter(int value, int width) { return IntToStrPad(value, width, u'0'); }

// The value of a name token; nothing when the name is no token.
std::optional<QString> tokenValue(const TUserCodePart& part, const TUserCodeData& d)
{
    // A missing name keeps its place in the initials: "Иванов", "", "Петрович" gives "И_П". The
    // form with the full surname has no such filler and gives "Иванов_П".
    const auto orUnderscore = [](const QString& s) { return s.isEmpty() ? QStringLiteral("_") : s; };
    const QString fio =
        orUnderscore(firstCapital(d.Fam)) + orUnderscore(firstCapital(d.Name)) + orUnderscore(firstCapital(d.Otch));
    const QString famIO = capitalized(d.Fam) + QStringLiteral("_") + firstCapital(d.Name) + firstCapital(d.Otch);
    const QString& n = part.Name;
    if (n == QStringLiteral("ФИО"))
        return fio;
    if (n == QStringLiteral("фио"))
        return LowerCase1251(fio);
    if (n == QStringLiteral("FIO"))
        return Translit(fio);
    // Lower case is applied to the Cyrillic text before it is transliterated.
    if (n == QStringLiteral("fio"))
        return Translit(LowerCase1251(fio));
    if (n == QStringLiteral("Фам_ИО"))
        return famIO;
    if (n == QStringLiteral("фам_ио"))
        return LowerCase1251(famIO);
    if (n == QStringLiteral("Fam_IO"))
        return Translit(famIO);
    if (n == QStringLiteral("fam_io"))
        return Translit(LowerCase1251(famIO));

    const QPair<QString, QString> codes[] = {
        {QStringLiteral("ТабНом"), d.TabNum},
        {QStringLiteral("КодОрг"), d.OrgCode},
        {QStringLiteral("КодОргДоп"), d.OrgCodeEx},
        {QStringLiteral("КодПодр"), d.DivisionCode},
        {QStringLiteral("КодПодрДоп"), d.DivisionCodeEx},
        {QStringLiteral("КодОтд"), d.DepCode},
        {QStringLiteral("КодОтдДоп"), d.DepCodeEx},
    };
    for (const auto& [name, value] : codes)
        if (n == name)
            return part.Spec.isEmpty() ? value : lastPadded(value, part.N);
    return std::nullopt;
}

}

QList<TUserCodePart> SplitUserCodeTemplate(const QString& codeTemplate)
{
    QList<TUserCodePart> parts;
    // Parts do not record whether they stood in brackets, so plain text equal to a token name is
    // replaced too.
    for (const QString& raw : SplitByChars(codeTemplate, TCharSet{'<', '>'})) {
        TUserCodePart part;
        const qsizetype colon = raw.indexOf(u':');
        part.Name = colon < 0 ? raw : raw.left(colon);
        if (colon >= 0) {
            bool ok = false;
            const int n = raw.mid(colon + 1).toInt(&ok);
            // A spec that is no number or is negative counts as absent, so "<ТабНом:x>" gives the
            // whole value. Zero is raised to 1, but Spec keeps its text.
            if (ok && n >= 0) {
                part.Spec = raw.mid(colon + 1);
                part.N = n == 0 ? 1 : n;
            }
        }
        parts.append(part);
    }
    return parts;
}

TUserCodeResult MakeUserCode(const QString& codeTemplate, const TUserCodeData& data, const QSet<QString>& existing)
{
    const QList<TUserCodePart> parts = SplitUserCodeTemplate(codeTemplate);
    QStringList values;
    QList<int> counterAt; // part index of each counter
    QList<int> counters; // its current value
    QList<int> widths; // its current width
    for (int i = 0; i < parts.size(); ++i) {
        const TUserCodePart& p = parts[i];
        if (p.Name == Counter) {
            counterAt << i;
            counters << p.N;
            // The spec's length is the width and its number the start: "001" begins at 1 and is
            // written "001", while "5" begins at 5 with width 1.
            widths << (p.Spec.isEmpty() ? 0 : int(p.Spec.size()));
            values << padCounter(p.N, widths.last());
            continue;
        }
        // A name that is no token stands for itself.
        values << tokenValue(p, data).value_or(p.Name);
    }

    TUserCodeResult result;
    result.Code = values.join(QString());
    if (counterAt.isEmpty()) {
        result.Unique = !result.Code.isEmpty() && !existing.contains(result.Code);
        return result;
    }
    // The counters only grow, so every round makes a new code: at most existing.size() rounds.
    while (existing.contains(result.Code)) {
        // All counters step together: "<ПорНом>-<ПорНом:5>" goes from "1-5" to "2-6".
        for (int k = 0; k < counterAt.size(); ++k) {
            ++counters[k];
            values[counterAt[k]] = padCounter(counters[k], widths[k]);
            // The width follows the written text, so a counter that passes from 9 to 10 goes on
            // with two digits.
            widths[k] = int(values[counterAt[k]].size());
        }
        result.Code = values.join(QString());
    }
    result.Unique = !result.Code.isEmpty();
    return result;
}
