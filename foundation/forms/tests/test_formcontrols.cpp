/*
 * Checks the form controls through what a user or caller can observe: parsed captions and measured
 * widths, splitter arithmetic and dragging, typing, pasting and the calendar in the date box, and
 * the keys of the lookup combo. Slots ending in _data fill a table, and the slot of the same name
 * runs once for each row, reading columns by name. The tests that send keys or drag first show a
 * window and wait for it. Expected text widths are computed from font metrics, so they do not
 * depend on the fonts installed.
 */
#include "foundation/forms/RDateEdit.h"
#include "foundation/forms/RForms.h"
#include "foundation/forms/RLookupCombo.h"
#include "foundation/forms/RMenus.h"
#include "foundation/forms/RSplitter.h"

#include "platform/dates/DayCount.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QLineEdit>
#include <QSignalSpy>
#include <QToolButton>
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
        // Guards the search from the end: taking the first "[" would break the text off after
        // "Поле".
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
        // One menu serves for the whole test, so the items added later also affect what ItemWidth
        // gives for the earlier ones.
        TRPopupMenu menu;
        int clicks = 0;
        QAction* title = menu.AddItem("_Действия");
        QAction* add = menu.AddItem("Добавить [Insert]", [&clicks] { ++clicks; });
        QAction* sep = menu.AddSeparator();
        QVERIFY(!title->isEnabled());
        QCOMPARE(title->text(), QString("Действия"));
        // A title has to be a widget action, since its look comes from a label and not from the
        // menu's own drawing.
        QVERIFY(qobject_cast<QWidgetAction*>(title));
        QCOMPARE(add->text(), QString("Добавить\tInsert"));
        add->trigger();
        QCOMPARE(clicks, 1);
        // An ampersand shows as itself, not as a mnemonic mark.
        QCOMPARE(menu.AddItem("Отделы Р&Д")->iconText(), QString("Отделы Р&Д"));

        QCOMPARE(menu.ItemHeight(sep), 5);
        QCOMPARE(menu.ItemHeight(add), 24);
        QCOMPARE(menu.ItemHeight(title), QFontMetrics(menu.Title.Font).height() + 6);
        // Measuring reads Title at the call, so an item already added follows the change, although
        // its label keeps the old height.
        menu.Title.Height = 21;
        QCOMPARE(menu.ItemHeight(title), 21);

        const QFontMetrics fm(menu.Font);
        QCOMPARE(menu.ItemWidth(sep), 10);
        // Left inset 5, gap 24 before the shortcut, right inset 5; no image margin is added
        // because hasImages is unset.
        QCOMPARE(menu.ItemWidth(add), fm.horizontalAdvance("Добавить") + fm.horizontalAdvance("Insert") + 5 + 24 + 5);
        QCOMPARE(menu.ItemWidth(title), QFontMetrics(menu.Title.Font).horizontalAdvance("Действия") + 10);
        // An item with a submenu makes room for the arrow in every item.
        menu.addMenu("Ещё");
        // The last 5 has become 18, although the submenu belongs to another item.
        QCOMPARE(menu.ItemWidth(add), fm.horizontalAdvance("Добавить") + fm.horizontalAdvance("Insert") + 5 + 24 + 18);
    }

    // The menu draws a frame of its own: its edge is not the white of the grid below it.
    void popupMenuHasABorder()
    {
        TRPopupMenu menu;
        // With a white fill, only a border can give the edge pixels tested below another colour.
        menu.MenuColor = 0xFFFFFF;
        // The constructor has already built a style sheet, so a colour changed after it needs this
        // call.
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
        // Exactly one item shows that the handler ran once; a second run would have added another.
        QCOMPARE(menu.actions().size(), 1);
        // Popup does not block, so the menu is still open here.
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
        // Halfway in each channel: 0x0A gives 0x05, 0x14 gives 0x0A and 0x20 gives 0x10.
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
        // No layout is installed: the positions are given by hand, so nothing but the splitter
        // changes the heights.
        QWidget window;
        window.setGeometry(0, 0, 300, 400);
        QWidget above(&window), below(&window);
        TRSplitter bar(&window);
        bar.Vertical = false;
        above.setGeometry(0, 0, 300, 100);
        bar.setGeometry(0, 100, 300, 7);
        below.setGeometry(0, 107, 300, 100);
        // The limits are wide enough that neither 130 nor 70 is clamped.
        bar.SetControl(controlBelow ? &below : &above, 20, 1000);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Pressed at y 3 and moved to y 33 of the bar, a shift of 30: 100 + 30 = 130 above, 100 -
        // 30 = 70 below.
        QTest::mousePress(&bar, Qt::LeftButton, {}, QPoint(150, 3));
        // Built by hand to carry the held left button, without which mouseMoveEvent returns at
        // once.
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
        // A date is set first, so that the rows that clear prove a removal and not just the
        // initial empty state.
        edit.SetDate(35000);
        edit.SetDate(given);
        QTEST(edit.Date(), "held");
        QCOMPARE(edit.IsEmpty(), edit.Date() == 0.0);
    }

    // What a user types, key by key, into the date box: the dots stand in place, a date is
    // typed from empty or over one, and a half-typed or impossible date is kept as typed but
    // gives no date.
    void dateEditTyping_data()
    {
        QTest::addColumn<double>("start"); // 0: empty
        QTest::addColumn<QString>("before"); // "tab": focus by Tab, "all": Ctrl+A, "": none
        QTest::addColumn<QString>("keys"); // "<del>" presses Delete
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QDate>("held"); // null: no date
        QTest::addColumn<bool>("valid");
        const QDate ides(1990, 3, 15);
        const double date = 40000; // 05.07.2009
        QTest::newRow("from empty") << 0.0 << ""
                                    << "15031990"
                                    << "15.03.1990" << ides << true;
        QTest::newRow("from empty reached by Tab") << 0.0 << "tab"
                                                   << "15031990"
                                                   << "15.03.1990" << ides << true;
        QTest::newRow("select all of an empty box") << 0.0 << "all"
                                                    << "15031990"
                                                    << "15.03.1990" << ides << true;
        QTest::newRow("over a date reached by Tab") << date << "tab"
                                                    << "15031990"
                                                    << "15.03.1990" << ides << true;
        QTest::newRow("over a selected date") << date << "all"
                                              << "15031990"
                                              << "15.03.1990" << ides << true;
        QTest::newRow("impossible") << 0.0 << ""
                                    << "31021990"
                                    << "31.02.1990" << QDate() << false;
        // The old date is gone once typing replaces it: day and month stand, the year is blank,
        // and no date is given rather than the former one.
        QTest::newRow("half-typed") << date << "all"
                                    << "1503"
                                    << "15.03.____" << QDate() << false;
        // A real calendar day, yet too early for the box: shown as typed, but invalid.
        QTest::newRow("before day one") << 0.0 << ""
                                        << "01011800"
                                        << "01.01.1800" << QDate() << false;
        // Empty is a valid state, which sets this row apart from the other ones without a date.
        QTest::newRow("cleared") << date << "all"
                                 << "<del>"
                                 << "__.__.____" << QDate() << true;
    }
    void dateEditTyping()
    {
        QFETCH(double, start);
        QFETCH(QString, before);
        QFETCH(QString, keys);
        QFETCH(QDate, held);
        QWidget window;
        // Gives Tab a place to come from, as focus by Tab may select text or place the cursor
        // differently from setFocus().
        QLineEdit first(&window);
        TRDateEdit edit(&window);
        edit.move(0, 40);
        // Makes the blanks visible in displayText, so the expected texts can spell them out.
        edit.SetBlankChar(u'_');
        edit.SetDate(start);
        window.show();
        window.activateWindow();
        // Focus takes effect only in an active window, so the check of focusWidget() below depends
        // on this wait.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        if (before == QLatin1String("tab")) {
            first.setFocus();
            QTest::keyClick(&first, Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), &edit);
        } else {
            edit.setFocus();
            if (before == QLatin1String("all"))
                QTest::keyClick(&edit, Qt::Key_A, Qt::ControlModifier);
        }
        // Attached after the start date and the focus are set, so only signals caused by the keys
        // are counted.
        QSignalSpy changes(&edit, &TRDateEdit::changed);
        if (keys == QLatin1String("<del>"))
            QTest::keyClick(&edit, Qt::Key_Delete);
        else
            QTest::keyClicks(&edit, keys);
        QTEST(edit.displayText(), "shown");
        // An invalid QDate in the table stands for no date, which the box reports as 0.
        QCOMPARE(edit.Date(), held.isValid() ? vt::toDayCount(held) : 0.0);
        QTEST(edit.IsValid(), "valid");
        // A half-typed or impossible date is not empty, though Date() is 0 for it as well.
        QCOMPARE(edit.IsEmpty(), keys == QLatin1String("<del>"));
        // For each value the date takes (no date while typed over), never for each key.
        QVERIFY2(changes.count() <= 2, qPrintable(QString::number(changes.count())));
        // No signal may come if the date ends where it began: the impossible date typed from empty
        // goes from 0 to 0.
        QCOMPARE(changes.isEmpty(), edit.Date() == start);
    }

    // The box takes the digits 0 to 9 only, typed or pasted with Ctrl+V: a paste that holds any
    // other character puts none of it into the box, a key of one is ignored, and whatever the box
    // shows, it is empty only when it shows nothing but blanks and dots.
    void dateEditTakesPlainDigitsOnly_data()
    {
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QDate>("held"); // null: no date
        const QString blank = QStringLiteral("__.__.____");
        QTest::newRow("pasted date") << "15.03.1990"
                                     << ""
                                     << "15.03.1990" << QDate(1990, 3, 15);
        QTest::newRow("pasted digits") << "15031990"
                                       << ""
                                       << "15.03.1990" << QDate(1990, 3, 15);
        QTest::newRow("NUL characters") << QString(3, QChar(0)) << "" << blank << QDate();
        QTest::newRow("NUL inside a date") << QStringLiteral("15%103.1990").arg(QChar(0)) << "" << blank << QDate();
        QTest::newRow("superscript two") << "²"
                                         << "" << blank << QDate();
        QTest::newRow("one half") << "½"
                                  << "" << blank << QDate();
        QTest::newRow("Roman eight") << "Ⅷ"
                                     << "" << blank << QDate();
        QTest::newRow("full-width digits") << "１５０３１９９０"
                                           << "" << blank << QDate();
        QTest::newRow("Arabic-Indic digits") << "١٥٠٣١٩٩٠"
                                             << "" << blank << QDate();
        // Seven plain digits come first, yet the whole paste is refused, not just its last
        // character.
        QTest::newRow("date then a full-width digit") << "1503199１"
                                                      << "" << blank << QDate();
        // With the foreign characters skipped, 15, 03, 19, 9 and 0 remain; an ignored key must not
        // move the cursor or leave a gap.
        QTest::newRow("typed among digits") << ""
                                            << "15²03½19Ⅷ9０0"
                                            << "15.03.1990" << QDate(1990, 3, 15);
        QTest::newRow("typed alone") << ""
                                     << "٣²" << blank << QDate();
    }
    void dateEditTakesPlainDigitsOnly()
    {
        QFETCH(QString, pasted);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QDate, held);
        QWidget window;
        TRDateEdit edit(&window);
        edit.SetBlankChar(u'_');
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        edit.setFocus();
        if (!pasted.isEmpty()) {
            // Goes through the application's clipboard, so the test overwrites what the desktop's
            // clipboard held.
            QGuiApplication::clipboard()->setText(pasted);
            QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
        }
        // Key by key, each with its character (keyClicks knows ASCII only).
        for (const QChar c : typed)
            QTest::sendKeyEvent(QTest::Click, &edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QCOMPARE(edit.displayText(), shown);
        QCOMPARE(edit.Date(), held.isValid() ? vt::toDayCount(held) : 0.0);
        QCOMPARE(edit.IsEmpty(), shown == QStringLiteral("__.__.____"));
        // Holds for this table because each row ends in either a full date or an empty box.
        QCOMPARE(edit.IsValid(), held.isValid() || edit.IsEmpty());
    }

    // A date box that holds no date opens its calendar at today; one with a date, at that date;
    // a day chosen there is the box's date, and Esc closes the calendar only.
    void dateEditCalendar_data()
    {
        QTest::addColumn<double>("start");
        QTest::newRow("empty") << 0.0;
        QTest::newRow("a date") << 40000.0;
        // A marker, not a date: SetDate clears the box on a negative value and the test then types
        // an impossible date.
        QTest::newRow("impossible typed") << -1.0;
    }
    void dateEditCalendar()
    {
        QFETCH(double, start);
        QWidget window;
        TRDateEdit edit(&window);
        edit.SetDate(start);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        if (start < 0) {
            edit.setFocus();
            QTest::keyClicks(&edit, QStringLiteral("31021990"));
        }
        // A typed impossible date counts as no date here, so the calendar opens at today.
        const QDate opened = start > 0 ? vt::dateFromDayCount(start) : QDate::currentDate();
        QTest::mouseClick(edit.CalendarButton(), Qt::LeftButton);
        QCalendarWidget* calendar = edit.Calendar();
        QVERIFY(calendar);
        // Opening may need a turn of the event loop, so the state is polled for up to 10 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(calendar->isVisible(), 10000);
        QCOMPARE(calendar->selectedDate(), opened);
        QCOMPARE(calendar->yearShown(), opened.year());
        QCOMPARE(calendar->monthShown(), opened.month());
        // The keys go to the calendar's days.
        QWidget* days = calendar->focusProxy() ? calendar->focusProxy() : calendar;
        QTest::keyClick(days, Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!calendar->isVisible(), 10000);
        // Esc is used up by the calendar and must leave the window and the date untouched.
        QVERIFY(window.isVisible());
        QCOMPARE(edit.Date(), start > 0 ? start : 0.0);

        // The next day chosen with the keys and Enter.
        QTest::mouseClick(edit.CalendarButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(calendar->isVisible(), 10000);
        // Counts on the calendar opening again at the same day, so that one step to the right is
        // the day after it.
        QTest::keyClick(days, Qt::Key_Right);
        QTest::keyClick(days, Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!calendar->isVisible(), 10000);
        // In the third row the chosen day also replaces the typed 31.02.1990.
        QCOMPARE(edit.displayText(), opened.addDays(1).toString(QStringLiteral("dd.MM.yyyy")));
        QCOMPARE(edit.Date(), vt::toDayCount(opened.addDays(1)));
    }

    void lookupComboKeys()
    {
        TRLookupCombo combo;
        // Ids differ from the positions 0 and 1, so a mix-up of index and key would show.
        combo.AddRow(5, "Пять");
        combo.AddRow(9, "Девять");
        combo.SetKeyValue("9");
        QCOMPARE(combo.KeyValue(), QString("9"));
        QCOMPARE(combo.DisplayText(), QString("Девять"));
        // Set while the row with id 9 is current: an unknown id has to drop the former choice, not
        // keep it.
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
        // raCopy is 7 and its glyph 2: the index is mapped, not taken from the enum value.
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

// Supplies main() with a QApplication, which widgets need. The moc include below is there because
// the class with Q_OBJECT is declared in this source file.
QTEST_MAIN(TestFormControls)
#include "test_formcontrols.moc"
