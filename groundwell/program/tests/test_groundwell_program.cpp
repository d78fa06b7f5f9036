// Groundwell as its user starts it, in an environment that says LANG=C and LC_ALL=C: its window
// in the middle of the screen, Russian, its boxes titled with the program's title; "Выход" ends it.
#include "groundwell/program/GroundwellProgram.h"

#include "groundwell/window/TfMain.h"
#include "testsupport/ProgramStart.h"

#include "foundation/message/RMessage.h"
#include "foundation/messagedialog/RHandleException.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

class TestGroundwellProgram : public QObject {
    Q_OBJECT
private slots:
    void startAndExit()
    {
        TMessageScript script;
        QStringList faults = {QStringLiteral("no window")};
        QString title;
        QString place = QStringLiteral("no window");
        QTimer::singleShot(0, this, [&] {
            groundwell::TfMain* w = nullptr;
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* found = qobject_cast<groundwell::TfMain*>(top))
                    w = found;
            if (!w)
                return QApplication::exit(1);
            faults = vttest::notRussian();
            title = w->windowTitle();
            place = vttest::notCentred(w);
            // Without a database the run is refused with a box of the program's.
            w->findChild<QPushButton*>(QStringLiteral("btnGroundwell"))->click();
            w->findChild<QPushButton*>(QStringLiteral("btnClose"))->click();
        });
        QCOMPARE(RunGroundwell(), 0);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
        QCOMPARE(title, QStringLiteral("Groundwell 1.1 - Инициализация БД Vortelin"));
        QVERIFY2(place.isEmpty(), qPrintable(place));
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
