/*
 * Checks that colour values convert to QColor and back with red in the low byte, and that system
 * colour codes are looked up in the given palette.
 */
#include "RColors.h"

#include <QGuiApplication>
#include <QTest>

class TestColors : public QObject {
    Q_OBJECT
private slots:
    void plainValues()
    {
        QCOMPARE(ColorToQColor(0x80E080), QColor(0x80, 0xE0, 0x80));
        QCOMPARE(ColorToQColor(0x0000FF), QColor(Qt::red));
        // Read as blue D8, green FF, red FF, so the bytes appear reversed in the QColor.
        QCOMPARE(ColorToQColor(0xD8FFFF), QColor(0xFF, 0xFF, 0xD8));
        QCOMPARE(QColorToColor(QColor(0xFF, 0xFF, 0xD8)), TColor(0xD8FFFF));
        QCOMPARE(QColorToColor(ColorToQColor(0x123456)), TColor(0x123456));
        QVERIFY(!IsSystemColor(0xFFFFFF));
    }

    void systemColoursComeFromThePalette()
    {
        QPalette p;
        p.setColor(QPalette::Active, QPalette::Text, QColor(1, 2, 3));
        p.setColor(QPalette::Active, QPalette::Highlight, QColor(4, 5, 6));
        p.setColor(QPalette::Active, QPalette::Base, QColor(7, 8, 9));
        // The high byte 0xFF marks a system code; the rows below give the palette role expected
        // for each.
        QVERIFY(IsSystemColor(GridTextColor));
        QCOMPARE(ColorToQColor(GridTextColor, p), QColor(1, 2, 3)); // window text
        QCOMPARE(ColorToQColor(0xFF00000D, p), QColor(4, 5, 6)); // highlight
        QCOMPARE(ColorToQColor(0xFF000005, p), QColor(7, 8, 9)); // window
    }
};

QTEST_MAIN(TestColors)
#include "test_colors.moc"
