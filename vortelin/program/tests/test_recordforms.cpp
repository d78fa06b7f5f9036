// Every record form of the command registry, opened for adding and for editing as its frame opens
// it, in the program started on a copy of the shipped database (and on a filled one): each control
// meant for a field is bound to one, so a renamed column or control cannot drop out of the
// records unseen. The forms of every directory are also among those whose placement is kept, and a
// form's save outlives another program's write lock.
#include "vortelin/program/ProgramBody.h"

#include "shell/directory/Commands.h"
#include "shell/directory/Directory.h"
#include "shell/directory/TfDirectoryEdit.h"
#include "shell/directory/TfDirectoryFind.h"
#include "vortelin/login/TfUserLogin.h"
#include "vortelin/main/TfMain.h"
#include "testsupport/ProgramRun.h"

#include "data/dm/DM.h"
#include "data/params/FormNames.h"
#include "data/schema/SchemaBuilder.h"
#include "data/tables/uTableData.h"
#include "data/views/GridViews.h"
#include "foundation/files/RUtils.h"
#include "foundation/forms/RForms.h"
#include "foundation/frame/RFrameEditTable.h"
#include "foundation/message/RMessage.h"
#include "foundation/messagedialog/RHandleException.h"
#include "foundation/recordform/RFormBinding.h"
#include "foundation/recordform/RFormEditRec.h"
#include "platform/database/Database.h"
#include "platform/registry/Registry.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

const TTableEdit* tableOf(const QString& directory)
{
    for (const TTableEdit* t : AllTableDefinitions())
        if (t->TableName == QStringLiteral("t") + directory)
            return t;
    return nullptr;
}

// Opens the form as the frame does and, once shown, hands it to use; closes it as Esc would where
// use left it open. What went wrong, if anything.
QStringList openAndClose(TRFormEditRec* form, const TTableEdit& table, const char* action, int id,
    const std::function<void(TRFormEditRec*)>& use = {})
{
    QStringList faults;
    const QString what = form->objectName() + QStringLiteral(", ") + QString::fromUtf8(action);
    QTimer closer;
    closer.setInterval(10);
    QObject::connect(&closer, &QTimer::timeout, form, [form, &use, &closer] {
        if (!form->isVisible())
            return;
        closer.stop();
        if (use)
            use(form);
        if (form->isVisible())
            form->reject();
    });
    try {
        form->AssignTableEdit(table);
        if (id > 0)
            form->PrepareEdit(id);
        else
            form->PrepareAdd(0);
        closer.start();
        ExecModal(form);
    } catch (const std::exception& e) {
        faults << what + QStringLiteral(": ") + QString::fromUtf8(e.what());
    }
    return faults;
}

// Every record form for adding, and for editing its table's first row where there is one.
QStringList recordFormFaults(int& opened)
{
    QStringList faults;
    for (const QString& name : Commands().RecordFormNames()) {
        TRFormEditRec* form = RecordForm(name);
        const TTableEdit* table = tableOf(name);
        if (!form || !table) {
            faults << name + QStringLiteral(": no record form or table");
            continue;
        }
        if (!FormNames().contains(form->objectName()))
            faults << form->objectName() + QStringLiteral(": its placement is not kept");
        faults << openAndClose(form, *table, "добавление", 0);
        ++opened;
        const int id = DM->Connection()
                           ->scalar(QStringLiteral("SELECT Min([%1]) FROM [%2]").arg(table->KeyField, table->TableName))
                           .toInt();
        if (id > 0) {
            faults << openAndClose(form, *table, "изменение", id);
            ++opened;
        }
    }
    return faults;
}

// The text column a typed control of the form is bound to, or nullptr: a line edit or memo the
// user can type into whose column holds a bounded number of characters.
const TTableEditField* typedColumn(const QWidget* w, const TTableEdit& table)
{
    const auto* edit = qobject_cast<const QLineEdit*>(w);
    const auto* memo = qobject_cast<const QPlainTextEdit*>(w);
    if ((!edit && !memo) || w->property("tag").toInt() <= 0 || !w->isEnabled())
        return nullptr;
    if ((edit && (edit->isReadOnly() || !edit->inputMask().isEmpty())) || (memo && memo->isReadOnly()))
        return nullptr;
    const TTableEditField* f = table.FindField(FieldNameOf(w->objectName()));
    return f && (f->FieldType == teftString || f->FieldType == teftTrimString) && f->Size > 0 ? f : nullptr;
}

QString shownText(const QWidget* w)
{
    if (const auto* edit = qobject_cast<const QLineEdit*>(w))
        return edit->text();
    return static_cast<const QPlainTextEdit*>(w)->toPlainText();
}

// Every text box and memo of every record form for adding, typed into three characters past what
// its column holds: it shows no more than the column holds, so nothing typed is lost unseen.
QStringList typedLengthFaults(int& typed)
{
    QStringList faults;
    for (const QString& name : Commands().RecordFormNames()) {
        TRFormEditRec* form = RecordForm(name);
        const TTableEdit* table = tableOf(name);
        faults << openAndClose(form, *table, "добавление", 0, [&](TRFormEditRec* shown) {
            for (QWidget* w : shown->findChildren<QWidget*>()) {
                const TTableEditField* f = typedColumn(w, *table);
                if (!f)
                    continue;
                w->setFocus();
                QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClick(w, Qt::Key_Delete);
                // Digits, which every box takes (a tab number takes nothing else).
                QTest::keyClicks(w, QString(f->Size + 3, u'7'));
                ++typed;
                if (shownText(w).isEmpty() || shownText(w).size() > f->Size)
                    faults << shown->objectName() + u' ' + w->objectName()
                            + QStringLiteral(": %1 characters shown, the column holds %2")
                                  .arg(shownText(w).size())
                                  .arg(f->Size);
            }
        });
    }
    return faults;
}

// The list windows and pick forms of the directories keep their placement; the import schemes'
// list window is left out of the kept forms as the program has them.
QStringList directoryFormFaults()
{
    QStringList faults;
    for (const QString& name : DirectoryNames()) {
        const TDirectoryDef* def = FindDirectory(name);
        QStringList forms;
        if (!def->EditView.isEmpty())
            forms << EnsureDirectoryEditForm(name)->objectName();
        if (!def->FindView.isEmpty())
            forms << EnsureDirectoryFindForm(name)->objectName();
        for (const QString& form : forms)
            if (!FormNames().contains(form) && form != QStringLiteral("fImportSchemePassEdit"))
                faults << form + QStringLiteral(": its placement is not kept");
    }
    return faults;
}

// The views the windows name in their own code, beside the directories' list, pick and child views.
const char* const WindowViews[] = {"EmployerMain", "EmployerAccountMain", "AccountMain", "EmployerEditRecAccount",
    "EmployerEditRecKey", "EmployerEditRecHistory", "KeyEditRecAccount", "KeyEditRecHistory",
    "ResourceEditRecAccessLevel", "AccountEditRecHistory", "DivisionEditRecPerson", "DivisionEditRecEmployer",
    "ParamOrgPerson", "PassGeneratorMasterAccount", "PassExportMasterAccount", "PassImportMasterImport",
    "PassImportMasterImportPass", "BuiltDocMasterDivision", "BuiltDocMasterDep", "BuiltDocMasterEmployer",
    "BuiltDocMasterKey", "BuiltDocMasterResource", "BuiltDocMasterAccessLevel", "BuiltDocMasterAccount",
    "BuiltDocMasterDoc", "ToolExpiredPass"};

// Every view name the program asks for, each looked up in the started program's list.
QStringList viewNameFaults(QStringList& asked)
{
    for (const QString& name : DirectoryNames()) {
        const TDirectoryDef* def = FindDirectory(name);
        for (const QString& view : {def->EditView, def->FindView, def->ChildView})
            if (!view.isEmpty())
                asked << view;
    }
    for (const char* view : WindowViews)
        asked << QLatin1String(view);
    QStringList faults;
    for (const QString& view : std::as_const(asked))
        try {
            if (TableViewList->FindView(view)->SettingsName != view)
                faults << view + QStringLiteral(": found under another name");
        } catch (const std::exception& e) {
            faults << QString::fromUtf8(e.what());
        }
    return faults;
}

// Types text as the keyboard does, a character at a time (Cyrillic has no key code of its own).
void typeInto(QWidget* w, const QString& text)
{
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::KeyAction::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

int postsNamed(const QString& db, const QString& name)
{
    auto reader = vt::Database::openFile(db);
    return reader->scalar(QStringLiteral("SELECT Count(*) FROM tPost WHERE ShortName = '%1';").arg(name)).toInt();
}

} // namespace

class TestRecordForms : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("Data"))));
        SetProgramDir(m_dir.path());
    }

    void everyControlIsBound_data()
    {
        QTest::addColumn<bool>("filled");
        QTest::newRow("shipped database") << false;
        QTest::newRow("filled database") << true;
    }
    void everyControlIsBound()
    {
        QFETCH(bool, filled);
        QVERIFY(vttest::placeProgramDatabase(m_dir.filePath(QStringLiteral("Data")), filled));

        TMessageScript script;
        QStringList faults;
        int opened = 0;
        QCOMPARE(vttest::runLoggedIn([&](TfMain* w) {
            faults << recordFormFaults(opened) << directoryFormFaults();
            for (int i = 0; i < script.count(); ++i)
                faults << QStringLiteral("message box \"") + script.shown(i).mainText + u'"';
            w->close();
        }),
            0);
        for (const QString& fault : std::as_const(faults))
            qWarning("%s", qPrintable(fault));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
        // The seventeen record forms for adding; on the filled database each for editing too.
        QCOMPARE(Commands().RecordFormNames().size(), 17);
        QVERIFY(opened >= 17);
        if (filled)
            QCOMPARE(opened, 2 * 17);
    }

    void everyTextBoxTakesWhatItsColumnHolds()
    {
        QVERIFY(vttest::placeProgramDatabase(m_dir.filePath(QStringLiteral("Data")), false));
        TMessageScript script;
        QStringList faults;
        int typed = 0;
        QCOMPARE(vttest::runLoggedIn([&](TfMain* w) {
            faults << typedLengthFaults(typed);
            w->close();
        }),
            0);
        for (const QString& fault : std::as_const(faults))
            qWarning("%s", qPrintable(fault));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
        // Every form has a name or a note to type at least.
        QVERIFY2(typed >= 17, qPrintable(QString::number(typed)));
    }

    // A note typed past its column's length into an access-level name and saved: the row holds
    // what the form showed.
    void aLongNoteIsSavedAsShown()
    {
        QVERIFY(vttest::placeProgramDatabase(m_dir.filePath(QStringLiteral("Data")), false));
        TMessageScript script;
        QStringList faults;
        QString shown, stored;
        QCOMPARE(vttest::runLoggedIn([&](TfMain* w) {
            const QString name = QStringLiteral("AccessLevelName");
            faults << openAndClose(RecordForm(name), *tableOf(name), "добавление", 0, [&](TRFormEditRec* form) {
                auto* edit = form->findChild<QLineEdit*>(QStringLiteral("edtName"));
                edit->setFocus();
                QTest::keyClicks(edit, QStringLiteral("Reading"));
                auto* note = form->findChild<QPlainTextEdit*>(QStringLiteral("edtDescription"));
                note->setFocus();
                QTest::keyClicks(note, QStringLiteral("Read only, never written. ").repeated(10));
                shown = note->toPlainText();
                form->btnExecute->click();
            });
            stored = DM->Connection()
                         ->scalar(QStringLiteral("SELECT Description FROM tAccessLevelName WHERE Name = 'Reading'"))
                         .toString();
            w->close();
        }),
            0);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
        QCOMPARE(script.count(), 0);
        QCOMPARE(shown, QStringLiteral("Read only, never written. ").repeated(10).left(200));
        QCOMPARE(stored, shown);
    }

    // Each name the program uses finds its view, and every view but one is shown by a window.
    void everyViewNameIsFound()
    {
        QVERIFY(vttest::placeProgramDatabase(m_dir.filePath(QStringLiteral("Data")), false));
        TMessageScript script;
        QStringList faults, asked;
        QCOMPARE(vttest::runLoggedIn([&](TfMain* w) {
            faults = viewNameFaults(asked);
            w->close();
        }),
            0);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
        // The division pick form's view is defined, but divisions are picked in the tree.
        QStringList unused;
        for (const QString& view : GridViewSettingsNames())
            if (!asked.contains(view) && view != QLatin1String("DivisionFind"))
                unused << view;
        QVERIFY2(unused.isEmpty(), qPrintable(QStringLiteral("no window shows ") + unused.join(QStringLiteral(", "))));
    }

    // A save while another program holds the database's write lock, taken the user's road
    // ("Справочники → Должности", a post added and saved): it waits about 5 s with the windows
    // still painting, then tells its failure and leaves the form as it was; once the other
    // program lets go, saving again writes the row.
    void saveWaitsForAnotherProgramsLockWithTheWindowsAlive()
    {
        QVERIFY(vttest::placeProgramDatabase(m_dir.filePath(QStringLiteral("Data")), false));
        const QString db = m_dir.filePath(QStringLiteral("Data/vortelin.db"));
        const QString name = QStringLiteral("Сторож");
        QCOMPARE(postsNamed(db, name), 0);

        TMessageScript script;
        QElapsedTimer sinceSave;
        qint64 boxAfterMs = -1;
        int ticks = 0, ticksAtBox = -1;
        script.setHandler([&](const TShownMessage&) {
            if (boxAfterMs < 0) {
                boxAfterMs = sinceSave.elapsed();
                ticksAtBox = ticks;
            }
            return mrOk;
        });
        QTimer ticker;
        ticker.setInterval(10);
        QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });

        bool formOpened = false, stillOpenAfterFailure = false, closedAfterSecondSave = false;
        QString textAfterFailure;
        int rowsWhileLocked = -1, boxesAfterFailure = -1;
        const int exitCode = vttest::runLoggedIn([&](TfMain* w) {
            vttest::useModalAbove(
                w, [] { RunCommand(QStringLiteral("PostEdit")); },
                [&](QWidget* list) {
                    auto* frame = list->findChild<TRFrameEditTable*>();
                    if (!frame || !frame->Buttons[tvacAdd])
                        return;
                    vttest::useModalAbove(
                        list, [&] { QTest::mouseClick(frame->Buttons[tvacAdd], Qt::LeftButton); },
                        [&](QWidget* top) {
                            auto* form = qobject_cast<TRFormEditRec*>(top);
                            auto* edit = top->findChild<QLineEdit*>(QStringLiteral("edtShortName"));
                            if (!form || !edit)
                                return;
                            formOpened = true;
                            edit->setFocus();
                            typeInto(edit, name);

                            auto holder = vt::Database::openFile(db);
                            holder->exec(QStringLiteral("BEGIN IMMEDIATE;"));
                            ticker.start();
                            sinceSave.start();
                            QTest::mouseClick(form->btnExecute, Qt::LeftButton);
                            ticker.stop();
                            stillOpenAfterFailure = form->isVisible();
                            textAfterFailure = edit->text();
                            boxesAfterFailure = script.count();
                            rowsWhileLocked = postsNamed(db, name);
                            holder->exec(QStringLiteral("ROLLBACK;"));

                            QTest::mouseClick(form->btnExecute, Qt::LeftButton);
                            closedAfterSecondSave = QTest::qWaitFor([form] { return !form->isVisible(); }, 10000);
                        });
                });
            w->close();
        });
        QCOMPARE(exitCode, 0);
        QVERIFY(formOpened);
        // The failure is told once the wait gave up, and the windows lived meanwhile: a 10 ms
        // timer ran all along, not once at the end.
        QCOMPARE(boxesAfterFailure, 1);
        QCOMPARE(script.shown(0).mainText, QStringLiteral("Ошибка добавления записи"));
        QVERIFY2(script.shown(0).detailText.contains(QStringLiteral("database is locked")),
            qPrintable(script.shown(0).detailText));
        QVERIFY2(boxAfterMs >= 4500 && boxAfterMs <= 8000, qPrintable(QString::number(boxAfterMs)));
        QVERIFY2(ticksAtBox >= 100, qPrintable(QString::number(ticksAtBox)));
        QCOMPARE(rowsWhileLocked, 0);
        QVERIFY(stillOpenAfterFailure);
        QCOMPARE(textAfterFailure, name);
        // The second save, with the lock let go, writes the row and closes the form quietly.
        QVERIFY(closedAfterSecondSave);
        QCOMPARE(script.count(), 1);
        QCOMPARE(postsNamed(db, name), 1);
    }
};

int main(int argc, char* argv[])
{
    TRApplication app(argc, argv);
    TestRecordForms test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_recordforms.moc"
