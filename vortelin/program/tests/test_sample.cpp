// The sample a new user starts on (scripts/run.sh --sample): the script makes the filled database
// and the settings that lead the program to it; the program started on them lets the
// administrator in with an empty password and shows the sample's tree, employees and accounts,
// with the workbooks of its document templates in the template folder. A rerun keeps the user's
// changes; only --new makes the sample anew.
#include "vortelin/program/ProgramBody.h"

#include "vortelin/login/TfUserLogin.h"
#include "testsupport/LoginAnswer.h"
#include "testsupport/ShownTexts.h"
#include "vortelin/main/TfMain.h"

#include "data/constants/CodeTables.h"
#include "data/dm/DMPath.h"
#include "data/params/Params.h"
#include "foundation/core/RStrUtils.h"
#include "foundation/files/RUtils.h"
#include "foundation/messagedialog/RHandleException.h"
#include "foundation/message/RMessage.h"
#include "platform/database/Database.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidgetItemIterator>

namespace {

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestSample : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QByteArray m_madeSettings; // the settings file as the script writes it

    QString sampleDir() const { return m_dir.filePath(QStringLiteral("sample")); }
    QString database() const { return sampleDir() + QStringLiteral("/vortelin.db"); }
    QString settings() const { return sampleDir() + QStringLiteral("/config/Vortelin/Vortelin.ini"); }

    // Runs scripts/sample.sh on the sample folder, as scripts/run.sh does.
    bool makeSample(const QStringList& options = {})
    {
        QProcess script;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VT_BUILD_DIR"), qEnvironmentVariable("VT_BINARY_DIR"));
        script.setProcessEnvironment(env);
        script.setProcessChannelMode(QProcess::ForwardedChannels);
        script.start(QStringLiteral("bash"),
            QStringList{qEnvironmentVariable("VT_SOURCE_DIR") + QStringLiteral("/scripts/sample.sh")} + options
                + QStringList{sampleDir()});
        return script.waitForFinished(120000) && script.exitStatus() == QProcess::NormalExit && script.exitCode() == 0;
    }

    int divisionCount() const
    {
        auto db = vt::Database::openFile(database());
        return db->scalar(QStringLiteral("SELECT COUNT(*) FROM tDivision")).toInt();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(makeSample());
        m_madeSettings = fileBytes(settings());
        QVERIFY(!m_madeSettings.isEmpty());
        // The program reads its settings from the sample's folder, and its folder is the build's
        // program folder with the shipped templates.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(sampleDir() + QStringLiteral("/config")));
        SetProgramDir(qEnvironmentVariable("VT_BINARY_DIR") + QStringLiteral("/bin"));
    }

    void programStartsOnTheSample()
    {
        TMessageScript script;
        QString preselected, status, databasePath, documentsPath;
        QStringList tree, employees, accounts, templates;
        auto* timer = new QTimer;
        bool answered = false;
        QObject::connect(timer, &QTimer::timeout, timer, [&, timer] {
            TfUserLogin* form = UserLoginForm();
            if (!answered && form && form->isVisible()) {
                preselected = form->findChild<QComboBox*>("edtUserCode")->currentText();
                answered = vttest::answerVisibleLogin(QStringLiteral("Администратор"), QString());
                return;
            }
            if (!answered || !fMain || !fMain->FirstActivationDone || (form && form->isVisible())
                || fMain->UserStatusText().isEmpty())
                return;
            timer->stop();
            timer->deleteLater();
            TfMain* w = fMain;
            status = w->UserStatusText();
            databasePath = ExpandDatabasePath(Param.MSAccess.DatabasePath);
            documentsPath = Param.Common.PathDoc;
            tree = vttest::treeCaptions(w->trvControlTree);
            w->trvControlTree->SelectNode(w->FindNode(102, nkDivision)); // Северный
            // (the counts are compared below; a wait that ends early shows there)
            (void)QTest::qWaitFor([w] { return w->frEmployer->grdData->RecordCount() == 2; }, 10000);
            employees = vttest::frameCells(w->frEmployer, QStringLiteral("FIO"));
            w->frEmployer->grdData->LocateID(101);
            (void)QTest::qWaitFor([w] { return w->frAccount->grdData->RecordCount() == 2; }, 10000);
            accounts = vttest::frameCells(w->frAccount, QStringLiteral("UserCode"));
            // The workbooks of the document templates, where the documents are made from.
            const QString folder = IncludeBackslash(
                ResolveProgramPath(ReplaceText(Param.Common.PathDocTemplate, ProgramDirTemplate, ProgramDir(), 1)));
            auto db = vt::Database::openFile(databasePath);
            const vt::Rows rows = db->query(QStringLiteral("SELECT FileTemplate FROM tDocTemplate"));
            for (int i = 0; i < rows.rowCount(); ++i)
                templates << ResolveProgramPath(folder + rows.value(i, 0).toString());
            w->close();
        });
        timer->start(20);
        QCOMPARE(RunProgramBody(), 0);

        QCOMPARE(script.count(), 0);
        QCOMPARE(preselected, QStringLiteral("Администратор"));
        QCOMPARE(status, QStringLiteral("Пользователь: Администратор (Администратор)"));
        QCOMPARE(QFileInfo(databasePath).canonicalFilePath(), QFileInfo(database()).canonicalFilePath());
        QVERIFY2(documentsPath.startsWith(sampleDir()), qPrintable(documentsPath));
        QCOMPARE(tree,
            (QStringList{"Филиалы", "  Северный", "    Бухгалтерия", "    ИТ", "  Южный", "    Бухгалтерия", "Центр",
                "  Отдел кадров"}));
        QCOMPARE(employees, (QStringList{"Иванова А.П.", "Петров О.И."}));
        QCOMPARE(accounts, (QStringList{"ivanova", "ivanova_b"}));
        QCOMPARE(templates.size(), 7);
        for (const QString& workbook : templates)
            QVERIFY2(QFileInfo(workbook).isFile(), qPrintable(workbook));
    }

    void rerunKeepsChangesUnlessNew()
    {
        const int divisions = divisionCount();
        {
            auto db = vt::Database::openFile(database());
            db->exec(QStringLiteral("INSERT INTO tDivision (DivisionID, UpDivisionID, DivisionTypeID, Code, ShortName, "
                                    "FullName) VALUES (201, 0, 10, '09', 'Новый', 'Новый филиал')"));
        }
        QFile ini(settings());
        QVERIFY(ini.open(QIODevice::Append));
        ini.write("\n; the user's own line\n");
        ini.close();

        QVERIFY(makeSample());
        QCOMPARE(divisionCount(), divisions + 1);
        QVERIFY(fileBytes(settings()).endsWith("; the user's own line\n"));

        QVERIFY(makeSample({QStringLiteral("--new")}));
        QCOMPARE(divisionCount(), divisions);
        QCOMPARE(fileBytes(settings()), m_madeSettings);
    }
};

int main(int argc, char* argv[])
{
    TRApplication app(argc, argv);
    TestSample test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_sample.moc"
