/*
 * Turns day counts into Russian date text and converts column numbers and pixel widths into
 * spreadsheet terms, keeping no state of its own.
 */
#include "RUtils.h"

#include "platform/dates/DayCount.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>

#include <cmath>

QString DateToLongText(double date)
{
    if (!(date > 0) || !IsValidDate(date))
        return {};
    const QDate d = vt::dateFromDayCount(date);
    return QStringLiteral("%1 %2 %3 г.")
        .arg(d.day())
        .arg(MonthNamesGenitive[d.month() - 1])
        .arg(d.year(), 4, 10, QLatin1Char('0'));
}

bool IsValidDate(double dateTime) { return dateTime > 0 && dateTime < 1000000; }

QString ExcelColumnName(int n)
{
    QString out;
    while (n > 0) {
        // Letters have no zero digit, so one is subtracted before each division: 28 gives 27, "B",
        // then 1, "A", hence "AB".
        --n;
        out.prepend(QChar('A' + n % 26));
        n /= 26;
    }
    return out;
}

QString ExcelCellRef(int col, int row, int col2, int row2)
{
    QString out = ExcelColumnName(col) + QString::number(row);
    if (col2 > 0 && row2 > 0)
        out += QLatin1Char(':') + ExcelColumnName(col2) + QString::number(row2);
    return out;
}

double ExcelColumnWidth(int pixels, const QString& fontName, double fontSize)
{
    QFont font(fontName);
    font.setPixelSize(qMax(1, int(std::lround(fontSize * 96.0 / 72.0))));
    int z = 7;
    // Font metrics need a GUI application; without one the digit width stays 7. Then 64 pixels
    // start from p = 12, reach 61 at c = 8, and return 8 + 3/7.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        z = qMax(1, QFontMetrics(font).horizontalAdvance(QLatin1Char('0')));
    int p = z + 2 * ((z + 3) / 4) + 1;
    int c = 1;
    while (p + z < pixels) {
        p += z;
        ++c;
    }
    return c + double(pixels - p) / z;
}
