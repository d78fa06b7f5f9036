// Migrovan as its user starts it, in an environment that says LANG=C and LC_ALL=C: its window
// in the middle of the screen, Russian, its window and box titles written once; "Выход" ends it.
#include "migrovan/program/MigrovanProgram.h"

#include "migrovan/window/MainWindow.h"
#include "testsupport/ProgramStart.h"

#include "foundation/message/RMessage.h"
#include "foundation/messagedialog/RHandleException.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

namespace {

// Qt adds an application display name that the program set to every window title it shows (a
// name left unset follows the application's name, and is added to none).
bool displayNameAddedToTitles()
{
    const QString name = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName(QStringLiteral("probe"));
    const bool set = QGuiApplication::applicationDisplayName() != QStringLiteral("probe");
    QCoreApplication::setApplicationName(name);
    return set;
}

} // namespace

class TestMigrovanProgram : public QObject {
    Q_OBJECT
private slots:
    void startAndExit()
    {
        TMessageScript script;
        vttest::TStartSeen seen;
        bool doubled = true;
        vttest::whenShown<migrovan::TfMain>(this, seen, [&doubled](migrovan::TfMain* w) {
            doubled = displayNameAddedToTitles();
            // Connecting without a file name is refused with a box of the program's.
            w->findChild<QPushButton*>(QStringLiteral("sbtnConnectSource"))->click();
            w->findChild<QPushButton*>(QStringLiteral("btnClose"))->click();
        });
        QCOMPARE(RunMigrovan(), 0);
        QVERIFY2(seen.notRussian.isEmpty(), qPrintable(seen.notRussian.join(u'\n')));
        QCOMPARE(seen.title, QStringLiteral("Migrovan 2.2 - Перенос данных из программы Zandor"));
        QVERIFY(!doubled);
        QVERIFY2(seen.notCentred.isEmpty(), qPrintable(seen.notCentred));
        QCOMPARE(script.count(), 1);
        QCOMPARE(
            script.last().caption, QStringLiteral("Migrovan 2.2 - Перенос данных из программы Zandor: предупреждение"));
        QCOMPARE(script.last().mainText, QStringLiteral("Необходимо ввести имя файла базы данных источника"));
    }
};

int main(int argc, char* argv[])
{
    TRApplication app(argc, argv);
    TestMigrovanProgram test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_migrovan_program.moc"
