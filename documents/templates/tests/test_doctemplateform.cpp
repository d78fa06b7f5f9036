/*
 * Drives the template record form and the tag reference through their own controls and checks the
 * stored row, the messages shown and the state of the windows. A new fixture supplies the
 * database, a temporary folder, the recorded messages and handlers for modal dialogs. Most form
 * tests start from prepareValid, change a few controls and run Execute, so a failure can be traced
 * to the changed setting. Answers and dialog handlers have to be in place before the action that
 * opens the box or dialog.
 */
#include "documents/templates/DocTemplateDirectory.h"
#include "documents/templates/TfDocDataTemplate.h"
#include "documents/templates/TfDocTemplateEditRec.h"
#include "shell/directory/Commands.h"
#include "testsupport/DirectoryFixture.h"
#include "ui_TfDocTemplateEditRec.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QTabWidget>
#include <QTableWidget>
#include <QtTest>

class TestDocTemplateForm : public QObject {
    Q_OBJECT
    std::unique_ptr<dirtest::Fixture> m_f;

    // The form comes from the directory registration made in init, so it can be asked for only
    // after that. The cast gives null if another form class is registered under this name.
    TfDocTemplateEditRec* form()
    {
        return qobject_cast<TfDocTemplateEditRec*>(RecordForm(QStringLiteral("DocTemplate")));
    }
    // Selects by the visible text, as a user would. A missing item ends the run at once, since
    // going on with the old choice would make later comparisons misleading. Choosing the item that
    // is already current emits no change signal.
    static void choose(QComboBox* combo, const QString& text)
    {
        const int i = combo->findText(text);
        if (i < 0)
            qFatal("no item %s in %s", qPrintable(text), qPrintable(combo->objectName()));
        combo->setCurrentIndex(i);
    }
    // A new template whose levels pass every check: accounts in files by resource.
    TfDocTemplateEditRec* prepareValid(const QString& name)
    {
        TfDocTemplateEditRec* f = form();
        // The form is given its table before a record is prepared, because PrepareAdd works on it.
        f->AssignTableEdit(*tDocTemplate);
        f->PrepareAdd(0);
        Ui::TfDocTemplateEditRecPage& u = f->ui();
        u.edtName->setText(name);
        // Gives source 80, file 60, document 60 and table 80, with group and subgroup left at 0.
        // File and document may be alike, the table differs from both, and the source matches the
        // table level, so no rule of FormCheck is broken.
        choose(u.edtMainDataType, QStringLiteral("Учетные записи"));
        choose(u.edtFileDataType, QStringLiteral("Ресурсы"));
        choose(u.edtDocDataType, QStringLiteral("Ресурсы"));
        choose(u.edtTableDataType, QStringLiteral("Учетные записи"));
        return f;
    }

private slots:
    void init()
    {
        // A new fixture for each test and each data row, so rows stored by one case are not there
        // for the next.
        m_f = std::make_unique<dirtest::Fixture>();
        RegisterDocTemplateDirectory();
    }
    void cleanup() { m_f.reset(); }

    // Every kind of control of the form set, saved and read back.
    void addsTemplateWithEveryControl()
    {
        // Registering the directory has to add both commands, the template editor and the
        // reference.
        QVERIFY(Commands().Has(QStringLiteral("DocTemplateEdit")));
        QVERIFY(Commands().Has(QStringLiteral("DocDataEdit")));
        TfDocTemplateEditRec* f = prepareValid(QStringLiteral("Карточка доступа"));
        Ui::TfDocTemplateEditRecPage& u = f->ui();
        u.edtNameDescription->setText(QStringLiteral("к ресурсу"));
        u.edtCode->setText(QStringLiteral("Д90"));
        u.edtPriority->setValue(12);
        u.edtDescription->setPlainText(QStringLiteral("проба"));
        // click() emits clicked as a mouse would, so the form's own handling of the box is tested,
        // not just its state.
        u.edtIsMain->click();
        u.edtIncludeInList->click();
        u.edtIncludeInPassGenerateList->click();
        u.edtDocBreak->click(); // default on: now off
        u.edtDocColumnCount->setValue(1);
        QCOMPARE(u.edtFileDataSort->count(), 3); // the resource sorts only
        // File and document share a data type here, so FormCheck demands the same sort in both.
        u.edtFileDataSort->setCurrentIndex(u.edtFileDataSort->findText(QStringLiteral("По наименованию")));
        u.edtDocDataSort->setCurrentIndex(u.edtDocDataSort->findText(QStringLiteral("По наименованию")));
        // Two choices in a row: the later one must be stored, which the expected 804 below
        // confirms.
        u.edtTableDataSort->setCurrentIndex(u.edtTableDataSort->findText(QStringLiteral("По пользователю")));
        u.edtTableDataSort->setCurrentIndex(u.edtTableDataSort->findText(QStringLiteral("По коду пользователя")));

        // The file chosen in the template folder goes in by its bare name; a missing one is refused.
        const QString file = m_f->dir.filePath(QStringLiteral("Access.xlt"));
        // An empty file is enough, as the form looks at its existence and not at its content.
        QFile(file).open(QIODevice::WriteOnly);
        f->GetOpenFileName = [&](const QString&, const QString&) {
            return m_f->dir.filePath(QStringLiteral("Нет.xlt"));
        };
        u.btnFileTemplateBrowse->click();
        // This message remains in the record of messages, which is why the count after saving is 1
        // and not 0.
        QCOMPARE(m_f->messages.count(), 1);
        QCOMPARE(m_f->messages.last().mainText, QStringLiteral("Файл не найден"));
        QVERIFY(u.edtFileTemplate->text().isEmpty());
        f->GetOpenFileName = [&](const QString&, const QString&) { return file; };
        u.btnFileTemplateBrowse->click();
        QCOMPARE(u.edtFileTemplate->text(), QStringLiteral("Access.xlt"));

        // Pattern buttons insert at the caret.
        u.sbtnFileName4->click(); // <Год>
        // Typed text is mixed with the buttons to show that each insertion continues at the caret.
        // The steps add up to <Год>, "-", <Месяц>, a backslash, "Access", "_" and <Дата/Время>,
        // which is the stored value expected below.
        u.edtFileNameFormat->insert(QStringLiteral("-"));
        u.sbtnFileName5->click(); // <Месяц>
        u.sbtnFileName10->click(); // subfolder
        // Depends on the file picked above: "Access.xlt" contributes "Access".
        u.sbtnFileName11->click(); // the template's file name
        u.edtFileNameFormat->insert(QStringLiteral("_"));
        u.sbtnFileName1->click();
        // The second button goes first, so the stored text shows the order of the clicks and not
        // that of the buttons.
        u.sbtnDocNumber2->click();
        u.edtDocNumberFormat->insert(QStringLiteral("/"));
        u.sbtnDocNumber1->click();
        // Inserts the template's name as typed, so the name pattern equals "Карточка доступа".
        u.sbtnDocName1->click();

        // The last number is set by the button only.
        u.edtNewNumber->setValue(40);
        // The label shows 40 after the click because the button writes the number to LastNumber.
        u.btnNewNumber->click();
        QCOMPARE(u.lbLastNumber->text(), QStringLiteral("40"));

        f->Execute();
        // Still the one message about the missing file; a rule broken in FormCheck would have
        // added another.
        QVERIFY2(m_f->messages.count() == 1, qPrintable(m_f->messages.last().text));
        const vt::Rows r = m_f->db().query(QStringLiteral(
            "SELECT Name, NameDescription, Code, Priority, Description, IsMain, IncludeInList, "
            "IncludeInPassGenerateList, DocBreak, DocColumnCount, FileDataSort, DocDataSort, TableDataSort, "
            "FileTemplate, "
            "FileNameFormat, DocNumberFormat, DocNameFormat, LastNumber, MainDataType, FileDataType, DocDataType, "
            "GroupDataType, TableDataType, DocTypeID FROM tDocTemplate WHERE Code='Д90'"));
        QCOMPARE(r.rowCount(), 1);
        // In the order of the SELECT columns. The three sorts are 602, 602 and 804; the data types
        // are 80, 60, 60, 0 and 80. The final 20 is a document type the test never chooses, so it
        // comes from the prepared new record.
        const QVariantList expected = {"Карточка доступа", "к ресурсу", "Д90", 12, "проба", 1, 1, 1, 0, 1, 602, 602,
            804, "Access.xlt", "<Год>-<Месяц>\\Access_<Дата/Время>", "<КодПодр>/<ПорНомДок>", "Карточка доступа", 40,
            80, 60, 60, 0, 80, 20};
        // Compared as text, so that a flag or number matches whatever numeric type the database
        // returns.
        for (int c = 0; c < expected.size(); ++c)
            QCOMPARE(r.at(0, c).toString(), expected[c].toString());

        // Edited: the spin follows the stored number, the sorts are offered for the stored types.
        const int id = m_f->scalar(QStringLiteral("SELECT DocTemplateID FROM tDocTemplate WHERE Code='Д90'")).toInt();
        // Loads the saved row again into the same form, which must replace what the controls still
        // show from the adding.
        f->PrepareEdit(id);
        QCOMPARE(u.edtNewNumber->value(), 40);
        // Works only if the sort list is rebuilt for the stored type before the stored sort is
        // applied.
        QCOMPARE(u.edtTableDataSort->currentText(), QStringLiteral("По коду пользователя"));
        // Another data type on a level: its sort list is rebuilt and the old sort no longer shown.
        choose(u.edtTableDataType, QStringLiteral("Сотрудники"));
        // Four sorts belong to the employees. The stored 804 is not among them, so nothing is
        // selected.
        QCOMPARE(u.edtTableDataSort->count(), 4);
        QCOMPARE(u.edtTableDataSort->currentIndex(), -1);
        // Clearing writes 0 to the field, and no sort belongs to type 0, so the list ends up
        // empty.
        u.btnTableDataTypeClear->click();
        QCOMPARE(u.edtTableDataType->currentText(), QStringLiteral("<нет данных>"));
        QCOMPARE(f->TableEdit().FieldByName(QStringLiteral("TableDataType"))->Value.toInt(), 0);
        QCOMPARE(u.edtTableDataSort->count(), 0);
    }

    // Each row names the changes to the valid template, a part of the expected message, and
    // whether the record is stored. The settings are chosen so that the intended rule is the first
    // one broken.
    void checks_data()
    {
        QTest::addColumn<QStringList>("settings"); // control=caption or control=number
        QTest::addColumn<QString>("message"); // what the box says; empty: saved silently
        QTest::addColumn<bool>("saved");
        // The unchanged starting point must save silently; otherwise the other rows would prove
        // nothing.
        QTest::newRow("valid") << QStringList() << QString() << true;
        // Source 60 matches the file level, so the level rules would pass and only the password
        // list rule can object.
        QTest::newRow("password list on resources")
            << QStringList{"edtIncludeInPassGenerateList=1", "edtMainDataType=Ресурсы", "edtFileDataType=Ресурсы",
                   "edtTableDataType=Учетные записи"}
            << "в качестве исходных данных можно выбирать значение либо \"Сотрудники\", либо \"Учетные записи\""
            << false;
        // Group 40 is otherwise valid with table 80; the two columns are what breaks the rule.
        QTest::newRow("group with two columns")
            << QStringList{"edtGroupDataType=Сотрудники", "edtDocColumnCount=2"}
            << "При установленных значениях полей \"Данные уровня группы\" и \"Данные уровня подгруппы\" значение "
               "поля \"Документов в ряд\" должно быть равным 1."
            << false;
        QTest::newRow("organisation document in resource files")
            << QStringList{"edtDocDataType=Организация"}
            << "Если в поле \"Данные уровня документа\" задано значение [Организация], то в поле \"Данные уровня "
               "файла\" необходимо задать то же самое значение"
            << false;
        // Group 60 equals both the file and the document. The file pair stands first in the form's
        // table of pairs, so the message names the file.
        QTest::newRow("file and group alike")
            << QStringList{"edtGroupDataType=Ресурсы"}
            << "Данные в полях \"Данные уровня файла\" и \"Данные уровня группы\" не должны совпадать." << false;
        // The file gets a type of its own so that the document and table pair is the first match.
        QTest::newRow("document and table alike")
            << QStringList{"edtFileDataType=Подразделения", "edtDocDataType=Учетные записи",
                   "edtTableDataType=Учетные записи"}
            << "Данные в полях \"Данные уровня документа\" и \"Данные уровня таблицы\" не должны совпадать." << false;
        QTest::newRow("group and subgroup alike")
            << QStringList{"edtGroupDataType=Сотрудники", "edtSubGroupDataType=Сотрудники"}
            << "Данные в полях \"Данные уровня группы\" и \"Данные уровня подгруппы\" не должны совпадать." << false;
        // Group 40 with table 0: the pair comparison ignores the zero, so the check reaches the
        // rule about the missing table.
        QTest::newRow("group without table")
            << QStringList{"edtGroupDataType=Сотрудники", "clear=edtTableDataType"}
            << "Если указаны данные уровня группы, то необходимо также указать данные уровня таблицы" << false;
        // Subgroup 40 and table 80 are set while the group is 0, which leaves the group as the
        // missing level.
        QTest::newRow("subgroup without group")
            << QStringList{"edtSubGroupDataType=Сотрудники"}
            << "Если указаны данные уровня подгруппы, то необходимо также указать данные уровня группы" << false;
        // Changes the sort of the file alone; the document keeps its own, so equal types meet
        // unequal sorts.
        QTest::newRow("file and document sorted apart")
            << QStringList{"edtFileDataSort=По коду"}
            << "заданы одинаковые значения, то в полях \"Сортировка по файлу\" и \"Сортировка по документу\"" << false;
        // Source 40 is on none of the levels 60, 60 and 80. This brings the question rather than
        // an error, and the answer 7 stops the saving.
        QTest::newRow("source data on no level, not continued")
            << QStringList{"edtMainDataType=Сотрудники", "answer=7"}
            << "Данные, указанные в качестве исходных (поле \"Выбор исходных данных\"), должны соответствовать"
            << false;
        // The same settings with the answer 6: the question is still shown, but the record is
        // stored.
        QTest::newRow("source data on no level, continued")
            << QStringList{"edtMainDataType=Сотрудники", "answer=6"}
            << "В противном случае по данному шаблону документы могут формироваться некорректно." << true;
    }
    // The first failing check decides: an error stops the saving, the warning asks.
    void checks()
    {
        QFETCH(QStringList, settings);
        QFETCH(QString, message);
        QFETCH(bool, saved);
        TfDocTemplateEditRec* f = prepareValid(QStringLiteral("Проверка"));
        for (const QString& s : settings) {
            // Splits at the first "=" and keeps all that follows it as the value.
            const QString control = s.section(QLatin1Char('='), 0, 0), value = s.section(QLatin1Char('='), 1);
            if (control == QLatin1String("answer")) {
                // Queued now because the question appears inside Execute, which waits for its
                // answer.
                m_f->messages.answer(value.toInt());
            } else if (control == QLatin1String("clear")) {
                // Builds the button's name from the combo's: "edtTableDataType" loses its first
                // three letters and becomes "btnTableDataTypeClear".
                f->findChild<QToolButton*>(QStringLiteral("btn") + value.mid(3) + QStringLiteral("Clear"))->click();
            } else if (auto* spin = f->findChild<QSpinBox*>(control)) {
                // The kind of control is found by trial: findChild gives null when the named
                // control is of another class, and the last branch takes what remains as a combo.
                spin->setValue(value.toInt());
            } else if (auto* check = f->findChild<QCheckBox*>(control)) {
                check->setChecked(value == QLatin1String("1"));
                // setChecked does not emit clicked, so the form is told of the change explicitly.
                f->ChangeField(check);
            } else {
                choose(f->findChild<QComboBox*>(control), value);
            }
        }
        f->Execute();
        // The name is used by this test alone, so the count is 1 after a successful save and 0
        // after a refused one.
        const int stored = m_f->count(QStringLiteral("tDocTemplate"), QStringLiteral("Name='Проверка'"));
        QCOMPARE(stored, saved ? 1 : 0);
        if (message.isEmpty()) {
            QCOMPARE(m_f->messages.count(), 0);
            return;
        }
        QVERIFY(m_f->messages.count() >= 1);
        // The first box is the one examined, since the first broken rule decides the outcome.
        const TShownMessage& box = m_f->messages.shown(0);
        QVERIFY2(box.text.contains(message), qPrintable(box.text));
        QVERIFY(box.text.startsWith(QStringLiteral("Ошибка соответствия данных")));
    }

    // Several records at once: only the general page, and the level checks do not apply.
    void multiEditHidesBuildAndScheme()
    {
        TfDocTemplateEditRec* f = form();
        f->AssignTableEdit(*tDocTemplate);
        // Two existing records are opened together, which sets the action that hides the two
        // pages.
        f->PrepareMultiEdit({101, 102});
        QVERIFY(!f->PageControl->isTabVisible(f->PageControl->indexOf(f->ui().tbshBuild)));
        QVERIFY(!f->PageControl->isTabVisible(f->PageControl->indexOf(f->ui().tbshScheme)));
        // Called directly, without saving: with the scheme page hidden the level rules are passed
        // over.
        QVERIFY(f->FormCheck());
        // The same form goes back to a single record, so the hidden pages must return.
        f->PrepareEdit(101);
        QVERIFY(f->PageControl->isTabVisible(f->PageControl->indexOf(f->ui().tbshScheme)));
    }

    // minRows is a lower limit that leaves room for the catalogue to grow. An empty onlyCaption
    // means that the data type column is not compared.
    void reference_data()
    {
        QTest::addColumn<QString>("dataType");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("minRows");
        QTest::addColumn<QString>("onlyCaption");
        QTest::newRow("user kind") << "Все типы данных"
                                   << "Пользовательские" << 2 << "";
        QTest::newRow("employees") << "Сотрудники"
                                   << "Все типы" << 5 << "Сотрудники";
        QTest::newRow("main of accounts") << "Учетные записи"
                                          << "Основные" << 3 << "Учетные записи";
    }
    // The reference lists the catalogue by data type and kind.
    void reference()
    {
        QFETCH(QString, dataType);
        QFETCH(QString, kind);
        QFETCH(int, minRows);
        QFETCH(QString, onlyCaption);
        TfDocDataTemplate* r = EnsureDocDataTemplateForm();
        // Showing fills the grid, and each choice below that changes a combo fills it again with
        // both filters applied.
        r->show();
        choose(r->cbDataType, dataType);
        choose(r->cbTemplateKind, kind);
        QTableWidget* g = r->grTemplates;
        // Checked before the loop, which would pass without comparing anything on an empty grid.
        QVERIFY(g->rowCount() >= minRows);
        // The combo has the full name and the grid the short one. For "Все типы" the text stays
        // empty and the kind column is not compared.
        const QString shortKind = kind == QLatin1String("Основные") ? QStringLiteral("Осн.")
            : kind == QLatin1String("Пользовательские")             ? QStringLiteral("Польз.")
                                                                    : QString();
        for (int row = 0; row < g->rowCount(); ++row) {
            if (!onlyCaption.isEmpty())
                QCOMPARE(g->item(row, 0)->text(), onlyCaption);
            if (!shortKind.isEmpty())
                QCOMPARE(g->item(row, 1)->text(), shortKind);
        }
        // The two user entries carry a description but no tag, so this is also the case of rows
        // with an empty tag cell.
        if (kind == QLatin1String("Пользовательские")) {
            QCOMPARE(g->rowCount(), 2);
            for (int row = 0; row < 2; ++row) {
                QCOMPARE(g->item(row, 3)->text(), QStringLiteral("Ответственное лицо"));
                QVERIFY(g->item(row, 2)->text().isEmpty());
            }
        }
        r->hide();
    }

    // The reference window as designed: its two filter lists, the grid's columns and widths, the
    // captions of the scheme picture, and "Закрыть" cancelling.
    void referenceWindow()
    {
        TfDocDataTemplate* r = EnsureDocDataTemplateForm();
        // Plain reference mode is set explicitly, so the test does not depend on how the dialog
        // was last used.
        r->SetSelectMode(false);
        r->show();
        QCOMPARE(r->windowTitle(), QStringLiteral("Справочник шаблонов данных"));
        QCOMPARE(r->pcPages->tabText(0), QStringLiteral("Список шаблонов"));
        QCOMPARE(r->pcPages->tabText(1), QStringLiteral("Схема данных"));
        // The "all" item plus the eight data types from 10 to 80 in steps of 10.
        QCOMPARE(r->cbDataType->count(), 9);
        QCOMPARE(r->cbDataType->itemText(0), QStringLiteral("Все типы данных"));
        QCOMPARE(r->cbDataType->itemText(8), QStringLiteral("Учетные записи"));
        QStringList kinds;
        for (int i = 0; i < r->cbTemplateKind->count(); ++i)
            kinds << r->cbTemplateKind->itemText(i);
        QCOMPARE(kinds, QStringList({"Все типы", "Основные", "Дополнительные", "Специальные", "Пользовательские"}));
        QTableWidget* g = r->grTemplates;
        const QStringList headers = {"Тип данных", "Тип шаблона", "Наименование", "Описание"};
        // The designed widths, each widened to its caption where that is wider.
        const QList<int> widths = {140, 80, 160, 400};
        QCOMPARE(g->columnCount(), 4);
        for (int c = 0; c < 4; ++c) {
            QCOMPARE(g->horizontalHeaderItem(c)->text(), headers[c]);
            // The expected width repeats the dialog's own rule, because the width a caption needs
            // depends on the font and style of the machine.
            QCOMPARE(g->columnWidth(c), qMax(widths[c], g->horizontalHeader()->sectionSizeHint(c)));
        }
        QStringList shown;
        // Collects the labels at any depth of the picture page. The check below asks that the
        // listed captions are present and tolerates others.
        for (QLabel* l : r->pcPages->widget(1)->findChildren<QLabel*>())
            shown << l->text();
        for (const char* caption : {"Подразделения", "Ресурсы", "Учетные записи", "Сотрудники", "Уровни доступа",
                 "Отделы", "Электронные ключи", "База данных Vortelin"})
            QVERIFY2(shown.contains(QString::fromUtf8(caption)), caption);
        // The whole catalogue at first, every kind and type.
        QCOMPARE(r->cbDataType->currentIndex(), 0);
        QVERIFY(g->rowCount() > 20);
        // Closing must end as a rejection, which a caller in pick mode takes as no tag chosen.
        r->btnClose->click();
        QVERIFY(!r->isVisible());
        QCOMPARE(r->result(), int(QDialog::Rejected));
    }

    // Picked from the record form: the tag goes to the pattern field that had the focus; outside
    // pick mode a double click does nothing.
    void pickedTagGoesToFocusedPattern()
    {
        TfDocTemplateEditRec* f = prepareValid(QStringLiteral("Теги"));
        f->show();
        // The page must be in front before its edit is given the focus, since a control on a
        // hidden page cannot take it yet.
        f->PageControl->setCurrentWidget(f->ui().tbshBuild);
        f->ui().edtDocNameFormat->setFocus();
        QString seen;
        // Registered under the dialog's name and run once the record form opens it modally. It
        // plays the user while the click further down is still waiting for the dialog to end.
        m_f->handlers.insert(QStringLiteral("fDocDataTemplate"), [&](QDialog* d) {
            auto* r = static_cast<TfDocDataTemplate*>(d);
            // isVisibleTo tells whether the button would show within the dialog, independently of
            // whether the dialog itself is on screen.
            QVERIFY(r->btnOK->isVisibleTo(r));
            choose(r->cbDataType, QStringLiteral("Сотрудники"));
            choose(r->cbTemplateKind, QStringLiteral("Основные"));
            // Done after the filters, because each refill moves the current cell back to the first
            // row.
            r->grTemplates->setCurrentCell(1, 0);
            seen = r->grTemplates->item(1, 2)->text();
            // The form ignores the row passed with the signal and reads the current one, so the
            // cell had to be made current first.
            emit r->grTemplates->cellDoubleClicked(1, 0);
        });
        // Returns after the handler has picked a row and the dialog has closed, so seen is filled
        // by then.
        f->ui().btnDocDataTemplate->click();
        // Also rules out an empty tag, which the record form would not insert and which would make
        // the next comparison meaningless.
        QVERIFY(seen.startsWith(QLatin1Char('<')));
        QCOMPARE(f->ui().edtDocNameFormat->text(), seen);
        QVERIFY(f->ui().edtFileNameFormat->text().isEmpty());

        // The reference from the menu: no OK, a double click keeps it open.
        bool stayed = false;
        m_f->handlers.insert(QStringLiteral("fDocDataTemplate"), [&](QDialog* d) {
            auto* r = static_cast<TfDocDataTemplate*>(d);
            QVERIFY(!r->btnOK->isVisibleTo(r));
            // Outside pick mode this must neither close the dialog nor set a tag, even though the
            // first row is current.
            emit r->grTemplates->cellDoubleClicked(0, 0);
            // Starts as false and is set here, so the test also fails if the command never opens
            // the dialog.
            stayed = r->isVisible() && r->SelectedTag.isEmpty();
        });
        QVERIFY(RunCommand(QStringLiteral("DocDataEdit")));
        QVERIFY(stayed);
        f->hide();
    }
};

// Supplies main with an application object, which the widgets need. The moc output is included
// below because the test class is declared in a source file.
QTEST_MAIN(TestDocTemplateForm)
#include "test_doctemplateform.moc"
