#pragma once

// A page header or footer text as one string with Excel's field codes ("&P", "&N", ...), read
// from and written into the office's text object with real fields, so page numbers survive.

#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/text/XText.hpp>

#include <QString>

namespace vt {

QString readPageText(const css::uno::Reference<css::text::XText>& text);
void writePageText(const css::uno::Reference<css::text::XText>& text, const QString& value,
    const css::uno::Reference<css::lang::XMultiServiceFactory>& fieldFactory);

} // namespace vt
