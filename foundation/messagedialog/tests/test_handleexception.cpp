/*
 * Checks the error box from end to end: exceptions of several kinds are given to the handler, or
 * thrown inside event delivery, and the tests compare what a TMessageScript recorded. A last test
 * checks that locale and Qt texts are Russian in a C environment. The program has its own main()
 * because the behaviour under test lives in TRApplication, which must exist before any test runs.
 */
#include "RHandleException.h"
#include "RMessage.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLibraryInfo>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <stdexcept>

namespace vt {
// Stands for the database layer's error class.
class DatabaseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
} // namespace vt

namespace {
// Unlike vt::DatabaseError, this class is not known to the handler by name; only the describer
// registered in initTestCase makes it a database error.
class ETestDatabaseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An object whose event handler throws, as a slot of a form might.
class Thrower : public QObject {
public:
    bool event(QEvent* e) override
    {
        // Only the event posted by the test throws; other events keep their normal handling.
        if (e->type() == QEvent::User)
            throw ERIndexNotFound("Поле");
        return QObject::event(e);
    }
};
} // namespace

class TestHandleException : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Runs once before the other tests. The describer stays registered for the rest of the
        // process, so it must return nothing for exceptions it does not know.
        THandleException::RegisterDescriber([](const std::exception& e) -> std::optional<TExceptionInfo> {
            // Casting a pointer gives null for another type, where casting a reference would
            // throw.
            if (!dynamic_cast<const ETestDatabaseError*>(&e))
                return std::nullopt;
            // The name is given by hand, since the demangled one would also show the unnamed
            // namespace.
            return TExceptionInfo{TExceptionInfo::Database, "ETestDatabaseError", QString::fromUtf8(e.what()), 0};
        });
    }

    void titlesAndDetail_data()
    {
        // Picks the throw in titlesAndDetail; the numbers need not follow the order of the rows.
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("mainText");
        QTest::addColumn<QString>("detail");
        QTest::newRow("runtime")
            << 0 << "Ошибка выполнения"
            << "Класс: ERIndexOutOfBounds\rСообщение: Неверное значение индекса: выход за пределы диапазона\r";
        QTest::newRow("database") << 1 << "Ошибка базы данных"
                                  << "Класс: ETestDatabaseError\rСообщение: no such table: tX\r";
        // No describer knows this one: it becomes a database error through its demangled class
        // name, which the detail shows with its namespace.
        QTest::newRow("database layer") << 6 << "Ошибка базы данных"
                                        << "Класс: vt::DatabaseError\rСообщение: database is locked\r";
        QTest::newRow("automation") << 2 << "Ошибка OLE интерфейса"
                                    << "Код: 000000FF\rКласс: EOleException\rСообщение: Сбой\r";
        // The top bit is set, so this row shows that the code is printed as an unsigned number and
        // not with a minus sign.
        QTest::newRow("automation high code") << 3 << "Ошибка OLE интерфейса"
                                              << "Код: 800A03EC\rКласс: EOleException\rСообщение: x\r";
        QTest::newRow("std") << 4 << "Ошибка выполнения"
                             << "Класс: std::out_of_range\rСообщение: vector\r";
        // 5 has no case of its own and reaches the default, which throws an int.
        QTest::newRow("not an exception class") << 5 << "Ошибка выполнения"
                                                << "Класс: unknown\rСообщение: Неизвестная ошибка\r";
    }
    void titlesAndDetail()
    {
        QFETCH(int, which);
        QFETCH(QString, mainText);
        QFETCH(QString, detail);
        std::exception_ptr error;
        // Throwing and catching at once is how the test gets an exception_ptr of the exact type.
        // Every case throws, so none falls through to the next.
        try {
            switch (which) {
            case 0:
                throw ERIndexOutOfBounds();
            case 1:
                throw ETestDatabaseError("no such table: tX");
            case 2:
                throw EOleException(QString::fromUtf8("Сбой"), 255);
            case 3:
                throw EOleException("x", 0x800A03EC);
            case 4:
                throw std::out_of_range("vector");
            case 6:
                throw vt::DatabaseError("database is locked");
            default:
                throw 42;
            }
        } catch (...) {
            error = std::current_exception();
        }
        // Must be alive before the handler runs, or the box would wait for a user.
        TMessageScript script;
        // The sender may be null, as HandleException does not use it.
        THandleException().HandleException(nullptr, error);
        QCOMPARE(script.count(), 1);
        QCOMPARE(script.last().kind, int(mkError));
        QCOMPARE(script.last().caption, QString("Vortelin 2.2: ошибка"));
        QCOMPARE(script.last().mainText, mainText);
        QCOMPARE(script.last().detailText, detail);
        QCOMPARE(script.last().buttons, QStringList{"ОК"});
    }

    // An exception thrown inside event delivery is shown and the program goes on.
    void eventLoopGoesOn()
    {
        TMessageScript script;
        Thrower t;
        // Posted events belong to Qt, which deletes them after delivery, so they are created with
        // new. The second one proves that delivery continues after the first has thrown.
        QCoreApplication::postEvent(&t, new QEvent(QEvent::User));
        QCoreApplication::postEvent(&t, new QEvent(QEvent::User));
        QCoreApplication::processEvents();
        QCOMPARE(script.count(), 2);
        QCOMPARE(script.last().detailText,
            QString("Класс: ERIndexNotFound\rСообщение: Неверное значение индекса: индекс \"Поле\" не найден\r"));

        QPushButton button;
        // The exception leaves the slot, passes through the button's mouse handling and is caught
        // in notify(), which delivered the mouse event.
        QObject::connect(&button, &QPushButton::clicked, [] { throw std::runtime_error("из слота"); });
        button.show();
        QTest::mouseClick(&button, Qt::LeftButton);
        // The two boxes from the posted events plus this one.
        QCOMPARE(script.count(), 3);
        QCOMPARE(script.last().detailText, QString("Класс: std::runtime_error\rСообщение: из слота\r"));
    }

    // The test runs with LANG=C and LC_ALL=C: the program speaks Russian all the same, and the
    // environment stays as it was for the programs it starts.
    void russianWhateverTheEnvironment()
    {
        // The variable still reads C, so the Russian locale checked next was not obtained by
        // changing the environment.
        QCOMPARE(qgetenv("LC_ALL"), QByteArray("C"));
        QCOMPARE(QLocale().language(), QLocale::Russian);
        QCOMPARE(QLocale::system().language(), QLocale::Russian);
        // Without this file Qt's texts stay English, so the comparisons below would fail for a
        // reason outside the program.
        if (!QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_ru.qm"))
            QSKIP("Qt's Russian translations (qt6-translations-l10n) are not installed");
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString("Отмена"));
        QCOMPARE(QCoreApplication::translate("QWidgetTextControl", "&Copy"), QString("&Копировать"));

        // The file dialog: its buttons, a folder's type and its date as Russian writes them.
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("Подпапка"));
        QFileDialog dialog(nullptr, QString(), dir.path());
        // A native dialog has no Qt child widgets, and the model and button box are looked up as
        // children below.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.show();
        auto* model = dialog.findChild<QFileSystemModel*>();
        QVERIFY(model);
        // QFileSystemModel reads folders in a background thread, so the row appears only after
        // events have run; the wait ends as soon as it does.
        QTRY_VERIFY_WITH_TIMEOUT(model->rowCount(model->index(dir.path())) == 1, 20000);
        const QModelIndex folder = model->index(dir.filePath("Подпапка"));
        // Column 2 of the model is the type and column 3 the modification date.
        QCOMPARE(folder.siblingAtColumn(2).data().toString(), QString("Папка"));
        const QString date = folder.siblingAtColumn(3).data().toString();
        // Only the form is checked, since the folder was just made: day, month and four-digit year
        // with dots, then hours and minutes.
        QVERIFY2(
            QRegularExpression("^\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d$").match(date).hasMatch(), qPrintable(date));
        QCOMPARE(dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->text(), QString("Отмена"));
    }
};

int main(int argc, char** argv)
{
    // Built first, since widgets need an application object, and it outlives the test object
    // declared after it.
    TRApplication app(argc, argv);
    TestHandleException test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_handleexception.moc"
