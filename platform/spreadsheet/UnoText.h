#pragma once

// Text and sequence helpers between Qt and UNO (both hold UTF-16).

#include <QString>
#include <com/sun/star/uno/Sequence.hxx>
#include <rtl/ustring.hxx>

#include <initializer_list>

namespace vt {

using rtl::OUString;

template <class E> css::uno::Sequence<E> sequenceOf(std::initializer_list<E> items)
{
    return css::uno::Sequence<E>(items.begin(), sal_Int32(items.size()));
}

inline OUString toOu(const QString& text)
{
    return OUString(reinterpret_cast<const sal_Unicode*>(text.utf16()), text.size());
}

inline QString fromOu(const OUString& text)
{
    return QString(reinterpret_cast<const QChar*>(text.getStr()), text.getLength());
}

} // namespace vt
