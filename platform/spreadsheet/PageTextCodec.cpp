/*
 * Turns a text object into a flat string with field codes, and writes such a string back as real
 * fields. Both directions work on token lists: readTokens builds one from the object, parseTokens
 * one from the string, and two tokens count as equal when their codes are. Writing compares the
 * two lists, deletes the stretch that differs and inserts the new tokens there, keeping a running
 * character position into the text object.
 */
#include "PageTextCodec.h"
#include "UnoText.h"

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>
#include <com/sun/star/text/ControlCharacter.hpp>
#include <com/sun/star/text/XTextContent.hpp>
#include <com/sun/star/text/XTextCursor.hpp>
#include <com/sun/star/text/XTextField.hpp>

#include <QVector>

using namespace css;

namespace vt {

namespace {

struct FieldKind {
    QChar code;
    const char* service;
    int isDate; // -1: no such property, else its value
};

// Calc keeps date and time as one field kind told apart by IsDate.
const FieldKind fieldKinds[] = {
    {QLatin1Char('P'), "com.sun.star.text.TextField.PageNumber", -1},
    {QLatin1Char('N'), "com.sun.star.text.TextField.PageCount", -1},
    {QLatin1Char('D'), "com.sun.star.text.TextField.DateTime", 1},
    {QLatin1Char('T'), "com.sun.star.text.TextField.DateTime", 0},
    {QLatin1Char('A'), "com.sun.star.text.TextField.SheetName", -1},
    {QLatin1Char('F'), "com.sun.star.text.TextField.FileName", -1},
};

// Gives "&" and a letter for a kind in the table, otherwise the field's displayed text with each
// "&" doubled, so that parsing the result cannot take it for a code. A reference without service
// information gives an empty string.
QString fieldCode(const uno::Reference<text::XTextField>& field)
{
    const uno::Reference<lang::XServiceInfo> info(field, uno::UNO_QUERY);
    if (!info.is())
        return {};
    for (const auto& kind : fieldKinds) {
        if (!info->supportsService(OUString::createFromAscii(kind.service)))
            continue;
        if (kind.isDate >= 0) {
            const uno::Reference<beans::XPropertySet> props(field, uno::UNO_QUERY);
            // Assumed a date unless the property says otherwise, so a DateTime field without a
            // property set matches D, not T.
            bool isDate = true;
            if (props.is())
                props->getPropertyValue("IsDate") >>= isDate;
            if (isDate != bool(kind.isDate))
                continue;
        }
        return QStringLiteral("&") + kind.code;
    }
    return fromOu(field->getPresentation(false)).replace(QLatin1Char('&'), QLatin1String("&&"));
}

const FieldKind* kindOf(QChar code)
{
    for (const auto& kind : fieldKinds)
        if (kind.code == code.toUpper())
            return &kind;
    return nullptr;
}

// One character of a page text: its code in the string form and what it is in the text object.
struct Token {
    QString code; // as read: a character, "&&", "&P", ..., "\n"
    const FieldKind* field = nullptr;
    bool paragraph = false;
    QChar character; // for plain characters
};

QVector<Token> readTokens(const uno::Reference<text::XText>& text)
{
    QVector<Token> tokens;
    const uno::Reference<container::XEnumerationAccess> paragraphs(text, uno::UNO_QUERY_THROW);
    const auto paragraphList = paragraphs->createEnumeration();
    bool first = true;
    while (paragraphList->hasMoreElements()) {
        // A break stands between paragraphs, not after the last: two paragraphs give one "\n", a
        // single paragraph gives none.
        if (!first)
            tokens.append({QStringLiteral("\n"), nullptr, true, {}});
        first = false;
        const uno::Reference<container::XEnumerationAccess> portions(
            paragraphList->nextElement(), uno::UNO_QUERY_THROW);
        const auto portionList = portions->createEnumeration();
        while (portionList->hasMoreElements()) {
            const uno::Reference<beans::XPropertySet> portion(portionList->nextElement(), uno::UNO_QUERY_THROW);
            OUString type;
            portion->getPropertyValue("TextPortionType") >>= type;
            if (type == "TextField") {
                uno::Reference<text::XTextField> field;
                portion->getPropertyValue("TextField") >>= field;
                const QString code = fieldCode(field);
                // A field of another kind is kept as its text, and so rewritten when touched.
                const bool known = code.size() == 2 && code[0] == QLatin1Char('&');
                // One token even when the text is long: a field displayed as "Total" has that
                // whole word as its code, while parseTokens yields five single letters, so the two
                // never compare equal and plain text replaces the field.
                tokens.append({code, known ? kindOf(code[1]) : nullptr, false, {}});
            } else {
                const uno::Reference<text::XTextRange> range(portion, uno::UNO_QUERY_THROW);
                for (const QChar c : fromOu(range->getString()))
                    tokens.append({c == QLatin1Char('&') ? QStringLiteral("&&") : QString(c), nullptr, false, c});
            }
        }
    }
    return tokens;
}

// The string form split as writing reads it: "&&" a literal "&", "&" and a field letter a
// field, a "&" before anything else a literal "&".
QVector<Token> parseTokens(const QString& value)
{
    QVector<Token> tokens;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c == QLatin1Char('\n')) {
            tokens.append({QStringLiteral("\n"), nullptr, true, {}});
            continue;
        }
        // A "&" at the end of the string has no letter to look at and falls through to the literal
        // case below, as does the one in "&X", where X is then read as its own token.
        if (c == QLatin1Char('&') && i + 1 < value.size()) {
            const QChar code = value[i + 1];
            if (code == QLatin1Char('&')) {
                tokens.append({QStringLiteral("&&"), nullptr, false, c});
                ++i;
                continue;
            }
            if (const FieldKind* kind = kindOf(code)) {
                // The letter comes from the table, not the input, so "&p" gets the code "&P" and
                // matches a page field already in the text.
                tokens.append({QStringLiteral("&") + kind->code, kind, false, {}});
                ++i;
                continue;
            }
        }
        tokens.append({c == QLatin1Char('&') ? QStringLiteral("&&") : QString(c), nullptr, false, c});
    }
    return tokens;
}

} // namespace

QString readPageText(const uno::Reference<text::XText>& text)
{
    QString result;
    for (const auto& token : readTokens(text))
        result += token.code;
    return result;
}

void writePageText(const uno::Reference<text::XText>& text, const QString& value,
    const uno::Reference<lang::XMultiServiceFactory>& fieldFactory)
{
    // Only what differs is rewritten: the unchanged start and end keep their fonts, and the new
    // text takes the font of the text before it, as a tag replaced in Excel's header would.
    const auto old = readTokens(text);
    const auto wanted = parseTokens(value);
    qsizetype head = 0;
    while (head < old.size() && head < wanted.size() && old[head].code == wanted[head].code)
        ++head;
    qsizetype tail = 0;
    // The tail may not reach back into the head: for "aa" becoming "aaa" head is 2, so tail stays
    // 0 and one "a" is inserted. Without the limit tail would be 2 as well and removed would be
    // -2.
    while (tail < old.size() - head && tail < wanted.size() - head
        && old[old.size() - 1 - tail].code == wanted[wanted.size() - 1 - tail].code)
        ++tail;
    // Every token, a field or a paragraph end too, is one character of the text object.
    int position = int(head);
    // For "Page &P" becoming "Sheet &P" head is 0 and tail is 2 (the space and the field), so 4
    // characters go and "Sheet" comes in at position 0.
    const int removed = int(old.size() - tail - head);

    const auto cursor = text->createTextCursor();
    // The same cursor object seen as a range, so each moveTo also moves the place where the
    // inserts below happen.
    const uno::Reference<text::XTextRange> at(cursor.get());
    const auto moveTo = [&](int characters) {
        cursor->gotoStart(false);
        cursor->goRight(sal_Int16(characters), false);
    };
    if (removed > 0) {
        moveTo(position);
        cursor->goRight(sal_Int16(removed), true);
        cursor->setString(OUString());
    }
    // Plain characters are gathered and inserted as one run; a field or break must flush them
    // first, or it would land ahead of text that precedes it.
    QString pending;
    const auto flush = [&] {
        if (pending.isEmpty())
            return;
        moveTo(position);
        text->insertString(at, toOu(pending), false);
        position += int(pending.size());
        pending.clear();
    };
    for (qsizetype i = head; i < wanted.size() - tail; ++i) {
        const Token& token = wanted[i];
        if (!token.field && !token.paragraph) {
            pending += token.character;
            continue;
        }
        flush();
        moveTo(position);
        if (token.paragraph) {
            text->insertControlCharacter(at, text::ControlCharacter::PARAGRAPH_BREAK, false);
        } else {
            const uno::Reference<text::XTextContent> field(
                fieldFactory->createInstance(OUString::createFromAscii(token.field->service)), uno::UNO_QUERY_THROW);
            // D and T create the same service, so only this property makes the new field a date or
            // a time.
            if (token.field->isDate >= 0)
                uno::Reference<beans::XPropertySet>(field, uno::UNO_QUERY_THROW)
                    ->setPropertyValue("IsDate", uno::Any(bool(token.field->isDate)));
            text->insertTextContent(at, field, false);
        }
        // Counts the field or break as one character, however long its displayed text is, so the
        // next moveTo lands right after it.
        ++position;
    }
    flush();
}

} // namespace vt
