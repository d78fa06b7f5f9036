// The import wizard offscreen on the sample database: a file loaded and analysed by the step-1
// button, the rows and message panels of step 2, the rows applied from step 3 with the protocol
// and its log, the loading's lines in the protocol, the checks before loading, the mirrored
// options, deleting every import, and the command that opens the wizard on the shipped database
// with the progress of loading and analysis.
#include "testsupport/DMFixture.h"
#include "data/importscheme/ImportScheme.h"
#include "data/params/Params.h"
#include "data/passgen/StoredPassword.h"
#include "data/schema/SchemaBuilder.h"
#include "data/tables/uTableData.h"
#include "foundation/files/RUtils.h"
#include "foundation/forms/EnsureForm.h"
#include "foundation/forms/RDateEdit.h"
#include "foundation/forms/RLookupCombo.h"
#include "foundation/message/RMessage.h"
#include "foundation/progress/RProgress.h"
#include "passwords/importwizard/PassImportWizard.h"
#include "passwords/importwizard/TfPassImportMaster.h"
#include "platform/dates/DayCount.h"
#include "platform/text/Cp1251.h"
#include "shell/directory/Commands.h"
#include "testsupport/DialogLayout.h"
#include "testsupport/PageControls.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

namespace {

constexpr int kResource = 101; // "Автоматизированная система" of the sample database
constexpr int kLevel = 101; // "Пользователь"

// Describes one value of a line that ends at a semicolon. In this file kind 8 at position 1 goes
// into the user code column and kind 9 at position 2 into the password column, so "first;x" gives
// code "first" and password "x".
TImportSchemePassValue value(quint8 kind, quint8 position)
{
    TImportSchemePassValue v;
    v.Position = position;
    v.Kind = kind;
    v.FindMode = 1;
    v.FixedSep = QStringLiteral(";");
    return v;
}

// A scheme of user code and password, each up to ";", one line a record.
void insertScheme(vt::Database& db, const QString& name)
{
    TImportSchemePass pass;
    // One line of the file makes one record; the test data below is written to match.
    pass.AccountRowCount = 1;
    const TImportSchemePassTexts texts = EncodeImportSchemePass(pass);
    // The encoded texts are bound as parameters, so whatever characters they contain need no
    // quoting in the statement.
    db.exec(QStringLiteral("INSERT INTO tImportSchemePass (Name, DataBeginValue, AccountValue, UserCodeValue, "
                           "PasswordValue) VALUES (?, ?, ?, ?, ?)"),
        {name, texts.DataBeginValue, texts.AccountValue, EncodeImportSchemePassValue(value(8, 1)),
            EncodeImportSchemePassValue(value(9, 2))});
}

// Replaces the file if it exists, so a test can put its own data in place of what init() wrote.
// The text is stored in the single-byte Cyrillic code page, not as UTF-8. A failure ends the whole
// run, since later checks would fail for a misleading reason.
void writeFile(const QString& path, const QString& text)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(path));
    f.write(vt::toCp1251(text));
}

// What the progress window showed: its caption, its info line and its bar.
struct TProgressSeen {
    // The defaulted comparison covers all four members, so two samples are equal just when nothing
    // visible in the window has changed between them.
    QString Caption;
    QString Info;
    int Position = 0;
    int Max = 0;
    bool operator==(const TProgressSeen&) const = default;
};

}

// Qt Test runs init() before and cleanup() after each slot, so each test gets a new sample
// database, one known account, one scheme and a three-line password file. Tests that go through
// the menu command use the data module's fixture and a database of their own instead of m_db.
class TestPassImportWizard : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Declared after the folder so that it is destroyed before it: the database file is closed by
    // the time the folder is removed.
    std::unique_ptr<vt::Database> m_db;
    // The number of the scheme that init() adds; tests choose it in the wizard by this key.
    int m_scheme = 0;
    QString m_file;

    int scalar(const QString& sql) { return m_db->scalar(sql).toInt(); }

private slots:
    void init()
    {
        // Param is global, so the settings start from their defaults in each test and nothing set
        // by the one before remains.
        SetDefaultParam(Param);
        SetProgramDir(m_dir.path());
        Param.User.Code = QStringLiteral("Оператор");
        // The log folder lies in the temporary folder, so the logs written by an import go away
        // with it.
        Param.Common.PathLog = m_dir.filePath(QStringLiteral("Логи"));
        CurrentUserText = QStringLiteral("Оператор");
        const QString path = m_dir.filePath(QStringLiteral("sample.db"));
        // The folder lasts for the whole class and the file name is the same each time, so the
        // previous test's database has to go first.
        QFile::remove(path);
        vt::makeFixtureDatabase(vt::DatabaseKind::Sample, path);
        m_db = vt::Database::openFile(path);
        // The wizard binds its frames to the global tables in its constructor, so they have to
        // exist before a form is created.
        InitTables(m_db.get());
        // This account shares its user code with the first line of the password file, so an import
        // has one password to change and two accounts to create.
        m_db->exec(QStringLiteral("INSERT INTO tAccount (ResourceID, AccessLevelID, UserCode, Password) VALUES "
                                  "(101, 101, 'first', 'old')"));
        TImportSchemePass pass;
        pass.AccountRowCount = 1;
        const TImportSchemePassTexts texts = EncodeImportSchemePass(pass);
        m_db->exec(QStringLiteral("INSERT INTO tImportSchemePass (Name, DataBeginValue, AccountValue, UserCodeValue, "
                                  "PasswordValue) VALUES ('Код и пароль', ?, ?, ?, ?)"),
            {texts.DataBeginValue, texts.AccountValue, EncodeImportSchemePassValue(value(8, 1)),
                EncodeImportSchemePassValue(value(9, 2))});
        // The scheme was inserted just now, so it has the highest number.
        m_scheme = scalar(QStringLiteral("SELECT Max(ImportSchemePassID) FROM tImportSchemePass"));
        m_file = m_dir.filePath(QStringLiteral("пароли.txt"));
        writeFile(m_file, QStringLiteral("first;новый1\r\nsecond;новый2\r\nthird;новый3\r\n"));
    }

    void cleanup()
    {
        // The global tables work on this connection, so they are closed before it is.
        DoneTables();
        m_db.reset();
    }

    // The whole path through the wizard: load, analyse, look at the messages, apply. The counts
    // follow from the test data: three lines, one of them for an account that already exists.
    void loadAnalyseAndApply()
    {
        TfPassImportMaster w(m_db.get());
        w.PresetAll();
        w.show();
        QCOMPARE(w.CurrentPage(), 0);
        QVERIFY(w.chbxBackupDatabase->isChecked());
        // Import without synchronisation is the mode at the start, and deletion is not available
        // in it.
        QVERIFY(!w.chbxDeleteAccount->isEnabled());
        const int imports = scalar(QStringLiteral("SELECT Count(*) FROM tImport"));

        // The resource comes before the level, because changing it rebuilds the level list; a
        // level set earlier might not be in it.
        w.edtResource->SetKeyValue(QString::number(kResource));
        w.edtAccessLevel->SetKeyValue(QString::number(kLevel));
        QCOMPARE(w.edtAccessLevel->KeyValue(), QString::number(kLevel));
        w.edtImportSchemePass->SetKeyValue(QString::number(m_scheme));
        w.edtFileName->setText(m_file);
        // The mirror listens to clicked, so the box has to be clicked here; setChecked would leave
        // step 3 unchanged.
        w.chbxCreateAccount->click();
        QVERIFY(w.chbxCreateAccount3->isChecked()); // mirrored into step 3
        TMessageScript script;
        // Message boxes are answered by the script instead of waiting for a user. It also counts
        // them, and a count of 0 after loading shows that nothing was reported.
        script.setDefaultAnswer(mrOk);
        // The click returns after both the loading and the analysis, so the results can be checked
        // at once.
        w.btnLoadFromFile->click();
        QCOMPARE(script.count(), 0);
        QCOMPARE(scalar(QStringLiteral("SELECT Count(*) FROM tImport")), imports + 1);
        const int importID = scalar(QStringLiteral("SELECT Max(ImportID) FROM tImport"));
        // The new import has to be the current one, since the analysis takes its import from the
        // grid.
        QCOMPARE(w.CurrentImportID(), importID);
        QCOMPARE(w.CurrentPage(), 1);
        QCOMPARE(w.frImportPass->grdData->RecordCount(), 3);
        QVERIFY(w.lbImportInfo->text().startsWith(
            QStringLiteral("Импорт паролей по ресурсу Автоматизированная система от ")));
        // The number is read from the database because it depends on what the sample already
        // holds; the date in the middle of the heading is left out of the check.
        QVERIFY(w.lbImportInfo->text().endsWith(QStringLiteral(" №")
            + QString::number(
                scalar(QStringLiteral("SELECT Number FROM tImport WHERE ImportID=") + QString::number(importID)))));
        // The analysis has given all three rows the same state, including the one whose account
        // exists.
        QCOMPARE(scalar(QStringLiteral("SELECT Count(*) FROM tImportPass WHERE ImportID=%1 AND ImportStateID=110")
                            .arg(importID)),
            3);

        // The panels show the current row's messages.
        w.frImportPass->grdData->LocateID(
            scalar(QStringLiteral("SELECT ImportPassID FROM tImportPass WHERE ImportID=%1 AND UserCode='first'")
                       .arg(importID)));
        w.ShowMessages();
        QCOMPARE(w.btnErrors->text(), QStringLiteral("Ошибки"));
        // "first" already has another password, which makes one warning, and the caption shows its
        // count in brackets. A kind with no messages has a caption without brackets, as the errors
        // and the information show.
        QCOMPARE(w.btnWarnings->text(), QStringLiteral("Предупреждения [1]"));
        QCOMPARE(w.mWarnings->toPlainText(), QStringLiteral("1. Пароль будет изменен (код: 51)"));
        QCOMPARE(w.btnInformation->text(), QStringLiteral("Информация"));

        // Step 3 without a begin date in the file asks for one; with it set, every row is applied.
        w.frImportPass->grdData->CheckAll();
        w.ShowPage(2);
        // Without the backup, the click leads straight from the checks to writing the rows.
        w.chbxBackupDatabase->setChecked(false);
        w.btnImportPasswords->click();
        // The first click is refused with a question for the begin date. The count is still 1
        // after the second click, so that one went through without a message.
        QCOMPARE(script.count(), 1);
        QCOMPARE(script.last().mainText, QStringLiteral("Необходимо установить дату начала периода"));
        w.chbxBeginDate->setChecked(true);
        QVERIFY(w.edtBeginDate->isEnabled());
        w.btnImportPasswords->click();
        QCOMPARE(script.count(), 1);
        QCOMPARE(scalar(QStringLiteral("SELECT Count(*) FROM tImportPass WHERE ImportID=%1 AND ImportStateID IN (200, "
                                       "210)")
                            .arg(importID)),
            3);
        // Passwords are stored encoded, so the column is decoded before it is compared with the
        // text of the file.
        QCOMPARE(DecodePassword(
                     m_db->scalar(QStringLiteral("SELECT Password FROM tAccount WHERE UserCode='third'")).toString()),
            QStringLiteral("новый3"));
        QCOMPARE(scalar(QStringLiteral("SELECT ImportCount FROM tImport WHERE ImportID=%1").arg(importID)), 3);
        const QString protocol = w.mProtocol->toPlainText();
        // 3 of 3 rows were applied, but 2 accounts were created: "second" and "third" are new,
        // while "first" had its password changed.
        QVERIFY(protocol.contains(QStringLiteral("Всего импортировано паролей: 3 из 3")));
        QVERIFY(protocol.contains(QStringLiteral("Создано учетных записей: 2")));
        // The log is checked by the start of its name, as the rest of it differs from run to run.
        QVERIFY(!w.LastLogFileName().isEmpty());
        QVERIFY(QFileInfo(w.LastLogFileName()).fileName().startsWith(QStringLiteral("IMPORT_")));
        QVERIFY(QFile::exists(w.LastLogFileName()));
    }

    // What the loading itself says (a value left out for its length, where it stopped) is in the
    // wizard's protocol, so the row's missing password has its reason.
    void loadingLinesReachTheProtocol()
    {
        // Four lines for three outcomes: a password of 130 characters, over the limit of 120, is
        // left out while its record stays; "second" loads as usual; the empty third line stops the
        // loading, so "third" is not read. That makes two loaded records.
        writeFile(
            m_file, QStringLiteral("first;") + QString(130, u'п') + QStringLiteral("\r\nsecond;ok\r\n\r\nthird;x\r\n"));
        TfPassImportMaster w(m_db.get());
        w.PresetAll();
        w.show();
        w.edtResource->SetKeyValue(QString::number(kResource));
        // No access level is chosen here, and the loading does not insist on one.
        w.edtImportSchemePass->SetKeyValue(QString::number(m_scheme));
        w.edtFileName->setText(m_file);
        TMessageScript script;
        script.setDefaultAnswer(mrOk);
        w.btnLoadFromFile->click();
        QCOMPARE(w.CurrentPage(), 1);
        // Split into lines so that each message has to match a whole line and not just a part of
        // one.
        const QStringList protocol = w.mProtocol->toPlainText().split(u'\n');
        for (const QString& line :
            {QStringLiteral(
                 "Учетная запись №1 (строка 1 файла): значение \"Пароль\" длиннее 120 символов и не загружено"),
                QStringLiteral("Загрузка остановлена на пустой учетной записи №3 (строка 3 файла): дальнейший текст "
                               "файла не загружен"),
                QStringLiteral("Загружено учетных записей: 2")})
            QVERIFY2(protocol.contains(line), qPrintable(protocol.join(u'\n')));
        // The analysis after it keeps those lines.
        QVERIFY(protocol.first().startsWith(QStringLiteral("Загрузка файла ")));
    }

    // The fields are filled in one by one, and each click has to name the next one missing, so the
    // order of the checks is tested along with their texts.
    void checksBeforeLoading()
    {
        TfPassImportMaster w(m_db.get());
        w.PresetAll();
        w.show();
        TMessageScript script;
        const int imports = scalar(QStringLiteral("SELECT Count(*) FROM tImport"));
        w.btnLoadFromFile->click();
        // Plain message boxes are looked up through text, those with a main text and a detail
        // through mainText.
        QCOMPARE(script.last().text, QStringLiteral("Необходимо выбрать ресурс"));
        w.edtResource->SetKeyValue(QString::number(kResource));
        w.btnLoadFromFile->click();
        QCOMPARE(script.last().text, QStringLiteral("Необходимо выбрать схему импорта паролей"));
        w.edtImportSchemePass->SetKeyValue(QString::number(m_scheme));
        // Everything is chosen now, but the file does not exist; the message has to say so before
        // an import record is made.
        w.edtFileName->setText(m_dir.filePath(QStringLiteral("нет.txt")));
        w.btnLoadFromFile->click();
        QVERIFY(script.last().text.contains(QStringLiteral("не найден")));
        // None of the three refused attempts may leave an import behind.
        QCOMPARE(scalar(QStringLiteral("SELECT Count(*) FROM tImport")), imports);

        // Synchronisation enables deletion on both steps.
        QVERIFY(!w.chbxDeleteAccount->isEnabled());
        // The mode is followed through toggled, so setting it from code is enough here, while the
        // deletion box below needs a click to be mirrored.
        w.rbtnSynchronize->setChecked(true);
        QVERIFY(w.chbxDeleteAccount->isEnabled() && w.chbxDeleteAccount3->isEnabled());
        w.chbxDeleteAccount->click();
        QVERIFY(w.chbxDeleteAccount3->isChecked());
        // Checking this button unchecks its partner, whose toggled signal then clears and disables
        // deletion on both steps.
        w.rbtnImportData->setChecked(true);
        QVERIFY(!w.chbxDeleteAccount3->isChecked());
    }

    void deleteAllImports()
    {
        TfPassImportMaster w(m_db.get());
        w.PresetAll();
        w.show();
        // Added after the form was shown, so the grid has not read this import; the deletion has
        // to reach it all the same.
        m_db->exec(QStringLiteral("INSERT INTO tImport (ImportTypeID, Name) VALUES (10, 'второй')"));
        const int id = scalar(QStringLiteral("SELECT Max(ImportID) FROM tImport"));
        m_db->exec(QStringLiteral("INSERT INTO tImportPass (ImportID, UserCode, Password) VALUES (%1, 'x', ?)").arg(id),
            {EncodePassword(QStringLiteral("тайна"))});
        TMessageScript script;
        // The same action runs twice: a No must leave the imports in place, and the Yes after it
        // must remove them all.
        script.answer(mrNo);
        w.actDeleteAllImports->trigger();
        QCOMPARE(script.last().mainText, QStringLiteral("Внимание! Будут удалены все импорты парольных данных."));
        QVERIFY(scalar(QStringLiteral("SELECT Count(*) FROM tImport WHERE ImportTypeID=10")) > 0);
        script.answer(mrYes);
        w.actDeleteAllImports->trigger();
        QCOMPARE(scalar(QStringLiteral("SELECT Count(*) FROM tImport WHERE ImportTypeID=10")), 0);
        // Looks for rows whose import is gone, which shows that the deletion took the password
        // rows along with their imports.
        QCOMPARE(scalar(QStringLiteral("SELECT Count(*) FROM tImportPass WHERE ImportID NOT IN (SELECT ImportID FROM "
                                       "tImport)")),
            0);
        // The form has followed the deletion: the grid is empty and the heading has fallen back to
        // its fixed text.
        QCOMPARE(w.frImport->grdData->RecordCount(), 0);
        QCOMPARE(w.lbImportInfo->text(), QStringLiteral("<нет данных по импорту>"));
    }

    // Each page in the order Tab walks it (the frames' grids where they stand) and with its captions.
    void pages()
    {
        TfPassImportMaster w(m_db.get());
        w.PresetAll();
        w.show();
        // Each frame counts as one stop, so the toolbar and the grid inside it do not appear in
        // the lists below.
        const QList<QWidget*> frames = {w.frImport, w.frImportPass};
        // Captions leave out the import named above the rows: the sample holds one.
        // A date box and its calendar button are one control.
        const QList<QWidget*> skipped = {w.frImport, w.frImportPass, w.lbImportInfo, w.edtBeginDate, w.edtEndDate};
        // One list for each page, in page order. The order inside a list matters, so moving a
        // control or adding one to a page means changing its list too.
        const QStringList tabs[] = {
            {"edtResource", "sbtnResource", "edtAccessLevel", "edtImportSchemePass", "sbtnImportSchemePass",
                "edtFileName", "sbtnFileName", "btnLoadFromFile", "frImport"},
            {"frImportPass", "chbxCreateAccessLevel", "chbxCreateAccount", "chbxChangeAccessLevel", "chbxDeleteAccount",
                "btnImportAnaliz", "rbtnImportData", "rbtnSynchronize", "btnErrors", "btnWarnings", "btnInformation",
                "lbxImportStateList", "chbxCheckTable"},
            {"chbxCreateAccessLevel3", "chbxCreateAccount3", "chbxChangeAccessLevel3", "chbxDeleteAccount3",
                "chbxBeginDate", "edtBeginDate", "chbxEndDate", "rbtnEndDateByResource", "rbtnEndDateByValue",
                "edtEndDate", "chbxBackupDatabase", "btnImportPasswords", "mProtocol"}};
        // Written in reading order for convenience and sorted before the comparison, so the order
        // does not count here, but repeated captions such as "..." have to occur the right number
        // of times. It is not const because of that sorting.
        QStringList captions[] = {{"Ресурс", "...", "Уровень доступа", "Схема импорта", "...", "Имя файла", "...",
                                      "Загрузить данные из файла"},
            {"Параметры анализа", "Создавать уровни доступа", "Создавать учетные записи",
                "Менять уровни доступа учетных записей", "Удалять учетные записи", "Анализ загруженных данных",
                "Режим импорта", "Импорт данных", "Синхронизация", "Сообщения", "Ошибки", "Предупреждения",
                "Информация", "Отметка по состоянию", "Отметить записи таблицы по списку "},
            {"Параметры импорта", "Создавать уровни доступа", "Создавать учетные записи",
                "Менять уровни доступа учетных записей", "Удалять учетные записи", "Дата начала периода",
                "Установить дату", "Дата конца периода", "Установить дату", "Установить по параметрам ресурса",
                "Задать значение", "Создавать резервную копию БД", "Импортировать пароли", "Протокол импорта паролей"}};
        for (int page = 0; page < 3; ++page) {
            w.ShowPage(page);
            QCOMPARE(vttest::TabOrder(w.Page(page), frames), tabs[page]);
            captions[page].sort();
            QCOMPARE(vttest::Captions(w.Page(page), skipped), captions[page]);
        }
        QCOMPARE(w.edtAccessLevel->maxVisibleItems(), 8);
        QCOMPARE(w.sbtnResource->toolTip(), QStringLiteral("Выбор ресурса"));
    }

    // A message panel opens and closes by its caption: 30 pixels closed, 110 open with its memo.
    void messagePanels()
    {
        TfPassImportMaster w(m_db.get());
        w.show();
        w.ShowPage(1);
        const std::pair<QToolButton*, QPlainTextEdit*> panels[] = {
            {w.btnErrors, w.mErrors}, {w.btnWarnings, w.mWarnings}, {w.btnInformation, w.mInformation}};
        for (const auto& [caption, memo] : panels) {
            QWidget* panel = caption->parentWidget();
            // A new height reaches the panel when the layout is next processed, so the test keeps
            // checking for up to five seconds instead of once.
            QTRY_COMPARE_WITH_TIMEOUT(panel->height(), 30, 5000);
            QVERIFY(!memo->isVisible());
            // A real mouse click is used, so the caption has to be visible and on top for the
            // panel to open.
            QTest::mouseClick(caption, Qt::LeftButton);
            QTRY_COMPARE_WITH_TIMEOUT(panel->height(), 110, 5000);
            QVERIFY(memo->isVisible());
            QVERIFY(memo->isReadOnly());
            QTest::mouseClick(caption, Qt::LeftButton);
            QTRY_COMPARE_WITH_TIMEOUT(panel->height(), 30, 5000);
            QVERIFY(!memo->isVisible());
            // Under the mouse the caption lights up as a filter caption does, and back when it leaves.
            QEvent enter(QEvent::Enter);
            // The event is sent straight to the caption, so the result does not depend on where
            // the pointer is.
            QApplication::sendEvent(caption, &enter);
            QCOMPARE(caption->palette().color(QPalette::ButtonText), QColor(0, 0, 0x80));
            QVERIFY(caption->font().underline());
            QEvent leave(QEvent::Leave);
            QApplication::sendEvent(caption, &leave);
            // Leaving has to undo both the colour and the underline, or captions would stay lit
            // one after another.
            QCOMPARE(caption->palette().color(QPalette::ButtonText), QColor(Qt::black));
            QVERIFY(!caption->font().underline());
        }
    }

    // "Установить дату" of the end date enables both ways; the edit only while a value is to be given.
    void endDateControls()
    {
        TfPassImportMaster w(m_db.get());
        w.show();
        w.ShowPage(2);
        // Packs three enabled flags into one text: by resource, by value, date edit. "110" means
        // that both ways can be chosen but the edit is still closed.
        const auto state = [&w] {
            return QString::number(w.rbtnEndDateByResource->isEnabled())
                + QString::number(w.rbtnEndDateByValue->isEnabled()) + QString::number(w.edtEndDate->isEnabled());
        };
        QCOMPARE(state(), QStringLiteral("000"));
        w.chbxEndDate->click();
        // Turning the end date on opens the two ways; the resource's way is the one chosen at
        // first, so the edit stays disabled.
        QCOMPARE(state(), QStringLiteral("110"));
        QVERIFY(w.rbtnEndDateByResource->isChecked());
        w.rbtnEndDateByValue->click();
        QCOMPARE(state(), QStringLiteral("111"));
        QVERIFY(!w.rbtnEndDateByResource->isChecked()); // the two ways exclude each other
        // With the end date off all three are disabled again, although "by value" remains chosen,
        // as the last check of this test relies on.
        w.chbxEndDate->click();
        QCOMPARE(state(), QStringLiteral("000"));
        // The mode's two buttons exclude each other, apart from the end date's.
        w.rbtnSynchronize->click();
        // Clicking the mode's button must not clear the end date's choice, which it would if all
        // four buttons were in one group.
        QVERIFY(!w.rbtnImportData->isChecked() && w.rbtnEndDateByValue->isChecked());
    }

    // Opened by the menu's command, the wizard keeps its height while "Предупреждения" is
    // opened and closed again, and while all three message panels are open, each whole and none
    // drawn over another.
    void warningsKeepTheWindowHeight()
    {
        // The command creates the form on the data module's connection, so the database has to be
        // opened through that module; m_db plays no part here.
        dmtest::Fixture f;
        QVERIFY(f.connectFile(f.make(QStringLiteral("vortelin.db"))));
        // The tables opened by init() belong to the other database; this opens them on the
        // connection the wizard is going to use.
        InitTables(f.dm.Connection());
        RegisterPassImportWizard();
        QList<int> heights;
        QStringList faults;
        // RunCommand blocks in the modal dialog until it is closed, so the steps are queued
        // beforehand and run inside the dialog's own event loop.
        QTimer::singleShot(0, this, [&] {
            auto* w = qobject_cast<TfPassImportMaster*>(QApplication::activeModalWidget());
            if (!w)
                return;
            const auto laidOut = [w, &heights] {
                // Layout requests travel upwards through nested widgets and each round can post
                // new ones, so several rounds are sent before the height is noted.
                for (int i = 0; i < 5; ++i)
                    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
                QTest::qWait(0);
                heights << w->height();
            };
            w->ShowPage(1);
            laidOut();
            w->btnWarnings->click();
            QVERIFY(w->mWarnings->isVisible());
            laidOut();
            faults << vt::test::dialogLayoutFaults(w);
            // All three open at once: none is drawn over another.
            w->btnErrors->click();
            w->btnInformation->click();
            laidOut();
            faults << vt::test::dialogLayoutFaults(w);
            // A second click on each caption closes its panel, so the last height is taken with
            // all three closed again.
            for (QToolButton* caption : {w->btnErrors, w->btnWarnings, w->btnInformation})
                caption->click();
            laidOut();
            w->btnClose->click();
        });
        // Returns once the queued steps have closed the wizard, after which the heights and faults
        // can be compared.
        QVERIFY(RunCommand(QStringLiteral("PassImportMaster")));
        // The form keeps a pointer to the fixture's connection, so it is destroyed before the
        // fixture goes. The command is taken out as well, so that the next test can register it
        // anew.
        FreeForms();
        Commands().Unregister(QStringLiteral("PassImportMaster"));
        // Four heights: all closed, warnings open, all three open, all closed again. If the wizard
        // had not been found the list would be empty, so this count comes before the comparisons
        // by index.
        QCOMPARE(heights.size(), 4);
        QCOMPARE(heights.at(1), heights.at(0));
        QCOMPARE(heights.at(2), heights.at(0));
        QCOMPARE(heights.at(3), heights.at(0));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    // The menu's command opens the wizard on the shipped database; loading a file of 2,000 lines
    // shows the loading and then the analysis in the progress window, row by row, and ends on the
    // new import's rows.
    void commandShowsProgressOfLoadingAndAnalysis()
    {
        // Far more lines than there are percent steps, so the bar has many positions to show in
        // both phases.
        constexpr int kLines = 2000;
        dmtest::Fixture f;
        // The database is given one resource with the number 1, the key chosen in the wizard
        // further down.
        const QString file = f.make(QStringLiteral("vortelin.db"),
            QStringLiteral("INSERT INTO tResource (ResourceID, Code, Name) VALUES (1, 'ABS', 'АБС');"));
        QVERIFY(f.connectFile(file));
        InitTables(f.dm.Connection());
        insertScheme(*f.dm.Connection(), QStringLiteral("Код и пароль"));
        const int scheme = f.scalar(QStringLiteral("SELECT Max(ImportSchemePassID) FROM tImportSchemePass")).toInt();
        QString text;
        for (int i = 1; i <= kLines; ++i)
            text += QStringLiteral("user%1;пароль%1\r\n").arg(i);
        const QString passwords = f.path(QStringLiteral("2000.txt"));
        writeFile(passwords, text);

        RegisterPassImportWizard();
        QList<TProgressSeen> seen;
        QTimer watch; // each pass of the event loop, as the progress window processes them
        watch.setInterval(0);
        connect(&watch, &QTimer::timeout, this, [&] {
            TfProgress* p = fProgress();
            const TProgressSeen now{p->windowTitle(), p->InfoText(), p->Position(), p->Max()};
            // Passes in which the window is hidden or unchanged are dropped, so the list holds one
            // entry for each visible change.
            if (p->isVisible() && (seen.isEmpty() || !(seen.last() == now)))
                seen.append(now);
        });
        // Both start at a value that cannot occur, so a run in which the wizard was not found
        // fails the checks below.
        int rows = -1;
        int page = -1;
        TMessageScript script;
        script.setDefaultAnswer(mrOk);
        QTimer::singleShot(0, this, [&] {
            auto* w = qobject_cast<TfPassImportMaster*>(QApplication::activeModalWidget());
            if (!w)
                return;
            w->edtResource->SetKeyValue(QStringLiteral("1"));
            w->edtImportSchemePass->SetKeyValue(QString::number(scheme));
            w->edtFileName->setText(passwords);
            // The timer runs only around the load, so the opening and closing of the wizard add
            // nothing to the list.
            watch.start();
            // Loading and analysis both run inside this call; the timer still fires because the
            // progress window processes events meanwhile.
            w->btnLoadFromFile->click();
            watch.stop();
            rows = w->frImportPass->grdData->RecordCount();
            page = w->CurrentPage();
            w->btnClose->click();
        });
        QVERIFY(RunCommand(QStringLiteral("PassImportMaster")));
        FreeForms();
        Commands().Unregister(QStringLiteral("PassImportMaster"));
        QCOMPARE(page, 1);
        QCOMPARE(rows, kLines);

        // Picks out the samples with one window caption and keeps their order, which splits the
        // list into loading and analysis.
        const auto phase = [&seen](const QString& caption) {
            QList<TProgressSeen> out;
            for (const TProgressSeen& s : seen)
                if (s.Caption == caption)
                    out.append(s);
            return out;
        };
        const QList<TProgressSeen> loading = phase(QStringLiteral("Загрузка данных из файла"));
        const QList<TProgressSeen> analysis = phase(QStringLiteral("Анализ загруженных данных"));
        // If the two phases together make up the whole list, no third caption appeared in between.
        QVERIFY2(seen.size() == loading.size() + analysis.size(), "another caption was shown");
        // Each phase moves its bar through the rows, forward only, to the end.
        for (const QList<TProgressSeen>* p : {&loading, &analysis}) {
            // At least ten distinct changes have to be seen, since a window that jumps from start
            // to end would also pass the check for forward movement.
            QVERIFY(p->size() >= 10);
            for (qsizetype i = 1; i < p->size(); ++i)
                QVERIFY(p->at(i).Position >= p->at(i - 1).Position);
            QCOMPARE(p->last().Max, 100);
            // A position strictly between 0 and 100 shows that the bar stopped on the way and not
            // just at its ends.
            QVERIFY(std::any_of(
                p->begin(), p->end(), [](const TProgressSeen& s) { return s.Position > 0 && s.Position < 100; }));
        }
        QVERIFY(loading.last().Info.startsWith(QStringLiteral("Учетная запись №")));
        QCOMPARE(analysis.last().Info, QStringLiteral("Анализ"));
        // The loading may end on 99 because its percentage is rounded down from the bytes read:
        // 1999 of 2000 bytes give 99. The analysis has to reach exactly 100.
        QVERIFY(loading.last().Position >= 99);
        QCOMPARE(analysis.last().Position, 100);
        // The loading came before the analysis.
        QCOMPARE(seen.first().Caption, QStringLiteral("Загрузка данных из файла"));
    }
};

// Supplies main() with an application object, which the widgets need. The moc output is included
// below because the test class is declared in this source file and not in a header.
QTEST_MAIN(TestPassImportWizard)
#include "test_passimportwizard.moc"
