// The connection settings dialog offscreen: both connection kinds, the browse and template
// buttons, the test button connecting the data module, and what OK, Cancel and the keys store.
#include "vortelin/settings/TfParamConnection.h"
#include "data/dm/DM.h"
#include "data/params/ParamStorage.h"
#include "data/params/Params.h"
#include "data/passgen/StoredPassword.h"
#include "data/schema/SchemaBuilder.h"
#include "foundation/files/RUtils.h"
#include "foundation/forms/RFormControl.h"
#include "foundation/message/RMessage.h"
#include "platform/registry/Registry.h"

#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

namespace {
using vt::Registry;
// Where the connection part of the settings is kept. Init deletes the key above it, so a value
// found here was written by the running test.
const QString Key = QStringLiteral("\\Software\\Vortelin\\MSAccessConnection");
}

// Each test makes its own dialog on the stack, except the last one, which is about the shared
// instance. The dialog works on the global Param and on the data module behind DM, so both are set
// afresh for every test.
class TestParamConnection : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    // Owns the data module; the global DM only points to it between init and cleanup.
    std::unique_ptr<TDM> dm;

    // Makes a database at a path relative to the temporary program folder and returns its full
    // path. The rows of browse ask for the same file again and again, as the folder lasts for the
    // whole test class.
    QString makeDatabase(const QString& relative)
    {
        const QString file = dir.filePath(relative);
        // The subfolder, such as Data, has to exist before a file can be created in it.
        QDir().mkpath(QFileInfo(file).path());
        vt::makeDatabaseIfMissing(vt::DatabaseKind::Shipped, file);
        return file;
    }

private slots:
    void init()
    {
        SetDefaultParam(Param);
        SetProgramDir(dir.path());
        Registry::deleteKey(QStringLiteral("\\Software\\Vortelin"));
        // A new data module for every test and row starts without the connection an earlier one
        // may have opened.
        dm = std::make_unique<TDM>();
        DM = dm.get();
    }

    // DM is cleared before the module is destroyed, so the global never points to a deleted
    // object.
    void cleanup()
    {
        DM = nullptr;
        dm.reset();
    }

    // The third number is what OK must write. The old kind 1 is shown as a file and saved as 2, so
    // opening the dialog and pressing OK converts it.
    void showsStoredKind_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<bool>("odbc");
        QTest::addColumn<int>("saved");
        QTest::newRow("ODBC") << 0 << true << 0;
        QTest::newRow("old driver kind 1 saved as 2") << 1 << false << 2;
        QTest::newRow("file") << 2 << false << 2;
    }

    void showsStoredKind()
    {
        QFETCH(int, stored);
        QFETCH(bool, odbc);
        QFETCH(int, saved);
        // The parameters are filled before show(), and the controls are expected to hold them
        // afterwards.
        Param.MSAccess.ConnectionType = quint8(stored);
        Param.MSAccess.ODBCDataSource = QStringLiteral("Vortelin");
        Param.MSAccess.Password = QStringLiteral("секрет");
        TfParamConnection form;
        form.show();
        QCOMPARE(form.windowTitle(), QStringLiteral("Параметры подключения к БД"));
        QCOMPARE(form.rbtnMSAccessODBC->isChecked(), odbc);
        QCOMPARE(form.rbtnMSAccessDriver->isChecked(), !odbc);
        // Only the edits of the chosen kind are enabled, but the checks below show that those of
        // the other kind are filled too, so switching over loses nothing.
        QCOMPARE(form.edtMSAccessDataSource->isEnabled(), odbc);
        QCOMPARE(form.edtMSAccessDatabasePath->isEnabled(), !odbc);
        QCOMPARE(form.edtMSAccessPassword->isEnabled(), !odbc);
        QCOMPARE(form.sbtnMSAccessDatabasePath->isEnabled(), !odbc);
        QCOMPARE(form.edtMSAccessDataSource->text(), QStringLiteral("Vortelin"));
        QCOMPARE(form.edtMSAccessPassword->text(), QStringLiteral("секрет"));
        QCOMPARE(form.edtMSAccessPassword->echoMode(), QLineEdit::Password);

        QTest::mouseClick(form.btnExecute, Qt::LeftButton);
        QCOMPARE(form.result(), int(QDialog::Accepted));
        // The fallback -1 is no valid kind, so a value that was never written cannot pass for the
        // ODBC kind 0.
        QCOMPARE(Registry::readInteger(Key, QStringLiteral("ConnectionType"), -1), saved);
        const QString storedPassword = Registry::readString(Key, QStringLiteral("Password"));
        QVERIFY(storedPassword != QStringLiteral("секрет")); // stored encoded
        QCOMPARE(DecodePassword(storedPassword), QStringLiteral("секрет"));
        // The conversion must reach the parameters in memory as well; otherwise saving them at the
        // end of the program would bring the old kind back.
        QCOMPARE(int(Param.MSAccess.ConnectionType), saved);
    }

    void radioButtonsSwitchTheEdits()
    {
        TfParamConnection form;
        form.show();
        // The defaults set in init choose the file kind, so the first click has to go to the ODBC
        // button to cause a change.
        QVERIFY(form.rbtnMSAccessDriver->isChecked());
        QTest::mouseClick(form.rbtnMSAccessODBC, Qt::LeftButton);
        QVERIFY(form.edtMSAccessDataSource->isEnabled());
        QVERIFY(!form.edtMSAccessDatabasePath->isEnabled());
        QTest::mouseClick(form.rbtnMSAccessDriver, Qt::LeftButton);
        QVERIFY(!form.edtMSAccessDataSource->isEnabled());
        QVERIFY(form.edtMSAccessPassword->isEnabled());
    }

    // The temporary folders are known only at run time, so the rows carry the words PROGRAM and
    // OTHER, which the test replaces with real paths.
    void browse_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("warning");
        QTest::newRow("inside the program folder") << "PROGRAM/Data/base.db"
                                                   << "<Программа Vortelin>/Data/base.db" << false;
        QTest::newRow("elsewhere") << "OTHER"
                                   << "OTHER" << false;
        QTest::newRow("missing file") << "PROGRAM/none.db"
                                      << "unchanged" << true;
    }

    void browse()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, expected);
        QFETCH(bool, warning);
        // Needed by the first row, whose chosen file must exist; none.db is deliberately never
        // made.
        makeDatabase(QStringLiteral("Data/base.db"));
        QTemporaryDir other;
        const QString outside = other.filePath(QStringLiteral("elsewhere.db"));
        vt::makeFixtureDatabase(vt::DatabaseKind::Shipped, outside);
        // Takes its text by value, because replace() changes the string it is called on. The word
        // "unchanged" contains neither placeholder and passes through as it is.
        const auto resolve = [&](QString s) {
            return s.replace(QStringLiteral("OTHER"), outside).replace(QStringLiteral("PROGRAM"), dir.path());
        };
        TfParamConnection form;
        // Answers in place of the system's file chooser, which would wait for a user.
        form.ChooseFile = [&](QWidget*) { return resolve(chosen); };
        form.show();
        // A marker that is set after show(), so that filling the controls does not overwrite it;
        // it must survive when the chosen file is refused.
        form.edtMSAccessDatabasePath->setText(QStringLiteral("unchanged"));
        TMessageScript script;
        QTest::mouseClick(form.sbtnMSAccessDatabasePath, Qt::LeftButton);
        // A file inside the program folder is shown with the macro in place of that folder, one
        // outside keeps its full path, and a missing one leaves the marker alone and brings the
        // warning.
        QCOMPARE(form.edtMSAccessDatabasePath->text(), resolve(expected));
        QCOMPARE(script.count(), warning ? 1 : 0);
        if (warning) {
            QCOMPARE(script.last().text, QStringLiteral("Файл базы данных не найден"));
            QCOMPARE(script.last().kind, int(mkWarning));
        }
    }

    void programFolderButtonInsertsAtTheCaret()
    {
        TfParamConnection form;
        form.show();
        form.edtMSAccessDatabasePath->setText(QStringLiteral("/Data/x.db"));
        form.edtMSAccessDatabasePath->setFocus();
        // At position 0 the macro goes in front of "/Data/x.db", which gives a complete path
        // without an extra slash.
        form.edtMSAccessDatabasePath->setCursorPosition(0);
        QTest::mouseClick(form.sbtnPathTemplateProgramDir, Qt::LeftButton);
        QCOMPARE(form.edtMSAccessDatabasePath->text(), QStringLiteral("<Программа Vortelin>/Data/x.db"));
        QCOMPARE(form.sbtnPathTemplateProgramDir->toolTip(), QStringLiteral("Каталог программы Vortelin"));
    }

    // A successful test connects the program at once and changes the settings in memory; Cancel
    // then writes nothing, the tested values reach the store at the end of the program.
    void testButtonThenCancel()
    {
        makeDatabase(QStringLiteral("Data/test.db"));
        TfParamConnection form;
        form.show();
        // The path is typed with the macro, so the connection succeeds only if it is expanded to
        // the temporary folder where the file was just made.
        form.edtMSAccessDatabasePath->setText(QStringLiteral("<Программа Vortelin>/Data/test.db"));
        TMessageScript script;
        QTest::mouseClick(form.btnMSAccessConnect, Qt::LeftButton);
        QVERIFY(dm->IsConnected());
        QCOMPARE(script.count(), 1);
        QCOMPARE(script.last().mainText, QStringLiteral("База данных подключена"));
        QCOMPARE(script.last().detailText, QStringLiteral("Тест прошел успешно"));
        QCOMPARE(script.last().kind, int(mkInformation));
        // The settings keep the path as typed, with the macro, not the expanded one used for
        // connecting.
        QCOMPARE(Param.MSAccess.DatabasePath, QStringLiteral("<Программа Vortelin>/Data/test.db"));
        QTest::mouseClick(form.btnClose, Qt::LeftButton);
        QCOMPARE(form.result(), int(QDialog::Rejected));
        QVERIFY(dm->IsConnected());
        // Neither the test button nor Cancel may write the path; init removed the key, so the
        // value has to be absent.
        QVERIFY(!Registry::valueExists(Key, QStringLiteral("DatabasePath")));
        SaveParam(Param); // program end
        QCOMPARE(Registry::readString(Key, QStringLiteral("DatabasePath")),
            QStringLiteral("<Программа Vortelin>/Data/test.db"));
    }

    // A failed test changes nothing: neither the settings nor the working connection.
    void failedTestKeepsTheSettings()
    {
        const QString working = makeDatabase(QStringLiteral("Data/working.db"));
        Param.MSAccess.DatabasePath = working;
        // Connects directly, without the dialog, to have a working connection that the failed
        // attempt could spoil.
        dm->Connect(Param.MSAccess);
        QVERIFY(dm->IsConnected());
        TfParamConnection form;
        form.show();
        const QString before = Param.MSAccess.DatabasePath;
        // This file is never created, so the attempt has to fail.
        form.edtMSAccessDatabasePath->setText(dir.filePath(QStringLiteral("absent.db")));
        TMessageScript script;
        QTest::mouseClick(form.btnMSAccessConnect, Qt::LeftButton);
        QVERIFY(dm->IsConnected());
        // The target shows that the module is still on the old file, and the query after it that
        // this connection can still be used.
        QCOMPARE(dm->Connection()->target(), QFileInfo(working).absoluteFilePath());
        QVERIFY(dm->Connection()->scalar(QStringLiteral("SELECT Count(*) FROM tUser")).toInt() >= 0);
        QCOMPARE(script.count(), 1);
        // Only the beginning is compared, as the rest of the message is not fixed here.
        QVERIFY(script.last().mainText.startsWith(QStringLiteral("Ошибка при подключении к базе данных ")));
        QCOMPARE(Param.MSAccess.DatabasePath, before);
        // The dialog stays open, so that the path can be corrected and tried again.
        QVERIFY(form.isVisible());
    }

    void keys()
    {
        TfParamConnection form;
        form.show();
        // A widget has the focus only in the active window. Without this, hasFocus() below would
        // be false from the start and the check that Enter moves on would prove nothing.
        QApplication::setActiveWindow(&form);
        // Enter in the path edit moves on; the dialog stays.
        form.edtMSAccessDatabasePath->setFocus();
        QTest::keyClick(form.edtMSAccessDatabasePath, Qt::Key_Return);
        QVERIFY(form.isVisible());
        QVERIFY(!form.edtMSAccessDatabasePath->hasFocus());
        // Ctrl+Enter in the password edit closes with OK and saves.
        form.edtMSAccessPassword->setText(QStringLiteral("pw"));
        // Plain Enter only moved the focus above; with Ctrl held it must act as OK, whichever edit
        // it is pressed in.
        QTest::keyClick(form.edtMSAccessPassword, Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(form.result(), int(QDialog::Accepted));
        QCOMPARE(DecodePassword(Registry::readString(Key, QStringLiteral("Password"))), QStringLiteral("pw"));

        // A second dialog, because the first is already closed with its result. Its Escape must
        // leave the "pw" that the first one saved.
        TfParamConnection other;
        other.show();
        other.edtMSAccessPassword->setText(QStringLiteral("changed"));
        QTest::keyClick(other.edtMSAccessPassword, Qt::Key_Escape);
        QCOMPARE(other.result(), int(QDialog::Rejected));
        QCOMPARE(Param.MSAccess.Password, QStringLiteral("pw"));
    }

    // Made once and placed by the placement store: centred on the screen with its design size,
    // also when a placement of another size and place is stored for it.
    void createdOnceAndPlacedCentred()
    {
        // A fixed screen makes the expected position independent of the machine. The setting is
        // static, so it is taken back at the end of the test.
        TFormControl::SetScreenSize({1280, 1024});
        // Four 16-bit numbers, low byte first: left, top, width and height. 90 01 is 0x0190, which
        // is 400.
        Registry::writeBinary(FormsKey, QStringLiteral("fParamConnection"),
            QByteArray::fromHex("0a00140090019001")); // 10, 20, 400 x 400
        // The name is registered and the placement loaded before the dialog is first made, so that
        // a stored placement is really there to be disregarded.
        FormControl().SetFormNames({QStringLiteral("fParamConnection")});
        FormControl().LoadFromRegistry(FormsKey);
        QCOMPARE(FormControl().ParamCount(), 1);

        TfParamConnection* first = EnsureParamConnectionForm();
        QCOMPARE(EnsureParamConnectionForm(), first);
        QCOMPARE(first->pcMain->currentIndex(), 0);
        const QSize design = first->sizeHint();
        // The size must be the one the layout asks for, not the stored 400 x 400.
        QCOMPARE(first->size(), design);
        // Half of the space left over on each axis: a width of 400, for instance, would put the
        // left edge at (1280 - 400) / 2 = 440.
        QCOMPARE(first->pos(), QPoint((1280 - design.width()) / 2, (1024 - design.height()) / 2));
        first->show();
        // Checked again because showing the dialog could still move it.
        QCOMPARE(first->pos(), QPoint((1280 - design.width()) / 2, (1024 - design.height()) / 2));
        first->reject();

        // Kept by the store when the program closes.
        FormControl().SaveToRegistry(FormsKey);
        const QByteArray kept = Registry::readBinary(FormsKey, QStringLiteral("fParamConnection"));
        QCOMPARE(kept.size(), 8);
        // Bytes 4 and 5 hold the width, low byte first. The casts to quint8 keep a byte such as
        // 0x90 from turning negative where char is signed. The design width here shows that the
        // stored 400 was replaced.
        QCOMPARE(int(quint8(kept[4]) | quint8(kept[5]) << 8), design.width());
        TFormControl::SetScreenSize({});
    }
};

// The widget tests need the application object that this macro creates along with main().
QTEST_MAIN(TestParamConnection)
#include "test_paramconnection.moc"
