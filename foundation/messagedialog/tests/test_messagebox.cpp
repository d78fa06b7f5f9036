/*
 * Checks the message box from two sides. Some tests build TfMessage directly and inspect its
 * captions, geometry, labels and clipboard text; others call ShowMessageBox or ShowMessageEx and
 * compare the returned result. Those blocking calls are answered either by a TMessageScript living
 * in the test's scope, or by a zero timer queued beforehand that acts on the real window from
 * inside its modal loop. The two ways exclude each other, so the modal tests first verify that no
 * script is current.
 */
#include "RMessage.h"
#include "TfMessage.h"
#include "testsupport/DialogLayout.h"

#include <QApplication>
#include <QClipboard>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <QToolButton>

// Makes QList<int> known to the meta-type system, through which QTest stores the results column
// and QFETCH reads it back.
Q_DECLARE_METATYPE(QList<int>)

class TestMessageBox : public QObject {
    Q_OBJECT
private slots:
    void buttonSets_data()
    {
        QTest::addColumn<int>("set");
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<QList<int>>("results");
        // Captions and results are parallel lists in on-screen order from left to right: entry i
        // of both belongs to Buttons[i].
        QTest::newRow("OK") << int(mbsOK) << QStringList{"ОК"} << QList<int>{mrOk};
        QTest::newRow("Yes/No") << int(mbsYesNo) << QStringList{"Да", "Нет"} << QList<int>{6, 7};
        QTest::newRow("Yes/No/Cancel") << int(mbsYesNoCancel) << QStringList{"Да", "Нет", "Отмена"}
                                       << QList<int>{6, 7, 2};
        // 779 is 512 + 256 + 8 + 2 + 1, so five bits are set and five buttons are expected.
        QTest::newRow("779") << int(mbsYesAllNoAllCancel)
                             << QStringList{"Да", "Да для всех", "Нет", "Нет для всех", "Отмена"}
                             << QList<int>{6, 10, 7, 9, 2};
        // A set is a bit mask built from mb values. The Help and Retry bits are set here too, yet
        // the box must show just the OK button.
        QTest::newRow("unused bits") << int((1u << mbOK) | (1u << mbHelp) | (1u << mbRetry)) << QStringList{"ОК"}
                                     << QList<int>{1};
    }
    void buttonSets()
    {
        QFETCH(int, set);
        QFETCH(QStringList, captions);
        QFETCH(QList<int>, results);
        QCOMPARE(int(mbsYesAllNoAllCancel), 779);
        TfMessage box("Текст", mkConfirmation, TMessageButtons(set));
        QStringList shown;
        for (QPushButton* b : box.Buttons)
            shown << b->text();
        QCOMPARE(shown, captions);
        const int n = int(box.Buttons.size());
        // Right-aligned 8 px apart, each 80 px wide or as wide as its caption needs.
        int right = box.width() - 8;
        // Walks from the rightmost button to the left, before show(), so the constructor alone
        // must have settled the geometry. QRect::right() is the last pixel inside, hence right -
        // 1. In a box 260 px wide, right starts at 252, an 80 px button covers 172 to 251, and the
        // next one must end at 172 - 8 = 164.
        for (int i = n - 1; i >= 0; --i) {
            QPushButton* b = box.Buttons[i];
            QCOMPARE(b->geometry().right(), right - 1);
            QCOMPARE(b->geometry().top(), 6);
            QCOMPARE(b->height(), 26);
            QCOMPARE(b->width(), qMax(80, b->sizeHint().width()));
            right = b->x() - 8;
            // QDialog passes Enter on to a default button. With neither property set, Enter cannot
            // press a button that lacks the focus, which the last row of
            // enterAnswersTheFocusedButton relies on.
            QVERIFY(!b->isDefault());
            QVERIFY(!b->autoDefault());
        }
        box.show();
        // An empty list means a sound layout; otherwise the faults become the failure text, one to
        // a line.
        const QStringList faults = vt::test::dialogLayoutFaults(&box);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
        // Each button closes the box with its own result.
        for (int i = 0; i < n; ++i) {
            // A new script for each button keeps the queued answer and last() tied to this one
            // box.
            TMessageScript script;
            script.answer(results[i]);
            QCOMPARE(ShowMessageBox("Текст", mkConfirmation, TMessageButtons(set)), results[i]);
            QCOMPARE(script.last().buttons, captions);
            QVERIFY(!script.last().unanswered);
        }
    }

    // Answers are taken in the order they were queued, one for each call. Esc gives 2, the same
    // number as the Cancel button, even in boxes without such a button, while closing the window
    // gives 0. Callers can therefore tell a closed box from a cancelled one.
    void escAndClose()
    {
        TMessageScript script;
        script.answer({mrEsc, mrClosed, mrEsc});
        QCOMPARE(ShowMessageBox("Продолжить?", mkConfirmation, mbsYesNo), 2);
        QCOMPARE(ShowMessageBox("Продолжить?", mkConfirmation, mbsYesNo), 0);
        QCOMPARE(ShowMessageBox("Готово", mkInformation, mbsOK), 2);
        // Only the end is compared, because the caption starts with the application title.
        QVERIFY(script.last().caption.endsWith(": информация"));
    }

    // The real modal loop: a key press and a click reach the dialog as a user's would.
    void modalLoop()
    {
        QVERIFY(!TMessageScript::current());
        // ShowMessageBox blocks, so the action has to be queued before the call. The timer fires
        // once the box's own event loop runs, and by then the box is the active modal widget.
        QTimer::singleShot(0, [] {
            QWidget* w = QApplication::activeModalWidget();
            QVERIFY(w);
            QTest::keyClick(w, Qt::Key_Escape);
        });
        QCOMPARE(ShowMessageBox("Вопрос", mkConfirmation, mbsYesNo), 2);
        QTimer::singleShot(0, [] {
            // The cast gives access to Buttons. In a Yes/No/Cancel box index 1 is the middle
            // button, No.
            auto* w = qobject_cast<TfMessage*>(QApplication::activeModalWidget());
            QVERIFY(w);
            QTest::mouseClick(w->Buttons[1], Qt::LeftButton);
        });
        QCOMPARE(ShowMessageBox("Вопрос", mkConfirmation, mbsYesNoCancel), mrNo);
        // Closing the window takes another path than the Esc key above and must return 0, not 2.
        QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
        QCOMPARE(ShowMessageBox("Вопрос", mkConfirmation, mbsYesNo), 0);
    }

    // Enter answers with the button that has the focus, as Space does; the focus is moved as a
    // user moves it (Tab, or a click into the text, which leaves no button focused).
    void enterAnswersTheFocusedButton_data()
    {
        // Tabs counts the Tab presses made from the first button, which must have the focus when
        // the box opens: 0 leaves Yes, 1 reaches No, 2 reaches Cancel.
        QTest::addColumn<int>("tabs");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("clickText");
        QTest::addColumn<int>("result");
        QTest::newRow("first button, Return") << 0 << int(Qt::Key_Return) << false << int(mrYes);
        QTest::newRow("second button, Return") << 1 << int(Qt::Key_Return) << false << int(mrNo);
        QTest::newRow("third button, keypad Enter") << 2 << int(Qt::Key_Enter) << false << int(mrCancel);
        QTest::newRow("second button, Space") << 1 << int(Qt::Key_Space) << false << int(mrNo);
        // Enter must leave this box open; the test then sends Esc itself, and that is where the
        // mrEsc result comes from.
        QTest::newRow("no button focused: Enter answers nothing, Esc closes")
            << 0 << int(Qt::Key_Return) << true << int(mrEsc);
    }
    void enterAnswersTheFocusedButton()
    {
        QFETCH(int, tabs);
        QFETCH(int, key);
        QFETCH(bool, clickText);
        QVERIFY(!TMessageScript::current());
        // Captured by reference, which holds because the lambda runs inside ShowMessageEx while
        // this function's frame is still alive.
        bool stillOpen = false;
        QTimer::singleShot(0, [&] {
            auto* w = qobject_cast<TfMessage*>(QApplication::activeModalWidget());
            QVERIFY(w);
            // The window system may hand over the focus some time after the box appears, so the
            // test polls for it. Tab presses sent earlier would start from the wrong widget.
            QTRY_VERIFY_WITH_TIMEOUT(w->Buttons.contains(QApplication::focusWidget()), 10000);
            for (int i = 0; i < tabs; ++i)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            if (clickText) {
                auto* text = w->findChild<QLabel*>("lbMessageMain");
                QTest::mouseClick(text, Qt::LeftButton, {}, QPoint(2, 2));
                QVERIFY(!w->Buttons.contains(QApplication::focusWidget()));
            }
            // After the click into the text there may be no focus widget at all; the key then goes
            // to the box itself.
            QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : w;
            // Qt::Key_Enter is the keypad key and real events for it carry the keypad modifier;
            // Qt::Key_Return is the main one.
            const Qt::KeyboardModifiers mods = key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
            QTest::keyClick(target, Qt::Key(key), mods);
            // Read straight after the key press. A box that ignored the key has to be closed here,
            // or ShowMessageEx would not return and the test would hang.
            stillOpen = w->isVisible();
            if (stillOpen)
                QTest::keyClick(w, Qt::Key_Escape);
        });
        QTEST(ShowMessageEx("Будет выполнен перевод сотрудника(ов) в другое подразделение",
                  "Продолжить выполнение операции?", mkConfirmation, mbsYesNoCancel),
            "result");
        // The box may survive the key press in the row that clicked the text, and must have closed
        // in the others.
        QCOMPARE(stillOpen, clickText);
    }

    // A fixed dialog: a title with the system menu and the close button, no minimise or maximise,
    // and a size the user cannot change.
    void fixedDialog()
    {
        QVERIFY(!TMessageScript::current());
        Qt::WindowFlags flags;
        QSize least, most;
        QTimer::singleShot(0, [&] {
            QWidget* w = QApplication::activeModalWidget();
            QVERIFY(w);
            // Read from the QWindow while the box is open, since the values must be copied out
            // before it closes; the checks follow after the call returns.
            flags = w->windowHandle()->flags();
            least = w->minimumSize();
            most = w->maximumSize();
            w->close();
        });
        ShowMessageBox("Вопрос", mkConfirmation, mbsYesNo);
        QVERIFY(flags & Qt::WindowTitleHint);
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
        // Equal minimum and maximum sizes mean a fixed size. The check for an empty size rules out
        // two zero sizes, which would be equal as well.
        QVERIFY(!least.isEmpty());
        QCOMPARE(least, most);
    }

    // Kinds 0 to 3 each add their own word to the full application title and have an icon. Kind 7
    // stands for a value outside that range: it gets a short title ending in a colon and no icon.
    void captions_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("icon");
        QTest::newRow("warning") << 0 << "Vortelin 2.2: предупреждение" << true;
        QTest::newRow("error") << 1 << "Vortelin 2.2: ошибка" << true;
        QTest::newRow("information") << 2 << "Vortelin 2.2: информация" << true;
        QTest::newRow("confirmation") << 3 << "Vortelin 2.2: подтверждение" << true;
        QTest::newRow("other") << 7 << "Vortelin:" << false;
    }
    void captions()
    {
        QFETCH(int, kind);
        QFETCH(QString, caption);
        QFETCH(bool, icon);
        TfMessage box("x", kind, mbsOK);
        QCOMPARE(box.windowTitle(), caption);
        QCOMPARE(box.hasIcon(), icon);
        QCOMPARE(box.findChild<QLabel*>("imgMessageType")->pixmap().isNull(), !icon);
    }

    // The application title is shared by the whole process and is read when a box is built, so the
    // box keeps the title it was created under. The old title is put back before the comparison
    // because a failing QCOMPARE returns at once and would leave the changed title to later tests.
    void otherProgramTitle()
    {
        SetMessageApplicationTitle("Groundwell");
        TfMessage box("x", mkError, mbsOK);
        SetMessageApplicationTitle("Vortelin 2.2");
        QCOMPARE(box.windowTitle(), QString("Groundwell: ошибка"));
    }

    void split_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("mainText");
        QTest::addColumn<QString>("detail");
        QTest::newRow("no detail") << "Только текст"
                                   << "Только текст"
                                   << "";
        QTest::newRow("detail") << "Главное$$Подробно"
                                << "Главное"
                                << "Подробно";
        // Only the first separator splits the text; later ones stay in the detail as ordinary
        // characters.
        QTest::newRow("two separators") << "А$$Б$$В"
                                        << "А"
                                        << "Б$$В";
        QTest::newRow("empty main") << "$$Б"
                                    << ""
                                    << "Б";
    }
    void split()
    {
        QFETCH(QString, text);
        QFETCH(QString, mainText);
        QFETCH(QString, detail);
        TfMessage box(text, mkWarning, mbsOK);
        QCOMPARE(box.MainText, mainText);
        QCOMPARE(box.DetailText, detail);
        auto* main = box.findChild<QLabel*>("lbMessageMain");
        auto* det = box.findChild<QLabel*>("lbMessageDetail");
        QCOMPARE(main->text(), mainText);
        QVERIFY(main->font().bold());
        QVERIFY(!det->font().bold());
        // The detail label exists in every box, but takes no height when there is no detail.
        QCOMPARE(det->height() == 0, detail.isEmpty());
        // ShowMessageEx joins the parts the same way.
        TMessageScript script;
        // No answer is queued, since only the recorded parts matter here, not the result.
        ShowMessageEx(mainText, detail, mkWarning, mbsOK);
        if (!mainText.isEmpty() || !detail.isEmpty()) {
            QCOMPARE(script.last().mainText, mainText);
            QCOMPARE(script.last().detailText, detail);
        }
    }

    // One short word with one button gives exactly 260 px; the same word with five buttons must
    // widen the box to at least 506 px.
    void sizes()
    {
        TfMessage oneWord("Готово", mkInformation, mbsOK);
        QCOMPARE(oneWord.width(), 260);
        QVERIFY(oneWord.height() >= 100);

        TfMessage five("Готово", mkConfirmation, mbsYesAllNoAllCancel);
        QVERIFY(five.width() >= 506);

        // A long text wraps at 450 pixels and makes the box taller, never wider than the text,
        // the icon's 64 pixels and the margins.
        const QString longText = QString("слово ").repeated(200);
        TfMessage wrapped(longText, mkWarning, mbsOK);
        // The 80 px beyond the text are the icon's 64 and 16 for margins, so the limit is 530 px.
        QVERIFY(wrapped.width() <= 450 + 80);
        QVERIFY(wrapped.width() > 400);
        QVERIFY(wrapped.height() > 200);
        auto* main = wrapped.findChild<QLabel*>("lbMessageMain");
        QVERIFY(main->height() > 100);

        TfMessage withDetail("Заголовок$$" + longText, mkWarning, mbsOK);
        auto* det = withDetail.findChild<QLabel*>("lbMessageDetail");
        QVERIFY(det->height() > 100);
        // The full height is a sum of fixed gaps and the two label heights. With labels of 20 and
        // 120 px it would be 8 + 20 + 13 + 120 + 38 + 13 = 212.
        QCOMPARE(withDetail.height(),
            8 + withDetail.findChild<QLabel*>("lbMessageMain")->height() + 13 + det->height() + 38 + 13);
        QVERIFY(det->geometry().bottom() < withDetail.findChild<QWidget*>("plControl")->geometry().top());
    }

    // The texts keep clear of the box's border on the right as the icon does on the left, and
    // fit their labels.
    void textsClearOfTheBorder_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("Groundwell's warning") << "Внимание !!! Все данные из БД Vortelin будут удалены.$$"
                                                 "Выполнить инициализацию БД?";
        QTest::newRow("detail wider than the main text") << "Ошибка$$Проверьте правильность задания пути файла "
                                                            "базы данных и повторите попытку";
        QTest::newRow("wrapped") << QString("Широкое слово ").repeated(60);
    }
    void textsClearOfTheBorder()
    {
        QFETCH(QString, text);
        TfMessage box(text, mkWarning, mbsYesNo);
        auto* data = box.findChild<QFrame*>("plData");
        for (const char* name : {"lbMessageMain", "lbMessageDetail"}) {
            auto* label = box.findChild<QLabel*>(name);
            // The box is never shown in this test, so isVisible() would be false for each label.
            // isHidden() tells whether the label was hidden on purpose, as for a text without
            // detail.
            if (label->isHidden())
                continue;
            const QRect inBox(label->mapTo(data, QPoint(0, 0)), label->size());
            // right() is the last covered pixel, hence the extra 1: a label ending at 387 in a
            // frame 400 px wide leaves 400 - 387 - 1 = 12 free.
            QVERIFY2(data->width() - inBox.right() - 1 >= 12, name);
            QVERIFY2(inBox.left() >= 64, name);
            // Laid out at its width, the text needs no more height than the label has.
            QVERIFY2(label->heightForWidth(label->width()) <= label->height(), name);
        }
    }

    // Only the label gets line feeds; DetailText keeps the carriage returns as they were passed
    // in.
    void carriageReturnsBreakLines()
    {
        TfMessage box("Ошибка$$Класс: E\rСообщение: m\r", mkError, mbsOK);
        QCOMPARE(box.findChild<QLabel*>("lbMessageDetail")->text(), QString("Класс: E\nСообщение: m\n"));
        QCOMPARE(box.DetailText, QString("Класс: E\rСообщение: m\r"));
    }

    // The copied text joins main text and detail with a line feed in place of the separator.
    // Without a detail nothing is appended, and carriage returns become line feeds, including a
    // trailing one.
    void copyButton()
    {
        TfMessage box("Главное$$Подробно", mkError, mbsOK);
        auto* copy = box.findChild<QToolButton*>("sbtnCopyToClipboard");
        QVERIFY(copy);
        QCOMPARE(copy->geometry(), QRect(6, 6, 26, 26));
        QCOMPARE(copy->toolTip(), QString("Скопировать текст сообщения в буфер обмена"));
        copy->click();
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("Главное\nПодробно"));
        TfMessage plain("Одно", mkError, mbsOK);
        plain.findChild<QToolButton*>("sbtnCopyToClipboard")->click();
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("Одно"));
        // The exception handler ends its detail lines with carriage returns.
        TfMessage lines("Ошибка выполнения$$Класс: E\rСообщение: m\r", mkError, mbsOK);
        lines.findChild<QToolButton*>("sbtnCopyToClipboard")->click();
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("Ошибка выполнения\nКласс: E\nСообщение: m\n"));
    }
};

// QTEST_MAIN supplies main() with the application object that the widgets need. The moc output is
// included below because the Q_OBJECT class is defined in a source file, not in a header.
QTEST_MAIN(TestMessageBox)
#include "test_messagebox.moc"
