// The export wizard offscreen on the sample database: its steps and buttons, the two field
// lists, the export started from step 3 with the file, the protocol, the log and the opened
// file, and the messages that stop an export.
#include "passwords/exportwizard/TfPassExportMaster.h"

#include "testsupport/DMFixture.h"
#include "foundation/forms/EnsureForm.h"
#include "foundation/forms/RDateEdit.h"
#include "passwords/filtercolumn/TFilterColumn.h"
#include "platform/dates/DayCount.h"
#include "foundation/frame/RFrameEditTable.h"
#include "foundation/message/RMessage.h"
#include "platform/desktop/DesktopOpen.h"
#include "platform/text/Cp1251.h"
#include "shell/directory/Commands.h"
#include "shell/directory/Directory.h"
#include "testsupport/PageControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QtTest>

namespace {

// Lists the texts from top to bottom, so comparing the result checks the order as well as the
// content.
QStringList captions(const QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// The caption must match exactly one item. Making it current also selects it, which is what
// enables the wizard's field buttons. A failed check leaves only this helper: the calling test
// runs on with the failure recorded.
void selectCaption(QListWidget* list, const QString& caption)
{
    const QList<QListWidgetItem*> found = list->findItems(caption, Qt::MatchExactly);
    QVERIFY2(found.size() == 1, qPrintable(caption));
    list->setCurrentItem(found.first());
}

// One digit per button in the order include, exclude, up, down, clear; "10000" means that only
// include can be pressed.
QString buttons(const TfPassExportMaster& w)
{
    QString s;
    for (const QPushButton* b : {w.btnFieldInclude, w.btnFieldExclude, w.btnFieldUp, w.btnFieldDown, w.btnFieldClear})
        s += b->isEnabled() ? u'1' : u'0';
    return s;
}

// A file that cannot be opened gives an empty array, which fails a comparison with any expected
// text.
QByteArray readAll(const QString& name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Looks only at the read and write bits of group and others; the owner's bits and the execute bits
// do not matter. Callers pass paths taken from filesIn, so the file is there.
bool ownerOnly(const QString& name)
{
    return (QFile(name).permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther))
        == QFile::Permissions();
}

// Searches subfolders too and returns paths that start with the given folder. A missing folder
// gives an empty list, and the order is not fixed, so tests check for a size of 1 before they use
// the first entry.
QStringList filesIn(const QString& folder)
{
    QStringList out;
    for (QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        out << it.next();
    return out;
}

}

class TestPassExportMaster : public QObject {
    Q_OBJECT
    std::unique_ptr<dmtest::Fixture> m_f;
    // Registered by address in init, so cleanup has to withdraw the pointer before this object
    // goes away.
    TFrameDataSource m_source;
    // The files handed to the desktop opener, in order; emptied before each test.
    QStringList m_opened;

    // The wizard as the menu item shows it, with "Все учетные записи" switched on.
    TfPassExportMaster* show()
    {
        TfPassExportMaster* w = EnsurePassExportMasterForm();
        w->PresetAll();
        w->show();
        // Without this the filter column lists no account, as command() checks.
        w->frFilter->chbxFAll->setChecked(true);
        return w;
    }
    // Both folders lie within the fixture's own folder, so a search of that one covers them too.
    QString exportFolder() const { return m_f->path(QStringLiteral("Экспорт")); }
    QString logFolder() const { return m_f->path(QStringLiteral("Логи")); }

    // Step 1 with the fields chosen by caption, step 2 with the accounts checked.
    void choose(TfPassExportMaster* w, const QStringList& fields, const TIntValues& ids)
    {
        // Including appends, so the order of the captions becomes the order of the exported
        // fields. The wizard has to be on step 1 here.
        for (const QString& c : fields) {
            selectCaption(w->lbxTableFields, c);
            QTest::mouseClick(w->btnFieldInclude, Qt::LeftButton);
        }
        QTest::mouseClick(w->btnNext, Qt::LeftButton);
        QCOMPARE(w->CurrentPage(), 1);
        TRDBDrawGrid* grid = w->frData->grdData;
        // The listed rows come checked after a filter change, so they are cleared first to leave
        // just the wanted accounts.
        grid->UncheckAll();
        // SetChecked takes a row, so each account ID is turned into its position among the grid's
        // IDs; the ID must be one that is listed.
        for (int id : ids)
            grid->SetChecked(int(grid->GetAllIDs().indexOf(id)), true);
        QTest::mouseClick(w->btnNext, Qt::LeftButton);
        QCOMPARE(w->CurrentPage(), 2);
    }

private slots:
    void init()
    {
        // Starts from default parameters, so a path changed by one test, as in unwritableFolder,
        // does not reach the next.
        SetDefaultParam(Param);
        m_f = std::make_unique<dmtest::Fixture>();
        const QString file = m_f->make(QStringLiteral("test.db"), QString(), vt::DatabaseKind::Sample);
        QVERIFY(m_f->connectFile(file));
        // Needs the open connection, so it comes after connectFile.
        InitTables(m_f->dm.Connection());
        m_source.Connection = m_f->dm.Connection();
        SetDirectoryDataSource(&m_source);
        // The path ends in a backslash while the tests look in the folder without it, so the
        // export has to accept a path ending that way.
        Param.Common.PathExport = exportFolder() + QStringLiteral("\\");
        Param.Common.PathLog = logFolder();
        // The protocol's user line is compared with this text in exportFromWindow.
        CurrentUserText = QStringLiteral("Администратор");
        m_opened.clear();
        // Records the file instead of starting a program; returning true reports that it was
        // opened.
        SetDesktopOpener([this](const QString& f) {
            m_opened << f;
            return true;
        });
    }
    void cleanup()
    {
        // The forms go first, as their grids draw on the data source and the connection that are
        // dropped below.
        FreeForms();
        SetDesktopOpener({});
        SetDirectoryDataSource(nullptr);
        m_f.reset();
    }

    // The header follows the page; back and next where a step has one; Esc closes.
    void steps()
    {
        TfPassExportMaster* w = show();
        QCOMPARE(w->windowTitle(), QStringLiteral("Мастер экспорта паролей"));
        // Each entry is the step's caption, then back and next, with a dash for a disabled button:
        // step 1 reads "-|next", step 3 "back|-".
        const QStringList expected = {"  Шаг 1: параметры экспорта паролей|-|next",
            "  Шаг 2: выбор учетных записей|back|next", "  Шаг 3: экспорт паролей|back|-"};
        for (int page = 0; page < 3; ++page) {
            QCOMPARE(w->CurrentPage(), page);
            QCOMPARE(w->lbStepName->text() + (w->btnPrior->isEnabled() ? "|back" : "|-")
                    + (w->btnNext->isEnabled() ? "|next" : "|-"),
                expected[page]);
            // The third click falls on a disabled button and does nothing.
            QTest::mouseClick(w->btnNext, Qt::LeftButton);
        }
        QCOMPARE(w->edtSeparator->currentText(), QStringLiteral("Пробелы [ ' ' ]"));
        QCOMPARE(w->edtExportFileNamePrefix->currentText(), QStringLiteral("EXPORT_"));
        QVERIFY(w->chbxViewFile->isChecked());
        QVERIFY(!w->edtPreset->isEnabled());
        // The grid shows the sample's accounts, all checked after the filter changed.
        QCOMPARE(w->frData->grdData->RecordCount(), 5);
        QCOMPARE(w->frData->grdData->CheckedCount(), 5);
        // Both dates of the date filter start as today.
        QCOMPARE(w->frFilter->edtFDateBegin->Date(), vt::todayDayCount());
        QCOMPARE(w->frFilter->edtFDateEnd->Date(), vt::todayDayCount());
        // Closing with Esc must count as a rejection; the result is checked below.
        QTest::keyClick(w, Qt::Key_Escape);
        QVERIFY(!w->isVisible());
        QCOMPARE(w->result(), int(QDialog::Rejected));
        // Shown again: step 1, the chosen fields kept.
        w->show();
        // The wizard was closed on step 3, so page 0 here comes from showEvent.
        QCOMPARE(w->CurrentPage(), 0);
    }

    // Each page in the order Tab walks it, reading order, and with its captions.
    void pages()
    {
        TfPassExportMaster* w = show();
        // These two are treated as single units, so step 2 is expected to give two tab stops and
        // no captions instead of all their inner controls.
        const QList<QWidget*> compounds = {w->frFilter, w->frData};
        const QStringList tabs[] = {
            {"edtPreset", "edtFormat", "edtSeparator", "lbxTableFields", "btnFieldInclude", "btnFieldExclude",
                "lbxExportFields", "btnFieldUp", "btnFieldDown", "btnFieldClear"},
            {"sbxFilter", "frData"},
            {"edtExportFileNamePrefix", "chbxViewFile", "btnExport", "mProtocol"}};
        QStringList captions[] = {
            {"Предустановки", "Формат экспортируемых данных", "Разделитель", "Набор экпортируемых полей",
                "Имеющиеся поля", "Экспортируемые поля", ">", "<", "Вверх", "Вниз", "Очистить"},
            {},
            {"Префикс имени файла экспорта", "Просмотр файла после экспорта", "Экспортировать пароли",
                "Протокол экспорта паролей"}};
        for (int page = 0; page < 3; ++page) {
            w->ShowPage(page);
            QCOMPARE(vttest::TabOrder(w->Page(page), compounds), tabs[page]);
            // Sorted before comparing, so the captions above can be written in reading order.
            captions[page].sort();
            QCOMPARE(vttest::Captions(w->Page(page), compounds), captions[page]);
        }
        QCOMPARE(w->edtFormat->currentText(), QStringLiteral("Текстовый файл с разделителями"));
        QCOMPARE(w->edtFormat->count(), 1);
        QCOMPARE(w->edtSeparator->count(), 4);
        QCOMPARE(w->btnFieldClear->toolTip(), QStringLiteral("Очистить список экспортируемых полей"));
    }

    // The two lists: moves, order, refill in the view's order, and which buttons may be pressed.
    void fieldLists()
    {
        TfPassExportMaster* w = show();
        // All fields are offered at first; the counts below follow from it, such as 21 - 3 = 18
        // after three are included.
        QCOMPARE(w->lbxTableFields->count(), 21);
        QCOMPARE(w->lbxExportFields->count(), 0);
        // Nothing is selected in either list and no field is chosen yet, so every button is off.
        QCOMPARE(buttons(*w), QStringLiteral("00000"));
        selectCaption(w->lbxTableFields, QStringLiteral("Пароль"));
        QCOMPARE(buttons(*w), QStringLiteral("10000"));
        QTest::mouseClick(w->btnFieldInclude, Qt::LeftButton);
        selectCaption(w->lbxTableFields, QStringLiteral("Код ресурса"));
        // The signal is emitted directly; the handler works on the current item, which the line
        // above has just set.
        emit w->lbxTableFields->itemDoubleClicked(w->lbxTableFields->currentItem()); // a double click
        selectCaption(w->lbxTableFields, QStringLiteral("Ф.И.О."));
        QTest::mouseClick(w->btnFieldInclude, Qt::LeftButton);
        QCOMPARE(captions(w->lbxExportFields), QStringList({"Пароль", "Код ресурса", "Ф.И.О."}));
        // Including selects the field that was just added, so the move buttons act on it without
        // another click.
        QCOMPARE(w->lbxExportFields->currentItem()->text(), QStringLiteral("Ф.И.О."));
        QCOMPARE(w->lbxTableFields->count(), 18);
        QVERIFY(!captions(w->lbxTableFields).contains(QStringLiteral("Пароль")));

        // The last export field: up but not down.
        QCOMPARE(buttons(*w).mid(1), QStringLiteral("1101"));
        // Two presses take the field from row 2 to 1 to 0, which works only because MoveField
        // selects the moved row again.
        QTest::mouseClick(w->btnFieldUp, Qt::LeftButton);
        QTest::mouseClick(w->btnFieldUp, Qt::LeftButton);
        QCOMPARE(captions(w->lbxExportFields), QStringList({"Ф.И.О.", "Пароль", "Код ресурса"}));
        // Dropping the first digit leaves out the include button, whose state depends on the
        // offered list and not on this move.
        QCOMPARE(buttons(*w).mid(1), QStringLiteral("1011")); // first: down only
        QTest::mouseClick(w->btnFieldDown, Qt::LeftButton);
        QCOMPARE(captions(w->lbxExportFields), QStringList({"Пароль", "Ф.И.О.", "Код ресурса"}));
        // The export is given field names, not captions, in the order of the list on screen.
        QCOMPARE(TPassExport::FieldList(w->ExportFields()), QStringLiteral("Password;EmployerFIO;ResourceCode;"));

        // Excluded: back in the offered list at its own place, and selected there.
        selectCaption(w->lbxExportFields, QStringLiteral("Пароль"));
        QTest::mouseClick(w->btnFieldExclude, Qt::LeftButton);
        QCOMPARE(captions(w->lbxExportFields), QStringList({"Ф.И.О.", "Код ресурса"}));
        // ExcludeField passes the field's name to the refill, which selects it again.
        QCOMPARE(w->lbxTableFields->currentItem()->text(), QStringLiteral("Пароль"));
        QCOMPARE(
            w->lbxTableFields->currentRow(), 3); // after Код ресурса's gap: Наименование, Уровень, Код пользователя
        QCOMPARE(captions(w->lbxTableFields).mid(0, 4),
            QStringList({"Наименование ресурса", "Уровень доступа", "Код пользователя", "Пароль"}));

        // Two fields are still chosen and 19 offered, so clearing must bring the offered list back
        // to 21.
        QTest::mouseClick(w->btnFieldClear, Qt::LeftButton);
        QCOMPARE(w->lbxExportFields->count(), 0);
        QCOMPARE(w->lbxTableFields->count(), 21);
        QCOMPARE(w->lbxTableFields->item(0)->text(), QStringLiteral("Код ресурса"));
        QVERIFY(!w->btnFieldClear->isEnabled());
        // Items made by a refill have the same height as the first ones: the text and 4 pixels.
        QCOMPARE(w->lbxTableFields->item(0)->sizeHint().height(), w->lbxTableFields->fontMetrics().height() + 4);
    }

    // The export from the window: the file's bytes, the protocol, the log, the opened file.
    void exportFromWindow_data()
    {
        QTest::addColumn<bool>("view");
        // Matters only when the file is to be viewed, since otherwise the opener is not called.
        QTest::addColumn<bool>("opens"); // the desktop has a program for the file
        QTest::newRow("viewed") << true << true;
        QTest::newRow("not viewed") << false << true;
        QTest::newRow("viewed, no program for the file") << true << false;
    }
    void exportFromWindow()
    {
        QFETCH(bool, view);
        QFETCH(bool, opens);
        // Replaces the opener set in init, so that the data row decides its answer. The flag is
        // captured by value because the function is kept after this statement; cleanup removes it.
        SetDesktopOpener([this, opens](const QString& f) {
            m_opened << f;
            return opens;
        });
        // Records the message boxes, so the test can check their number and text without a user to
        // answer them.
        TMessageScript boxes;
        TfPassExportMaster* w = show();
        // Index 1 is the semicolon, as the exported bytes below show.
        w->edtSeparator->setCurrentIndex(1);
        choose(w, {"Код пользователя", "Пароль"}, {10001, 10003});
        w->edtExportFileNamePrefix->setCurrentText(QStringLiteral("ACC_"));
        w->chbxViewFile->setChecked(view);
        QTest::mouseClick(w->btnExport, Qt::LeftButton);

        const QStringList exported = filesIn(exportFolder());
        // Exactly one file must exist before exported[0] is used.
        QCOMPARE(exported.size(), 1);
        // Where nothing opens the file, the user is told which file it was.
        if (view && !opens) {
            QCOMPARE(boxes.count(), 1);
            QCOMPARE(boxes.last().kind, int(mkInformation));
            QCOMPARE(boxes.last().mainText, QStringLiteral("Не удалось открыть файл \"") + exported[0] + u'"');
        } else {
            QCOMPARE(boxes.count(), 0);
        }
        QVERIFY(QFileInfo(exported[0]).fileName().startsWith(QLatin1String("ACC_")));
        // One line per account with the fields in the chosen order, each line ending in CR LF, the
        // last one too.
        QCOMPARE(readAll(exported[0]), QByteArray("ivanova;Qw7rty\r\npetrov;Pa55word\r\n"));
        QVERIFY(ownerOnly(exported[0]));
        // The opener is called once with the exported file, or not at all when viewing is off.
        QCOMPARE(m_opened, view ? QStringList{exported[0]} : QStringList());

        const QString shown = w->mProtocol->toPlainText();
        QVERIFY(shown.startsWith(QStringLiteral("===== Экспорт паролей =====")));
        QVERIFY(shown.contains(QStringLiteral("Пользователь: Администратор")));
        QVERIFY(shown.contains(QStringLiteral("Результирующий файл: '") + exported[0] + u'\''));
        QVERIFY(shown.contains(QStringLiteral("Всего экспортировано паролей: 2 из 2")));
        // The run has ended, so the wizard's controls have to be usable again.
        QVERIFY(w->btnExport->isEnabled() && w->btnClose->isEnabled() && w->btnPrior->isEnabled());

        const QStringList logs = filesIn(logFolder());
        QCOMPARE(logs.size(), 1);
        // The log's name begins with EXPORT_ although the file's prefix is ACC_: it comes from
        // LogNameTemplate, not from the prefix box.
        QVERIFY(QRegularExpression(QStringLiteral("/EXPORT_\\d{4}-\\d\\d-\\d\\d-\\d\\d-\\d\\d-\\d\\d\\.log$"))
                    .match(logs[0])
                    .hasMatch());
        QVERIFY(ownerOnly(logs[0]));
        const QString log = QString::fromUtf8(readAll(logs[0]));
        // Trimmed on both sides, as the two may differ in the line break at the end.
        QCOMPARE(log.trimmed(), shown.trimmed());
        // The passwords are in the exported file but must not appear in the log, nor in the
        // protocol, which holds the same text.
        QVERIFY(!log.contains(QLatin1String("Qw7rty")) && !log.contains(QLatin1String("Pa55word")));
    }

    // A panel of the filter column narrows the grid; the rows it lists come checked and are the
    // ones exported.
    void filteredAccounts()
    {
        TMessageScript boxes;
        TfPassExportMaster* w = show();
        selectCaption(w->lbxTableFields, QStringLiteral("Код пользователя"));
        QTest::mouseClick(w->btnFieldInclude, Qt::LeftButton);
        // The filter is changed on step 2, the page for which the function given to Bind returns
        // true.
        QTest::mouseClick(w->btnNext, Qt::LeftButton);
        w->frFilter->EnableFilter(fkResource, true);
        w->frFilter->SetResource(101);
        // The grid need not be reloaded by the time SetResource returns, so the test waits up to
        // 10 seconds for the three rows.
        QTRY_COMPARE_WITH_TIMEOUT(w->frData->grdData->RecordCount(), 3, 10000);
        QCOMPARE(w->frData->grdData->CheckedCount(), 3);
        QTest::mouseClick(w->btnNext, Qt::LeftButton);
        w->chbxViewFile->setChecked(false);
        QTest::mouseClick(w->btnExport, Qt::LeftButton);
        QCOMPARE(boxes.count(), 0);
        // The third account has an empty value in this field: it still gets a line of its own and
        // is counted in the 3 below.
        QCOMPARE(readAll(w->LastExportFileName()), QByteArray("ivanova\r\npetrov\r\n\r\n"));
        QCOMPARE(w->LastExported(), 3);
    }

    // What stops an export: the box, the step shown, and no file written.
    void refusals_data()
    {
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<TIntValues>("ids");
        QTest::addColumn<QString>("prefix");
        // The answer given to the box; 0 stands for a plain OK.
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("page");
        // The object name of the control that must end up with the focus; left empty, the focus is
        // not checked.
        QTest::addColumn<QString>("focused");
        const QStringList some = {"Пароль"};
        QTest::newRow("no fields") << QStringList() << TIntValues{10001} << "EXPORT_" << 0
                                   << "Список экспортируемых полей пуст" << 0 << "";
        QTest::newRow("no accounts") << some << TIntValues() << "EXPORT_" << 0
                                     << "Для экспорта необходимо выбрать хотя бы одну учетную запись" << 1 << "grdData";
        // Answering No is not an error: the wizard stays on step 3 and goes back to the prefix
        // box.
        QTest::newRow("blank prefix, No") << some << TIntValues{10001} << "" << mrNo
                                          << "Префикс имени файла не установлен" << 2 << "edtExportFileNamePrefix";
        // A prefix may not lead out of the export folder, so one with a path in it is refused.
        QTest::newRow("parent folder in prefix")
            << some << TIntValues{10001} << "../ACC_" << 0 << "Недопустимый префикс имени файла экспорта" << 2
            << "edtExportFileNamePrefix";
    }
    void refusals()
    {
        QFETCH(QStringList, fields);
        QFETCH(TIntValues, ids);
        QFETCH(QString, prefix);
        QFETCH(int, answer);
        QFETCH(QString, box);
        QFETCH(int, page);
        QFETCH(QString, focused);
        TMessageScript boxes;
        boxes.setDefaultAnswer(answer ? answer : mrOk);
        TfPassExportMaster* w = show();
        // The focus checks below need an active window, as focusWidget() gives null without one.
        QApplication::setActiveWindow(w);
        choose(w, fields, ids);
        w->edtExportFileNamePrefix->setCurrentText(prefix);
        QTest::mouseClick(w->btnExport, Qt::LeftButton);
        // Exactly one box: after No to the blank prefix, no error message may follow.
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().mainText, box);
        QCOMPARE(w->CurrentPage(), page);
        if (!focused.isEmpty())
            QTRY_COMPARE_WITH_TIMEOUT(
                QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(), focused, 5000);
        // Searches the whole fixture folder, not just the export folder, so a file written one
        // level up through "../" would be found as well. A log would show that the run had
        // started.
        QCOMPARE(filesIn(m_f->dir.path()).filter(QRegularExpression(QStringLiteral("\\.(txt|log)$"))), QStringList());
        QVERIFY(m_opened.isEmpty());
    }

    // A blank prefix confirmed with Yes names the file after the date and time only.
    void blankPrefixConfirmed()
    {
        TMessageScript boxes;
        // The only answer scripted; the second check must then pass without asking again.
        boxes.answer(mrYes);
        TfPassExportMaster* w = show();
        choose(w, {"Пароль"}, {10002});
        w->edtExportFileNamePrefix->setCurrentText(QString());
        QTest::mouseClick(w->btnExport, Qt::LeftButton);
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().kind, int(mkConfirmation));
        QCOMPARE(boxes.last().detailText, QStringLiteral("Продолжить экспорт?"));
        const QStringList exported = filesIn(exportFolder());
        QCOMPARE(exported.size(), 1);
        // Anchored at the start, so anything in front of the year fails the match.
        QVERIFY(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d-\\d\\d-\\d\\d-\\d\\d\\.txt$"))
                    .match(QFileInfo(exported[0]).fileName())
                    .hasMatch());
        QCOMPARE(readAll(exported[0]), QByteArray("Zx8cvb12\r\n"));
    }

    // An export folder that cannot be made: a box, nothing written.
    void unwritableFolder()
    {
        TMessageScript boxes;
        // A plain file takes the place of the parent folder, so making a folder beneath it fails
        // whatever rights the user has.
        QFile blocker(m_f->path(QStringLiteral("file")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // Has to be set before the button is pressed, which is when the wizard reads the path.
        Param.Common.PathExport = m_f->path(QStringLiteral("file/Экспорт"));
        TfPassExportMaster* w = show();
        choose(w, {"Пароль"}, {10001});
        QTest::mouseClick(w->btnExport, Qt::LeftButton);
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().mainText, QStringLiteral("Нет доступа к папке экспорта"));
        QVERIFY(boxes.last().detailText.contains(m_f->path(QStringLiteral("file/Экспорт"))));
        QCOMPARE(filesIn(m_f->dir.path()).filter(QRegularExpression(QStringLiteral("\\.(txt|log)$"))), QStringList());
    }

    // The main window's menu item runs the registered command, which opens the wizard modally.
    void command()
    {
        RegisterPassExportMaster();
        QVERIFY(Commands().Has(QStringLiteral("PassExportMaster")));
        bool seen = false;
        // RunCommand does not return until the modal wizard closes, so the checks are queued
        // beforehand and run inside the dialog's own event loop.
        QTimer::singleShot(0, this, [&] {
            auto* w = qobject_cast<TfPassExportMaster*>(QApplication::activeModalWidget());
            // Nothing switched on in the filter column lists no account.
            seen = w && w->isVisible() && w->CurrentPage() == 0 && w->frData->TableView()
                && w->frData->grdData->RecordCount() == 0;
            // Closing the wizard here is what lets RunCommand return.
            if (w)
                w->btnClose->click();
        });
        QVERIFY(RunCommand(QStringLiteral("PassExportMaster")));
        // Checked after the dialog has closed; it stays false if the timer found some other window
        // or none.
        QVERIFY(seen);
        // Takes the command out again, so that other tests start without it.
        Commands().Unregister(QStringLiteral("PassExportMaster"));
    }

    // Exported from the wizard the menu opens, with its default blank separator: every name
    // holds one, so each account has a warning line. The protocol window draws every line
    // once the export ends, the last in view, and the log holds the same lines.
    void protocolWindowShowsEveryLine()
    {
        TMessageScript boxes;
        RegisterPassExportMaster();
        QStringList drawn;
        QStringList protocol;
        bool lastInView = false;
        // Runs while the modal wizard is open, as in command(). What the checks need is copied
        // into the locals above, because they run after the wizard has closed.
        QTimer::singleShot(0, this, [&] {
            auto* w = qobject_cast<TfPassExportMaster*>(QApplication::activeModalWidget());
            if (!w)
                return;
            // The command itself switches no filter on, so without this there would be no account
            // to check.
            w->frFilter->chbxFAll->setChecked(true);
            choose(w, {"Ф.И.О.", "Пароль"}, {10001, 10003});
            QTest::mouseClick(w->btnExport, Qt::LeftButton);
            // Reads the texts through the model that the view draws from, to compare them with the
            // protocol's own lines.
            const QAbstractItemModel* rows = w->mProtocol->model();
            for (int r = 0; r < rows->rowCount(); ++r)
                drawn << rows->index(r, 0).data().toString();
            protocol = w->Protocol().Lines();
            // The last row's rectangle must meet the visible area, which shows that the view has
            // scrolled to the end.
            lastInView = rows->rowCount() > 0
                && w->mProtocol->viewport()->rect().intersects(
                    w->mProtocol->visualRect(rows->index(rows->rowCount() - 1, 0)));
            w->btnClose->click();
        });
        QVERIFY(RunCommand(QStringLiteral("PassExportMaster")));
        Commands().Unregister(QStringLiteral("PassExportMaster"));
        // Viewing is on by default, but the opener from init reports success, so no box appears.
        QCOMPARE(boxes.count(), 0);
        QCOMPARE(drawn.filter(QStringLiteral("содержит символ-разделитель")).size(), 2);
        QCOMPARE(drawn, protocol);
        QVERIFY(lastInView);
        const QStringList logs = filesIn(logFolder());
        QCOMPARE(logs.size(), 1);
        // Joining puts a break between the lines, and one more is added because the log ends its
        // last line too.
        QCOMPARE(QString::fromUtf8(readAll(logs[0])), drawn.join(u'\n') + u'\n');
    }
};

// Supplies main() with the QApplication that the widgets need and runs the private slots as tests.
QTEST_MAIN(TestPassExportMaster)
#include "test_passexportmaster.moc"
