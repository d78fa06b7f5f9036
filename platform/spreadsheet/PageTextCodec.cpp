#include "PageTextCodec.h"
#include "UnoText.h"

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>
#include <com/sun/star/text/ControlCharacter.hpp>
#include <com/sun/star/text/XTextContent.hpp>
#include <com/sun/star/text/XTextCursor.hpp>
#include <com/sun/star/text/XTextField.hpp>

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

} // namespace

QString readPageText(const uno::Reference<text::XText>& text)
{
    QString result;
    const uno::Reference<container::XEnumerationAccess> paragraphs(text, uno::UNO_QUERY_THROW);
    const auto paragraphList = paragraphs->createEnumeration();
    bool first = true;
    while (paragraphList->hasMoreElements()) {
        if (!first)
            result += QLatin1Char('\n');
        first = false;
        const uno::Reference<container::XEnumerationAccess> portions(paragraphList->nextElement(), uno::UNO_QUERY_THROW);
        const auto portionList = portions->createEnumeration();
        while (portionList->hasMoreElements()) {
            const uno::Reference<beans::XPropertySet> portion(portionList->nextElement(), uno::UNO_QUERY_THROW);
            OUString type;
            portion->getPropertyValue("TextPortionType") >>= type;
            if (type == "TextField") {
                uno::Reference<text::XTextField> field;
                portion->getPropertyValue("TextField") >>= field;
                result += fieldCode(field);
            } else {
                const uno::Reference<text::XTextRange> range(portion, uno::UNO_QUERY_THROW);
                result += fromOu(range->getString()).replace(QLatin1Char('&'), QLatin1String("&&"));
            }
        }
    }
    return result;
}

void writePageText(const uno::Reference<text::XText>& text, const QString& value,
                   const uno::Reference<lang::XMultiServiceFactory>& fieldFactory)
{
    text->setString(OUString());
    const auto cursor = text->createTextCursor();
    const uno::Reference<text::XTextRange> at(cursor.get());
    QString pending;
    const auto flush = [&] {
        if (pending.isEmpty())
            return;
        cursor->gotoEnd(false);
        text->insertString(at, toOu(pending), false);
        pending.clear();
    };
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c == QLatin1Char('\n')) {
            flush();
            cursor->gotoEnd(false);
            text->insertControlCharacter(at, text::ControlCharacter::PARAGRAPH_BREAK, false);
            continue;
        }
        if (c != QLatin1Char('&') || i + 1 >= value.size()) {
            pending += c;
            continue;
        }
        const QChar code = value[i + 1];
        if (code == QLatin1Char('&')) {
            pending += c;
            ++i;
            continue;
        }
        const FieldKind* kind = kindOf(code);
        if (!kind) {
            pending += c; // not a field code: kept as written
            continue;
        }
        flush();
        const uno::Reference<text::XTextContent> field(
            fieldFactory->createInstance(OUString::createFromAscii(kind->service)), uno::UNO_QUERY_THROW);
        if (kind->isDate >= 0)
            uno::Reference<beans::XPropertySet>(field, uno::UNO_QUERY_THROW)->setPropertyValue("IsDate", uno::Any(bool(kind->isDate)));
        cursor->gotoEnd(false);
        text->insertTextContent(at, field, false);
        ++i;
    }
    flush();
}

} // namespace vt
