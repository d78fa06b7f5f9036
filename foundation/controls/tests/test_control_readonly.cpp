/*
 * Runs each action over four kinds of widget and checks which of them turn read-only and which are
 * disabled instead.
 */
#include "foundation/controls/RDBControls.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

class TestControlReadOnly : public QObject {
    Q_OBJECT
private slots:
    void byAction_data()
    {
        QTest::addColumn<int>("action");
        QTest::addColumn<bool>("editable");
        for (int a : {1, 2, 3, 4, 7})
            QTest::addRow("action %d", a) << a << true;
        // Numbers between and around the editable ones, so a simple range test in the code would
        // fail here.
        for (int a : {0, 5, 6, 8})
            QTest::addRow("action %d", a) << a << false;
    }
    void byAction()
    {
        QFETCH(int, action);
        QFETCH(bool, editable);
        QLineEdit edit;
        QPlainTextEdit memo;
        QCheckBox box;
        QDateEdit date;
        for (QWidget* w : std::initializer_list<QWidget*>{&edit, &memo, &box, &date})
            SetControlReadOnly(w, action);
        QCOMPARE(edit.isReadOnly(), !editable);
        QCOMPARE(memo.isReadOnly(), !editable);
        // Holds for every action: a read-only edit must stay enabled.
        QVERIFY(edit.isEnabled());
        QCOMPARE(box.isEnabled(), editable);
        // A date editor has a read-only flag too, but as a spin box it is disabled.
        QCOMPARE(date.isEnabled(), editable);
        QCOMPARE(edit.palette().color(QPalette::Text) == QColor(0x80, 0x80, 0x80), !editable);
    }
};

QTEST_MAIN(TestControlReadOnly)
#include "test_control_readonly.moc"
