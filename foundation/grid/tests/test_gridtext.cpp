// A cell's text drawn at its place gives the pixels of Qt's general text drawing.
#include "foundation/grid/GridText.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QtTest>

namespace {

QImage Drawn(const QFont& font, const QRect& cell, int flags, const QString& text, bool general, bool oneLine)
{
    QImage image(cell.right() + 8, cell.bottom() + 8, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setFont(font);
    p.setPen(QColor(0x20, 0x30, 0x80));
    if (general)
        p.drawText(cell, flags, text);
    else
        DrawCellText(p, cell, flags, text, oneLine);
    return image;
}

} // namespace

class TestGridText : public QObject {
    Q_OBJECT
private slots:
    void sameAsGeneralDrawing();
};

// Every alignment of the grid, a few fonts and cell heights, texts that fit and texts that do
// not (cut by the general drawing), tabs and a right-to-left word (left to it), a cell lower than
// the line, and a caller wrongly sure a right-aligned text fits.
void TestGridText::sameAsGeneralDrawing()
{
    const QStringList texts = {QStringLiteral("Иванов Иван Иванович"), QStringLiteral("AV Wa Ty 1234"),
        QStringLiteral("12.05.2026"), QStringLiteral("Ёлкина Щ"), QStringLiteral("x"), QStringLiteral("  пробелы  "),
        QStringLiteral("«№ 5» – да"), QStringLiteral("Отдел информационной безопасности и защиты сведений"),
        QStringLiteral("таб\tуляция"), QStringLiteral("שלום мир")};
    QFont bold;
    bold.setBold(true);
    QFont large;
    large.setPointSize(14);
    QFont italic;
    italic.setItalic(true);
    italic.setPointSize(8);
    int drawnFast = 0;
    for (const QFont& base : {QFont(), bold, large, italic}) {
        const QFont font = GridTextFont(base);
        const QFontMetricsF fm(font);
        for (const QString& text : texts)
            for (const int align : {int(Qt::AlignLeft), int(Qt::AlignRight), int(Qt::AlignHCenter)})
                for (const int wrap : {0, int(Qt::TextWordWrap)})
                    for (const QRect& cell : {QRect(3, 2, 215, 18), QRect(5, 1, 180, 27), QRect(2, 4, 201, 11)}) {
                        const int flags = align | Qt::AlignVCenter | wrap;
                        const bool fits = fm.horizontalAdvance(text) <= cell.width();
                        const QImage general = Drawn(font, cell, flags, text, true, false);
                        QImage blank(general.size(), general.format());
                        blank.fill(Qt::white);
                        QVERIFY(general != blank);
                        const bool sure = fits || align == Qt::AlignRight;
                        QVERIFY2(Drawn(font, cell, flags, text, false, sure) == general,
                            qPrintable(QStringLiteral("%1 / %2 / %3 / %4x%5")
                                           .arg(text, font.toString())
                                           .arg(flags)
                                           .arg(cell.width())
                                           .arg(cell.height())));
                        drawnFast += fits && fm.height() <= cell.height() ? 1 : 0;
                    }
    }
    QVERIFY(drawnFast > 100);
}

QTEST_MAIN(TestGridText)
#include "test_gridtext.moc"
