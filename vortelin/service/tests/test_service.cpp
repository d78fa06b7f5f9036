// The service windows on a fixture database: what the requisites leave in tParam, the persons of
// the organisation, the backup files and boxes, the counts and the About texts.
#include "testsupport/DirectoryFixture.h"

#include "shell/directory/Commands.h"
#include "vortelin/service/ServiceWindows.h"
#include "vortelin/service/TfAbout.h"
#include "vortelin/service/TfArchive.h"
#include "vortelin/service/TfParamOrg.h"
#include "vortelin/service/TfStatistic.h"

#include "data/constants/CodeTables.h"
#include "foundation/files/RUtils.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>

using dirtest::child;
using dirtest::Fixture;

namespace {

// Reads the table directly, past the form and Param. A null result becomes a marker text, so it
// cannot pass for the empty string that an emptied requisite must leave.
QString param(Fixture& f, const QString& id)
{
    const QVariant v = f.scalar(QStringLiteral("SELECT ParamValue FROM tParam WHERE ParamID='%1'").arg(id));
    return v.isNull() ? QStringLiteral("<нет строки>") : v.toString();
}

// The values go in the order name, address, code, second code; the list must hold at least four.
void typeRequisites(TfParamOrg* form, const QStringList& values)
{
    form->edtName->setText(values[0]);
    form->edtAddress->setText(values[1]);
    form->edtCode->setText(values[2]);
    form->edtCodeEx->setText(values[3]);
}

} // namespace

// The tests share one pattern: a handler is stored under a dialog's name, ExecModal shows the
// dialog, the handler works its controls and closes it, and the results are checked afterwards.
// Param is global and outlives a single test, so each test sets the fields it depends on.
class TestService : public QObject {
    Q_OBJECT
private slots:
    // Saving must work both when a requisite's row exists and when it has to be created, hence the
    // cases that delete one row first. An empty missingRow deletes nothing.
    void requisitesAreStoredInTParam_data()
    {
        QTest::addColumn<QString>("missingRow");
        QTest::newRow("all rows there") << QString();
        QTest::newRow("address row missing") << QStringLiteral("OrgAddress");
        QTest::newRow("code row missing") << QStringLiteral("OrgCodeEx");
    }
    void requisitesAreStoredInTParam()
    {
        QFETCH(QString, missingRow);
        Fixture f;
        if (!missingRow.isEmpty())
            f.db().exec(QStringLiteral("DELETE FROM tParam WHERE ParamID='%1'").arg(missingRow));
        // Loaded after the deletion, so Param starts out as it would from a database without that
        // row.
        Param.Org = DM->LoadParamOrg();
        TfParamOrg* form = EnsureParamOrgForm();
        // The values are chosen to break careless storing: the name holds both kinds of quotes,
        // the address is empty, and "01" would come back as "1" if it were kept as a number.
        const QStringList typed{
            QStringLiteral("ООО \"Ромашка\" и 'сыновья'"), QString(), QStringLiteral("77"), QStringLiteral("01")};
        f.handlers[QStringLiteral("fParamOrg")] = [&](QDialog*) {
            typeRequisites(form, typed);
            form->btnExecute->click();
        };
        QCOMPARE(ExecModal(form), int(QDialog::Accepted));
        QCOMPARE(param(f, "OrgName"), typed[0]);
        QCOMPARE(param(f, "OrgAddress"), QString()); // an empty address is an empty value
        QCOMPARE(param(f, "OrgCode"), typed[2]);
        QCOMPARE(param(f, "OrgCodeEx"), typed[3]);
        // Exactly four rows: a missing one was added, and those already there were not doubled.
        QCOMPARE(f.count(QStringLiteral("tParam"), QStringLiteral("ParamID LIKE 'Org%'")), 4);
        QCOMPARE(Param.Org.OrgName, typed[0]);

        // Close keeps what is stored, and the next showing shows it again.
        f.handlers[QStringLiteral("fParamOrg")] = [&](QDialog*) {
            QCOMPARE(form->edtName->text(), typed[0]);
            // Other text goes into all four edits, then the dialog is closed by the button tied to
            // reject, which does not pass through SaveParams.
            typeRequisites(
                form, {QStringLiteral("другое"), QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z")});
            form->btnClose->click();
        };
        ExecModal(form);
        QCOMPARE(param(f, "OrgName"), typed[0]);
        QCOMPARE(Param.Org.OrgName, typed[0]);
    }

    void requisitesWithoutConnectionAreNotLost()
    {
        Fixture f;
        TfParamOrg* form = EnsureParamOrgForm();
        // Set before the showing, because the form fills its edits from Param when it is shown.
        Param.Org.OrgName = QStringLiteral("прежнее");
        f.handlers[QStringLiteral("fParamOrg")] = [&](QDialog*) {
            // The connection is cut only once the dialog is open, so it is SaveParams that finds
            // it gone. It shows one message and returns false before param.Org is assigned, which
            // is why the old name is expected below.
            f.dm.Disconnect();
            form->edtName->setText(QStringLiteral("новое"));
            form->btnExecute->click();
            QVERIFY(form->isVisible()); // stays open with what was typed
            form->btnClose->click();
        };
        ExecModal(form);
        QCOMPARE(f.messages.count(), 1);
        QCOMPARE(f.messages.last().mainText, QStringLiteral("Реквизиты организации не сохранены"));
        QCOMPARE(Param.Org.OrgName, QStringLiteral("прежнее"));
    }

    void personOfTheOrganisation()
    {
        Fixture f;
        // Taken before the addition and compared at the end, to show that the new person did not
        // land in a division.
        const int divisionPersons = f.count(QStringLiteral("tPerson"), QStringLiteral("DivisionID<>0"));
        TfParamOrg* form = EnsureParamOrgForm();
        int listed = -1;
        QString divisionText;
        // This handler serves the record form that opens from inside the other handler, during
        // ExecuteAction(tvacAdd), so the two dialogs are nested.
        f.handlers[QStringLiteral("fPersonEditRec")] = [&](QDialog* d) {
            // The placeholder is the NullText that TfParamOrg gives the division field, shown in
            // place of a division.
            divisionText = child<QComboBox>(d, "edtDivisionID")->placeholderText();
            child<QLineEdit>(d, "edtFIO")->setText(QStringLiteral("Орлов И.И."));
            child<QLineEdit>(d, "edtPost")->setText(QStringLiteral("Директор"));
            child<QLineEdit>(d, "edtDataTemplate")->setText(QStringLiteral("Дир"));
            child<QPushButton>(d, "btnExecute")->click();
        };
        f.handlers[QStringLiteral("fParamOrg")] = [&](QDialog*) {
            form->PageControl->setCurrentWidget(form->tbshPerson);
            const int before = form->frPerson->grdData->RecordCount();
            form->frPerson->ExecuteAction(tvacAdd);
            // The difference is compared, so the test does not depend on how many persons the
            // fixture brings. The initial -1 remains if the handler never runs.
            listed = form->frPerson->grdData->RecordCount() - before;
            form->btnClose->click();
        };
        ExecModal(form);
        QCOMPARE(listed, 1);
        QCOMPARE(divisionText, QStringLiteral("Организация"));
        QCOMPARE(f.count(QStringLiteral("tPerson"), QStringLiteral("FIO='Орлов И.И.' AND DivisionID=0")), 1);
        QCOMPARE(f.count(QStringLiteral("tPerson"), QStringLiteral("DivisionID<>0")), divisionPersons);
        // Only the organisation's persons are listed.
        for (int i = 0; i < form->frPerson->grdData->RecordCount(); ++i) {
            // Each listed row is looked up again by its ID, so the filter is checked against the
            // table and not against what the grid shows.
            const int id = form->frPerson->grdData->GetRecord(i).ID;
            QCOMPARE(f.scalar(QStringLiteral("SELECT DivisionID FROM tPerson WHERE PersonID=%1").arg(id)).toInt(), 0);
        }
    }

    // One row for each of the four messages CreateBackup can show. An empty detailPart matches any
    // detail text, and an empty fileEnd means that no file may be left in the folder.
    void backup_data()
    {
        QTest::addColumn<bool>("compress");
        QTest::addColumn<bool>("dataSource");
        QTest::addColumn<bool>("noArchiver");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("mainText");
        QTest::addColumn<QString>("detailPart");
        QTest::addColumn<QString>("fileEnd");
        QTest::newRow("plain") << false << false << false << int(mkInformation)
                               << QStringLiteral("Резервная копия базы данных успешно создана") << QString()
                               << QStringLiteral(".db");
        QTest::newRow("compressed") << true << false << false << int(mkInformation)
                                    << QStringLiteral("Резервная копия базы данных успешно создана. Файл сжат.")
                                    << QString() << QStringLiteral(".zip");
        QTest::newRow("no archiver") << true << false << true << int(mkWarning)
                                     << QStringLiteral("Резервная копия базы данных успешно создана.")
                                     << QStringLiteral("Ошибка сжатия файла: Файл программы архивации 7z не найден")
                                     << QStringLiteral(".db");
        QTest::newRow("data source") << false << true << false << int(mkError)
                                     << QStringLiteral("Резервная копия базы данных не создана")
                                     << QStringLiteral("источник данных ODBC") << QString();
    }
    void backup()
    {
        QFETCH(bool, compress);
        QFETCH(bool, dataSource);
        QFETCH(bool, noArchiver);
        QFETCH(int, kind);
        QFETCH(QString, mainText);
        QFETCH(QString, detailPart);
        QFETCH(QString, fileEnd);
        Fixture f;
        SetProgramDir(f.dir.path());
        // With ctODBC the database is reached through a data source name, and the expected result
        // is a refusal with no file made.
        Param.MSAccess.ConnectionType = dataSource ? ctODBC : ctMSAccess;
        Param.MSAccess.ODBCDataSource = QStringLiteral("vortelin");
        Param.MSAccess.DatabasePath = f.path;
        Param.Common.PathDatabase = f.dir.filePath(QStringLiteral("Архив"));
        Param.Common.CompressDataAfterArchive = compress;
        // Kept for restoring. The case without an archiver cuts PATH down to the fixture's folder,
        // so 7z is not found and the plain copy has to stay.
        const QByteArray path = qgetenv("PATH");
        if (noArchiver)
            qputenv("PATH", f.dir.path().toLocal8Bit());
        TfArchive* form = EnsureArchiveForm();
        f.handlers[QStringLiteral("fArchive")] = [&](QDialog*) {
            form->btnCreateBackup->click();
            form->btnClose->click();
        };
        ExecModal(form);
        // PATH and the program folder are put back before the first check, because a failing
        // QCOMPARE returns at once and would leave them changed for later tests.
        qputenv("PATH", path);
        SetProgramDir({});
        QCOMPARE(f.messages.count(), 1);
        QCOMPARE(f.messages.last().kind, kind);
        QCOMPARE(f.messages.last().mainText, mainText);
        QVERIFY2(f.messages.last().detailText.contains(detailPart), qPrintable(f.messages.last().detailText));
        // Hidden files are listed too, so a leftover of any kind spoils the count. In the
        // compressed case the single file must end in .zip, which shows that no .db copy stayed
        // beside it.
        const QStringList files = QDir(Param.Common.PathDatabase).entryList(QDir::Files | QDir::Hidden);
        if (fileEnd.isEmpty()) {
            QVERIFY(files.isEmpty());
        } else {
            QCOMPARE(files.size(), 1);
            QVERIFY(files[0].startsWith(QStringLiteral("DB_")));
            QVERIFY2(files[0].endsWith(fileEnd), qPrintable(files[0]));
        }
    }

    void statisticCounts()
    {
        Fixture f(vt::DatabaseKind::Shipped);
        // Seven divisions are added, two of them of type 20. The form leaves those two out, so 7 -
        // 2 = 5 is expected for divisions, next to 3 employees and 2 posts.
        f.db().execScript(QStringLiteral(
            "INSERT INTO tDivision (DivisionTypeID, ShortName) VALUES (20,'Г1'),(20,'Г2'),(10,'П1'),(10,'П2'),"
            "(10,'П3'),(10,'П4'),(10,'П5');"
            "INSERT INTO tPost (ShortName) VALUES ('Инженер'),('Техник');"
            "INSERT INTO tEmployer (TabNum, Fam) VALUES "
            "('00000001','Иванов'),('00000002','Петров'),('00000003','Сидоров');"));
        TfStatistic* form = EnsureStatisticForm();
        QStringList counts;
        f.handlers[QStringLiteral("fStatistic")] = [&](QDialog*) {
            // The order of this list is the order of the expected numbers below; change both
            // together.
            for (QLabel* l : {form->lbEmployerCount, form->lbResourceCount, form->lbAccountCount, form->lbKeyCount,
                     form->lbDivisionCount, form->lbAccessLevelCount, form->lbDepCount, form->lbPostCount,
                     form->lbEmployerHistoryCount, form->lbKeyHistoryCount, form->lbAccountHistoryCount})
                counts << l->text();
            form->btnClose->click();
        };
        ExecModal(form);
        QCOMPARE(counts, QStringList({"3", "0", "0", "0", "5", "0", "0", "2", "0", "0", "0"}));
        QCOMPARE(form->lbDivisionInfo->text(), QStringLiteral("Подразделений:"));

        // Every showing counts again.
        f.db().exec(QStringLiteral("DELETE FROM tEmployer WHERE TabNum='00000003'"));
        // The handler is still registered and appends to the same list, so the list is emptied
        // first. With one of the three employees deleted, the first count must drop from 3 to 2.
        counts.clear();
        ExecModal(form);
        QCOMPARE(counts.first(), QStringLiteral("2"));
    }

    void aboutTexts()
    {
        Fixture f;
        TfAbout* form = EnsureAboutForm();
        QCOMPARE(form->windowTitle(), QStringLiteral("О программе"));
        // The text joins version, build and date from the constants, so a change to any of them
        // has to be repeated here.
        QCOMPARE(form->lbProgramVersion->text(), QStringLiteral("Версия программы: 2.2.553 от 18 февраля 2011 г."));
        QCOMPARE(form->lbDatabaseVersion->text(), QStringLiteral("Версия базы данных: 2.2"));
        QCOMPARE(form->imgProgram->pixmap().size(), QSize(380, 100));
    }

    void menuCommandsOpenTheWindows()
    {
        Fixture f;
        RegisterServiceWindows();
        for (const char* name : {"ParamOrg", "Archive", "Statistic", "About"})
            f.handlers[QLatin1String(name)] = {};
        for (const QString& command : {QStringLiteral("ParamOrg"), QStringLiteral("Archive"),
                 QStringLiteral("Statistic"), QStringLiteral("About")})
            QVERIFY(RunCommand(command));
        // The names of the windows shown, in order, prove that each command opened its own window
        // and was not merely found.
        QCOMPARE(f.shown, QStringList({"fParamOrg", "fArchive", "fStatistic", "fAbout"}));
    }
};

QTEST_MAIN(TestService)
#include "test_service.moc"
