#include "foundation/forms/RDateEdit.h"
#include "foundation/forms/RForms.h"
#include "foundation/forms/RLookupCombo.h"
#include "foundation/forms/RMenus.h"
#include "foundation/forms/RSplitter.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QTest>
#include <QWidgetAction>

class TestFormControls : public QObject {
    Q_OBJECT
private slots:
    void menuCaptions_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("title");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shortcut");
        QTest::newRow("title") << "_Действия" << true << "Действия"
                               << "";
        QTest::newRow("shortcut") << "Добавить [Insert]" << false << "Добавить"
                                  << "Insert";
        QTest::newRow("last bracket counts") << "Поле [1] фильтра [Ctrl+F4]" << false << "Поле [1] фильтра"
                                             << "Ctrl+F4";
        QTest::newRow("dots before shortcut") << "Изменить ...[Enter]" << false << "Изменить ..."
                                              << "Enter";
        QTest::newRow("plain") << "  Обновить " << false << "Обновить"
                               << "";
    }
    void menuCaptions()
    {
        QFETCH(QString, caption);
        const TMenuCaption parts = ParseMenuCaption(caption);
        QTEST(parts.Title, "title");
        QTEST(parts.Text, "text");
        QTEST(parts.ShortcutText, "shortcut");
    }

    void menuItemsShowTheirParts()
    {
        TRPopupMenu menu;
        int clicks = 0;
        QAction* title = menu.AddItem("_Действия");
        QAction* add = menu.AddItem("Добавить [Insert]", [&clicks] { ++clicks; });
        QAction* sep = menu.AddSeparator();
        QVERIFY(!title->isEnabled());
        QCOMPARE(title->text(), QString("Действия"));
        QVERIFY(qobject_cast<QWidgetAction*>(title));
        QCOMPARE(add->text(), QString("Добавить\tInsert"));
        add->trigger();
        QCOMPARE(clicks, 1);
        // An ampersand shows as itself, not as a mnemonic mark.
        QCOMPARE(menu.AddItem("Отделы Р&Д")->iconText(), QString("Отделы Р&Д"));

        QCOMPARE(menu.ItemHeight(sep), 5);
        QCOMPARE(menu.ItemHeight(add), 24);
        QCOMPARE(menu.ItemHeight(title), QFontMetrics(menu.Title.Font).height() + 6);
        menu.Title.Height = 21;
        QCOMPARE(menu.ItemHeight(title), 21);

        const QFontMetrics fm(menu.Font);
        QCOMPARE(menu.ItemWidth(sep), 10);
        QCOMPARE(menu.ItemWidth(add), fm.horizontalAdvance("Добавить") + fm.horizontalAdvance("Insert") + 5 + 24 + 5);
        QCOMPARE(menu.ItemWidth(title), QFontMetrics(menu.Title.Font).horizontalAdvance("Действия") + 10);
        // An item with a submenu makes room for the arrow in every item.
        menu.addMenu("Ещё");
        QCOMPARE(menu.ItemWidth(add), fm.horizontalAdvance("Добавить") + fm.horizontalAdvance("Insert") + 5 + 24 + 18);
    }

    // The menu draws a frame of its own: its edge is not the white of the grid below it.
    void popupMenuHasABorder()
    {
        TRPopupMenu menu;
        menu.MenuColor = 0xFFFFFF;
        menu.ApplyLook();
        menu.AddItem("Добавить");
        menu.adjustSize();
        const QImage image = menu.grab().toImage();
        QVERIFY(!image.isNull());
        QVERIFY(image.pixelColor(0, image.height() / 2) != QColor(Qt::white));
        QVERIFY(image.pixelColor(image.width() / 2, image.height() - 1) != QColor(Qt::white));
    }

    void notAvailableActionSaysSo()
    {
        QAction a("Генерация паролей ...");
        MarkNotAvailable(&a);
        QVERIFY(!a.isEnabled());
        QCOMPARE(a.toolTip(), QString("Генерация паролей: Окно пока не входит в программу"));
        QCOMPARE(a.statusTip(), a.toolTip());
    }

    void popupFiresOnPopupFirst()
    {
        TRPopupMenu menu;
        bool built = false;
        menu.OnPopup = [&] {
            built = true;
            menu.AddItem("Обновить");
        };
        menu.Popup(10, 10);
        QVERIFY(built);
        QCOMPARE(menu.actions().size(), 1);
        menu.close();
    }

    void splitterDots_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("pointCount");
        QTest::addColumn<int>("dots");
        QTest::newRow("600 automatic") << 600 << 0 << 15;
        QTest::newRow("100 automatic") << 100 << 0 << 5;
        QTest::newRow("given") << 600 << 3 << 3;
    }
    void splitterDots()
    {
        QFETCH(int, length);
        QFETCH(int, pointCount);
        QTEST(TRSplitter::GripDotCount(length, pointCount), "dots");
    }

    void splitterGradient()
    {
        QCOMPARE(TRSplitter::BlendColor(0x000000, 0x0A1420, 0, 3), TColor(0x000000));
        QCOMPARE(TRSplitter::BlendColor(0x000000, 0x0A1420, 1, 3), TColor(0x050A10));
        QCOMPARE(TRSplitter::BlendColor(0x000000, 0x0A1420, 2, 3), TColor(0x0A1420));
    }

    void splitterResizesItsControlOnEitherSide_data()
    {
        QTest::addColumn<bool>("controlBelow");
        QTest::addColumn<int>("expected");
        QTest::newRow("control above the bar grows as the bar moves down") << false << 130;
        QTest::newRow("control below the bar shrinks as the bar moves down") << true << 70;
    }
    void splitterResizesItsControlOnEitherSide()
    {
        QFETCH(bool, controlBelow);
        QWidget window;
        window.setGeometry(0, 0, 300, 400);
        QWidget above(&window), below(&window);
        TRSplitter bar(&window);
        bar.Vertical = false;
        above.setGeometry(0, 0, 300, 100);
        bar.setGeometry(0, 100, 300, 7);
        below.setGeometry(0, 107, 300, 100);
        bar.SetControl(controlBelow ? &below : &above, 20, 1000);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::mousePress(&bar, Qt::LeftButton, {}, QPoint(150, 3));
        QMouseEvent move(QEvent::MouseMove, QPointF(150, 33), bar.mapToGlobal(QPointF(150, 33)), Qt::NoButton,
            Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&bar, &move);
        QTEST((controlBelow ? below : above).height(), "expected");
    }

    void dateEditMayBeEmpty_data()
    {
        QTest::addColumn<double>("given");
        QTest::addColumn<double>("held");
        QTest::newRow("date") << 40000.0 << 40000.0;
        QTest::newRow("date and time") << 40000.5 << 40000.5;
        QTest::newRow("zero clears") << 0.0 << 0.0;
        QTest::newRow("negative clears") << -3.0 << 0.0;
        QTest::newRow("a million clears") << 1000000.0 << 0.0;
    }
    void dateEditMayBeEmpty()
    {
        QFETCH(double, given);
        TRDateEdit edit;
        edit.SetDate(35000);
        edit.SetDate(given);
        QTEST(edit.Date(), "held");
        QCOMPARE(edit.IsEmpty(), edit.Date() == 0.0);
    }

    void lookupComboKeys()
    {
        TRLookupCombo combo;
        combo.AddRow(5, "Пять");
        combo.AddRow(9, "Девять");
        combo.SetKeyValue("9");
        QCOMPARE(combo.KeyValue(), QString("9"));
        QCOMPARE(combo.DisplayText(), QString("Девять"));
        combo.SetKeyValue("77");
        QCOMPARE(combo.KeyValue(), QString());
        QCOMPARE(combo.DisplayText(), QString());
        combo.SetKeyValue("abc");
        QCOMPARE(combo.KeyValue(), QString());
    }

    void glyphByAction_data()
    {
        QTest::addColumn<int>("action");
        QTest::addColumn<int>("glyph");
        QTest::newRow("add") << int(raAdd) << 0;
        QTest::newRow("edit") << int(raEdit) << 1;
        QTest::newRow("multi-edit") << int(raMultiEdit) << 1;
        QTest::newRow("copy") << int(raCopy) << 2;
        QTest::newRow("delete") << int(raDelete) << 3;
        QTest::newRow("none") << int(raNone) << -1;
    }
    void glyphByAction()
    {
        QFETCH(int, action);
        QTEST(EditActionGlyphIndex(action), "glyph");
    }
};

QTEST_MAIN(TestFormControls)
#include "test_formcontrols.moc"
