#pragma once
// The issuance tests' ground: the sample database (with ten more accounts of one employee) in a
// temporary folder, the data module connected to it with the table definitions, log, archive,
// document and template folders of its own, the in-memory spreadsheet behind StartExcel and a
// desktop opener that only records what it is asked to open.
#include "passwords/issuance/TPassGenerationRun.h"

#include "data/dm/DM.h"
#include "data/dm/DatabaseBackup.h"
#include "data/params/Params.h"
#include "data/passgen/StoredPassword.h"
#include "data/schema/SchemaBuilder.h"
#include "data/tables/uTableData.h"
#include "documents/generator/DocBuild.h"
#include "testsupport/TemplateSheet.h"
#include "foundation/files/RUtils.h"
#include "foundation/message/RMessage.h"
#include "platform/database/Database.h"
#include "platform/desktop/DesktopOpen.h"
#include "platform/spreadsheet/ExcelAutomation.h"
#include "testsupport/DatabaseFixture.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace issuancetest {

using vt::test::MemorySheetData;
using vt::test::MemorySpreadsheet;
using vt::test::TemplateSheet;


// Ten more accounts of one employee on the first resource, and a second employee.
inline const char* moreAccounts = R"(
INSERT INTO tAccount (AccountID, EmployerID, ResourceID, AccessLevelID, UserCode, Password, ChangeNumber, LockGen,
    PrintTemplate, PrintInDoc)
  VALUES (20001, 102, 101, 101, 'u1', 'old1', 1, 0, '<Пароль>', 1), (20002, 102, 101, 101, 'u2', 'old2', 1, 0, '<Пароль>', 1),
    (20003, 102, 101, 101, 'u3', 'old3', 1, 0, '<Пароль>', 1), (20004, 102, 101, 101, 'u4', 'old4', 1, 0, '<Пароль>', 1),
    (20005, 102, 101, 101, 'u5', 'old5', 1, 0, '<Пароль>', 1), (20006, 102, 101, 101, 'u6', 'old6', 1, 0, '<Пароль>', 1),
    (20007, 102, 101, 101, 'u7', 'old7', 1, 0, '<Пароль>', 1), (20008, 102, 101, 101, 'u8', 'old8', 1, 0, '<Пароль>', 1),
    (20009, 102, 101, 101, 'u9', 'old9', 1, 0, '<Пароль>', 1), (20010, 102, 101, 101, 'u10', 'old10', 1, 0, '<Пароль>', 1);
)";

struct Fixture {
    QTemporaryDir dir;
    TDM dm;
    QString file;
    std::shared_ptr<MemorySpreadsheet::Store> store = std::make_shared<MemorySpreadsheet::Store>();
    QStringList opened;

    explicit Fixture(bool odbc = false)
    {
        SetProgramDir(dir.path());
        SetDefaultParam(Param);
        Param.ProgramDir = dir.path();
        Param.User.Code = QStringLiteral("admin");
        CurrentUserText = QStringLiteral("Иванов И.И. (admin)");
        file = dir.filePath(QStringLiteral("sample.db"));
        vt::makeFixtureDatabase(vt::DatabaseKind::Sample, file);
        vt::Database::openFile(file)->execScript(QString::fromUtf8(moreAccounts));
        TParamMSAccess s;
        if (odbc) {
            s.ConnectionType = 0;
            s.ODBCDataSource = vt::testing::odbcConnectionString(file);
        } else {
            s.ConnectionType = 2;
            s.DatabasePath = file;
        }
        Param.MSAccess = s;
        dm.Connect(s);
        DM = &dm;
        if (!dm.IsConnected())
            qFatal("the sample database did not connect");
        InitTables(dm.Connection());
        Param.Common.PathLog = dir.filePath(QStringLiteral("Логи"));
        Param.Common.PathDatabase = dir.filePath(QStringLiteral("Архив"));
        Param.Common.PathDoc = dir.filePath(QStringLiteral("Документы/"));
        Param.Common.PathDocTemplate = dir.filePath(QStringLiteral("Шаблоны/"));
        Param.Common.CompressDataAfterArchive = false;
        QDir(dir.path()).mkpath(QStringLiteral("Шаблоны"));
        auto shared = store;
        vt::setSpreadsheetFactory([shared] { return std::make_unique<MemorySpreadsheet>(shared); });
        SetPrinterCheck([] { return true; });
        SetDesktopOpener([this](const QString& name) {
            opened << name;
            return true;
        });
    }
    ~Fixture()
    {
        DoneTables();
        DM = nullptr;
        vt::setSpreadsheetFactory({});
        SetPrinterCheck({});
        SetDesktopOpener({});
        SetProgramDir({});
    }

    vt::Database& db() { return *dm.Connection(); }
    QVariant scalar(const QString& sql) { return db().scalar(sql); }
    QString password(int accountID)
    {
        return DecodePassword(
            scalar("SELECT Password FROM tAccount WHERE AccountID=" + QString::number(accountID)).toString());
    }
    int changeNumber(int accountID)
    {
        return scalar("SELECT ChangeNumber FROM tAccount WHERE AccountID=" + QString::number(accountID)).toInt();
    }
    QStringList files(const QString& folder) const
    {
        return QDir(dir.filePath(folder)).entryList(QDir::Files, QDir::Name);
    }

    void addTemplate(const QString& name, const MemorySheetData& sheet)
    {
        const QString path = QFileInfo(Param.Common.PathDocTemplate + name).absoluteFilePath();
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        store->templates[path] = sheet;
    }

    // A 7z in the program folder, found before the installed one: it writes its arguments, one a
    // line, to the file returned, and then runs until it is ended.
    QString hangingArchiver()
    {
        const QString args = dir.filePath(QStringLiteral("archiver-args.txt"));
        QFile script(dir.filePath(QStringLiteral("7z")));
        script.open(QIODevice::WriteOnly);
        script.write(("#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + args.toUtf8() + "'\nexec sleep 30\n"));
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return args;
    }
    // Every account row as text, to compare before and after a run.
    QString accountRows()
    {
        return scalar("SELECT group_concat(AccountID || ':' || Password || ':' || ChangeNumber, ' ') FROM "
                      "(SELECT * FROM tAccount ORDER BY AccountID)")
            .toString();
    }

    // A run over the accounts with the backup off and today as the generation date.
    TPassGenerationRun run(const TIntValues& ids)
    {
        TPassGenerationRun r;
        r.AccountIDs = ids;
        r.BeginDate = 40909; // 01.01.2012
        r.Backup = false;
        return r;
    }
};

inline TDocTemplate docTemplate(
    int id, quint8 main, quint8 file, quint8 doc, quint8 table, const QString& fileTemplate, const QString& fileName)
{
    TDocTemplate t;
    t.DocTemplateID = id;
    t.Code = "Д" + QString::number(id);
    t.Name = "Шаблон " + QString::number(id);
    t.NameDescription = " для теста ";
    t.MainDataType = main;
    t.FileDataType = file;
    t.DocDataType = doc;
    t.TableDataType = table;
    t.FileTemplate = fileTemplate;
    t.FileNameFormat = fileName;
    t.DocNumberFormat = "<ПорНомДок>";
    t.DocColumnCount = 1;
    t.DocBreak = false;
    return t;
}

// One card per employee with the employee's accounts in a table.
inline MemorySheetData employeeCard()
{
    return TemplateSheet({
        {"<3:3>"},
        {"", "Карточка", "<ФИО>", "<ДатаДок>"},
        {"<ТД>", "<ПорИнд>", "<КодПольз>", "<Пароль>"},
        {"", "Итого <КолУчЗап>", "", ""},
    });
}

// One card per account.
inline MemorySheetData accountCard()
{
    return TemplateSheet({
        {"<3:1>"},
        {"", "<КодПольз>", "<Пароль>", "<ДатаДок>"},
    });
}

// Remembers what the run shows in the progress window.
struct RecordingProgress : TRunProgress {
    QStringList captions, infos;
    void Start(const QString& caption, int) override { captions << caption; }
    void SetCaption(const QString& caption) override { captions << caption; }
    void SetProgress(const QString& info, double position) override { infos << QString::number(position) + " " + info; }
    void SetInfo(const QString& info) override { infos << info; }
};

inline const QRegularExpression dateLine(
    QStringLiteral("^Дата: \\d\\d\\.\\d\\d\\.\\d{4}  Время: \\d\\d:\\d\\d:\\d\\d$"));
inline const QRegularExpression timeLine(QStringLiteral("^Время (генерации|формирования): \\d+\\.\\d\\d с$"));

inline QString textOfFile(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll());
}

} // namespace issuancetest
