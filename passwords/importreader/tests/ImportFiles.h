#pragma once
// Small import files and schemes for the reader's and the loader's tests.
#include "passwords/importreader/PassImportReader.h"
#include "platform/dates/DayCount.h"
#include "platform/text/Cp1251.h"

#include <QFile>
#include <QStringList>

namespace importfiles {

// Writes text as Windows-1251 bytes, as it stands (line ends included).
inline void writeCp1251(const QString& path, const QString& text)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(path));
    f.write(vt::toCp1251(text));
}

// A value of a scheme: kind, how it is found and where it ends.
inline TImportSchemePassValue byOffset(quint8 kind, quint16 offset, const QString& sep = QStringLiteral(";"))
{
    TImportSchemePassValue v;
    v.Kind = kind;
    v.FindMode = 1;
    v.FindOffset = offset;
    v.FixedMode = 0;
    v.FixedSep = sep;
    return v;
}

inline TImportSchemePassValue bySubStr(quint8 kind, const QString& sub, const QString& sep = QStringLiteral(" "))
{
    TImportSchemePassValue v;
    v.Kind = kind;
    v.FindMode = 0;
    v.FindSubStr = sub;
    v.FixedMode = 0;
    v.FixedSep = sep;
    return v;
}

inline TImportSchemePassValue sized(TImportSchemePassValue v, quint8 size)
{
    v.FixedMode = 1;
    v.FixedSize = size;
    return v;
}

// The values of a record as the user would read them: "U=ivanov P=secret B=2007-03-05".
inline QString describe(const TPassImportRecord& r)
{
    QStringList parts;
    const auto add = [&](const char* name, const QString& value) {
        if (!value.isEmpty())
            parts.append(QString::fromLatin1(name) + QLatin1Char('=') + value);
    };
    add("R", r.Resource);
    add("L", r.AccessLevel);
    add("U", r.UserCode);
    add("P", r.Password);
    add("D", r.PassDescription);
    if (!r.BeginDate.isNull())
        add("B", vt::dateFromDayCount(r.BeginDate.toDouble()).toString(Qt::ISODate));
    if (!r.EndDate.isNull())
        add("E", vt::dateFromDayCount(r.EndDate.toDouble()).toString(Qt::ISODate));
    return parts.join(QLatin1Char(' '));
}

}
