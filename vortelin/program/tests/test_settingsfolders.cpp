// The folders of the settings saved twice, as a user does: the program started on the shipped
// database with a settings file whose folders end in "/", in "\", in nothing, or in the "/\" an
// earlier version wrote; "Сервис → Параметры ..." chosen from the main menu, OK, chosen again, OK
// again. Neither OK is refused, a folder gets a separator only where it ends in none, and the
// settings file keeps what the boxes showed.
#include "vortelin/program/ProgramBody.h"

#include "vortelin/main/TfMain.h"
#include "vortelin/settings/TfParamCommon.h"
#include "testsupport/ProgramRun.h"

#include "foundation/files/RUtils.h"
#include "foundation/message/RMessage.h"
#include "foundation/messagedialog/RHandleException.h"
#include "testsupport/ModalScript.h"
#include "platform/registry/Registry.h"

#include <QDir>
#include <QFile>
#include <QMenuBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The five folders of the page "Пути" that the program checks, by their keys in the settings.
const QStringList FolderKeys{QStringLiteral("PathDatabase"), QStringLiteral("PathDoc"), QStringLiteral("PathExport"),
    QStringLiteral("PathImport"), QStringLiteral("PathLog")};
const QStringList FolderNames{QStringLiteral("БД"), QStringLiteral("Документы"), QStringLiteral("Экспорт"),
    QStringLiteral("Импорт"), QStringLiteral("Логи")};

// A value of the settings file, quoted as Qt's INI format reads it (as scripts/sample.sh writes it).
QString iniValue(QString text)
{
    text.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
    return u'"' + text + u'"';
}

QAction* menuItem(const QWidget* menu, const QString& command)
{
    for (QAction* a : menu->actions()) {
        if (a->menu()) {
            if (QAction* found = menuItem(a->menu(), command))
                return found;
        } else if (a->property("command").toString() == command) {
            return a;
        }
    }
    return nullptr;
}

// The five boxes as they show when the dialog opens.
QStringList shownFolders(const TfParamCommon* f)
{
    return {f->edtPathDatabase->text(), f->edtPathDoc->text(), f->edtPathExport->text(), f->edtPathImport->text(),
        f->edtPathLog->text()};
}

} // namespace

class TestSettingsFolders : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    QString folder(const QString& name, const QString& ending) const
    {
        return m_dir.filePath(QStringLiteral("Архив/") + name) + ending;
    }
    QStringList expected(const QString& ending) const
    {
        QStringList out;
        for (const QString& name : FolderNames)
            out << folder(name, ending);
        return out;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("Data"))));
        SetProgramDir(m_dir.path());
    }

    void folderSavedTwiceKeepsItsEnding_data()
    {
        QTest::addColumn<QString>("written"); // how each folder ends in the settings file
        QTest::addColumn<QString>("shownFirst");
        QTest::addColumn<QString>("kept"); // in the boxes opened again and in the file after both OKs
        QTest::newRow("slash") << "/"
                               << "/"
                               << "/";
        QTest::newRow("backslash") << "\\"
                                   << "\\"
                                   << "\\";
        QTest::newRow("none") << ""
                              << ""
                              << "\\";
        QTest::newRow("slash and backslash of an earlier version") << "/\\"
                                                                   << "/"
                                                                   << "/";
    }
    void folderSavedTwiceKeepsItsEnding()
    {
        QFETCH(QString, written);
        QFETCH(QString, shownFirst);
        QFETCH(QString, kept);
        QVERIFY(vttest::placeProgramDatabase(m_dir.filePath(QStringLiteral("Data")), false));
        const QString ini = vt::Registry::filePath();
        QVERIFY(QDir().mkpath(QFileInfo(ini).path()));
        {
            QFile file(ini);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QString text = QStringLiteral("[Software]\n");
            for (qsizetype i = 0; i < FolderKeys.size(); ++i)
                text += QStringLiteral("Vortelin\\ParamCommon\\") + FolderKeys[i] + u'='
                    + iniValue(folder(FolderNames[i], written)) + u'\n';
            file.write(text.toUtf8());
        }

        TMessageScript messages;
        QList<QStringList> shown;
        QList<int> results;
        const int exitCode = vttest::runLoggedIn([&](TfMain* w) {
            QAction* item = menuItem(w->menuBar(), QStringLiteral("ParamCommon"));
            if (item) {
                ModalScript modal;
                for (int i = 0; i < 2; ++i) {
                    modal.then<TfParamCommon>([&](TfParamCommon* f) {
                        shown << shownFolders(f);
                        f->btnExecute->click();
                        results << f->result();
                    });
                    item->trigger();
                }
            }
            w->close();
        });
        QCOMPARE(exitCode, 0);
        QStringList refusals;
        for (int i = 0; i < messages.count(); ++i)
            refusals << messages.shown(i).text;
        QCOMPARE(refusals, QStringList());
        QCOMPARE(results, (QList<int>{QDialog::Accepted, QDialog::Accepted}));
        QCOMPARE(shown.value(0), expected(shownFirst));
        QCOMPARE(shown.value(1), expected(kept));

        QSettings file(ini, QSettings::IniFormat);
        QStringList stored;
        for (const QString& key : FolderKeys)
            stored << file.value(QStringLiteral("Software/Vortelin/ParamCommon/") + key).toString();
        QCOMPARE(stored, expected(kept));
    }
};

int main(int argc, char* argv[])
{
    TRApplication app(argc, argv);
    TestSettingsFolders test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_settingsfolders.moc"
