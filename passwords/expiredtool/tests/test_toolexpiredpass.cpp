// The expired-passwords window on a database of our own: what it shows at showing, the period
// presets in its date edits and their enabled states, its layout on a small screen, the list after
// "Применить" for each choice, the resource locked for every action but add, and the hand-off of
// the current account to the two wizards, taken from the main menu's road.
#include "testsupport/DMFixture.h"

#include "documents/templates/DocTemplateDirectory.h"
#include "documents/templates/TDocList.h"
#include "documents/wizard/TfBuiltDocMaster.h"
#include "passwords/generationwizard/TfPassGeneratorMaster.h"

#include "foundation/forms/EnsureForm.h"
#include "foundation/forms/RDateEdit.h"
#include "foundation/forms/RForms.h"
#include "foundation/forms/RFormControl.h"
#include "foundation/forms/RMenus.h"
#include "foundation/frame/RFrameEditTable.h"
#include "foundation/message/RMessage.h"
#include "passwords/expiredtool/TfToolExpiredPass.h"
#include "platform/dates/DayCount.h"
#include "shell/directory/Commands.h"
#include "shell/directory/Directory.h"
#include "shell/resources/ResourceDirectories.h"
#include "testsupport/DialogLayout.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>

using namespace dmtest;

namespace {

const QDate kToday(2026, 1, 31);

QString day(int offset) { return QString::number(qint64(vt::toDayCount(kToday.addDays(offset)))); }

// 1 never generated; 2 no end; 3 ended yesterday; 4 ends today; 5..7 end in 1, 2, 3 days; 8 ends
// on 14 February; 9 on 10 March. Account n belongs to employee 10n, who has no other account.
QString accountsSql()
{
    return QStringLiteral(
        "INSERT INTO tResource (ResourceID, Code, Name) VALUES (1, 'АБС', 'АБС');"
        "INSERT INTO tEmployer (EmployerID, TabNum, Fam, FIO) SELECT 100 + n, '0000010' || n, 'Сотрудник' || n, "
        "'Сотрудник' || n FROM (WITH RECURSIVE k(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM k WHERE n < 9) "
        "SELECT n FROM k);"
        "INSERT INTO tAccount (AccountID, EmployerID, ResourceID, UserCode, BeginDate, EndDate) VALUES "
        "(1, 101, 1, 'u1', 0, 0), (2, 102, 1, 'u2', %1, 0), (3, 103, 1, 'u3', %1, %2), (4, 104, 1, 'u4', %1, %3), "
        "(5, 105, 1, 'u5', %1, %4), (6, 106, 1, 'u6', %1, %5), (7, 107, 1, 'u7', %1, %6), "
        "(8, 108, 1, 'u8', %1, %7), (9, 109, 1, 'u9', %1, %8);")
        .arg(day(-60), day(-1), day(0), day(1), day(2), day(3), day(14), day(38));
}

QString ids(TRFrameEditTable* frame)
{
    QStringList list;
    QVector<int> all = frame->grdData->GetAllIDs();
    std::sort(all.begin(), all.end());
    for (int id : all)
        list << QString::number(id);
    return list.join(u',');
}

QDate dateOf(const TRDateEdit* edit) { return vt::dateFromDayCount(edit->Date()); }

struct Window {
    Fixture f;
    TFrameDataSource source;
    TfToolExpiredPass* form = nullptr;

    explicit Window(bool show = true)
    {
        f.openWithTables(accountsSql());
        source.Connection = f.dm.Connection();
        SetDirectoryDataSource(&source);
        RegisterResourceDirectories();
        form = EnsureToolExpiredPassForm();
        form->SetToday(kToday);
        if (show)
            form->show();
    }
    ~Window()
    {
        FreeForms();
        SetDirectoryDataSource(nullptr);
    }
};

} // namespace

class TestToolExpiredPass : public QObject {
    Q_OBJECT

private slots:
    void init() { SetDefaultParam(Param); }

    void showing()
    {
        Window w;
        TfToolExpiredPass* t = w.form;
        QCOMPARE(t->windowTitle(), QStringLiteral("Инструменты: \"Просроченные пароли\""));
        QCOMPARE(ComponentTag(t), 2);
        QCOMPARE(t->size(), TFormControl::DefaultSize(2));
        QCOMPARE(t->lbAccountCount->text(), QStringLiteral("9"));
        QCOMPARE(t->lbDate->text(), DateToLongText(vt::toDayCount(kToday)));
        QVERIFY(t->lbTime->text().contains(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d$"))));
        QVERIFY(t->rbtnExpired->isChecked());
        QCOMPARE(t->cbxExpiredOver->currentText(), QStringLiteral("Через 1 день (завтра)"));
        QCOMPARE(t->cbxExpiredOver->count(), 8);
        QVERIFY(!t->cbxExpiredOver->isEnabled());
        QVERIFY(!t->edtExpiredBeginDate->isEnabled());
        QCOMPARE(dateOf(t->edtExpiredBeginDate), kToday.addDays(1));
        QCOMPARE(dateOf(t->edtExpiredEndDate), kToday.addDays(1));
        // Only the account that ended yesterday has expired; today's has not.
        QCOMPARE(ids(t->frAccount), QStringLiteral("3"));
    }

    // What the form's design gives: the values bold beside plain captions, the captions of the
    // period bounds, a window that can be maximised, Enter not closing it.
    void designedLook()
    {
        Window w;
        TfToolExpiredPass* t = w.form;
        for (const char* name : {"lbAccountCount", "lbDate", "lbTime"})
            QVERIFY2(t->findChild<QLabel*>(QLatin1String(name))->font().bold(), name);
        for (const char* name : {"lbAccountCountInfo", "lbDateInfo", "lbTimeInfo"})
            QVERIFY2(!t->findChild<QLabel*>(QLatin1String(name))->font().bold(), name);
        QCOMPARE(t->gbxInfo->title(), QStringLiteral("Информация"));
        QCOMPARE(t->gbxDateFilter->title(), QStringLiteral("Отобразить учетные записи, для которых"));
        QStringList bounds;
        for (const char* name : {"lbExpiredOverDate", "lbExpiredBeginDate", "lbExpiredEndDate"})
            bounds << t->findChild<QLabel*>(QLatin1String(name))->text();
        QCOMPARE(bounds, QStringList({"Дата", "с", "по"}));
        QVERIFY(t->windowFlags() & Qt::WindowMaximizeButtonHint);
        QVERIFY(!t->btnClose->autoDefault());
        QCOMPARE(t->pmExecute->actions().size(), 2);
        // On the small screen, with an account listed: its dates and every caption whole.
        QCOMPARE(ids(t->frAccount), QStringLiteral("3"));
        const QStringList faults = vt::test::dialogLayoutFaults(t);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    void listedAfterApply_data()
    {
        QTest::addColumn<QString>("choice");
        QTest::addColumn<int>("item");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QString>("listed");
        QTest::newRow("today") << "rbtnExpiredOver" << 0 << kToday << kToday << "4";
        QTest::newRow("3 days") << "rbtnExpiredOver" << 2 << QDate(2026, 2, 1) << QDate(2026, 2, 3) << "5,6,7";
        QTest::newRow("next month on 31 january")
            << "rbtnExpiredOver" << 5 << QDate(2026, 2, 1) << QDate(2026, 2, 28) << "5,6,7,8";
        QTest::newRow("next quarter") << "rbtnExpiredOver" << 6 << QDate(2026, 4, 1) << QDate(2026, 6, 30) << "";
        QTest::newRow("not limited") << "rbtnExpiredNotLimit" << 1 << QDate(2026, 2, 1) << QDate(2026, 2, 1) << "2";
        QTest::newRow("never generated") << "rbtnPeriodAbsent" << 1 << QDate(2026, 2, 1) << QDate(2026, 2, 1) << "1";
    }

    void listedAfterApply()
    {
        QFETCH(QString, choice);
        QFETCH(int, item);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QString, listed);
        Window w;
        TfToolExpiredPass* t = w.form;
        auto* radio = t->findChild<QRadioButton*>(choice);
        radio->click();
        QVERIFY(radio->isChecked());
        QCOMPARE(t->cbxExpiredOver->isEnabled(), choice == QLatin1String("rbtnExpiredOver"));
        if (t->cbxExpiredOver->isEnabled())
            t->cbxExpiredOver->setCurrentIndex(item);
        QCOMPARE(dateOf(t->edtExpiredBeginDate), from);
        QCOMPARE(dateOf(t->edtExpiredEndDate), to);
        // Nothing is read again until "Применить".
        QCOMPARE(ids(t->frAccount), QStringLiteral("3"));
        QTest::mouseClick(t->btnFilter, Qt::LeftButton);
        QCOMPARE(ids(t->frAccount), listed);
    }

    void customDates()
    {
        Window w;
        TfToolExpiredPass* t = w.form;
        QTest::mouseClick(t->rbtnExpiredOver, Qt::LeftButton);
        t->cbxExpiredOver->setCurrentIndex(3); // "Через 5 дней"
        t->cbxExpiredOver->setCurrentIndex(7); // "Указать дату" keeps them
        QCOMPARE(dateOf(t->edtExpiredBeginDate), QDate(2026, 2, 1));
        QCOMPARE(dateOf(t->edtExpiredEndDate), QDate(2026, 2, 5));
        QVERIFY(t->edtExpiredBeginDate->isEnabled());
        QVERIFY(t->edtExpiredEndDate->isEnabled());
        t->edtExpiredBeginDate->SetDate(vt::toDayCount(QDate(2026, 2, 2)));
        t->edtExpiredEndDate->SetDate(vt::toDayCount(QDate(2026, 3, 10)));
        QCOMPARE(ids(t->frAccount), QStringLiteral("3"));
        QTest::mouseClick(t->btnFilter, Qt::LeftButton);
        QCOMPARE(ids(t->frAccount), QStringLiteral("6,7,8,9"));

        // A cleared date is refused with a message; the list stays.
        t->edtExpiredEndDate->Clear();
        TMessageScript script;
        script.answer(mrOk);
        QTest::mouseClick(t->btnFilter, Qt::LeftButton);
        QCOMPARE(script.count(), 1);
        QCOMPARE(script.last().mainText, QStringLiteral("Укажите обе даты периода"));
        QCOMPARE(ids(t->frAccount), QStringLiteral("6,7,8,9"));

        // Another period fills the edits again and locks them.
        t->cbxExpiredOver->setCurrentIndex(0);
        QCOMPARE(dateOf(t->edtExpiredEndDate), kToday);
        QVERIFY(!t->edtExpiredBeginDate->isEnabled());
    }

    void resourceLockedButForAdd()
    {
        Window w;
        TRFrameEditTable* frame = w.form->frAccount;
        TTableEdit& table = frame->TableEdit();
        bool go = true;
        frame->OnBeforeTableEdit(table, tvacEdit, go);
        QVERIFY(!table.FieldByName(QStringLiteral("ResourceID"))->Editable);
        frame->OnBeforeTableEdit(table, tvacAdd, go);
        QVERIFY(table.FieldByName(QStringLiteral("ResourceID"))->Editable);
        frame->OnBeforeTableEdit(table, tvacCopy, go);
        QVERIFY(!table.FieldByName(QStringLiteral("ResourceID"))->Editable);
    }

    void handOff_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("command");
        QTest::newRow("generation") << 0 << "PassGeneratorMasterAccount";
        QTest::newRow("documents") << 1 << "BuiltDocMasterAccount";
    }

    void handOff()
    {
        QFETCH(int, item);
        QFETCH(QString, command);
        Window w;
        TfToolExpiredPass* t = w.form;
        QTest::mouseClick(t->rbtnExpiredOver, Qt::LeftButton);
        t->cbxExpiredOver->setCurrentIndex(2);
        QTest::mouseClick(t->btnFilter, Qt::LeftButton);
        t->frAccount->LocateID(6);
        QCOMPARE(t->frAccount->CurrentID(), 6);
        QAction* action = t->pmExecute->actions().at(item);
        QVERIFY(!action->isEnabled()); // the wizard is not there yet
        TIntValues got;
        RegisterCommand(command, [&got] { got = CommandIDs(); });
        UpdateCommandItems(t->pmExecute);
        QVERIFY(action->isEnabled());
        action->trigger();
        QCOMPARE(got, TIntValues{6});
        Commands().Unregister(command);
    }

    // From the main menu: the tool opens, an account is chosen in its list, and the tool button,
    // the execute menu and the frame's context menu hand exactly that account to the wizard.
    void handOffThroughTheMenu_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("wizard");
        QTest::newRow("generation") << 0 << "fPassGeneratorMaster";
        QTest::newRow("documents") << 1 << "fBuiltDocMaster";
    }
    void handOffThroughTheMenu()
    {
        QFETCH(int, item);
        QFETCH(QString, wizard);
        // As in the program, the windows are registered before the tool is first made; they
        // stay registered for the tests after this one.
        RegisterExpiredPassTool();
        RegisterPassGeneratorMaster();
        RegisterDocTemplateDirectory();
        RegisterBuiltDocMaster();
        Window w(false);
        TMessageScript script;
        QStringList enabled;
        QString opened;
        TIntValues listed;
        // Step 2 of the document wizard lists the accounts of an account template.
        const auto listedBy = [](QDialog* d) {
            if (auto* docs = qobject_cast<TfBuiltDocMaster*>(d)) {
                for (TDocListItem* card : docs->MainDocList->Items)
                    if (card->Template.Code == QStringLiteral("Д30"))
                        card->SetChecked(true);
                docs->MainDocList->OnCheck();
                docs->btnNext->click();
                return docs->frData->grdData->GetAllIDs();
            }
            return static_cast<TfPassGeneratorMaster*>(d)->frData->grdData->GetAllIDs();
        };
        QTimer::singleShot(0, this, [&] {
            auto* tool = qobject_cast<TfToolExpiredPass*>(QApplication::activeModalWidget());
            if (!tool)
                return;
            QToolButton* button = tool->frAccount->Buttons[tvacExecuteAction];
            QAction* action = tool->pmExecute->actions().at(item);
            tool->rbtnExpiredOver->click();
            tool->cbxExpiredOver->setCurrentIndex(6); // "В следующем квартале": no account
            tool->btnFilter->click();
            if (!button->isEnabled() && !action->isEnabled())
                enabled << QStringLiteral("nothing without an account");
            tool->cbxExpiredOver->setCurrentIndex(2); // "Через 3 дня": accounts 5, 6 and 7
            tool->btnFilter->click();
            tool->frAccount->LocateID(6);
            tool->frAccount->BuildMenu(1);
            QAction* copy = nullptr;
            for (QAction* a : tool->frAccount->pmMenu->actions())
                if (a->text() == action->text())
                    copy = a;
            if (button->isEnabled())
                enabled << QStringLiteral("button");
            if (action->isEnabled())
                enabled << QStringLiteral("menu");
            if (copy && copy->isEnabled())
                enabled << QStringLiteral("context menu");
            QTimer::singleShot(0, this, [&] {
                auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                if (!d || d == tool)
                    return;
                opened = d->objectName();
                listed = listedBy(d);
                d->reject();
            });
            // The button runs the first item; the second is chosen in the frame's context menu.
            if (item == 0)
                button->click();
            else if (copy)
                copy->trigger();
            tool->reject();
        });
        QVERIFY(RunCommand(QStringLiteral("ToolExpiredPass")));
        QCOMPARE(enabled, (QStringList{"nothing without an account", "button", "menu", "context menu"}));
        QCOMPARE(opened, wizard);
        QCOMPARE(listed, TIntValues{6});
        QCOMPARE(script.count(), 0);
    }

    // Opened from the menu, the list is read once at the first showing, and anew at each later
    // one: an account expired meanwhile is listed.
    void eachOpeningReadsTheListOnce()
    {
        Fixture f;
        f.openWithTables(accountsSql());
        TFrameDataSource source;
        source.Connection = f.dm.Connection();
        SetDirectoryDataSource(&source);
        RegisterResourceDirectories();
        RegisterExpiredPassTool();
        QList<int> loads;
        QStringList listed;
        SetModalRunner([&](QDialog* d) {
            auto* tool = static_cast<TfToolExpiredPass*>(d);
            tool->show();
            loads << tool->frAccount->LoadCount();
            listed << ids(tool->frAccount);
            tool->hide();
            return int(QDialog::Rejected);
        });
        QVERIFY(RunCommand(QStringLiteral("ToolExpiredPass")));
        f.dm.Connection()->exec(QStringLiteral("INSERT INTO tAccount (AccountID, EmployerID, ResourceID, UserCode, "
                                               "BeginDate, EndDate) VALUES (10, 101, 1, 'u10', %1, %2)")
                .arg(qint64(vt::toDayCount(QDate::currentDate().addDays(-60))))
                .arg(qint64(vt::toDayCount(QDate::currentDate().addDays(-1)))));
        QVERIFY(RunCommand(QStringLiteral("ToolExpiredPass")));
        SetModalRunner({});
        FreeForms();
        SetDirectoryDataSource(nullptr);
        QCOMPARE(loads, (QList<int>{1, 2}));
        QVERIFY(!listed.value(0).split(u',').contains(QStringLiteral("10")));
        QVERIFY(listed.value(1).split(u',').contains(QStringLiteral("10")));
    }

    void menuCommand()
    {
        Window w;
        RegisterExpiredPassTool();
        QDialog* shown = nullptr;
        SetModalRunner([&](QDialog* d) {
            shown = d;
            return int(QDialog::Rejected);
        });
        QVERIFY(RunCommand(QStringLiteral("ToolExpiredPass")));
        SetModalRunner({});
        QCOMPARE(shown, static_cast<QDialog*>(w.form));
    }
};

QTEST_MAIN(TestToolExpiredPass)
#include "test_toolexpiredpass.moc"
