// The settings dialog offscreen: each kind of control stored into the parameters and the settings
// store, the folder checks with their message, the linked colours, the icons, the macros, the
// defaults, and the settings reaching the program at once.
#include "vortelin/settings/TfParamCommon.h"

#include "data/params/ParamStorage.h"
#include "data/params/Params.h"
#include "foundation/core/RTypes.h"
#include "foundation/files/RUtils.h"
#include "foundation/forms/RForms.h"
#include "foundation/message/RMessage.h"
#include "foundation/progress/RSelectDir.h"
#include "foundation/tableexport/TTableExport.h"
#include "testsupport/ModalScript.h"
#include "platform/registry/Registry.h"

#include <QColorDialog>
#include <QMenu>
#include <QPainter>
#include <QtTest>

namespace {

// Icon i is a square of the grey i * 5, so that a shown icon can be told by its colour.
QIcon testImage(int index)
{
    // Indexes up to 51 keep the grey within 255; the highest one the tests expect, 41, gives 205.
    QPixmap p(16, 16);
    p.fill(QColor(index * 5, index * 5, index * 5));
    return QIcon(p);
}
// Reads the centre pixel and undoes the factor: image 9 is filled with grey 45, and 45 / 5 gives 9
// again.
int imageOf(const QIcon& icon) { return QColor(icon.pixmap(16, 16).toImage().pixel(8, 8)).red() / 5; }

// Runs one session of the shared dialog. The act is queued before ExecModal, because ExecModal
// returns only when the dialog is closed; so an act has to finish by clicking btnExecute or
// btnClose. The form is not made anew for each call, and what a test hangs on it stays there for
// the next one.
TfParamCommon* openForm(ModalScript& modal, std::function<void(TfParamCommon*)> act)
{
    TfParamCommon* form = EnsureParamCommonForm();
    form->TreeImage = testImage;
    modal.then<TfParamCommon>(std::move(act));
    ExecModal(form);
    return form;
}

// Finds an entry of the defaults menu by its exact caption. The callers trigger the result
// directly, so the caption must match the menu text to the letter.
QAction* defaultItem(TfParamCommon* f, const QString& caption)
{
    for (QAction* a : f->pmDefault->actions())
        if (a->text() == caption)
            return a;
    return nullptr;
}

} // namespace

// The tests share the global Param, the settings store and one dialog instance. Init resets the
// first two; the dialog is expected to refill its controls from Param whenever it is opened.
class TestParamCommon : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    // Qt Test calls this before each test function and again before each data row, so no row sees
    // what an earlier one stored.
    void init()
    {
        // The defaults go in first, and the folders below are then laid over them. Several tests
        // count on the default tab number length of 8.
        SetDefaultParam(Param);
        // The temporary folder acts as the program folder, which browseReplacesTheProgramFolder
        // needs to get its macro.
        SetProgramDir(m_dir.path());
        // Without this, a value saved by an earlier test could be loaded where a test expects the
        // default.
        vt::Registry::deleteKey(QStringLiteral("\\Software\\Vortelin"));
        // OK refuses empty folders, so the checked path fields start with valid ones; otherwise a
        // test about something else would be stopped by the folder message.
        Param.Common.PathDatabase = QStringLiteral("<Программа Vortelin>\\Архив\\");
        Param.Common.PathDoc = Param.Common.PathExport = Param.Common.PathImport = Param.Common.PathLog =
            QStringLiteral("<Программа Vortelin>\\Файлы\\");
    }

    // Changes one or more controls of each kind, presses OK once, and then looks in three places:
    // Param, the settings store and the globals the rest of the program reads.
    void everyKindOfControlIsStored()
    {
        TMessageScript messages;
        ModalScript modal;
        openForm(modal, [](TfParamCommon* f) {
            f->chbxViewAccountMainTable->setChecked(false);
            f->rbtnEmployerMainWorkedOnly->setChecked(true);
            f->edtMaxDocViewCount->setValue(250); // beyond the range: 100
            f->chbxSaveDataTableFormat->setChecked(false);
            f->edtTabNumLength->setValue(6);
            // The two radio buttons exclude each other, so checking this one must also clear
            // CheckTabNumByOrg, which is checked further down.
            f->rbtnCheckTabNumByDivision->setChecked(true);
            f->chbxViewPasswordInTable->setChecked(true);
            f->edtControlTreeFontName->setCurrentText(QStringLiteral("Arial"));
            f->edtControlTreeFontSize->setCurrentText(QStringLiteral("14"));
            f->PickColor(f->shpFirstRow, 0x112233);
            f->PickColor(f->shpFieldLabelChanged, 0x445566);
            // One step down raises the image number by one within the division group, so the
            // default 8 becomes the 9 expected below.
            f->StepImage(2, false);
            f->chbxFillMarkerVisible->setChecked(true);
            f->chbxBackupDatabaseBeforeMultiAction->setChecked(false);
            // The blanks around the path must be trimmed and a closing backslash added, giving
            // "/data/Экспорт\"; the forward slashes inside stay as typed.
            f->edtPathExport->setText(QStringLiteral("  /data/Экспорт  "));
            // The templates folder may be empty, and no backslash is added to an empty path.
            f->edtPathDocTemplate->setText(QString());
            f->btnExecute->click();
        });
        // No message means that the folder checks let every path through and OK went on to store.
        QCOMPARE(messages.count(), 0);
        const TParamCommon& c = Param.Common;
        QCOMPARE(c.ViewAccountMainTable, false);
        QCOMPARE(int(c.ViewEmployerMainTable), 2);
        QCOMPARE(c.MaxDocViewCount, 100);
        QCOMPARE(c.SaveDataTableFormat, false);
        QCOMPARE(c.TabNumLength, 6);
        QCOMPARE(c.CheckTabNumByOrg, false);
        QCOMPARE(c.CheckTabNumByDivision, true);
        QCOMPARE(c.ViewPasswordInTable, true);
        QCOMPARE(Param.ControlTree.FontName, QStringLiteral("Arial"));
        QCOMPARE(Param.ControlTree.FontSize, 14);
        QCOMPARE(Param.ControlTree.DivisionImage, 9);
        QCOMPARE(Param.Colors.FirstRow, 0x112233);
        QCOMPARE(Param.Colors.FieldLabelChanged, 0x445566);
        QCOMPARE(c.FillMarkerVisible, true);
        QCOMPARE(c.BackupDatabaseBeforeMultiAction, false);
        QCOMPARE(c.PathExport, QStringLiteral("/data/Экспорт\\"));
        QCOMPARE(c.PathDocTemplate, QString());
        // A path that already ends in a backslash does not get a second one.
        QCOMPARE(c.PathDatabase, QStringLiteral("<Программа Vortelin>\\Архив\\"));

        // The colours are in the settings store at once; the rest waits for the program's end.
        TParam stored;
        // Loading into a separate set of parameters shows what the store holds, apart from what is
        // in the global Param.
        SetDefaultParam(stored);
        LoadParamColors(stored);
        QCOMPARE(stored.Colors.FirstRow, 0x112233);
        LoadParamCommon(stored);
        // The dialog set the length to 6, yet 8 comes back: the store has no common part yet, so
        // the default put in above survives the load.
        QCOMPARE(stored.Common.TabNumLength, 8);

        // And the program follows at once.
        QCOMPARE(TableExportSettings.SaveDataTableFormat, false);
        // These globals are read by the grids and edit forms without going through Param, so OK
        // has to copy the new values into them as well.
        QCOMPARE(GridFirstRowColor, TColor(0x112233));
        QCOMPARE(FormEditRecDefaults.FieldLabelChangedColor, TColor(0x445566));
        QCOMPARE(FormEditRecDefaults.FillMarkerVisible, true);
    }

    // Pairs a stored filter number with the radio button that must be checked. The value 7 stands
    // for any number without a button and must fall back to the first choice.
    void employeeFilterChoice_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("all") << 0 << "rbtnEmployerMainAllView";
        QTest::newRow("without discharged") << 1 << "rbtnEmployerMainWithoutDischarged";
        QTest::newRow("working only") << 2 << "rbtnEmployerMainWorkedOnly";
        QTest::newRow("unknown value") << 7 << "rbtnEmployerMainAllView";
    }
    void employeeFilterChoice()
    {
        QFETCH(int, stored);
        QFETCH(QString, shown);
        // Set before the dialog opens, since the controls are filled from Param at that time.
        Param.Common.ViewEmployerMainTable = quint8(stored);
        ModalScript modal;
        QString checked;
        openForm(modal, [&](TfParamCommon* f) {
            // Looks through all radio buttons of the group instead of testing the expected one, so
            // a wrong choice is reported by its name.
            for (QRadioButton* b : f->gbxEmployerMainTable->findChildren<QRadioButton*>())
                if (b->isChecked())
                    checked = b->objectName();
            f->btnExecute->click();
        });
        QCOMPARE(checked, shown);
        // Pressing OK without touching the group keeps 0, 1 and 2 as they were, while 7 is
        // replaced by 0, the number of the button shown in its place.
        QCOMPARE(int(Param.Common.ViewEmployerMainTable), stored == 7 ? 0 : stored);
    }

    // Closing must drop the edits twice over: Param keeps its values, and the reused dialog must
    // not show the abandoned ones when it is opened again.
    void closeChangesNothing()
    {
        ModalScript modal;
        openForm(modal, [](TfParamCommon* f) {
            f->edtTabNumLength->setValue(5);
            f->PickColor(f->shpSelected, 0x010203);
            f->btnClose->click();
        });
        QCOMPARE(Param.Common.TabNumLength, 8);
        // The default colour does not matter here, only that the picked one did not get through.
        QVERIFY(Param.Colors.Selected != 0x010203);
        int shown = 0;
        openForm(modal, [&](TfParamCommon* f) {
            shown = f->edtTabNumLength->value();
            f->btnClose->click();
        });
        // The controls still held 5 when the dialog closed, so 8 proves that they are filled again
        // on each opening.
        QCOMPARE(shown, 8);
    }

    // Each row breaks one rule for one path field; the caption is the name by which the message
    // must call that field.
    void refusedFolders_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("caption");
        QTest::newRow("empty export") << "edtPathExport"
                                      << ""
                                      << "Экспорт";
        QTest::newRow("blank archive") << "edtPathDatabase"
                                       << "   "
                                       << "Архив баз данных";
        QTest::newRow("question mark") << "edtPathDoc"
                                       << "/data/до?кументы"
                                       << "Документы";
        // The blank ends the folder name "Импорт " in the middle of the path, so trimming the ends
        // of the whole text does not remove it.
        QTest::newRow("name ending in a blank") << "edtPathImport"
                                                << "/data/Импорт /x"
                                                << "Импорт";
        // The two slashes in a row enclose a folder name of no characters.
        QTest::newRow("empty folder name") << "edtPathLog"
                                           << "/data//log"
                                           << "Лог-файлы";
        // The angle brackets of a known macro are allowed, as folderOfMacrosIsAccepted shows, so
        // the star alone is what gets this path refused.
        QTest::newRow("star") << "edtPathLog"
                              << "<Программа Vortelin>\\*"
                              << "Лог-файлы";
    }
    void refusedFolders()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, caption);
        TMessageScript messages;
        ModalScript modal;
        // The findings are carried out of the lambda and checked once the dialog is closed: a
        // failing QVERIFY inside would return from the lambda before the closing click.
        bool stayed = false, onPaths = false, focused = false;
        openForm(modal, [&](TfParamCommon* f) {
            // A valid change made beside the bad path; it shows at the end that one refused folder
            // keeps the other fields from being stored too.
            f->edtTabNumLength->setValue(5);
            f->PageControl->setCurrentIndex(0);
            f->findChild<QLineEdit*>(field)->setText(value);
            f->btnExecute->click();
            // Must be read before the closing click below, which hides the dialog in any case.
            stayed = f->isVisible();
            onPaths = f->PageControl->currentWidget() == f->tbshPaths;
            // The user has to land in the field at fault, not merely on its page.
            focused = f->focusWidget() == f->findChild<QLineEdit*>(field);
            f->btnClose->click();
        });
        QVERIFY(stayed);
        QVERIFY(onPaths);
        QVERIFY(focused);
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.last().kind, int(mkError));
        // The message separates its lines with \r alone, so the expected text must do the same.
        QCOMPARE(messages.last().text,
            QStringLiteral("Неверный путь в поле \"") + caption
                + QStringLiteral("\":\r- путь не должен быть пустым;\r- названия каталогов не должны быть пустыми, "
                                 "не должны\rзавершаться пробелами, не должны содержать символы:\r"
                                 "  < > ? [ ] : | * \\ / \""));
        QCOMPARE(Param.Common.TabNumLength, 8); // nothing stored
    }

    // Macros count as valid folder names even though they contain < and >, and they are stored
    // unexpanded with the closing backslash added.
    void folderOfMacrosIsAccepted()
    {
        TMessageScript messages;
        ModalScript modal;
        openForm(modal, [](TfParamCommon* f) {
            f->edtPathLog->setText(QStringLiteral("<Программа Vortelin>\\Протоколы\\<Год>"));
            f->edtPathDocTemplate->setText(QStringLiteral("??")); // the templates folder is not checked
            f->btnExecute->click();
        });
        QCOMPARE(messages.count(), 0);
        QCOMPARE(Param.Common.PathLog, QStringLiteral("<Программа Vortelin>\\Протоколы\\<Год>\\"));
    }

    // The check box governs both radio buttons: clearing it disables them, and the choice made
    // among them is not kept.
    void tabNumberChecks()
    {
        ModalScript modal;
        // Starts with the value that would fail, so the test cannot pass if the lambda never runs.
        bool enabledAfter = true;
        openForm(modal, [&](TfParamCommon* f) {
            QVERIFY(f->rbtnCheckTabNumByOrg->isEnabled());
            f->rbtnCheckTabNumByDivision->setChecked(true);
            f->chbxCheckTabNum->setChecked(false);
            enabledAfter = f->rbtnCheckTabNumByOrg->isEnabled() || f->rbtnCheckTabNumByDivision->isEnabled();
            f->btnExecute->click();
        });
        QVERIFY(!enabledAfter);
        QCOMPARE(Param.Common.CheckTabNum, false);
        bool byOrg = false, enabled = true;
        // Opened a second time to see what was stored. The division was chosen before, but with
        // the check off the dialog comes back with the organisation button checked and disabled.
        openForm(modal, [&](TfParamCommon* f) {
            byOrg = f->rbtnCheckTabNumByOrg->isChecked();
            enabled = f->rbtnCheckTabNumByOrg->isEnabled();
            f->btnClose->click();
        });
        QVERIFY(byOrg);
        QVERIFY(!enabled);
    }

    // The rows show the direction and the bounds: down adds one and up takes one away. The
    // division images run from 7 to 13, so up from 7 gives 13 and down from 13 gives 7; up from 35
    // gives 41 for the access levels.
    void iconsWrapInTheirGroup_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("shown");
        QTest::addColumn<bool>("up");
        QTest::addColumn<int>("expected");
        QTest::newRow("division up from the first") << 2 << 7 << true << 13;
        QTest::newRow("division down from the last") << 2 << 13 << false << 7;
        QTest::newRow("dep down") << 3 << 19 << false << 20;
        QTest::newRow("group up") << 1 << 2 << true << 1;
        QTest::newRow("level up from 35") << 6 << 35 << true << 41;
    }
    void iconsWrapInTheirGroup()
    {
        QFETCH(int, kind);
        QFETCH(int, shown);
        QFETCH(bool, up);
        QFETCH(int, expected);
        ModalScript modal;
        int after = -1;
        QList<int> nodeImages;
        openForm(modal, [&](TfParamCommon* f) {
            // Brings the kind to the wanted starting image whatever it showed before. Steps wrap
            // within the group, so the loop ends as long as the row's image belongs to its kind; a
            // foreign number would keep it running for good.
            f->StepImage(kind, true);
            while (f->ShownImage(kind) != shown)
                f->StepImage(kind, false);
            // Kinds are numbered from 1, hence the empty first entry. Kind 2 with up gives the
            // name sbtnDivisionImageUp, so the last step goes through the real button and its
            // connection, not through StepImage.
            const char* suffix[] = {nullptr, "DivisionGroupImage", "DivisionImage", "DepImage", "ResourceGroupImage",
                "ResourceImage", "AccessLevelImage"};
            f->findChild<QToolButton*>(QStringLiteral("sbtn") + QLatin1String(suffix[kind]) + (up ? "Up" : "Down"))
                ->click();
            after = f->ShownImage(kind);
            // The iterator visits a parent before its children, from top to bottom, so a node's
            // place in nodeImages is its line in the fully opened tree.
            for (QTreeWidgetItemIterator it(f->trvControlTreeExample); *it; ++it)
                nodeImages << imageOf((*it)->icon(0));
            f->btnClose->click();
        });
        QCOMPARE(after, expected);
        // The example nodes of that kind show it (node indexes as the tree lists them).
        const QList<int> nodesOfKind[7] = {{}, {0}, {1, 3, 6}, {2, 4, 5, 7}, {8}, {9, 12, 13}, {10, 11, 14}};
        // value() gives 0 for an index beyond the list, and no row expects 0, so a tree with too
        // few nodes fails the comparison instead of reading past the end.
        for (int n : nodesOfKind[kind])
            QCOMPARE(nodeImages.value(n), expected);
    }

    // A colour picked for one box must spread to the boxes whose link button is down, but only
    // within the same group.
    void linkedColours()
    {
        ModalScript modal;
        int text = 0, selected = 0, selectedText = 0, tableText = 0;
        openForm(modal, [&](TfParamCommon* f) {
            f->sbtnControlTreeText->setChecked(true);
            f->sbtnControlTreeSelectedText->setChecked(true);
            f->sbtnText->setChecked(true); // linked, but of another group
            // Remembered because this box has its link button up and must keep whatever colour it
            // had.
            const int before = f->BoxColor(f->shpControlTreeSelected);
            // Through the box and the colour dialog.
            modal.then<QColorDialog>([](QColorDialog* d) {
                d->setCurrentColor(QColor(0x10, 0x20, 0x30));
                d->setResult(QDialog::Accepted);
            });
            QTest::mouseClick(f->shpControlTreeText, Qt::LeftButton);
            text = f->BoxColor(f->shpControlTreeText);
            selectedText = f->BoxColor(f->shpControlTreeSelectedText);
            selected = f->BoxColor(f->shpControlTreeSelected) == before ? 1 : 0;
            tableText = f->BoxColor(f->shpText);
            f->btnClose->click();
        });
        // The box colours keep red in the lowest byte: red 0x10, green 0x20 and blue 0x30 make
        // 0x302010.
        QCOMPARE(text, 0x302010);
        QCOMPARE(selectedText, 0x302010);
        QCOMPARE(selected, 1); // its link is up
        QVERIFY(tableText != 0x302010);
    }

    // The macro buttons write into the path edit that has the focus, at its caret. With the focus
    // elsewhere they only show a message.
    void macros()
    {
        TMessageScript messages;
        ModalScript modal;
        QString afterCheckBox, afterEdit;
        openForm(modal, [&](TfParamCommon* f) {
            f->PageControl->setCurrentWidget(f->tbshCommon);
            f->chbxViewPasswordInTable->setFocus();
            f->sbtnPathTemplateYear->click();
            afterCheckBox = f->edtPathLog->text();
            f->PageControl->setCurrentWidget(f->tbshPaths);
            f->edtPathLog->setText(QStringLiteral("/logs/"));
            f->edtPathLog->setFocus();
            // Position 6 is the end of "/logs/". The year makes it "/logs/<Год>", the subfolder
            // button adds the backslash after it because the caret has moved along, and the
            // program folder then goes in front from position 0.
            f->edtPathLog->setCursorPosition(6);
            f->sbtnPathTemplateYear->click();
            f->sbtnPathTemplateSubdir->click();
            f->edtPathLog->setCursorPosition(0);
            f->sbtnPathTemplateProgramDir->click();
            afterEdit = f->edtPathLog->text();
            f->btnClose->click();
        });
        // The one message belongs to the click made from the check box; the three clicks made from
        // the path edit give none.
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.last().text,
            QStringLiteral("Для вставки шаблона необходимо выбрать одно из полей редактирования путей"));
        QCOMPARE(messages.last().kind, int(mkInformation));
        QCOMPARE(afterCheckBox, QStringLiteral("<Программа Vortelin>\\Файлы\\"));
        QCOMPARE(afterEdit, QStringLiteral("<Программа Vortelin>/logs/<Год>\\"));
    }

    // Resetting one page takes effect without a question and leaves the other pages alone;
    // resetting everything asks first. Both change only the controls until OK is pressed.
    void defaults()
    {
        // Both values differ from their defaults, 8 and 0xD8FFFF, so a reset can be seen.
        Param.Common.TabNumLength = 5;
        Param.Colors.FirstRow = 0x123456;
        TMessageScript messages;
        ModalScript modal;
        int tabAfterPage = 0, firstRowAfterPage = 0, firstRowAfterNo = 0, firstRowAfterYes = 0;
        QWidget* pageShown = nullptr;
        openForm(modal, [&](TfParamCommon* f) {
            defaultItem(f, QStringLiteral("Общие"))->trigger();
            tabAfterPage = f->edtTabNumLength->value();
            firstRowAfterPage = f->BoxColor(f->shpFirstRow);
            pageShown = f->PageControl->currentWidget();
            // The answer has to be waiting before the menu entry is triggered, because the
            // question is asked during the trigger.
            messages.answer(mrNo);
            defaultItem(f, QStringLiteral("Все параметры"))->trigger();
            firstRowAfterNo = f->BoxColor(f->shpFirstRow);
            messages.answer(mrYes);
            defaultItem(f, QStringLiteral("Все параметры"))->trigger();
            firstRowAfterYes = f->BoxColor(f->shpFirstRow);
            f->btnClose->click();
        });
        QCOMPARE(tabAfterPage, 8);
        QCOMPARE(firstRowAfterPage, 0x123456); // another page: untouched
        // Works because the dialog is a single instance: the page pointer taken inside the session
        // is still valid here.
        QCOMPARE(pageShown, EnsureParamCommonForm()->tbshCommon);
        QCOMPARE(messages.count(), 2);
        QCOMPARE(messages.last().text, QStringLiteral("Установить для всех параметров значения по умолчанию?"));
        QCOMPARE(messages.last().kind, int(mkConfirmation));
        QCOMPARE(firstRowAfterNo, 0x123456);
        QCOMPARE(firstRowAfterYes, 0xD8FFFF);
        QCOMPARE(Param.Common.TabNumLength, 5); // nothing before OK
    }

    void browseReplacesTheProgramFolder()
    {
        ModalScript modal;
        QString shown;
        const QString folder = m_dir.filePath(QStringLiteral("Документы"));
        QDir().mkpath(folder);
        openForm(modal, [&](TfParamCommon* f) {
            // The step for the folder dialog is added before the click that opens it. It takes a
            // plain QDialog, and the cast also proves that the button opens the right kind.
            modal.steps << [folder](QDialog* d) {
                auto* select = qobject_cast<TfSelectDir*>(d);
                QVERIFY(select);
                select->SelectedDir = folder + u'/';
                d->setResult(QDialog::Accepted);
            };
            f->sbtnPathDoc->click();
            shown = f->edtPathDoc->text();
            f->btnClose->click();
        });
        // The chosen folder lies in the temporary program folder, so that part of it is replaced
        // by the macro and the rest is kept, closing slash included.
        QCOMPARE(shown, QStringLiteral("<Программа Vortelin>/Документы/"));
    }

    // The dialog hands the accepted parameters to the main window through a hook, which the test
    // puts in place of a real window.
    void applyReachesTheMainWindow()
    {
        ModalScript modal;
        bool accountsShown = true;
        TfParamCommon* form = EnsureParamCommonForm();
        form->ApplyMainWindow = [&](const TParam& p) { accountsShown = p.Common.ViewAccountMainTable; };
        openForm(modal, [](TfParamCommon* f) {
            f->chbxViewAccountMainTable->setChecked(false);
            f->btnExecute->click();
        });
        // The hook refers to a local variable of this test, while the dialog lives on; left in
        // place, the next OK would write to a variable that is gone.
        form->ApplyMainWindow = {};
        QVERIFY(!accountsShown);
    }
};

// Supplies main() with the application object that widgets need. The .moc include below is
// required because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestParamCommon)
#include "test_paramcommon.moc"
