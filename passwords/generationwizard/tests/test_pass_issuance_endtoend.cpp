// Issuance end to end, offscreen on the sample database: the generation wizard gives every
// account of one resource a new password and builds the password cards, then the export wizard
// writes the same accounts to a file. Read back: the accounts with plain SQL, the cards' cells,
// the export file byte for byte, and both logs.
#include "passwords/exportwizard/TfPassExportMaster.h"
#include "passwords/generationwizard/TfPassGeneratorMaster.h"

#include "../../issuance/tests/IssuanceFixture.h"

#include "documents/templates/TDocList.h"
#include "foundation/forms/EnsureForm.h"
#include "foundation/forms/RDateEdit.h"
#include "foundation/frame/RFrameEditTable.h"
#include "passwords/filtercolumn/TFilterColumn.h"
#include "platform/dates/DayCount.h"
#include "platform/text/Cp1251.h"
#include "shell/directory/Directory.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace issuancetest;

namespace {

constexpr int kResource = 101;

bool ownerOnly(const QString& name)
{
    return (QFile::permissions(name) & QFileDevice::Permissions(0x0077)) == QFileDevice::Permissions()
        && QFile::permissions(name).testFlag(QFile::ReadOwner);
}

QByteArray bytesOf(const QString& name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QVector<int> sorted(QVector<int> ids)
{
    std::sort(ids.begin(), ids.end());
    return ids;
}

// The one file in the folder whose name begins so.
QString onlyFile(const QString& folder, const QString& prefix)
{
    const QStringList names = QDir(folder).entryList({prefix + u'*'}, QDir::Files);
    return names.size() == 1 ? QDir(folder).filePath(names.first()) : QString();
}

} // namespace

class TestPassIssuanceEndToEnd : public QObject {
    Q_OBJECT

private slots:
    void generateThenExport()
    {
        Fixture f;
        f.addTemplate("PassCard.xlt", employeeCard());
        const QString exportFolder = f.dir.filePath(QStringLiteral("Экспорт"));
        const QString logFolder = f.dir.filePath(QStringLiteral("Логи"));
        Param.Common.PathExport = exportFolder + u'\\';
        TFrameDataSource source;
        source.Connection = f.dm.Connection();
        SetDirectoryDataSource(&source);
        struct Cleanup {
            ~Cleanup()
            {
                FreeForms();
                SetDirectoryDataSource(nullptr);
            }
        } cleanup;

        const vt::Rows before = f.db().query(QStringLiteral(
            "SELECT AccountID, Password, ChangeNumber FROM tAccount WHERE AccountID IN (SELECT AccountID FROM "
            "vAccount WHERE ResourceID=%1) ORDER BY AccountID")
                                                 .arg(kResource));
        QVector<int> ids;
        QMap<int, QString> oldPassword;
        QMap<int, int> oldChange;
        for (int r = 0; r < before.rowCount(); ++r) {
            const int id = before.value(r, "AccountID").toInt();
            ids << id;
            oldPassword[id] = f.password(id);
            oldChange[id] = before.value(r, "ChangeNumber").toInt();
        }
        QCOMPARE(ids.size(), 13); // three of the sample's and ten of the fixture's, of three employees

        // ---- generation, preset to the resource as its tree node opens it
        TfPassGeneratorMaster* gen = EnsurePassGeneratorMasterForm();
        gen->PresetAll();
        gen->show();
        gen->frFilter->EnableFilter(fkAll, true);
        gen->PresetResource(kResource, 0);
        QTRY_COMPARE_WITH_TIMEOUT(sorted(gen->frData->grdData->GetCheckedIDs()), ids, 10000);
        for (TDocListItem* item : gen->DocList->Items)
            item->SetChecked(item->Template.Code == QStringLiteral("Д10"));
        gen->chbxBuiltDoc->setChecked(true);
        gen->edtDocDate->SetDate(40920); // 12.01.2012
        gen->chbxViewDocAfterBuilt->setChecked(false);
        gen->chbxBackupDatabase->setChecked(false);
        gen->ShowPage(2);
        TMessageScript boxes;
        gen->btnGenerate->click();
        QCOMPARE(boxes.count(), 0);

        // Every account has a new password, stored encoded, from today, one change further.
        const double today = vt::todayDayCount();
        QMap<int, QString> password;
        for (int id : ids) {
            password[id] = f.password(id);
            QVERIFY2(!password[id].isEmpty() && password[id] != oldPassword[id], qPrintable(QString::number(id)));
            const vt::Rows row = f.db().query(
                "SELECT Password, ChangeNumber, BeginDate FROM tAccount WHERE AccountID=" + QString::number(id));
            QVERIFY(row.value(0, "Password").toString() != password[id]);
            QCOMPARE(row.value(0, "ChangeNumber").toInt(), oldChange[id] + 1);
            QCOMPARE(row.value(0, "BeginDate").toDouble(), today);
        }
        QCOMPARE(f.changeNumber(10002), 2); // of another resource: untouched

        // One card per employee in the register and in the workbooks, each listing its
        // accounts' user codes beside the passwords the database now decodes to.
        const vt::Rows docs = f.db().query("SELECT DataTypeID, DataID FROM tDoc WHERE DocID>="
            + QString::number(gen->FirstDocID()) + " ORDER BY DataID");
        QCOMPARE(docs.rowCount(), 3);
        for (int r = 0; r < docs.rowCount(); ++r)
            QCOMPARE(docs.value(r, "DataID").toInt(), (QList<int>{101, 102, 105}[r]));
        // The card's file holds a division: the first two employees share one.
        QCOMPARE(f.store->saved.size(), 2);
        // The cards stand side by side: index, user code and password in each card's columns.
        QStringList cardLines;
        for (const MemorySheetData& sheet : f.store->saved) {
            QCOMPARE(sheet.text(1, 3), QStringLiteral("12.01.2012"));
            for (int r = 2; r <= sheet.lastRow(); ++r)
                for (int c = 1; c + 2 <= sheet.lastCol(); c += 3)
                    if (sheet.text(r, c).toInt() > 0)
                        cardLines << sheet.text(r, c + 1) + u'|' + sheet.text(r, c + 2);
        }
        // Every account of the three employees that documents print, with the password the
        // database decodes to: the new ones, and the other resource's as it was.
        const vt::Rows printed =
            f.db().query("SELECT a.AccountID, a.UserCode FROM tAccount a JOIN tResource r ON r.ResourceID=a.ResourceID "
                         "WHERE a.EmployerID IN (101, 102, 105) AND a.PrintInDoc<>0 AND r.PrintInDoc<>0");
        QStringList expectedCards;
        for (int r = 0; r < printed.rowCount(); ++r)
            expectedCards << printed.value(r, "UserCode").toString() + u'|'
                    + f.password(printed.value(r, "AccountID").toInt());
        QCOMPARE(expectedCards.size(), 12 + 1); // petrov's account is not printed; ivanova_b's is
        QVERIFY(expectedCards.contains("ivanova_b|Zx8cvb12"));
        cardLines.sort();
        expectedCards.sort();
        QCOMPARE(cardLines, expectedCards);

        // The PG_ log is the protocol as shown, readable by its owner only, with no password.
        const QString pgLog = onlyFile(logFolder, QStringLiteral("PG_"));
        QVERIFY(!pgLog.isEmpty());
        QCOMPARE(pgLog, gen->LastLogFileName());
        const QString genShown = gen->TfWizard::mProtocol->toPlainText();
        QVERIFY(genShown.contains(QStringLiteral("Всего сгенерировано паролей: 13 из 13")));
        QCOMPARE(QString::fromUtf8(bytesOf(pgLog)), genShown + u'\n');
        QVERIFY(ownerOnly(pgLog));
        gen->hide();

        // ---- export of the same accounts: user code, password and name, ";" between them
        TfPassExportMaster* exp = EnsurePassExportMasterForm();
        exp->PresetAll();
        exp->show();
        exp->frFilter->chbxFAll->setChecked(true);
        exp->edtSeparator->setCurrentIndex(1);
        for (const QString& caption :
            {QStringLiteral("Код пользователя"), QStringLiteral("Пароль"), QStringLiteral("Ф.И.О.")}) {
            const QList<QListWidgetItem*> found = exp->lbxTableFields->findItems(caption, Qt::MatchExactly);
            QCOMPARE(found.size(), 1);
            exp->lbxTableFields->setCurrentItem(found.first());
            exp->btnFieldInclude->click();
        }
        exp->btnNext->click();
        TRDBDrawGrid* grid = exp->frData->grdData;
        QTRY_VERIFY_WITH_TIMEOUT(grid->GetAllIDs().size() > ids.size(), 10000);
        grid->UncheckAll();
        for (int id : ids)
            grid->SetChecked(int(grid->GetAllIDs().indexOf(id)), true);
        exp->btnNext->click();
        QCOMPARE(exp->edtExportFileNamePrefix->currentText(), QStringLiteral("EXPORT_"));
        exp->chbxViewFile->setChecked(true);
        exp->btnExport->click();
        QCOMPARE(boxes.count(), 0);

        const QString file = onlyFile(exportFolder, QStringLiteral("EXPORT_"));
        QVERIFY(QRegularExpression(QStringLiteral("/EXPORT_\\d{4}(-\\d\\d){5}\\.txt$")).match(file).hasMatch());
        QCOMPARE(f.opened, QStringList{file});
        QVERIFY(ownerOnly(file));

        // The protocol names the accounts in the order of the file's lines.
        const QStringList shown = exp->mProtocol->toPlainText().split(u'\n');
        QCOMPARE(shown.size(), 6 + 13 + 6);
        QCOMPARE(shown.mid(0, 2), (QStringList{TProtocol::Banner(QStringLiteral("Экспорт паролей")), QString()}));
        QCOMPARE(shown[2], QStringLiteral("Пользователь: Иванов И.И. (admin)"));
        QVERIFY(dateLine.match(shown[3]).hasMatch());
        QCOMPARE(shown.mid(4, 2), (QStringList{QString(), QString()}));
        const QRegularExpression idLine(QStringLiteral(
            "^ID: (\\d+) - Пароль экспортирован \\(сотрудник: \\d{8}, [^;]+; ресурс: Автоматизированная система\\)$"));
        QByteArray expected;
        QVector<int> order;
        for (int i = 0; i < 13; ++i) {
            const QRegularExpressionMatch m = idLine.match(shown[6 + i]);
            QVERIFY2(m.hasMatch(), qPrintable(shown[6 + i]));
            const int id = m.captured(1).toInt();
            order << id;
            const vt::Rows a =
                f.db().query("SELECT a.UserCode, e.FIO FROM tAccount a JOIN tEmployer e ON e.EmployerID=a.EmployerID "
                             "WHERE a.AccountID="
                    + QString::number(id));
            expected += vt::toCp1251(a.value(0, "UserCode").toString() + u';' + password[id] + u';'
                + a.value(0, "FIO").toString() + QStringLiteral("\r\n"));
        }
        QCOMPARE(sorted(order), ids);
        QCOMPARE(bytesOf(file), expected);
        QVERIFY(expected.contains(
            vt::toCp1251(QStringLiteral(";Ким Д.Е.\r\n")))); // no user code: the line still has its fields
        QCOMPARE(shown.mid(19, 3),
            (QStringList{QStringLiteral("Результирующий файл: '") + file + u'\'', QString(),
                QStringLiteral("Всего экспортировано паролей: 13 из 13")}));
        QVERIFY(timeLine.match(shown[22]).hasMatch());
        QCOMPARE(shown.mid(23), (QStringList{QString(), QString(80, u'=')}));

        // The EXPORT_ log is that protocol, readable by its owner only; neither log names a password.
        const QString exportLog = onlyFile(logFolder, QStringLiteral("EXPORT_"));
        QVERIFY(QRegularExpression(QStringLiteral("/EXPORT_\\d{4}(-\\d\\d){5}\\.log$")).match(exportLog).hasMatch());
        QVERIFY(ownerOnly(exportLog));
        QCOMPARE(QString::fromUtf8(bytesOf(exportLog)), shown.join(u'\n') + u'\n');
        QCOMPARE(QDir(logFolder).entryList(QDir::Files).size(), 2);
        for (const QString& log : {pgLog, exportLog}) {
            const QString text = QString::fromUtf8(bytesOf(log));
            for (int id : ids)
                QVERIFY2(!text.contains(password[id]), qPrintable(log + ": " + QString::number(id)));
        }
    }
};

QTEST_MAIN(TestPassIssuanceEndToEnd)
#include "test_pass_issuance_endtoend.moc"
