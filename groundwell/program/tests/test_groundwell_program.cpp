// Groundwell as its user starts it, in an environment that says LANG=C and LC_ALL=C: its window
// in the middle of the screen, Russian, its boxes titled with the program's title; "Выход" ends it.
#include "groundwell/program/GroundwellProgram.h"

#include "groundwell/window/TfMain.h"
#include "testsupport/ProgramStart.h"

#include "foundation/message/RMessage.h"
#include "foundation/messagedialog/RHandleException.h"

#include <QPushButton>
#include <QTest>

class TestGroundwellProgram : public QObject {
    Q_OBJECT
private slots:
    void startAndExit()
    {
        TMessageScript script;
        vttest::TStartSeen seen;
        vttest::whenShown<groundwell::TfMain>(this, seen, [](groundwell::TfMain* w) {
            // Without a database the run is refused with a box of the program's.
            w->findChild<QPushButton*>(QStringLiteral("btnGroundwell"))->click();
            w->findChild<QPushButton*>(QStringLiteral("btnClose"))->click();
        });
        QCOMPARE(RunGroundwell(), 0);
        QVERIFY2(seen.notRussian.isEmpty(), qPrintable(seen.notRussian.join(u'\n')));
        QCOMPARE(seen.title, QStringLiteral("Groundwell 1.1 - Инициализация БД Vortelin"));
        QVERIFY2(seen.notCentred.isEmpty(), qPrintable(seen.notCentred));
        QCOMPARE(script.count(), 1);
        QCOMPARE(script.last().caption, QStringLiteral("Groundwell 1.1 - Инициализация БД Vortelin: информация"));
        QCOMPARE(script.last().mainText, QStringLiteral("Необходимо выполнить подключение к БД"));
    }
};

int main(int argc, char* argv[])
{
    TRApplication app(argc, argv);
    TestGroundwellProgram test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_groundwell_program.moc"
