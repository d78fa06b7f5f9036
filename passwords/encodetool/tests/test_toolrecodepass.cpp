// The re-encoding window as the user drives it: its states before, during and after a run, the
// protocol it shows, stop, no group, a declined backup, and its menu command.
#include "testsupport/DMFixture.h"

#include "data/passgen/StoredPassword.h"
#include "foundation/forms/EnsureForm.h"
#include "foundation/forms/RForms.h"
#include "foundation/message/RMessage.h"
#include "foundation/progress/RProgress.h"
#include "foundation/wizard/ProtocolView.h"
#include "passwords/encodetool/TfToolRecodePass.h"
#include "shell/directory/Commands.h"
#include "testsupport/StopPress.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

using namespace dmtest;
using vt::test::TStopPress;

namespace {

// One open window on a database of its own. The member order matters: form is destroyed first,
// while the temporary folder and the database it works with still exist.
struct Window {
    Fixture f;
    QTemporaryDir folders;
    TfToolRecodePass form;

    explicit Window(int accounts)
    {
        // The recursive query numbers the accounts from 1 to the given count and stores unencoded
        // passwords: for 3 accounts they are p1, p2 and p3. One key with AdminPass a and PIN b
        // gives a second group something to re-encode.
        f.openWithTables(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                        "INSERT INTO tAccount (AccountID, Password) SELECT i, 'p' || i FROM n;"
                                        "INSERT INTO tKey (KeyID, AdminPass, PIN) VALUES (1, 'a', 'b');")
                             .arg(accounts));
        // The database, log and archive paths are set before a run because Execute copies them
        // from Param when it starts.
        Param.MSAccess.DatabasePath = f.path(QStringLiteral("test.db"));
        Param.Common.PathLog = folders.filePath(QStringLiteral("log"));
        Param.Common.PathDatabase = folders.filePath(QStringLiteral("archive"));
        Param.Common.CompressDataAfterArchive = false;
        form.show();
        // The backup is switched off so that a run goes straight to the passwords; the backup
        // tests switch it on again.
        form.chbxBackupDatabase->setChecked(false);
    }
    // An empty protocol gives a list with one empty string, so emptiness is tested on the plain
    // text instead.
    QStringList protocol() const { return form.mProtocol->toPlainText().split(u'\n'); }
    QString value(const QString& sql) { return f.scalar(sql).toString(); }
};

} // namespace

class TestToolRecodePass : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // Param and CurrentUserText are global, so they are set again before each test and one
        // test's paths or flags do not leak into the next.
        SetDefaultParam(Param);
        Param.User.Code = QStringLiteral("admin");
        CurrentUserText = QStringLiteral("admin (Администратор)");
    }

    void readyAtShowing()
    {
        Window w(3);
        QCOMPARE(w.form.windowTitle(), QStringLiteral("Инструменты: \"Преобразование паролей\""));
        // The number at the end is CurrentPassVersion, the same value that runs later write to
        // PassVersion.
        QCOMPARE(w.form.lbMain->text(), QStringLiteral("  Преобразование паролей   ver. 1"));
        for (QCheckBox* b : {w.form.chbxAccountPass, w.form.chbxKeyPass, w.form.chbxUserPass, w.form.chbxImportPass})
            QVERIFY(b->isChecked());
        QVERIFY(w.form.btnExecute->isEnabled());
        QCOMPARE(w.form.btnClose->text(), QStringLiteral("Отмена"));
        QCOMPARE(w.form.mProtocol->editTriggers(), QAbstractItemView::NoEditTriggers);
        QVERIFY(w.form.mProtocol->toPlainText().isEmpty());
    }

    // The look the window is designed with: the heading and protocol in Tahoma, the heading
    // bold on white, both scroll bars, its sizes, and Enter meaning "Выполнить".
    void designedLook()
    {
        Window w(1);
        TfToolRecodePass& t = w.form;
        QCOMPARE(ComponentTag(&t), 1);
        QCOMPARE(t.minimumSize(), QSize(400, 400));
        QCOMPARE(t.height(), 516);
        // The width has a lower bound rather than an exact value: the constructor widens the
        // window where the fonts need it, but keeps the height.
        QVERIFY(t.width() >= 408);
        QCOMPARE(t.lbMain->font().family(), QStringLiteral("Tahoma"));
        QVERIFY(t.lbMain->font().bold());
        QCOMPARE(t.lbMain->font().pointSize(), 12);
        auto* logo = t.findChild<QWidget*>(QStringLiteral("plLogo"));
        QVERIFY(logo && logo->autoFillBackground());
        QCOMPARE(logo->palette().color(QPalette::Window), QColor(Qt::white));
        QCOMPARE(t.mProtocol->font().family(), QStringLiteral("Tahoma"));
        QVERIFY(!t.mProtocol->wordWrap());
        QCOMPARE(t.mProtocol->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(t.mProtocol->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QVERIFY(t.btnExecute->isDefault());
        QCOMPARE(t.findChild<QGroupBox*>(QStringLiteral("gbxPassGroup"))->title(), QStringLiteral("Группы паролей"));
        QCOMPARE(t.findChild<QLabel*>(QStringLiteral("lbProtocol"))->text(), QStringLiteral("Протокол"));
        QCOMPARE(t.chbxKeyPass->text(), QStringLiteral("Пароли администратора и PIN-коды электронных ключей"));
    }

    void runThenShowAgain()
    {
        Window w(3);
        // Leaves one group out, to show below that its rows and its protocol heading are both
        // missing.
        w.form.chbxUserPass->setChecked(false);
        // The click returns when the run is over, because Execute works synchronously; the checks
        // can follow directly.
        QTest::mouseClick(w.form.btnExecute, Qt::LeftButton);
        // Compared after decoding, so the test depends on the password coming back as p2 and not
        // on the stored form.
        QCOMPARE(DecodePassword(w.value("SELECT Password FROM tAccount WHERE AccountID=2")), QStringLiteral("p2"));
        QCOMPARE(w.value("SELECT PassVersion FROM tAccount WHERE AccountID=2"), QStringLiteral("1"));
        QCOMPARE(DecodePassword(w.value("SELECT PIN FROM tKey WHERE KeyID=1")), QStringLiteral("b"));
        // The user group was unchecked, so this password is still empty.
        QCOMPARE(w.value("SELECT Password FROM tUser WHERE UserID=101"), QString());
        const QStringList p = w.protocol();
        QVERIFY(p.contains(QStringLiteral("Пользователь: admin (Администратор)")));
        QVERIFY(p.contains(QStringLiteral("Пароли учетных записей: 3 из 3")));
        QVERIFY(!p.contains(QStringLiteral(">>> Пароли пользователей программы")));
        // A finished run cannot be repeated until the window is shown again, which the end of this
        // test does.
        QVERIFY(!w.form.btnExecute->isEnabled());
        QCOMPARE(w.form.btnClose->text(), QStringLiteral("Закрыть"));
        QVERIFY(w.form.isVisible());
        const QStringList logs = QDir(w.folders.filePath("log")).entryList({"ENCODE_*.log"}, QDir::Files);
        QCOMPARE(logs.size(), 1);
        QCOMPARE(w.form.SavedLog(), QDir(w.folders.filePath("log")).filePath(logs.first()));
        // The view shows every line of the protocol, and the log holds them line for line.
        QCOMPARE(w.form.mProtocol->model()->rowCount(), p.size());
        QCOMPARE(w.form.mProtocol->model()->index(p.size() - 1, 0).data().toString(), p.last());
        QFile log(w.form.SavedLog());
        QVERIFY(log.open(QIODevice::ReadOnly));
        // The log ends with a line break that the view's text lacks, hence the added one.
        QCOMPARE(QString::fromUtf8(log.readAll()), w.form.mProtocol->toPlainText() + u'\n');

        // After the run this button closes the window; showing it again goes through showEvent,
        // which resets the buttons and clears the protocol.
        QTest::mouseClick(w.form.btnClose, Qt::LeftButton);
        QVERIFY(!w.form.isVisible());
        w.form.show();
        QVERIFY(w.form.btnExecute->isEnabled());
        QCOMPARE(w.form.btnClose->text(), QStringLiteral("Отмена"));
        QVERIFY(w.form.mProtocol->toPlainText().isEmpty());
    }

    // The run goes on under the progress window, which tells the rows done; its stop button ends
    // the run after the rows committed so far, and the protocol counts exactly those.
    void stopWhileRunning()
    {
        // Enough rows for the run to be still under way when the stop arrives.
        Window w(3000);
        QString closeText;
        bool executeEnabled = true;
        // The click below blocks until the run ends, so the window's state in mid-run has to be
        // picked up from inside this callback. It is read before AfterFirstRow decides on the
        // press.
        const TStopPress press([&](TfProgress* p) {
            closeText = w.form.btnClose->text();
            executeEnabled = w.form.btnExecute->isEnabled();
            return TStopPress::AfterFirstRow(p);
        });
        QTest::mouseClick(w.form.btnExecute, Qt::LeftButton);
        QVERIFY(press.ModalShown);
        QVERIFY2(press.InfoShown.startsWith(QStringLiteral("Пароли учетных записей: обработано")),
            qPrintable(press.InfoShown));
        QCOMPARE(closeText, QStringLiteral("Стоп"));
        QVERIFY(!executeEnabled);
        QVERIFY(!fProgress()->isVisible());
        QVERIFY(w.form.isVisible());
        const QStringList p = w.protocol();
        QVERIFY(p.contains(QStringLiteral("Процесс остановлен пользователем")));
        // The database itself tells how many rows were done: re-encoded rows carry PassVersion 1.
        // The exact number depends on timing, so it is held between 1 and 2999 and then compared
        // with the protocol's own count.
        const int rewritten = w.f.scalar("SELECT COUNT(*) FROM tAccount WHERE PassVersion=1").toInt();
        QVERIFY(rewritten >= 1 && rewritten < 3000);
        QVERIFY(p.contains(QStringLiteral("Пароли учетных записей: %1 из 3000").arg(rewritten)));
        // The stop holds for the groups after it, though each starts the progress anew.
        QVERIFY(p.contains(QStringLiteral("Пароли администратора и PIN-коды электронных ключей: 0 из 1")));
        // The key group came after the stop, so its PIN is still the unencoded b.
        QCOMPARE(w.value("SELECT PIN FROM tKey WHERE KeyID=1"), QStringLiteral("b"));
        QCOMPARE(w.form.btnClose->text(), QStringLiteral("Закрыть"));
    }

    // The backup runs under the progress window with its own text; a stop there leaves neither a
    // copy nor a rewritten row, and the window ready as before.
    void stopDuringBackup()
    {
        Window w(3);
        w.form.chbxBackupDatabase->setChecked(true);
        // Waits for the progress window to show the backup text, so the stop falls in the copying
        // and not in the re-encoding that follows.
        const TStopPress press(TStopPress::Showing(QStringLiteral("Резервное копирование базы данных")));
        QTest::mouseClick(w.form.btnExecute, Qt::LeftButton);
        QVERIFY(press.Pressed);
        QVERIFY(!fProgress()->isVisible());
        // Hidden files are listed too, so that a partial copy left under a hidden name would also
        // fail the test.
        QCOMPARE(QDir(w.folders.filePath("archive")).entryList(QDir::Files | QDir::Hidden), QStringList());
        QCOMPARE(w.value("SELECT Password FROM tAccount WHERE AccountID=1"), QStringLiteral("p1"));
        // The stopped backup ends in the same ready state as a declined one: Execute enabled, the
        // cancel caption back and no protocol.
        QVERIFY(w.form.btnExecute->isEnabled());
        QCOMPARE(w.form.btnClose->text(), QStringLiteral("Отмена"));
        QVERIFY(w.form.mProtocol->toPlainText().isEmpty());
    }

    void nothingToRun_data()
    {
        // The flag picks how the run is prevented and the text is the message expected for it; the
        // checks after the click are shared.
        QTest::addColumn<bool>("noGroup");
        QTest::addColumn<QString>("message");
        QTest::newRow("no group") << true << "Необходимо выбрать хотя бы одну группу паролей";
        QTest::newRow("backup declined") << false << "Резервная копия базы данных не создана";
    }

    void nothingToRun()
    {
        QFETCH(bool, noGroup);
        QFETCH(QString, message);
        Window w(3);
        if (noGroup) {
            // With the four boxes cleared, the run reports that no group is chosen and does not
            // touch the database.
            for (QCheckBox* b :
                {w.form.chbxAccountPass, w.form.chbxKeyPass, w.form.chbxUserPass, w.form.chbxImportPass})
                b->setChecked(false);
        } else {
            w.form.chbxBackupDatabase->setChecked(true);
            // Names a database file that does not exist, so the backup cannot be made and the user
            // is asked how to go on.
            Param.MSAccess.DatabasePath = w.f.path(QStringLiteral("missing.db"));
        }
        // The script has to be in place before the click, since the message comes up and is
        // answered while the click is being handled.
        TMessageScript script;
        // The missing-group message is just confirmed, while No to the backup question declines to
        // go on without a copy.
        script.answer(noGroup ? mrOk : mrNo);
        QTest::mouseClick(w.form.btnExecute, Qt::LeftButton);
        // Exactly one message: returning to ready must not add a second one about the ended run.
        QCOMPARE(script.count(), 1);
        QCOMPARE(script.last().mainText, message);
        QCOMPARE(w.value("SELECT Password FROM tAccount WHERE AccountID=1"), QStringLiteral("p1"));
        QVERIFY(w.form.btnExecute->isEnabled());
        QCOMPARE(w.form.btnClose->text(), QStringLiteral("Отмена"));
        QVERIFY(w.form.mProtocol->toPlainText().isEmpty());
        // With no run going on, the button closes the window at once instead of asking for a stop.
        QTest::mouseClick(w.form.btnClose, Qt::LeftButton);
        QVERIFY(!w.form.isVisible());
    }

    void menuCommand()
    {
        RegisterRecodePassTool();
        QVERIFY(Commands().Has(QStringLiteral("ToolPassConvert")));
        QDialog* shown = nullptr;
        // Stands in for the modal loop: it notes the dialog and returns at once, so the command
        // can be tested without anyone closing a window.
        SetModalRunner([&](QDialog* d) {
            shown = d;
            return int(QDialog::Rejected);
        });
        QVERIFY(RunCommand(QStringLiteral("ToolPassConvert")));
        // The runner holds a reference to the local variable shown, so it is removed before this
        // function returns.
        SetModalRunner({});
        // Asking for the form again gives the same object, so the command showed the shared window
        // and not a new one.
        QCOMPARE(shown, static_cast<QDialog*>(EnsureToolRecodePassForm()));
        QCOMPARE(ComponentTag(shown), 1);
        FreeForms();
    }
};

// The window and its simulated clicks need a full widget application.
QTEST_MAIN(TestToolRecodePass)
#include "test_toolrecodepass.moc"
