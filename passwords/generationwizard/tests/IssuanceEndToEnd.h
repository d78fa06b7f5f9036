#pragma once
// Issuance end to end, offscreen on the sample database: the generation wizard gives every
// account of one resource a new password and builds the password cards, then the export wizard
// writes the same accounts to a file. Read back: the accounts with plain SQL, the cards' cells,
// the export file byte for byte, and both logs. The spreadsheet that makes the cards and the way
// their files are read back are the caller's: the in-memory one, or the office itself.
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
#include <QDirIterator>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

#include <functional>

namespace issuancetest {

// The cells of saved workbooks, by absolute file name.
using Workbooks = QMap<QString, vt::TextGrid>;
// Reads the workbooks saved under these names.
using WorkbookReader = std::function<Workbooks(const QStringList& files)>;

namespace endtoend {

constexpr int kResource = 101;

inline bool ownerOnly(const QString& name)
{
    return (QFile::permissions(name) & QFileDevice::Permissions(0x0077)) == QFileDevice::Permissions()
        && QFile::permissions(name).testFlag(QFile::ReadOwner);
}

inline QByteArray bytesOf(const QString& name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline QVector<int> sorted(QVector<int> ids)
{
    std::sort(ids.begin(), ids.end());
    return ids;
}

// The one file in the folder whose name begins so.
inline QString onlyFile(const QString& folder, const QString& prefix)
{
    const QStringList names = QDir(folder).entryList({prefix + u'*'}, QDir::Files);
    return names.size() == 1 ? QDir(folder).filePath(names.first()) : QString();
}

inline QStringList savedWorkbooks()
{
    QStringList out;
    QDirIterator it(Param.Common.PathDoc, {QStringLiteral("*.xls")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QFileInfo(it.next()).absoluteFilePath();
    out.sort();
    return out;
}

inline QString cell(const vt::TextGrid& g, int row, int col) { return g.value(row).value(col); }

// A password card as a sheet shows it, wherever it stands: its title cell begins it, the
// employee's line and the table of accounts follow below, down to the validity line.
struct Card {
    QString file;
    QString title;
    QString employee;
    QStringList accounts; // resource|user code|password
    QString issued;
};

inline QList<Card> cardsOf(const QString& file, const vt::TextGrid& g)
{
    static const QString title = QStringLiteral("ПАРОЛЬНАЯ КАРТОЧКА № ");
    QList<Card> cards;
    for (int r = 0; r < g.size(); ++r)
        for (int c = 0; c < g[r].size(); ++c) {
            if (!g[r][c].startsWith(title))
                continue;
            Card card{file, g[r][c], {}, {}, {}};
            if (cell(g, r + 2, c) == QStringLiteral("Сотрудник:"))
                card.employee = cell(g, r + 2, c + 1);
            int row = r + 6;
            for (; row < g.size() && !cell(g, row, c).startsWith(QStringLiteral("Пароль действует до")); ++row)
                if (!(cell(g, row, c) + cell(g, row, c + 1) + cell(g, row, c + 2)).isEmpty())
                    card.accounts << cell(g, row, c) + u'|' + cell(g, row, c + 1) + u'|' + cell(g, row, c + 2);
            card.issued = cell(g, row + 2, c);
            card.accounts.sort();
            cards << card;
        }
    return cards;
}

} // namespace endtoend

// The whole run on a fixture whose spreadsheet makes the cards from the shipped password card
// ("PassCard.xlt" in the fixture's template folder); read gives back the cells of its files.
inline void generateThenExport(Fixture& f, const WorkbookReader& read)
{
    using namespace endtoend;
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
    QVERIFY2(boxes.count() == 0, qPrintable(gen->TfWizard::mProtocol->toPlainText()));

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

    // One card per employee in the register; the card's file holds a division, so the first
    // two employees share one. The register names the files made, and no other is made.
    const vt::Rows docs = f.db().query("SELECT DataID, FileName, NumberFull FROM tDoc WHERE DocID>="
        + QString::number(gen->FirstDocID()) + " ORDER BY DataID");
    QCOMPARE(docs.rowCount(), 3);
    QMap<int, QString> docFile, docNumber;
    for (int r = 0; r < docs.rowCount(); ++r) {
        const int employee = docs.value(r, "DataID").toInt();
        QCOMPARE(employee, (QList<int>{101, 102, 105}[r]));
        docFile[employee] = QFileInfo(
            ResolveProgramPath(
                ExpandFileNameTemplate(Param.Common.PathDoc + docs.value(r, "FileName").toString(), vt::nowDayCount())))
                                .absoluteFilePath();
        docNumber[employee] = docs.value(r, "NumberFull").toString();
    }
    QCOMPARE(docFile[101], docFile[102]);
    QVERIFY(docFile[101] != docFile[105]);
    QStringList made{docFile[101], docFile[105]};
    made.sort();
    const QStringList files = savedWorkbooks();
    QCOMPARE(files, made);

    // Each card, read back from its file: its number, the employee, the date it is issued on and
    // every printed account of the employee with the resource and the password the database
    // decodes to: the new ones, and the other resource's as it was.
    const Workbooks books = read(files);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(books.keys(), files);
    QList<Card> cards;
    for (auto it = books.begin(); it != books.end(); ++it)
        cards += cardsOf(it.key(), it.value());
    QCOMPARE(cards.size(), 3);
    QStringList printed;
    for (int employee : {101, 102, 105}) {
        const QString fio =
            f.scalar("SELECT FIO FROM tEmployer WHERE EmployerID=" + QString::number(employee)).toString();
        const auto card = std::find_if(cards.begin(), cards.end(), [&](const Card& c) { return c.employee == fio; });
        QVERIFY2(card != cards.end(), qPrintable(fio));
        QCOMPARE(card->file, docFile[employee]);
        QCOMPARE(card->title, QStringLiteral("ПАРОЛЬНАЯ КАРТОЧКА № ") + docNumber[employee]);
        QCOMPARE(card->issued, QStringLiteral("Выдано 12.01.2012"));
        const vt::Rows accounts = f.db().query(
            "SELECT a.AccountID, a.UserCode, r.Name FROM tAccount a JOIN tResource r ON r.ResourceID=a.ResourceID "
            "WHERE a.EmployerID="
            + QString::number(employee) + " AND a.PrintInDoc<>0 AND r.PrintInDoc<>0");
        QStringList expected;
        for (int r = 0; r < accounts.rowCount(); ++r)
            expected << accounts.value(r, "Name").toString() + u'|' + accounts.value(r, "UserCode").toString() + u'|'
                    + f.password(accounts.value(r, "AccountID").toInt());
        expected.sort();
        QCOMPARE(card->accounts, expected);
        printed += card->accounts;
    }
    QCOMPARE(printed.size(), 12 + 1); // petrov's account is not printed; ivanova_b's is
    QVERIFY(printed.contains(QStringLiteral("Бухгалтерский модуль|ivanova_b|Zx8cvb12")));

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

} // namespace issuancetest
