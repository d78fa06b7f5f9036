// The scripted answers as other tests use them, here without a QApplication.
#include "RMessage.h"

#include <QTest>

// Each test builds its own script on the stack, so answers and records end with the test and
// cannot leak into the next one.
class TestMessageScript : public QObject {
    Q_OBJECT
private slots:
    void queueAndRecord()
    {
        TMessageScript script;
        script.answer({mrYes, mrNo});
        QCOMPARE(ShowMessageBox("Удалить?$$Навсегда", mkConfirmation, mbsYesNo), mrYes);
        QCOMPARE(ShowMessageEx("Ещё?", "", mkConfirmation, mbsYesNoCancel), mrNo);
        // Both queued answers were used up, one for each box and in the order given.
        QCOMPARE(script.pending(), 0);
        QCOMPARE(script.count(), 2);
        // This reference stays good because no further box is shown before the test ends.
        const TShownMessage& first = script.shown(0);
        QCOMPARE(first.kind, int(mkConfirmation));
        QCOMPARE(first.caption, QString("Vortelin 2.2: подтверждение"));
        QCOMPARE(first.mainText, QString("Удалить?"));
        QCOMPARE(first.detailText, QString("Навсегда"));
        QCOMPARE(first.buttons, QStringList({"Да", "Нет"}));
        QCOMPARE(first.result, mrYes);
        // The forms the header's usage note shows compile and compare.
        QCOMPARE(script.last().kind, mkConfirmation);
        QCOMPARE(first.mainText, "Удалить?");
        QCOMPARE(script.last().text, QString("Ещё?"));
        // The set holds bits 0, 1 and 3; captions follow MessageButtonOrder, so Отмена comes last.
        QCOMPARE(script.last().buttons, QStringList({"Да", "Нет", "Отмена"}));
    }

    void emptyQueueAnswersEsc()
    {
        TMessageScript script;
        QCOMPARE(ShowMessageBox("Сообщение", mkInformation, mbsOK), mrEsc);
        // The Esc came from the default, not from a queued answer, which is what marks the box
        // unanswered.
        QVERIFY(script.last().unanswered);
        script.setDefaultAnswer(mrOk);
        QCOMPARE(ShowMessageBox("Сообщение", mkInformation, mbsOK), mrOk);
    }

    void handlerDecides()
    {
        TMessageScript script;
        // The handler sees the described box, so one script can answer differently by kind with
        // nothing queued.
        script.setHandler([](const TShownMessage& box) { return box.kind == mkConfirmation ? mrNo : mrOk; });
        QCOMPARE(ShowMessageBox("?", mkConfirmation, mbsYesNo), mrNo);
        QCOMPARE(ShowMessageBox("!", mkError, mbsOK), mrOk);
    }

    void scriptsNest()
    {
        TMessageScript outer;
        {
            // Becomes the current script until the end of the block, then its destructor puts
            // outer back in force.
            TMessageScript inner;
            ShowMessageBox("inner", mkWarning, mbsOK);
            QCOMPARE(inner.count(), 1);
        }
        ShowMessageBox("outer", mkWarning, mbsOK);
        // One, not two: the box shown inside the block went to inner alone.
        QCOMPARE(outer.count(), 1);
        QCOMPARE(outer.last().text, QString("outer"));
        outer.clear();
        QCOMPARE(outer.count(), 0);
    }
};

// Creates a QCoreApplication rather than a QApplication, so no widget can be built and the answers
// come from the script alone.
QTEST_GUILESS_MAIN(TestMessageScript)
#include "test_messagescript.moc"
