/*
 * Drives the document wizard through its buttons and template cards and checks what the steps
 * show, build, log and open. Each run of a test gets a fresh fixture, with the sample database and
 * temporary folders, and a fresh store of spreadsheets held in memory, so no office program takes
 * part. The store is filled with template sheets before the test and read after a build for the
 * documents saved. Tests that start from a menu command put their steps into a handler registered
 * under the window's name, because the handler has to be in place before the command opens the
 * window.
 */
#include "WizardFixture.h"

#include "platform/spreadsheet/ExcelAutomation.h"
#include "testsupport/TemplateSheet.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QRadioButton>
#include <QToolButton>

#include "foundation/forms/RLookupCombo.h"
#include <QtTest>

using vt::test::MemorySpreadsheet;

// QtTest runs init() and cleanup() around each test slot, and around each row where a slot has a
// _data partner that supplies rows.
class TestBuiltDocMaster : public QObject {
    Q_OBJECT
    std::unique_ptr<wiztest::Fixture> m_f;
    // Shared with the spreadsheets made by the factory: templates is what they can load, saved is
    // what a build leaves behind, both keyed by file path.
    std::shared_ptr<MemorySpreadsheet::Store> m_store;

    // Makes a template in two halves: an empty file on disk under the template folder, and its
    // cells in the store. Both use the same absolute path, and that path is the key under which
    // the sheet is found, so a relative one here would name a different entry.
    void addTemplate(const QString& name, const vt::test::MemorySheetData& sheet)
    {
        const QString path = QFileInfo(Param.Common.PathDocTemplate + name).absoluteFilePath();
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        m_store->templates[path] = sheet;
    }
    int rows(TRFrameEditTable* frame) const { return frame->grdData->RecordCount(); }

private slots:
    // The fixture comes first: its constructor sets PathDocTemplate and creates that folder, and
    // addTemplate() depends on both.
    void init()
    {
        m_f = std::make_unique<wiztest::Fixture>();
        m_store = std::make_shared<MemorySpreadsheet::Store>();
        // The lambda holds its own shared pointer to the store, so the spreadsheets made during a
        // run all write where the test reads.
        vt::setSpreadsheetFactory([store = m_store] { return std::make_unique<MemorySpreadsheet>(store); });
        // The shipped card and list templates, as small sheets under their file names.
        addTemplate(QStringLiteral("PassCard.xlt"), vt::test::TemplateSheet({{"<2:2>"}, {"", "<НомДок>", "<ФИО>"}}));
        addTemplate(QStringLiteral("PassCardList.xlt"),
            vt::test::TemplateSheet({{"<3:2>"}, {"", "Ведомость <НомДок>"}, {"<ТД>", "<ТабНом>", "<ФИО>"}}));
    }
    void cleanup()
    {
        // The factory is global, so it is reset here or the next user of spreadsheets would still
        // get this test's store. The fixture goes afterwards, taking the temporary folders with
        // it.
        vt::setSpreadsheetFactory({});
        m_f.reset();
    }

    // Step 1 asks for a template; only templates of one main data type go together; the step's
    // buttons and captions follow the step.
    void stepOneChoosesTemplatesOfOneType()
    {
        // The fixture's constructor registers these commands, so they can be checked before a
        // wizard exists.
        QVERIFY(Commands().Has(QStringLiteral("BuiltDocMaster")));
        QVERIFY(Commands().Has(QStringLiteral("BuiltDocMasterAccount")));
        TfBuiltDocMaster* w = m_f->wizard();
        w->show();
        QCOMPARE(w->CurrentPage(), 0);
        QCOMPARE(w->lbStepName->text(), QStringLiteral("  Шаг 1: выбор документов"));
        QVERIFY(!w->btnPrior->isEnabled());
        QCOMPARE(w->MainDocList->Items.size(), 6);
        QCOMPARE(w->AddDocList->Items.size(), 1);
        // Nothing is checked yet, so Next must be refused: the page index stays 0 and the message
        // says why.
        w->btnNext->click();
        QCOMPARE(w->CurrentPage(), 0);
        QCOMPARE(
            m_f->messages.last().mainText, QStringLiteral("Необходимо выбрать хотя бы один документ для формирования"));

        // Checking the first card fixes the type for the rest: Д20 becomes disabled, while Д30 can
        // still be added and brings the count to 2.
        wiztest::Fixture::check(*w->MainDocList, QStringLiteral("Д40"));
        QVERIFY(!wiztest::Fixture::card(*w->MainDocList, QStringLiteral("Д20"))->Enabled);
        wiztest::Fixture::check(*w->MainDocList, QStringLiteral("Д30"));
        QVERIFY(w->lbCheckedDocInfo->text().startsWith(QStringLiteral("Выбрано документов для формирования: 2")));
        w->btnNext->click();
        QCOMPARE(w->CurrentPage(), 1);
        // Leaving step 1 settles the record type from the checked cards, and the grid of step 2
        // takes the matching table view.
        QCOMPARE(w->MainType, 80);
        QCOMPARE(w->frData->TableView()->SettingsName, QStringLiteral("BuiltDocMasterAccount"));
        QCOMPARE(w->lbStepName->text(), QStringLiteral("  Шаг 2: выбор исходных данных"));
        w->hide();
    }

    // The pages as designed: the filter column left of the grid at its fixed width, the run's
    // memo on step 3 as the wizard's protocol, one choice of period on step 4.
    void pagesAsDesigned()
    {
        TfBuiltDocMaster* w = m_f->wizard();
        w->show();
        QCOMPARE(w->PageCount(), 4);
        QCOMPARE(w->pcDocList->tabText(0), QStringLiteral("Основные"));
        QCOMPARE(w->pcDocList->tabText(1), QStringLiteral("Дополнительные"));
        // A template has to be checked before Next, or the wizard would stay on step 1 and the
        // second page would not be shown.
        wiztest::Fixture::check(*w->MainDocList, QStringLiteral("Д10"));
        w->btnNext->click();
        QCOMPARE(w->CurrentPage(), 1);
        // The filter column is created in code while the grid comes from the form, so both are
        // checked to sit on the same page.
        QCOMPARE(w->Page(1), w->frData->parentWidget());
        QCOMPARE(w->frFilter->parentWidget(), w->frData->parentWidget());
        // The designed 260, or more where a caption of the column needs it.
        QVERIFY(w->frFilter->width() >= 260);
        const QLabel* dateCaption = w->frFilter->FilterCaption(fkDate);
        QVERIFY(dateCaption->width() >= dateCaption->fontMetrics().horizontalAdvance(dateCaption->text()));
        // The layout settles in the event loop, hence the retrying check. QRect::right() is the
        // last pixel inside the rectangle, so a strict comparison means that the two do not
        // overlap.
        QTRY_VERIFY(w->frFilter->geometry().right() < w->frData->geometry().left());
        QVERIFY(w->frData->width() > w->frFilter->width());
        QCOMPARE(w->mProtocol->parentWidget(), w->Page(2));
        QCOMPARE(w->mProtocol->editTriggers(), QAbstractItemView::NoEditTriggers);
        auto* caption = w->Page(2)->findChild<QLabel*>(QStringLiteral("lbProtocol"));
        QCOMPARE(caption->text(), QStringLiteral("Протокол формирования документов"));
        // The cast gives both sides of the comparison the same pointer type.
        QCOMPARE(caption->buddy(), static_cast<QWidget*>(w->mProtocol));
        QCOMPARE(w->frDoc->parentWidget(), w->Page(3));
        // Week is clicked first so that the click on Today has another choice to clear; this shows
        // that the buttons exclude each other.
        w->rbtnWeek->click();
        w->rbtnToday->click();
        QVERIFY(w->rbtnToday->isChecked());
        QVERIFY(!w->rbtnWeek->isChecked() && !w->rbtnLast->isChecked());
        w->hide();
    }

    // At the wizard's own size every caption of step 1 shows whole, also with a font half as large
    // again as the default (three captions side by side pushed the window to 1200): refresh and the
    // directory are glyph buttons with the caption as hint, the uncheck button is as wide as its
    // text; each still does its job.
    void stepOneButtonsShowWhole()
    {
        TfBuiltDocMaster* w = m_f->wizard();
        w->show();
        QCOMPARE(w->size(), QSize(800, 600));
        // One tab of step 1 with what is expected on it. The refresh button must stay first in
        // glyphs, because the second half of the test clicks the first one as refresh.
        struct Row {
            QWidget* tab;
            QList<QToolButton*> glyphs;
            QStringList hints;
            QPushButton* uncheck;
            TDocList* list;
        };
        const QList<Row> rows = {
            {w->tbshMainDoc, {w->sbtnRefreshMainDoc, w->sbtnDocTemplate},
                {QStringLiteral("Обновить список основных документов"), QStringLiteral("Справочник шаблонов документов")},
                w->btnUncheckMainDoc, w->MainDocList.get()},
            {w->tbshAddDoc, {w->sbtnRefreshAddDoc}, {QStringLiteral("Обновить список дополнительных документов")},
                w->btnUncheckAddDoc, w->AddDocList.get()},
        };
        // Each scale is applied to this font and not to the previous one, so the second pass is
        // 1.5 times the default, and the font can be put back afterwards.
        const QFont original = w->font();
        for (const qreal scale : {1.0, 1.5}) {
            QFont font = original;
            font.setPointSizeF(original.pointSizeF() * scale);
            w->setFont(font);
            for (const Row& row : rows) {
                w->pcDocList->setCurrentWidget(row.tab);
                // A button on a tab that is not current is not visible, so the tab is switched
                // first and the check waits until the page is shown and laid out.
                QTRY_VERIFY(row.uncheck->isVisible());
                QTRY_COMPARE(row.uncheck->sizeHint().width(), row.uncheck->width());
                // If a caption needed more room than the window has, the layout would widen the
                // window, so the width is checked again for each tab and font.
                QCOMPARE(w->width(), 800);
                // Maps the button into the tab's coordinates, as it may sit in a nested widget. In
                // a tab 780 wide, a button at 700 with width 80 has its right edge at 779 and
                // still fits; one pixel more and it does not.
                const auto insideTab = [&row](QWidget* b) {
                    const QRect r(b->mapTo(row.tab, QPoint(0, 0)), b->size());
                    return r.left() >= 0 && r.right() < row.tab->width();
                };
                for (int i = 0; i < row.glyphs.size(); ++i) {
                    QToolButton* b = row.glyphs[i];
                    QCOMPARE(b->toolTip(), row.hints[i]);
                    // The caption stays set as the button's text even though the icon-only style
                    // does not draw it.
                    QCOMPARE(b->text(), row.hints[i]);
                    QCOMPARE(b->toolButtonStyle(), Qt::ToolButtonIconOnly);
                    QVERIFY(!b->icon().isNull());
                    QVERIFY(b->width() < 60);
                    QVERIFY(insideTab(b));
                }
                QCOMPARE(row.uncheck->text(), QStringLiteral("Снять отметки со всех документов списка"));
                QVERIFY(insideTab(row.uncheck));
            }
        }
        w->setFont(original);

        // Second half: the buttons still work. A card is checked twice, since both the uncheck
        // button and the refresh button must bring the count back to 0, each from a list with one
        // check in it.
        for (const Row& row : rows) {
            w->pcDocList->setCurrentWidget(row.tab);
            const QString code = row.list->Items.first()->Template.Code;
            wiztest::Fixture::check(*row.list, code);
            QCOMPARE(row.list->CheckedCount(), 1);
            row.uncheck->click();
            QCOMPARE(row.list->CheckedCount(), 0);
            wiztest::Fixture::check(*row.list, code);
            row.glyphs.first()->click();
            QCOMPARE(row.list->CheckedCount(), 0);
            QVERIFY(w->lbCheckedDocInfo->text().startsWith(QStringLiteral("Выбрано документов для формирования: 0")));
        }
        w->hide();
    }

    // Each row gives a template, the filters its record type leaves usable, and the table view
    // expected in step 2. Filters left out of the list must be disabled.
    void filterAvailability_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QList<int>>("available");
        QTest::addColumn<QString>("view");
        QTest::newRow("employees") << "Д10"
                                   << QList<int>{fkEmployer, fkDivision, fkDep, fkResource, fkAccessLevel, fkDate,
                                          fkDivisionList, fkResourceList}
                                   << "BuiltDocMasterEmployer";
        QTest::newRow("resources") << "Сп10" << QList<int>{fkResource, fkDate, fkResourceList}
                                   << "BuiltDocMasterResource";
    }
    // The source type decides which filters may be used.
    void filterAvailability()
    {
        QFETCH(QString, code);
        QFETCH(QList<int>, available);
        QFETCH(QString, view);
        TfBuiltDocMaster* w = m_f->wizard();
        w->show();
        // Codes beginning with Сп are on the additional tab, the others used here on the main one.
        const bool additional = code.startsWith(QStringLiteral("Сп"));
        w->pcDocList->setCurrentIndex(additional ? 1 : 0);
        wiztest::Fixture::check(*(additional ? w->AddDocList : w->MainDocList), code);
        w->btnNext->click();
        QCOMPARE(w->CurrentPage(), 1);
        QCOMPARE(w->frData->TableView()->SettingsName, view);
        for (int kind : TFilterColumn::Kinds()) {
            // fkAll is outside the comparison, so the rows above do not list it.
            if (kind == fkAll)
                continue;
            QCOMPARE(w->frFilter->FilterCheck(kind)->isEnabled(), available.contains(kind));
        }
        w->hide();
    }

    // From an employee's menu: only that employee is listed and checked; the run registers the
    // documents, saves the log, lists the latest documents and opens their files.
    void presetEmployeeBuildsListsAndOpens()
    {
        // Filled inside the handler and used after the command has returned, to count only the
        // documents of this run.
        int first = 0;
        // A failed QVERIFY or QCOMPARE in here returns from the lambda only; the checks after
        // RunCommand() still run.
        m_f->handlers.insert(QStringLiteral("fBuiltDocMaster"), [this, &first](QDialog* d) {
            auto* w = static_cast<TfBuiltDocMaster*>(d);
            QVERIFY(w->frFilter->IsFilterOn(fkEmployer));
            QCOMPARE(w->frFilter->edtFEmployerTabNum->text(), QStringLiteral("00000012"));
            wiztest::Fixture::check(*w->MainDocList, QStringLiteral("Д10"));
            wiztest::Fixture::check(*w->MainDocList, QStringLiteral("Д20"));
            w->btnNext->click();
            // The preset has narrowed the table to one record and checked it, so Next can follow
            // without touching the grid.
            QCOMPARE(rows(w->frData), 1);
            QCOMPARE(w->frData->grdData->GetCheckedIDs(), TIntValues({101}));
            w->btnNext->click();
            QCOMPARE(w->CurrentPage(), 2);
            w->btnBuild->click();
            // A successful build moves on to step 4 by itself, with the latest run chosen as the
            // period: one employee and two templates give two rows.
            QCOMPARE(w->CurrentPage(), 3);
            QVERIFY(w->rbtnLast->isChecked());
            QCOMPARE(rows(w->frDoc), 2);
            QVERIFY(w->FirstDocID > 0);
            QVERIFY(w->mProtocol->toPlainText().contains(QStringLiteral("Время формирования: ")));
            QVERIFY(wiztest::Fixture::card(*w->MainDocList, QStringLiteral("Д20"))
                        ->lbInfo->text()
                        .contains(QStringLiteral("Последний: №1 от ")));
            // The memory spreadsheet keeps its documents in the store, so empty files are put at
            // the saved paths for the opening to find. Append creates a missing file and would not
            // cut an existing one.
            for (const QString& path : m_store->saved.keys())
                QFile(path).open(QIODevice::Append);
            w->btnOpenAll->click();
            QCOMPARE(m_f->opened.size(), 2);
            // A file gone from the folder is reported with its path; Cancel stops the opening.
            QFile::remove(Param.Common.PathDoc + m_f->opened.first());
            QFile::remove(m_store->saved.firstKey());
            m_f->opened.clear();
            // The answer is queued before the click, because the message about the missing file
            // appears while the click is still being handled.
            m_f->messages.answer(mrCancel);
            w->btnOpenAll->click();
            QCOMPARE(m_f->messages.last().mainText, QStringLiteral("Файл не найден"));
            QVERIFY(m_f->messages.last().detailText.endsWith(QFileInfo(m_store->saved.firstKey()).fileName()));
            // The missing file may come first or second in the order of opening, so none or one
            // has been opened by the time Cancel stops it.
            QVERIFY(m_f->opened.size() <= 1);
            first = w->FirstDocID;
            // Every document since the sample's, then a period with none.
            w->rbtnAll->click();
            QVERIFY(rows(w->frDoc) > 2);
            w->rbtnYesterday->click();
            QCOMPARE(rows(w->frDoc), 0);
        });
        m_f->wizard();
        QVERIFY(RunCommand(QStringLiteral("BuiltDocMasterEmployer"), TIntValues{101}));
        // The lower bound on DocID keeps out documents of the same templates that the sample
        // database already had.
        QCOMPARE(
            m_f->count(QStringLiteral("tDoc"), QStringLiteral("DocTemplateID IN (101,102) AND DocID>=%1").arg(first)),
            2);
        // The log belongs to the run and not to the document: two documents, one log.
        QCOMPARE(m_f->logs().size(), 1);
        QCOMPARE(m_store->saved.size(), 2);
    }

    // Each row gives a command, the record's identifier and the filters expected on. A record that
    // lies under another brings its parents with it: a department also sets its division, an
    // access level its resource, and an account the employee, resource and access level.
    void presets_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("id");
        QTest::addColumn<QList<int>>("on");
        QTest::newRow("division") << "BuiltDocMasterDivision" << 102 << QList<int>{fkDivision};
        QTest::newRow("department") << "BuiltDocMasterDep" << 101 << QList<int>{fkDivision, fkDep};
        QTest::newRow("resource") << "BuiltDocMasterResource" << 101 << QList<int>{fkResource};
        QTest::newRow("access level") << "BuiltDocMasterAccessLevel" << 101 << QList<int>{fkResource, fkAccessLevel};
        QTest::newRow("employee") << "BuiltDocMasterEmployer" << 101 << QList<int>{fkEmployer};
        QTest::newRow("account") << "BuiltDocMasterAccount" << 101 << QList<int>{fkEmployer, fkResource, fkAccessLevel};
    }
    // Each preset switches on and opens its own filters only, puts the record in them and
    // unchecks the templates; the window opens on step 1.
    void presets()
    {
        QFETCH(QString, command);
        QFETCH(int, id);
        QFETCH(QList<int>, on);
        TfBuiltDocMaster* w = m_f->wizard();
        w->show();
        // A card is checked beforehand so that the count of 0 expected in the handler shows that
        // the preset cleared it.
        wiztest::Fixture::check(*w->MainDocList, QStringLiteral("Д40"));
        w->hide();
        // The checks in the handler count only if the window opened; without this flag a command
        // that opened nothing would pass.
        bool seen = false;
        m_f->handlers.insert(QStringLiteral("fBuiltDocMaster"), [&](QDialog* d) {
            auto* wz = static_cast<TfBuiltDocMaster*>(d);
            seen = true;
            QCOMPARE(wz->CurrentPage(), 0);
            QCOMPARE(wz->MainDocList->CheckedCount(), 0);
            // Goes through every filter kind, so a filter switched on without being listed fails
            // as surely as a listed one left off.
            for (int kind : TFilterColumn::Kinds()) {
                QCOMPARE(wz->frFilter->IsFilterOn(kind), on.contains(kind));
                if (on.contains(kind))
                    QVERIFY(wz->frFilter->IsFilterOpen(kind));
            }
            // The parent's value is looked up from the record: department 101 belongs to division
            // 102, and access level 101 to resource 101.
            if (command.endsWith(QStringLiteral("Dep")))
                QCOMPARE(wz->frFilter->edtFDivision->KeyValue(), QStringLiteral("102"));
            if (command.endsWith(QStringLiteral("AccessLevel")))
                QCOMPARE(wz->frFilter->edtFResource->KeyValue(), QStringLiteral("101"));
        });
        QVERIFY(RunCommand(command, TIntValues{id}));
        QVERIFY(seen);
    }

    // With "Все записи" off and no filter the table stays empty, and the run asks for records.
    void noRecordsNoRun()
    {
        TfBuiltDocMaster* w = m_f->wizard();
        w->show();
        wiztest::Fixture::check(*w->MainDocList, QStringLiteral("Д10"));
        w->btnNext->click();
        // The loop covers every kind, "Все записи" included, as leaving that one on would fill the
        // table.
        for (int kind : TFilterColumn::Kinds())
            w->frFilter->EnableFilter(kind, false);
        w->frFilter->RefreshData();
        QCOMPARE(rows(w->frData), 0);
        w->btnNext->click();
        // Counted before the click, because the sample database may hold documents of its own.
        const int before = m_f->count(QStringLiteral("tDoc"));
        w->btnBuild->click();
        QCOMPARE(m_f->messages.last().mainText, QStringLiteral("Ошибка исходных данных"));
        QCOMPARE(m_f->messages.last().detailText,
            QStringLiteral("Нет исходных данных. Необходимо выбрать хотя бы одну запись таблицы."));
        // The refused run leads back to step 2, where records can be chosen, and leaves neither a
        // document nor a log.
        QCOMPARE(w->CurrentPage(), 1);
        QCOMPARE(m_f->count(QStringLiteral("tDoc")), before);
        QVERIFY(m_f->logs().isEmpty());
        w->hide();
    }

    // With the limit at 3, the first row has four documents but two distinct files, so both open.
    // The second has four distinct files, so none opens.
    void openLimit_data()
    {
        QTest::addColumn<QStringList>("files"); // of four documents
        QTest::addColumn<int>("opened");
        QTest::newRow("two files") << QStringList{"a.xls", "A.XLS", "b.xls", "b.xls"} << 2;
        QTest::newRow("four files") << QStringList{"a.xls", "b.xls", "c.xls", "d.xls"} << 0;
    }
    // At most MaxDocViewCount files open at once; a name differing only in case is one file.
    void openLimit()
    {
        QFETCH(QStringList, files);
        QFETCH(int, opened);
        // Set before the wizard is used, as the rows below are built around this number.
        Param.Common.MaxDocViewCount = 3;
        QDir(Param.Common.PathDoc).mkpath(QStringLiteral("."));
        TIntValues ids;
        for (const QString& name : files) {
            // The file on disk gets a lower-case name while the record keeps its own spelling, so
            // a.xls and A.XLS are two documents sharing one file.
            QFile(Param.Common.PathDoc + name.toLower()).open(QIODevice::WriteOnly);
            m_f->db().exec(QStringLiteral("INSERT INTO tDoc (Name, FileName, DateTime) VALUES ('d', ?, 1)"), {name});
            // The highest identifier is that of the row just inserted, since nothing else adds
            // documents in between.
            ids << m_f->scalar(QStringLiteral("SELECT max(DocID) FROM tDoc")).toInt();
        }
        TfBuiltDocMaster* w = m_f->wizard();
        w->show();
        w->OpenDocumentFiles(ids);
        QCOMPARE(m_f->opened.size(), opened);
        // Over the limit the whole request is refused and not cut down to the first three; the
        // message gives the count of distinct files.
        if (opened == 0) {
            QCOMPARE(m_f->messages.last().detailText,
                QStringLiteral("Количество файлов для открытия: 4\nМаксимально допустимое количество: 3"));
        }
        // An empty list is answered with its own message, whichever row is running.
        w->OpenDocumentFiles({});
        QCOMPARE(m_f->messages.last().mainText, QStringLiteral("Нет выбранных/сформированных документов"));
        w->hide();
    }
};

// The class with Q_OBJECT is defined in a .cpp, so the moc output has to be included below it.
QTEST_MAIN(TestBuiltDocMaster)
#include "test_builtdocmaster.moc"
