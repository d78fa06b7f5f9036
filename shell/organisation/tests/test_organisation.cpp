/*
 * Drives the division, person and department forms and the division tree against a test database,
 * the way a user would. A test registers a handler under a form's object name, then opens the form
 * modally; the handler clicks and types while the form is shown and has to end it. Handlers,
 * prepared message answers and settings must therefore be in place before the form opens. Values
 * seen inside a handler are mostly stored in locals and checked after the modal call returns,
 * together with the messages and the table rows.
 */
#include "testsupport/DialogLayout.h"
#include "testsupport/DirectoryFixture.h"

#include "shell/directory/Pickers.h"
#include "shell/directory/TfDirectoryEdit.h"
#include "shell/directory/TfDirectoryFind.h"
#include "shell/organisation/TfDepEditRec.h"
#include "shell/organisation/TfDivisionEditRec.h"
#include "shell/organisation/TfDivisionTree.h"
#include "shell/organisation/TfPersonEditRec.h"
#include "shell/controltree/ControlTreeWidget.h"
#include "shell/controltree/TControlTreeDelegate.h"
#include "foundation/core/RColors.h"

#include "data/constants/CodeTables.h"
#include "data/constants/ControlTreeNodes.h"
#include "shell/directory/Commands.h"
#include "foundation/forms/RLookupCombo.h"

#include <QComboBox>
#include <QImage>
#include <QPixmap>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>


using dirtest::child;
using dirtest::Fixture;

namespace {
// Opens a record form on its table as the frames do, lets act fill it, and shows it modally.
template <class F> void runForm(Fixture& f, F* form, TTableEdit* table, int action, int id, std::function<void(F*)> act)
{
    // Registered before ExecModal, which does not return until the form closes; that is also why
    // act may refer to the locals of the calling test.
    f.handlers[form->objectName()] = [form, act](QDialog*) { act(form); };
    form->AssignTableEdit(*table);
    // Adding ignores id, so a caller may pass any value; copying takes it as the source record.
    if (action == raAdd)
        form->PrepareAdd(0);
    else if (action == raCopy)
        form->PrepareCopy(id);
    else
        form->PrepareEdit(id);
    ExecModal(form);
}

// The type list leads with the empty choice: 1 territorial, 2 group.
int typeIndex(int type) { return type == 20 ? 2 : 1; }

QStringList personsOf(Fixture& f, int division)
{
    // One string per person, "template|description|FIO|post". COALESCE turns a missing FIO or post
    // into an empty part, so a person without both ends in "||". The order by PersonID keeps
    // comparisons with a fixed list stable.
    const vt::Rows rows = f.db().query(
        QStringLiteral("SELECT DataTemplate, Description, COALESCE(FIO,''), COALESCE(Post,'') FROM tPerson "
                       "WHERE DivisionID=%1 ORDER BY PersonID")
            .arg(division));
    QStringList out;
    for (int r = 0; r < rows.rowCount(); ++r)
        out << rows.value(r, 0).toString() + u'|' + rows.value(r, 1).toString() + u'|' + rows.value(r, 2).toString()
                + u'|' + rows.value(r, 3).toString();
    return out;
}
} // namespace

// Qt calls a slot named with _data first and then runs the matching test once per row. Each run
// builds its own Fixture, and the tests insert fixed IDs such as person 200 again and again, so
// they depend on the fixture starting from the same data.
class TestOrganisation : public QObject {
    Q_OBJECT
private slots:
    // Each row saves one division with a given type and parent. A parent of 0 means none, and the
    // refusal text may be just a part of the message, since the test looks for it with contains.
    void divisionParentRules_data()
    {
        QTest::addColumn<int>("division"); // 0: a new one
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("parent");
        QTest::addColumn<QString>("refusal"); // empty: written
        QTest::newRow("group under a territorial division")
            << 0 << 20 << 102 << "Территориальное подразделение не может быть назначено в качестве родительского";
        QTest::newRow("group under a group") << 0 << 20 << 101 << "";
        QTest::newRow("group at the top") << 0 << 20 << 0 << "";
        QTest::newRow("territorial under a territorial division") << 0 << 10 << 103 << "";
        QTest::newRow("its own parent") << 101 << 20 << 101
                                        << "Подразделение не может быть родительским для самого себя";
        // Division 106 is inserted directly below 101 by the test itself.
        QTest::newRow("under its own child") << 101 << 20 << 106 << "входящему в него самого";
        QTest::newRow("under its grandchild") << 101 << 20 << 105 << "входящему в него самого"; // 105 is made below 102
        QTest::newRow("moved to another branch") << 102 << 10 << 104 << "";
    }
    void divisionParentRules()
    {
        QFETCH(int, division);
        QFETCH(int, type);
        QFETCH(int, parent);
        QFETCH(QString, refusal);
        Fixture f;
        // Both extra divisions are groups, so the rule against a group below a territorial
        // division cannot be what refuses 101 under them; only the loop can. Inserting by SQL also
        // allows 105 below the territorial 102, a placement the form would refuse for a group.
        f.db().exec(QStringLiteral("INSERT INTO tDivision (DivisionID, UpDivisionID, DivisionTypeID, ShortName) "
                                   "VALUES (105, 102, 20, 'Участки'), (106, 101, 20, 'Округа')"));
        // Answers the message box that a refused save brings up.
        f.messages.setDefaultAnswer(mrOk);
        // Counted after the two inserts, so that a later difference comes from the form alone.
        const int before = f.count(QStringLiteral("tDivision"));
        auto* form = EnsureForm<TfDivisionEditRec>();
        runForm<TfDivisionEditRec>(f, form, tDivision, division ? raEdit : raAdd, division, [&](TfDivisionEditRec* d) {
            // Only a new division needs a name typed in; an edited one already has its own.
            if (!division)
                child<QLineEdit>(d, "edtShortName")->setText(QStringLiteral("Новое"));
            child<QComboBox>(d, "edtDivisionTypeID")->setCurrentIndex(typeIndex(type));
            // An empty key stands for no parent, so parent 0 is not passed on as the key "0".
            child<TRLookupCombo>(d, "edtUpDivisionID")->SetKeyValue(parent ? QString::number(parent) : QString());
            d->btnExecute->click();
            // A refused save leaves the form open, and this click then ends the modal run.
            d->btnClose->click();
        });
        if (refusal.isEmpty()) {
            QCOMPARE(f.messages.count(), 0);
            // The new division is found as the one with the highest ID, which relies on new IDs
            // being above the inserted 105 and 106.
            const int id =
                division ? division : f.scalar(QStringLiteral("SELECT Max(DivisionID) FROM tDivision")).toInt();
            QCOMPARE(f.count(QStringLiteral("tDivision")), before + (division ? 0 : 1));
            // A null parent reads as 0 through toInt, which matches the 0 that the rows use for
            // the top level.
            QCOMPARE(f.scalar(QStringLiteral("SELECT UpDivisionID FROM tDivision WHERE DivisionID=%1").arg(id)).toInt(),
                parent);
        } else {
            QCOMPARE(f.messages.count(), 1);
            QVERIFY2(f.messages.last().text.contains(refusal), qPrintable(f.messages.last().text));
            QCOMPARE(f.count(QStringLiteral("tDivision")), before);
            // The refused rows that edit a division all use 101, which has no parent to begin
            // with, so 0 means unchanged. A refused row for a division with a parent would need
            // its own expected value.
            if (division)
                QCOMPARE(
                    f.scalar(QStringLiteral("SELECT UpDivisionID FROM tDivision WHERE DivisionID=%1").arg(division))
                        .toInt(),
                    0);
        }
    }

    // A new division and a copied one start with the two default persons; the source's persons
    // are not copied.
    void newDivisionGetsTwoPersons_data()
    {
        QTest::addColumn<bool>("copy");
        QTest::newRow("added") << false;
        QTest::newRow("copied") << true;
    }
    void newDivisionGetsTwoPersons()
    {
        QFETCH(bool, copy);
        Fixture f;
        auto* form = EnsureForm<TfDivisionEditRec>();
        // Starts as true, the opposite of what is expected, so the test also fails if the handler
        // never runs.
        bool personsTabShown = true;
        // The 102 is the source of the copy; when adding, runForm does not use it.
        runForm<TfDivisionEditRec>(f, form, tDivision, copy ? raCopy : raAdd, 102, [&](TfDivisionEditRec* d) {
            // Read before the save, while the division has no record of its own and the persons
            // tab should be hidden.
            personsTabShown = d->PageControl->isTabVisible(d->PageControl->indexOf(d->tbshPerson));
            child<QLineEdit>(d, "edtShortName")->setText(QStringLiteral("Западный"));
            child<QComboBox>(d, "edtDivisionTypeID")->setCurrentIndex(typeIndex(10));
            d->btnExecute->click();
            if (!copy) {
                // The form stays open on the new division: its persons are now listed.
                QVERIFY(d->PageControl->isTabVisible(d->PageControl->indexOf(d->tbshPerson)));
                QCOMPARE(d->frPerson->grdData->RecordCount(), 2);
            }
            d->btnClose->click();
        });
        QVERIFY(!personsTabShown);
        const int id = f.scalar(QStringLiteral("SELECT DivisionID FROM tDivision WHERE ShortName='Западный'")).toInt();
        QVERIFY(id > 0);
        // The two persons have a template and a description but no FIO or post yet, hence the
        // trailing "||". Their order is checked too.
        QCOMPARE(
            personsOf(f, id), (QStringList{"РукПодр|Руководитель подразделения||", "АдминЗащ|Администратор защиты||"}));
        // A person copied along from the source would bring this count to two.
        QCOMPARE(f.count(QStringLiteral("tPerson"), QStringLiteral("DataTemplate='РукФил'")), 1);
        // The saved row carries the code of the current user.
        QCOMPARE(f.scalar(QStringLiteral("SELECT _UserCode FROM tDivision WHERE DivisionID=%1").arg(id)).toString(),
            Param.User.Code);
    }

    void addPersonToAllTerritorialDivisions_data()
    {
        QTest::addColumn<int>("division");
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("added");
        // Three territorial divisions exist. Starting from 102, which is one of them, the person
        // goes to the 2 others; starting from the group 101 it goes to all 3.
        QTest::newRow("from a territorial division") << 102 << mrYes << 2;
        QTest::newRow("from a group") << 101 << mrYes << 3;
        QTest::newRow("answered No") << 102 << mrNo << 0;
    }
    void addPersonToAllTerritorialDivisions()
    {
        QFETCH(int, division);
        QFETCH(int, answer);
        QFETCH(int, added);
        Fixture f;
        f.db().exec(QStringLiteral("INSERT INTO tPerson (PersonID, DivisionID, FIO, Post, DataTemplate, Description) "
                                   "VALUES (200, %1, 'Смирнов К.Л.', 'Инженер', 'Связь', 'по связи')")
                        .arg(division));
        // The first answer is for the question, the second for the message that reports the number
        // added.
        f.messages.answer({answer, mrOk});
        auto* form = EnsureForm<TfDivisionEditRec>();
        runForm<TfDivisionEditRec>(f, form, tDivision, raEdit, division, [&](TfDivisionEditRec* d) {
            d->frPerson->grdData->LocateID(200);
            // A check that fails inside a handler returns from the handler only, not from the
            // test.
            QCOMPARE(d->frPerson->CurrentID(), 200);
            d->pmPersonExecute->actions().value(0)->trigger();
            d->btnClose->click();
        });
        // The question is the first message whatever the answer, while the report is expected only
        // after Yes.
        QCOMPARE(f.messages.all().value(0).text,
            QStringLiteral("Добавить ответственное лицо во все территориальные подразделения?"));
        if (answer == mrYes)
            QCOMPARE(f.messages.last().text, QStringLiteral("Добавлено ответственных лиц: %1").arg(added));
        // The inserted person is counted as well: 1 + 2 = 3 from division 102, 1 + 3 = 4 from the
        // group, and 1 after No.
        QCOMPARE(f.count(QStringLiteral("tPerson"), QStringLiteral("DataTemplate='Связь'")), 1 + added);
        // Checks that the copies took over every text field and sit in territorial divisions. The
        // original counts here only if its own division is territorial: 2 + 1 = 3 from 102, 3 + 0
        // = 3 from the group 101, and 0 + 1 = 1 after No.
        QCOMPARE(f.count(QStringLiteral("tPerson"),
                     QStringLiteral("DataTemplate='Связь' AND FIO='Смирнов К.Л.' AND Post='Инженер' AND "
                                    "Description='по связи' AND DivisionID IN (SELECT DivisionID FROM tDivision "
                                    "WHERE DivisionTypeID=10)")),
            added + (division == 101 ? 0 : 1));
    }

    // A person opened from its division's form keeps that division: shown, but switched off.
    void personDivisionLockedInItsDivision()
    {
        Fixture f;
        f.db().exec(QStringLiteral("INSERT INTO tPerson (PersonID, DivisionID, FIO, Post, DataTemplate, Description) "
                                   "VALUES (200, 102, 'Смирнов К.Л.', 'Инженер', 'Связь', 'по связи')"));
        // Each flag starts opposite to its expected value, so a person form that never opens
        // cannot pass unnoticed.
        bool divisionEnabled = true, fioEnabled = false, opened = false;
        QString divisionShown;
        // The person form opens on top of the division form, so its handler is registered first
        // and has to close it before the click on the edit button can return.
        f.handlers[QStringLiteral("fPersonEditRec")] = [&](QDialog* d) {
            auto* p = static_cast<TfPersonEditRec*>(d);
            opened = true;
            divisionEnabled = child<TRLookupCombo>(p, "edtDivisionID")->isEnabled();
            divisionShown = child<TRLookupCombo>(p, "edtDivisionID")->currentText();
            fioEnabled = child<QLineEdit>(p, "edtFIO")->isEnabled();
            p->btnClose->click();
        };
        auto* form = EnsureForm<TfDivisionEditRec>();
        runForm<TfDivisionEditRec>(f, form, tDivision, raEdit, 102, [&](TfDivisionEditRec* d) {
            d->frPerson->grdData->LocateID(200);
            d->frPerson->Buttons[tvacEdit]->click();
            d->btnClose->click();
        });
        QVERIFY(opened);
        QVERIFY(!divisionEnabled);
        QVERIFY(fioEnabled);
        // Switched off must not mean blank: the field still shows the name of division 102.
        QCOMPARE(
            divisionShown, f.scalar(QStringLiteral("SELECT ShortName FROM tDivision WHERE DivisionID=102")).toString());
    }

    void personTagsFollowTheTemplate()
    {
        Fixture f;
        auto* form = EnsureForm<TfPersonEditRec>();
        QStringList tags;
        runForm<TfPersonEditRec>(f, form, tPerson, raEdit, 104, [&](TfPersonEditRec* p) {
            // The spaces around the template check the trimming. Nothing is saved, so the labels
            // must follow the text itself.
            child<QLineEdit>(p, "edtDataTemplate")->setText(QStringLiteral(" РукПодр "));
            tags << child<QLabel>(p, "lbTagFIO")->text() << child<QLabel>(p, "lbTagPost")->text()
                 << child<QLabel>(p, "lbTagDescription")->text();
            p->btnClose->click();
        });
        QCOMPARE(tags, (QStringList{"<ФИОРукПодр>", "<ДолжРукПодр>", "<ПримРукПодр>"}));
    }

    // The person's FIO and post come from the employee picked, then the post from the post picked.
    void personTakesEmployeeAndPostAsText()
    {
        Fixture f;
        // Stands in for the user in the employee list: chooses employee 102 and confirms.
        f.handlers[QStringLiteral("fEmployerFind")] = [](QDialog* d) {
            auto* find = static_cast<TfDirectoryFind*>(d);
            find->frFind->grdData->LocateID(102);
            find->btnOK->click();
        };
        int postLocated = -1;
        f.handlers[QStringLiteral("fPostFind")] = [&](QDialog* d) {
            auto* find = static_cast<TfDirectoryFind*>(d);
            // Read before the row is moved, so it shows where the picker opened, not what is
            // chosen next.
            postLocated = find->CurrentID();
            find->frFind->grdData->LocateID(103);
            find->btnOK->click();
        };
        auto* form = EnsureForm<TfPersonEditRec>();
        QString fioAfterEmployee, postAfterEmployee;
        runForm<TfPersonEditRec>(f, form, tPerson, raEdit, 104, [&](TfPersonEditRec* p) {
            child<QPushButton>(p, "btnFIOTable")->click();
            // Both texts are taken before the post picker runs, because that one overwrites the
            // post.
            fioAfterEmployee = child<QLineEdit>(p, "edtFIO")->text();
            postAfterEmployee = child<QLineEdit>(p, "edtPost")->text();
            child<QPushButton>(p, "btnPostTable")->click();
            p->btnExecute->click();
        });
        const QVariant employeePost = f.scalar(QStringLiteral("SELECT PostID FROM tEmployer WHERE EmployerID=102"));
        QCOMPARE(fioAfterEmployee, QStringLiteral("Петров О.И."));
        // The post's name is looked up through the employee's PostID instead of being written out
        // here.
        QCOMPARE(postAfterEmployee,
            f.scalar(QStringLiteral("SELECT ShortName FROM tPost WHERE PostID=%1").arg(employeePost.toInt()))
                .toString());
        // Picking the employee must also remember the post, so that the post list opens on it.
        QCOMPARE(postLocated, employeePost.toInt());
        // The saved row has the employee's FIO but the post chosen afterwards, as the second pick
        // replaces only the post.
        QCOMPARE(f.scalar(QStringLiteral("SELECT FIO FROM tPerson WHERE PersonID=104")).toString(),
            QStringLiteral("Петров О.И."));
        QCOMPARE(f.scalar(QStringLiteral("SELECT Post FROM tPerson WHERE PersonID=104")).toString(),
            QStringLiteral("Начальник"));
    }

    void divisionTreePicker()
    {
        Fixture f;
        TfDivisionTree* tree = EnsureDivisionTreeForm();
        QString selected;
        int kinds = 0;
        // The same handler serves both showings: with a division selected it just confirms, and
        // with none it first tries the refusal and then chooses 104.
        f.handlers[QStringLiteral("fDivisionTree")] = [&](QDialog*) {
            QTreeWidgetItem* item = tree->trvTree->selectedItems().value(0);
            selected = item ? item->text(0) : QString();
            // Collects the node kinds as bits, one per kind, so a single number tells which kinds
            // occur in the tree.
            for (QTreeWidgetItemIterator it(tree->trvTree); *it; ++it)
                kinds |= 1 << (*it)->data(0, ControlTreeKindRole).toInt();
            if (!item) {
                tree->btnOK->click(); // refused: nothing chosen
                QVERIFY(tree->isVisible());
                for (QTreeWidgetItemIterator it(tree->trvTree); *it; ++it)
                    if ((*it)->data(0, ControlTreeIDRole).toInt() == 104)
                        tree->trvTree->setCurrentItem(*it);
            }
            // Confirms the division selected on opening or the one chosen just above.
            tree->btnOK->click();
        };
        // Needed for the second showing, where confirming without a choice brings up a message.
        f.messages.setDefaultAnswer(mrOk);
        tree->SelectedID = 103;
        QCOMPARE(ExecModal(tree), int(QDialog::Accepted));
        // The item's text is only searched for the name, while SelectedName below must be exactly
        // the short name without additions.
        QVERIFY(selected.contains(QStringLiteral("Южный")));
        QCOMPARE(tree->SelectedID, 103);
        QCOMPARE(tree->SelectedName, QStringLiteral("Южный"));
        // Compared for equality, so a node of any other kind would set a further bit and fail the
        // test.
        QCOMPARE(kinds, (1 << nkDivisionGroup) | (1 << nkDivision)); // no departments
        QCOMPARE(f.messages.count(), 0);

        tree->SelectedID = 999; // no longer in the tree
        QCOMPARE(ExecModal(tree), int(QDialog::Accepted));
        QVERIFY(selected.isEmpty());
        // The count was 0 after the first showing, so this one message belongs to the refused
        // confirmation.
        QCOMPARE(f.messages.count(), 1);
        QCOMPARE(f.messages.last().text, QStringLiteral("Необходимо выбрать подразделение"));
        QCOMPARE(tree->SelectedID, 104);
        QCOMPARE(tree->SelectedName, QStringLiteral("Центр"));
    }

    // The picker draws its tree as the main window's: the tree font and images of the settings,
    // the hovered division underlined, the chosen one on the selection colour.
    void divisionTreePickerLooksLikeTheControlTree()
    {
        Fixture f;
        // Set before the picker opens, because the tree takes its font from the settings when it
        // is filled.
        Param.ControlTree.FontName = QStringLiteral("Courier New");
        Param.ControlTree.FontSize = 13;
        Param.Colors.ControlTreeSelected = 0x30C030;
        QList<int> imagesAsked;
        // Supplies a plain icon for any index and notes which indexes were asked for.
        SetControlTreeImages([&](int index) {
            imagesAsked << index;
            QPixmap pm(16, 16);
            pm.fill(Qt::blue);
            return QIcon(pm);
        });
        TfDivisionTree* tree = EnsureDivisionTreeForm();
        bool underline = false, iconsShown = true;
        QColor selectedBack, plainBack;
        QString family;
        int pointSize = 0;
        f.handlers[QStringLiteral("fDivisionTree")] = [&](QDialog*) {
            QTreeWidget* t = tree->trvTree;
            family = t->font().family();
            pointSize = t->font().pointSize();
            for (QTreeWidgetItemIterator it(t); *it; ++it)
                iconsShown = iconsShown && !(*it)->icon(0).isNull();
            QTreeWidgetItem* chosen = t->selectedItems().value(0);
            // Takes a top-level item other than the chosen one, to compare a plain row with the
            // selected row.
            QTreeWidgetItem* other = t->topLevelItem(0) == chosen ? t->topLevelItem(1) : t->topLevelItem(0);
            // If the tree has a different delegate or no selection, the results keep their
            // starting values and the checks below fail.
            if (auto* delegate = qobject_cast<TControlTreeDelegate*>(t->itemDelegate()); delegate && chosen) {
                QStyleOptionViewItem opt;
                opt.initFrom(t->viewport());
                opt.widget = t;
                opt.rect = t->visualItemRect(other);
                // The hover is only described in the style option, so the test does not depend on
                // where the real mouse pointer is.
                opt.state = QStyle::State_Enabled | QStyle::State_MouseOver;
                underline = delegate->LookOf(opt, t->indexFromItem(other)).Font.underline();
                const QImage shot = t->viewport()->grab().toImage();
                const QRect sel = t->visualItemRect(chosen), plain = t->visualItemRect(other);
                // Sampled close to the right edge at mid-height, to read the row's background and
                // not the letters of a short name.
                selectedBack = shot.pixel(sel.right() - 4, sel.center().y());
                plainBack = shot.pixel(plain.right() - 4, plain.center().y());
            }
            tree->btnClose->click();
        };
        tree->SelectedID = 103;
        ExecModal(tree);
        // The image function refers to a local list, so it must be removed before the test
        // returns. It comes ahead of the checks because a failing check leaves the function at
        // once.
        SetControlTreeImages({});
        QCOMPARE(family, QStringLiteral("Courier New"));
        QCOMPARE(pointSize, 13);
        QVERIFY(iconsShown);
        // Having icons is not enough: the image index set for divisions must be among those
        // requested.
        QVERIFY(imagesAsked.contains(Param.ControlTree.DivisionImage));
        QVERIFY(underline);
        QCOMPARE(selectedBack, ColorToQColor(0x30C030));
        QCOMPARE(plainBack, QColor(Qt::white));
    }

    void departmentNameLabels()
    {
        Fixture f;
        auto* form = EnsureForm<TfDepEditRec>();
        QStringList shown;
        runForm<TfDepEditRec>(f, form, tDep, raEdit, 104, [&](TfDepEditRec* d) {
            shown << child<QLabel>(d, "lbDepNameCode")->text() << child<QLabel>(d, "lbDepNameFullName")->text();
            // Clearing the name must reset both labels, not leave the previous code and full name
            // standing.
            child<TRLookupCombo>(d, "edtDepNameID")->SetKeyValue(QString());
            shown << child<QLabel>(d, "lbDepNameCode")->text() << child<QLabel>(d, "lbDepNameFullName")->text();
            d->btnClose->click();
        });
        QCOMPARE(shown, (QStringList{"20/К", "Отдел кадров", "<нет>", "<нет>"}));
    }

    // A department's form opened from the divisions window, as the menu opens it, filled as a
    // user fills it: a long note typed, a save refused for want of the name, a name with a long
    // full name chosen with the keys. The window keeps the size it opened with, every caption
    // whole; the required-field markers show from the start only while the setting says so, and
    // after a refused save whatever it says.
    void departmentFormWhileFilled_data()
    {
        QTest::addColumn<bool>("markers");
        QTest::newRow("markers off") << false;
        QTest::newRow("markers on") << true;
    }
    void departmentFormWhileFilled()
    {
        QFETCH(bool, markers);
        Fixture f;
        // The short name sorts to the end of the list, where the End key finds it, and the full
        // name is long enough to need wrapping.
        f.db().exec(QStringLiteral("INSERT INTO tDepName (DepNameID, ShortName, FullName, Code) VALUES (199, 'ЯЯ', "
                                   "'Управление по взаимодействию с территориальными подразделениями и филиалами "
                                   "организации в части обеспечения информационной безопасности', '99')"));
        // The setting is shared by the record forms, so its old value is kept and put back after
        // the run.
        const bool kept = FormEditRecDefaults.FillMarkerVisible;
        FormEditRecDefaults.FillMarkerVisible = markers;
        QSize opened, refused, filled;
        QStringList filledFaults;
        // Starts as the opposite of the expected value, so a department form that never opens
        // fails the check.
        bool markerOpened = !markers, markerShown = false;
        QString fullName;
        f.handlers[QStringLiteral("fDivisionEdit")] = [&](QDialog* d) {
            auto* w = static_cast<TfDirectoryEdit*>(d);
            w->Frame->grdData->LocateID(102);
            // The departments follow the chosen division with a delay; adding waits until their
            // filter names 102.
            QTRY_VERIFY_WITH_TIMEOUT(w->ChildFrame->WherePart().contains(QStringLiteral("102")), 5000);
            w->ChildFrame->Add();
        };
        f.handlers[QStringLiteral("fDepEditRec")] = [&](QDialog* d) {
            auto* dep = static_cast<TfDepEditRec*>(d);
            // Handling one layout request can post another for an enclosing widget, so several
            // rounds are run before the size is read.
            const auto laidOut = [dep] {
                for (int i = 0; i < 5; ++i)
                    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
                QTest::qWait(0);
                return dep->size();
            };
            opened = laidOut();
            markerOpened = child<QLabel>(dep, "lbDepNameIDFill")->isVisible();
            auto* note = child<QPlainTextEdit>(dep, "edtDescription");
            note->setFocus();
            // Types 20 times 12 characters, 240 in all, to see whether a long note makes the
            // window grow.
            QTest::keyClicks(note, QStringLiteral("a long note ").repeated(20));
            // The name is still empty, so this save is refused and the marker beside the name must
            // appear.
            dep->btnExecute->click();
            markerShown = child<QLabel>(dep, "lbDepNameIDFill")->isVisible();
            refused = laidOut();
            auto* name = child<TRLookupCombo>(dep, "edtDepNameID");
            name->setFocus();
            QTest::keyClick(name, Qt::Key_End); // "ЯЯ" stands last
            fullName = child<QLabel>(dep, "lbDepNameFullName")->text();
            filled = laidOut();
            // Examined while the form is still open with the long name in it.
            filledFaults = vt::test::dialogLayoutFaults(dep);
            dep->btnClose->click();
        };
        QVERIFY(RunCommand(QStringLiteral("DivisionEdit")));
        // Restored ahead of the checks, since a failing one would leave the function with the
        // setting changed.
        FormEditRecDefaults.FillMarkerVisible = kept;
        QCOMPARE(f.messages.count(), 1); // the refusal
        QCOMPARE(markerOpened, markers);
        QVERIFY(markerShown);
        QVERIFY2(fullName.startsWith(QStringLiteral("Управление по взаимодействию")), qPrintable(fullName));
        // Neither the marker and message of the refused save nor the long name may change the
        // window's size.
        QCOMPARE(refused, opened);
        QCOMPARE(filled, opened);
        // The long full name wraps within the window instead of squeezing the captions beside it.
        QVERIFY2(filledFaults.isEmpty(), qPrintable(filledFaults.join(u'\n')));
    }

    // The divisions window: the departments follow the division chosen above them, and a
    // department added there belongs to it; the department pick form lists one division's.
    void departmentsFollowTheirDivision()
    {
        Fixture f;
        QList<int> deps;
        int defaultDivision = -1;
        f.handlers[QStringLiteral("fDivisionEdit")] = [&](QDialog* d) {
            auto* w = static_cast<TfDirectoryEdit*>(d);
            QVERIFY(w->ChildFrame);
            // Two divisions are visited in turn, so the second count shows that the list really
            // changes with the choice.
            for (int division : {102, 104}) {
                w->Frame->grdData->LocateID(division);
                // Reading the count before the filter has switched would give that of the previous
                // division.
                QTRY_VERIFY_WITH_TIMEOUT(w->ChildFrame->WherePart().contains(QString::number(division)), 5000);
                deps << w->ChildFrame->grdData->RecordCount();
            }
            // Division 104 was chosen last, so the new department must get 104 as its division.
            w->ChildFrame->Add();
            w->btnClose->click();
        };
        f.handlers[QStringLiteral("fDepEditRec")] = [&](QDialog* d) {
            auto* dep = static_cast<TfDepEditRec*>(d);
            defaultDivision = dep->TableEdit().FieldByName(QStringLiteral("DivisionID"))->Value.toInt();
            // The division is fixed by the window the form was opened from and cannot be changed
            // here.
            QVERIFY(child<TRLookupCombo>(dep, "edtDivisionID")->IsReadOnly());
            child<TRLookupCombo>(dep, "edtDepNameID")->SetKeyValue(QStringLiteral("103"));
            dep->btnExecute->click();
        };
        QVERIFY(RunCommand(QStringLiteral("DivisionEdit")));
        // Two departments in 102 and one in 104, both counted before the new one is added.
        QCOMPARE(deps, (QList<int>{2, 1}));
        QCOMPARE(defaultDivision, 104);
        // Saved once, under 104, with the name chosen in the form.
        QCOMPARE(f.count(QStringLiteral("tDep"), QStringLiteral("DivisionID=104 AND DepNameID=103")), 1);

        int listed = -1;
        // Only reads the number of rows; nothing is chosen and the picker's result is not used.
        f.handlers[QStringLiteral("fDepFind")] = [&](QDialog* d) {
            listed = static_cast<TfDirectoryFind*>(d)->frFind->grdData->RecordCount();
        };
        // The last argument limits the list to division 102. It still has 2 departments, because
        // the one added above went to 104.
        PickID(QStringLiteral("Dep"), 0, 102);
        QCOMPARE(listed, 2);
    }
};

// Supplies main() with an application object, which the widgets need. The moc output is included
// below because the test class is declared in a .cpp and not in a header.
QTEST_MAIN(TestOrganisation)
#include "test_organisation.moc"
