/*
 * Runs multi-record edits and deletes against a small database of posts and employees and compares
 * the protocol, the stored rows, the log files and the backup copies with what is expected. Each
 * test builds a Run, describes the table in its model, hands the model to a form through setUp(),
 * calls Prepare() to fix the record list and the head lines, and then Execute(), which returns
 * when the run is over. Since Execute() blocks, answers to message boxes and presses of the stop
 * button are armed beforehand through TMessageScript and TStopPress. Protocols go through masked()
 * so that head() and tail() can be compared with them as exact lines.
 */
#include "foundation/multiedit/RMultiEditRec.h"
#include "testsupport/PostFixture.h"

#include "foundation/files/RUtils.h"
#include "foundation/message/RMessage.h"
#include "testsupport/DatabaseFixture.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include "foundation/progress/RProgress.h"
#include "foundation/wizard/ProtocolView.h"
#include "testsupport/StopPress.h"

#include <QPushButton>
#include <QRegularExpression>

namespace {
// The protocol with the run's date, time and duration masked.
QStringList masked(const QStringList& lines)
{
    QStringList out;
    for (QString line : lines) {
        // Both patterns are anchored at the two ends, so a line is masked when the whole of it has
        // the right shape. A duration written as "0.5 с" has one decimal, stays as it is and makes
        // the comparison fail, so the format is tested although the value is not.
        line.replace(
            QRegularExpression("^Дата: \\d\\d\\.\\d\\d\\.\\d{4}  Время: \\d\\d:\\d\\d:\\d\\d$"), "Дата: D  Время: T");
        line.replace(
            QRegularExpression("^Время выполнения операции: \\d+\\.\\d\\d с$"), "Время выполнения операции: S с");
        out << line;
    }
    return out;
}

// Builds the lines a run starts with, already in masked form, so compare them with the result of
// masked(). The banner is padded to 80 characters: "===== Множественное редактирование " takes 35,
// and 45 signs '=' follow. The user line repeats the text set in initTestCase().
QStringList head(const QString& title)
{
    QString banner = "===== " + title + " ";
    return {banner.leftJustified(80, '='), "", "Пользователь: Иванов И.И. (adm)", "Дата: D  Время: T", ""};
}

// Builds the closing lines, from the blank line after the last record to the closing rule of 80
// signs. The records with warnings are a part of the written ones, not an addition to them. A
// record the user declined is counted as processed but neither as written nor as an error, so the
// totals need not add up.
QStringList tail(int processed, int of, const QString& word, int written, int warned, int errors)
{
    return {"", QString("Обработано записей: %1 из %2").arg(processed).arg(of),
        QString("%1: %2 (c предупреждениями: %3)").arg(word).arg(written).arg(warned),
        QString("Ошибок: %1").arg(errors), "Время выполнения операции: S с", "", QString(80, '=')};
}

// The database, the log folder and the table model of one test. The order of the fields matters:
// they are destroyed in reverse, so the model goes before the database whose connection it was
// given. Declare a Run before the form as well, because the form keeps a plain pointer to the
// model.
struct Run {
    posts::Database data;
    QTemporaryDir logs;
    TTableEdit model;

    // Gives the form its model and file names and shows it with the backup off. The options are
    // set before show(), which carries BackupDatabase over to the check box; a test that wants a
    // backup later must tick the box itself or hide and show the form again.
    void setUp(TfMultiActionRec& f)
    {
        f.TableEdit = &model;
        f.BackupDatabase = false;
        f.SaveProtocol = true;
        f.DatabaseFileName = data.path;
        f.BackupFileName = logs.filePath("DB_<Дата/Время>");
        f.LogFileName = logs.filePath("EDIT_<Дата/Время>");
        f.show();
    }
    // A multi-edit that gives posts 102 and 103 the short name of post 101, without a log.
    void renameToEngineer(TfMultiEditRec& f, quint8 uniqueSeverity)
    {
        // The fields must exist before a value can be set, and the values must be set before
        // Prepare(), which writes them into the protocol as the list of changes.
        posts::definePost(model, data.db.get(), uniqueSeverity);
        model.FieldByName("ShortName")->SetValue("Инженер");
        setUp(f);
        // Comes after setUp(), which turns the log on.
        f.SaveProtocol = false;
        f.Prepare({102, 103});
    }
    // The backup copies go to the same folder, so the name filter is what keeps them out of the
    // count of logs.
    QStringList logFiles() const { return QDir(logs.path()).entryList({"*.log"}, QDir::Files, QDir::Name); }
};
}

class TestMultiEdit : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this once before the first test. The protocol head names the current user, and
    // without a fixed text here the comparison with head() would fail.
    void initTestCase() { CurrentUserText = "Иванов И.И. (adm)"; }

    // Follows one edit from the prepared lines to the log file. Post 101 already has the new short
    // name, so its own value does not break the uniqueness rule; posts 102 and 103 would repeat
    // it, and the rule asks about both.
    void editProtocolLineByLine()
    {
        Run run;
        posts::definePost(run.model, run.data.db.get(), tesConfirmation);
        run.model.FieldByName("ShortName")->SetValue("Инженер");
        // A field set to an empty string is still a change: it is listed as an empty value and not
        // left out.
        run.model.FieldByName("Description")->SetValue("");
        TfMultiEditRec f;
        run.setUp(f);
        f.Prepare({101, 102, 103});
        const QStringList prepared = {"Таблица: \"Должности\"", "Выбрано записей для редактирования: 3", "",
            "В таблицу будут внесены следующие изменения:", "  1. Краткое наименование: \"Инженер\"",
            "  2. Примечание: <пустое значение>"};
        // Checked before Execute(), which puts the head lines in front of these and adds the
        // record lines after them.
        QCOMPARE(f.ProtocolLines(), prepared);
        QCOMPARE(f.lbMain->text(), QString("Таблица: \"Должности\""));
        QVERIFY(f.btnExecute->isEnabled());

        TMessageScript script;
        // Two answers for three records: "yes" is for post 102 and "no" for post 103, as post 101
        // raises no question.
        script.answer({mrYes, mrNo});
        f.Execute();
        QCOMPARE(script.count(), 2);
        QCOMPARE(script.shown(0).kind, int(mkConfirmation));
        QCOMPARE(script.shown(0).buttons, QStringList({"Да", "Да для всех", "Нет", "Нет для всех", "Отмена"}));
        QVERIFY(script.shown(0).detailText.contains("Продолжить выполнение операции?"));

        QStringList expected = head("Множественное редактирование") + prepared;
        // The number in front is the record's place in the run, so a declined record takes one
        // too. The line with a warning ends in a full stop and a space, and the comparison is
        // exact to that space.
        expected << ""
                 << "1. ID: 101 --- Запись изменена"
                 << "2. ID: 102 --- Запись изменена с предупреждениями: \"Должность 'Инженер' уже есть\". "
                 << "3. ID: 103 --- Отклонено пользователем: \"Должность 'Инженер' уже есть\"";
        // Three processed, two written (101 and 102), one of them with a warning (102). The
        // declined 103 shows up in the first total alone.
        expected << tail(3, 3, "Изменено", 2, 1, 0);
        QCOMPARE(masked(f.ProtocolLines()), expected);
        // The two are post 101, which had the name before, and post 102.
        QCOMPARE(run.data.count("ShortName='Инженер'"), 2);
        QCOMPARE(run.data.shortName(103), QString("Начальник"));
        // The finished run leaves the Execute button disabled, so the same change cannot be
        // started a second time from it, and the other button is back from stopping to closing.
        QVERIFY(!f.btnExecute->isEnabled());
        QCOMPARE(f.btnClose->text(), QString("Закрыть"));

        // Saved as a log file, line for line.
        QCOMPARE(run.logFiles().size(), 1);
        QFile log(f.SavedLogFile());
        QVERIFY(log.open(QIODevice::ReadOnly));
        // The file is the text of the view in UTF-8 plus one line end after the last line.
        QCOMPARE(QString::fromUtf8(log.readAll()), f.mProtocol->toPlainText() + "\n");
        // The log holds record data and the user's name, so neither the group nor other accounts
        // may read it; the masked permission bits must come out empty.
        QCOMPARE(log.permissions() & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
        QVERIFY(QFileInfo(f.SavedLogFile()).fileName().startsWith("EDIT_"));
    }

    // Rows for a run over posts 102 and 103, which both break the uniqueness rule. The "written"
    // column counts posts with the new name in the table, and post 101 had it from the start: 3
    // means both records were changed, 1 means none was.
    void answersForAllAndCancel_data()
    {
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<int>("asked");
        QTest::addColumn<QStringList>("records");
        QTest::addColumn<QStringList>("totals");
        QTest::addColumn<int>("written");
        QTest::newRow("yes to all asks once")
            << QList<int>{mrYesToAll} << 1
            << QStringList{"1. ID: 102 --- Запись изменена с предупреждениями: \"Должность 'Инженер' уже есть\". ",
                   "2. ID: 103 --- Запись изменена с предупреждениями: \"Должность 'Инженер' уже есть\". "}
            << tail(2, 2, "Изменено", 2, 2, 0) << 3;
        QTest::newRow("no to all asks once")
            << QList<int>{mrNoToAll} << 1
            << QStringList{"1. ID: 102 --- Отклонено пользователем: \"Должность 'Инженер' уже есть\"",
                   "2. ID: 103 --- Отклонено пользователем: \"Должность 'Инженер' уже есть\""}
            << tail(2, 2, "Изменено", 0, 0, 0) << 1;
        // Cancel leaves no line for the record it was given at and does not count it: 0 of 2
        // processed. The stop line comes before the totals.
        QTest::newRow("cancel stops before the record")
            << QList<int>{mrCancel} << 1 << QStringList{}
            << (QStringList{"", "Процесс остановлен пользователем"} + tail(0, 2, "Изменено", 0, 0, 0)) << 1;
        // Closing the box by its title bar declines this one record and is not remembered, so post
        // 103 is asked about again and can still be accepted.
        QTest::newRow("title-bar close is no")
            << QList<int>{mrClosed, mrYes} << 2
            << QStringList{"1. ID: 102 --- Отклонено пользователем: \"Должность 'Инженер' уже есть\"",
                   "2. ID: 103 --- Запись изменена с предупреждениями: \"Должность 'Инженер' уже есть\". "}
            << tail(2, 2, "Изменено", 1, 1, 0) << 2;
    }
    void answersForAllAndCancel()
    {
        QFETCH(QList<int>, answers);
        QFETCH(QStringList, records);
        QFETCH(QStringList, totals);
        Run run;
        TfMultiEditRec f;
        run.renameToEngineer(f, tesWarningQuestion);
        TMessageScript script;
        // The answers are queued in the order of the boxes. Their number alone would not show that
        // a "to all" answer was remembered, which is why the count of boxes is checked after the
        // run.
        for (int a : answers)
            script.answer(a);
        f.Execute();
        QTEST(script.count(), "asked");
        // This severity asks under a warning icon, while the confirmation severity in
        // editProtocolLineByLine() asks under a question one.
        QCOMPARE(script.shown(0).kind, int(mkWarning));
        const QStringList lines = masked(f.ProtocolLines());
        // Finds the first record line: the heading, one line for the single changed field and a
        // blank line make 3. A second changed field in renameToEngineer() would shift this by one.
        const int start = lines.indexOf("В таблицу будут внесены следующие изменения:") + 3;
        QCOMPARE(lines.mid(start, records.size()), records);
        // Takes the rest of the protocol to its end, so an unexpected extra line after the records
        // or the totals fails the test too.
        QCOMPARE(lines.mid(start + records.size()), totals);
        QTEST(run.data.count("ShortName='Инженер'"), "written");
        QVERIFY(run.logFiles().isEmpty());
    }

    // A broken rule of error severity needs no decision from the user: the record gets an error
    // line, is counted as an error and keeps its old name, and no box is shown.
    void errorRuleWritesNothingWithoutABox()
    {
        Run run;
        posts::definePost(run.model, run.data.db.get(), tesError);
        run.model.FieldByName("ShortName")->SetValue("Инженер");
        TfMultiEditRec f;
        run.setUp(f);
        f.Prepare({102});
        TMessageScript script;
        f.Execute();
        QCOMPARE(script.count(), 0);
        QVERIFY(f.ProtocolLines().contains("1. ID: 102 --- Ошибка: \"Должность 'Инженер' уже есть\""));
        QVERIFY(masked(f.ProtocolLines()).contains("Ошибок: 1"));
        QCOMPARE(run.data.shortName(102), QString("Бухгалтер"));
    }

    // Two ways to say "no date": the number 0 and a QVariant without a value. Both must be listed
    // as empty and stored as 0.
    void emptyDateIsWritten_data()
    {
        QTest::addColumn<QVariant>("empty");
        QTest::newRow("day 0") << QVariant(0.0);
        QTest::newRow("no value") << QVariant();
    }
    void emptyDateIsWritten()
    {
        QFETCH(QVariant, empty);
        Run run;
        // Every employee gets a date other than zero first, so that a zero found afterwards can
        // come from nothing but the run.
        run.data.db->exec("UPDATE tEmployer SET BirthDate=30000");
        run.model.CreateFor("tEmployer", "Сотрудники", "EmployerID");
        run.model.AddField("BirthDate", "Дата рождения", teftDate, 0);
        run.model.SetConnection(run.data.db.get());
        run.model.FieldByName("BirthDate")->SetValue(empty);
        TfMultiEditRec f;
        run.setUp(f);
        f.SaveProtocol = false;
        f.Prepare({101, 102});
        QVERIFY(f.ProtocolLines().contains("  1. Дата рождения: <пустое значение>"));
        f.Execute();
        QVERIFY(f.ProtocolLines().contains("1. ID: 101 --- Запись изменена"));
        QCOMPARE(run.data.db->scalar("SELECT Count(*) FROM tEmployer WHERE BirthDate=0").toInt(), 2);
        // Employee 103 was not selected, so its date shows that the update stayed within the
        // prepared records.
        QCOMPARE(
            run.data.db->scalar("SELECT Count(*) FROM tEmployer WHERE EmployerID=103 AND BirthDate=30000").toInt(), 1);
    }

    // A locked field that was given a value does not stop the whole run. A record is refused when
    // the value differs from the one it holds, and is written when they are equal.
    void lockedFieldIsNamedAndRefused()
    {
        Run run;
        TTableEdit& t = run.model;
        t.CreateFor("tEmployer", "Сотрудники", "EmployerID");
        t.AddField("PostID", "Должность", teftReference, 0);
        t.AddField("Description", "Примечание", teftString, 0);
        t.SetConnection(run.data.db.get());
        t.FieldByName("PostID")->Editable = false;
        t.FieldByName("PostID")->SetValue(101);
        t.FieldByName("Description")->SetValue("проверено");
        TfMultiEditRec f;
        run.setUp(f);
        f.Prepare({101, 102});
        QVERIFY(!f.AllFieldsEditable);
        const QStringList lines = f.ProtocolLines();
        // Skips four lines: the table, the number of records, a blank line and the heading of the
        // changes. The locked field keeps its place in the list with a note, and the warning below
        // names it again.
        QCOMPARE(lines.mid(4),
            (QStringList{"  1. Должность: \"101\" (заблокировано)", "  2. Примечание: \"проверено\"", "",
                "Внимание! Имеются заблокированные поля: \"Должность\".",
                "При выполнении операции значения данных полей изменены не будут."}));
        f.Execute();
        // Employee 101 holds post 102: refused; 102 holds post 101: written without the locked field.
        const QStringList done = f.ProtocolLines();
        QVERIFY(done.contains("1. ID: 101 --- Ошибка: \"Поле \"Должность\" заблокировано для редактирования\""));
        QVERIFY(done.contains("2. ID: 102 --- Запись изменена"));
        QCOMPARE(run.data.db->scalar("SELECT Description FROM tEmployer WHERE EmployerID=102").toString(),
            QString("проверено"));
        // The refusal covers the whole record: the description, though not locked, is not written
        // for employee 101 either.
        QCOMPARE(run.data.db->scalar("SELECT Description FROM tEmployer WHERE EmployerID=101").toString(), QString(""));
        QCOMPARE(run.data.db->scalar("SELECT PostID FROM tEmployer WHERE EmployerID=101").toInt(), 102);
    }

    // Follows a delete over three posts that differ in their employees: 104 has none, 102 has two
    // and 103 has one. The join to the employees asks for confirmation, so two of the three raise
    // a question.
    void deleteProtocolLineByLine()
    {
        Run run;
        posts::definePost(run.model, run.data.db.get(), tesError, tesConfirmation);
        // A new post that no employee refers to, which makes it the case deleted without a
        // question or a note.
        run.data.db->exec("INSERT INTO tPost (PostID, ShortName) VALUES (104, 'Стажер')");
        TfMultiDeleteRec f;
        run.setUp(f);
        f.LogFileName = run.logs.filePath("DELETE_<Дата/Время>");
        // The identifiers are out of numeric order on purpose of the check below: the protocol
        // must list them as given, 104 first.
        f.Prepare({104, 102, 103});
        QCOMPARE(f.windowTitle(), QString("Таблица: \"Должности\""));
        QCOMPARE(f.lbMain->text(), QString("Множественное удаление"));
        QCOMPARE(f.ProtocolLines(), (QStringList{"Таблица: \"Должности\"", "Выбрано записей для удаления: 3"}));
        TMessageScript script;
        // "Yes" is for post 102; the closed box at post 103 counts as "no", so that post stays.
        script.answer({mrYes, mrClosed});
        f.Execute();
        QCOMPARE(script.count(), 2);
        QCOMPARE(script.shown(0).mainText, QString("Обнаружены подчиненные данные"));
        QCOMPARE(script.shown(0).detailText,
            QString("Удаление записи повлечет изменение подчиненной таблицы:\r\n   "
                    "\"Сотрудники\" (2) - удаление связей. \r\n\r\n"
                    "Продолжить выполнение операции?"));
        QStringList expected = head("Множественное удаление");
        expected << "Таблица: \"Должности\""
                 << "Выбрано записей для удаления: 3"
                 << ""
                 << "1. ID: 104 --- Запись удалена"
                 << "2. ID: 102 --- Запись удалена с предупреждениями. Связи: \"Сотрудники\" (2) - удаление связей. "
                 << "3. ID: 103 --- Отклонено пользователем по связи с таблицей \"Сотрудники\" (1) - удаление связей. ";
        // Two deleted (104 and 102), one of them with a warning (102); the declined 103 is
        // processed but is not an error.
        expected << tail(3, 3, "Удалено", 2, 1, 0);
        QCOMPARE(masked(f.ProtocolLines()), expected);
        QCOMPARE(run.data.count("PostID IN (102,104)"), 0);
        QCOMPARE(run.data.count("PostID=103"), 1);
        // Deleting post 102 clears the link in its employees, so none may still point to it; the
        // employee of the declined post 103 keeps the link.
        QCOMPARE(run.data.db->scalar("SELECT Count(*) FROM tEmployer WHERE PostID=102").toInt(), 0);
        QCOMPARE(run.data.db->scalar("SELECT Count(*) FROM tEmployer WHERE PostID=103").toInt(), 1);
        QVERIFY(QFileInfo(f.SavedLogFile()).fileName().startsWith("DELETE_"));
    }

    // Rows that vary what the join does to the linked employees and how strictly it reports. The
    // "left" column is the number of posts 102 after the run: 0 when deleted, 1 when the delete
    // was refused.
    void deleteByJoinSeverity_data()
    {
        QTest::addColumn<int>("severity");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("silentJoinAfter");
        QTest::addColumn<int>("asked");
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("left");
        QTest::newRow("silent joins ask nothing, note nothing")
            << int(tesSilent) << int(tejkClearLinks) << false << 0 << "1. ID: 102 --- Запись удалена" << 0;
        // A silent join alone leaves no note, as the row above shows. After a join that asked, it
        // still raises no box of its own, but its links are named in the line as well.
        QTest::newRow("a later silent join notes the links")
            << int(tesConfirmation) << int(tejkClearLinks) << true << 1
            << "1. ID: 102 --- Запись удалена. Связи: \"Сотрудники\" (2) - удаление связей. "
               "\"Архив сотрудников\" (2) - удаление связей. "
            << 0;
        // Employees that block the delete make it an error at once: no box is shown and the post
        // stays.
        QTest::newRow("blocked joins are errors")
            << int(tesError) << int(tejkBlocked) << false << 0
            << "1. ID: 102 --- Ошибка: имеются заблокированные подчиненные данные. \"Сотрудники\" (2) - заблокировано. "
            << 1;
    }
    void deleteByJoinSeverity()
    {
        QFETCH(int, severity);
        QFETCH(int, kind);
        QFETCH(bool, silentJoinAfter);
        QFETCH(QString, line);
        Run run;
        TTableEdit& t = run.model;
        t.CreateFor("tPost", "Должности", "PostID");
        t.AddField("ShortName", "Краткое наименование", teftTrimString, 50);
        t.AddJoin("tEmployer(PostID)", "Сотрудники", quint8(kind), quint8(severity));
        // Both joins look at the same column, so both find the same 2 employees. If the links of
        // the first were cleared before those of the second were counted, the line would say 0 for
        // the second.
        if (silentJoinAfter)
            t.AddJoin("tEmployer(PostID)", "Архив сотрудников", tejkClearLinks, tesSilent);
        t.SetConnection(run.data.db.get());
        TfMultiDeleteRec f;
        run.setUp(f);
        f.Prepare({102});
        TMessageScript script;
        // The answer is queued for every row, although only the confirming join uses it; the
        // "asked" column tells how many boxes really came up.
        script.answer(mrYes);
        f.Execute();
        QTEST(script.count(), "asked");
        QVERIFY2(f.ProtocolLines().contains(line), qPrintable(f.mProtocol->toPlainText()));
        QTEST(run.data.count("PostID=102"), "left");
        QCOMPARE(masked(f.ProtocolLines()).contains("Ошибок: 1"), kind == tejkBlocked);
    }

    // The backup has to be taken before the first record is written, and the check box, not the
    // option behind it, decides about it at the second run.
    void backupBeforeTheRun()
    {
        Run run;
        posts::definePost(run.model, run.data.db.get());
        run.model.FieldByName("Description")->SetValue("x");
        TfMultiEditRec f;
        run.setUp(f);
        f.BackupDatabase = true;
        f.CompressBackup = false;
        // The form is visible since setUp(), so it is hidden and shown again to make it take over
        // the changed BackupDatabase.
        f.hide();
        f.show();
        QVERIFY(f.chbxBackupDatabase->isChecked());
        f.Prepare({101});
        f.Execute();
        const QStringList lines = f.ProtocolLines();
        const int at = lines.indexOf("Создана резервная копия базы данных.");
        QVERIFY(at > 0);
        QVERIFY(lines[at + 1].startsWith("Имя файла копии: "));
        const QString copy = lines[at + 1].mid(QString("Имя файла копии: ").size());
        QVERIFY(QFileInfo(copy).fileName().startsWith("DB_"));
        QVERIFY(QFile::exists(copy));
        // Can be opened directly as a database because compression was turned off above.
        auto backup = vt::Database::openFile(copy);
        // The run writes "x" to this post. An empty description in the copy proves that it was
        // made before the write.
        QCOMPARE(backup->scalar("SELECT Description FROM tPost WHERE PostID=101").toString(), QString(""));

        // Unticked: no backup lines at all.
        f.chbxBackupDatabase->setChecked(false);
        f.Prepare({101});
        f.Execute();
        for (const QString& line : f.ProtocolLines())
            QVERIFY(!line.contains("резервн"));
        // A second log of the same second gets a name of its own.
        QCOMPARE(run.logFiles().size(), 2);
    }

    // When the copy cannot be made, the user decides. "No" leaves the protocol as prepared, writes
    // no record and no log; "yes" goes on, with a line saying that there is no copy.
    void failedBackupAsksFirst()
    {
        Run run;
        posts::definePost(run.model, run.data.db.get());
        run.model.FieldByName("Description")->SetValue("x");
        TfMultiEditRec f;
        run.setUp(f);
        f.chbxBackupDatabase->setChecked(true);
        // This name is used for the backup; the records are written through the model's own
        // connection. That is how the copy can fail while the second run below still succeeds.
        f.DatabaseFileName = run.logs.filePath("missing.db");
        f.Prepare({101});
        const QStringList prepared = f.ProtocolLines();
        TMessageScript script;
        script.answer(mrNo);
        f.Execute();
        QCOMPARE(script.count(), 1);
        QCOMPARE(script.last().mainText, QString("Резервная копия базы данных не создана"));
        QVERIFY(script.last().detailText.endsWith(".\r\rПродолжить редактирование без создания резервной копии?"));
        QCOMPARE(f.ProtocolLines(), prepared);
        QCOMPARE(run.data.db->scalar("SELECT Description FROM tPost WHERE PostID=101").toString(), QString(""));
        QCOMPARE(f.btnClose->text(), QString("Закрыть"));
        QVERIFY(run.logFiles().isEmpty());

        // The file is still missing, so the second run asks the same question and gets the other
        // answer.
        f.Prepare({101});
        script.answer(mrYes);
        f.Execute();
        QVERIFY(f.ProtocolLines().contains("Резервная копия базы данных не создана."));
        QCOMPARE(run.data.db->scalar("SELECT Description FROM tPost WHERE PostID=101").toString(), QString("x"));
    }

    // Through an ODBC data source there is no file to copy: the user is told so and asked, even
    // when the file name still points at a database.
    void noBackupThroughOdbc()
    {
        Run run;
        // A second connection to the same file through ODBC. The model writes through this one,
        // and the results are read back through the fixture's own.
        auto odbc = vt::testing::openAs(true, run.data.path);
        posts::definePost(run.model, odbc.get());
        run.model.FieldByName("Description")->SetValue("x");
        TfMultiEditRec f;
        run.setUp(f);
        f.chbxBackupDatabase->setChecked(true);
        f.CompressBackup = false;
        f.Prepare({101});
        TMessageScript script;
        script.answer(mrYes);
        f.Execute();
        QCOMPARE(script.count(), 1);
        QCOMPARE(script.last().mainText, QString("Резервная копия базы данных не создана"));
        QVERIFY(script.last().detailText.startsWith("База данных подключена через источник данных ODBC, "));
        QVERIFY(f.ProtocolLines().contains("Резервная копия базы данных не создана."));
        // No copy may appear although DatabaseFileName names an existing file: the kind of
        // connection decides, not the path.
        QCOMPARE(QDir(run.logs.path()).entryList({"DB_*"}, QDir::Files), QStringList());
        QCOMPARE(run.data.db->scalar("SELECT Description FROM tPost WHERE PostID=101").toString(), QString("x"));
    }

    // Thousands of records run under the progress window, which tells how far the run is; its
    // stop ends the run after the records committed, and the protocol counts exactly those: its
    // view shows every line, the log holds them.
    void progressWindowAndItsStop()
    {
        Run run;
        // Adds posts 1001 to 4000, enough for the stop to arrive while records are still waiting.
        run.data.db->exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                          "INSERT INTO tPost (PostID, ShortName) SELECT 1000 + i, 'Должность ' || i FROM n");
        posts::definePost(run.model, run.data.db.get());
        run.model.FieldByName("Description")->SetValue("x");
        TfMultiEditRec f;
        run.setUp(f);
        TIntValues ids;
        for (int id = 1001; id <= 4000; ++id)
            ids << id;
        f.Prepare(ids);
        // Must exist before Execute(), which does not return until the run is over; the press then
        // happens while the progress window is up.
        const vt::test::TStopPress press(vt::test::TStopPress::AfterFirstRow);
        f.Execute();
        QVERIFY(press.ModalShown);
        QVERIFY2(press.InfoShown.startsWith("Обработано записей: ") && press.InfoShown.endsWith(" из 3000"),
            qPrintable(press.InfoShown));
        QVERIFY(!fProgress()->isVisible());
        QCOMPARE(fProgress()->windowTitle(), QString("Множественное редактирование"));

        const int written = run.data.count("PostID > 1000 AND Description='x'");
        // At least one record was committed and at least one was not reached; otherwise the stop
        // came too early or too late to test anything.
        QVERIFY(written >= 1 && written < 3000);
        // The records are written in their order: those written are the first ones.
        QCOMPARE(
            run.data.count(QString("PostID > 1000 AND PostID <= %1 AND Description='x'").arg(1000 + written)), written);
        const QStringList lines = f.ProtocolLines();
        QVERIFY(lines.contains("Процесс остановлен пользователем"));
        QVERIFY(lines.contains(QString("Обработано записей: %1 из 3000").arg(written)));
        QVERIFY(lines.contains(QString("Изменено: %1 (c предупреждениями: 0)").arg(written)));
        QVERIFY(lines.contains(QString("%1. ID: %2 --- Запись изменена").arg(written).arg(1000 + written)));
        QVERIFY(!lines.contains(QString("%1. ID: %2 --- Запись изменена").arg(written + 1).arg(1001 + written)));
        QCOMPARE(f.mProtocol->model()->rowCount(), lines.size());
        QFile log(f.SavedLogFile());
        QVERIFY(log.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(log.readAll()), lines.join('\n') + "\n");
    }

    // The backup runs under the progress window with its own text; a stop there leaves no copy
    // and no part of an archive, and nothing written.
    void stopDuringTheBackup_data()
    {
        QTest::addColumn<bool>("compress");
        QTest::newRow("copy") << false;
        QTest::newRow("compressed") << true;
    }

    // Stops the run in its first stage, once for a plain copy and once for a compressed one. The
    // result equals a run that never began: the post is there, the protocol is as prepared and the
    // form can be closed.
    void stopDuringTheBackup()
    {
        QFETCH(bool, compress);
        Run run;
        posts::definePost(run.model, run.data.db.get());
        run.model.FieldByName("Description")->SetValue("x");
        TfMultiDeleteRec f;
        run.setUp(f);
        f.chbxBackupDatabase->setChecked(true);
        f.CompressBackup = compress;
        f.Prepare({101});
        const QStringList prepared = f.ProtocolLines();
        const vt::test::TStopPress press(vt::test::TStopPress::Showing("Резервное копирование базы данных"));
        f.Execute();
        QVERIFY(press.Pressed);
        QVERIFY(!fProgress()->isVisible());
        // Hidden files are listed too, so a half-written file under a hidden name would also be
        // found. A log would show up here as well.
        QCOMPARE(QDir(run.logs.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
        QCOMPARE(run.data.count("PostID=101"), 1);
        QCOMPARE(f.ProtocolLines(), prepared);
        QCOMPARE(f.btnClose->text(), QString("Закрыть"));
    }

    void stopButtonDuringARun()
    {
        Run run;
        TfMultiEditRec f;
        run.renameToEngineer(f, tesConfirmation);
        TMessageScript script;
        // The first question is answered while the user presses Stop.
        bool running = false;
        QString closeCaption;
        // The handler stands in for the user while the box is open, that is, in the middle of
        // Execute(). The state and the caption are copied here because both change back once the
        // run ends.
        script.setHandler([&](const TShownMessage&) {
            running = f.Running();
            closeCaption = f.btnClose->text();
            // During a run this click asks for a stop and does not close the form. The "yes"
            // returned after it still counts, so post 102 is finished and post 103 is not begun: 1
            // of 2.
            f.btnClose->click();
            return mrYes;
        });
        f.Execute();
        QVERIFY(running);
        QCOMPARE(closeCaption, QString("Стоп"));
        QCOMPARE(script.count(), 1);
        const QStringList lines = masked(f.ProtocolLines());
        QVERIFY(lines.contains("Процесс остановлен пользователем"));
        QVERIFY(lines.contains("Обработано записей: 1 из 2"));
        QVERIFY(f.isVisible());
        // The same button closes the form now that no run is going on.
        f.btnClose->click();
        QVERIFY(!f.isVisible());
    }

    // Escape takes the same path as the button: the first press, during the question, ends the run
    // after the current record and leaves the form open; the second, with no run going on, closes
    // it as rejected.
    void escapeDuringARunStopsIt()
    {
        Run run;
        TfMultiEditRec f;
        run.renameToEngineer(f, tesConfirmation);
        TMessageScript script;
        script.setHandler([&](const TShownMessage&) {
            QTest::keyClick(&f, Qt::Key_Escape);
            return mrYes;
        });
        f.Execute();
        QVERIFY(f.isVisible());
        const QStringList lines = masked(f.ProtocolLines());
        QVERIFY(lines.contains("Процесс остановлен пользователем"));
        QVERIFY(lines.contains("Обработано записей: 1 из 2"));
        QTest::keyClick(&f, Qt::Key_Escape);
        QVERIFY(!f.isVisible());
        QCOMPARE(f.result(), int(QDialog::Rejected));
    }
};

// Supplies main() with an application object and runs the private slots as tests. The class with
// Q_OBJECT is declared in a .cpp file, so the output of moc has to be included below it.
QTEST_MAIN(TestMultiEdit)
#include "test_multiedit.moc"
