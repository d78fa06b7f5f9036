/*
 * Tests the wizard base, its protocol view and the progress window together, on real widgets and
 * real log files. Each test builds its own TTestWizard and, where a run is needed, passes Execute
 * a small run written on the spot. Execute is synchronous, so such a run can look at the locked
 * window from within, note what it sees and leave the comparing to the test once Execute has
 * returned. The progress window comes from fProgress() and is not the wizard's own, hence the
 * checks that a run leaves it hidden.
 */
#include "foundation/message/RMessage.h"
#include "foundation/progress/RProgress.h"
#include "foundation/wizard/TfWizard.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

// Three steps; leaving step 1 needs its box checked, entering step 3 may be refused.
class TTestWizard : public TfWizard {
public:
    // The first AddPage already shows page 0 and calls this class's PageChanged, so Shown holds a
    // 0 before a test makes its first step. The members with initializers are ready by then, as
    // they are set up before the constructor's body.
    TTestWizard() : TfWizard("Тестовый мастер")
    {
        auto* p1 = new QWidget;
        chbxReady = new QCheckBox("Готово", p1);
        AddPage(p1, "  Шаг 1: выбор");
        AddPage(new QWidget, "  Шаг 2: параметры");
        auto* p3 = new QWidget;
        auto* l3 = new QVBoxLayout(p3);
        btnRun = new QPushButton("Выполнить", p3);
        l3->addWidget(btnRun);
        l3->addWidget(MakeProtocolPanel("Протокол выполнения"));
        AddPage(p3, "  Шаг 3: выполнение");
        // The button lies inside nbMaster and would be greyed with it anyway; as a run control it
        // has its own state recorded and given back.
        AddRunControl(btnRun);
    }

    QCheckBox* chbxReady;
    QPushButton* btnRun;
    bool EnterLastAllowed = true;
    QList<int> Shown;

protected:
    // Only the step from 0 to 1 depends on the box. For a step back from 1 to 0 the first half is
    // already true and the box is not looked at.
    bool CanLeavePage(int from, int to) override { return !(from == 0 && to == 1) || chbxReady->isChecked(); }
    bool CanEnterPage(int to) override { return to != 2 || EnterLastAllowed; }
    void PageChanged(int index) override { Shown << index; }
};

// What the user sees of the step buttons.
QString stepState(TTestWizard& w)
{
    // One string holds the page, the header and both buttons, so a single comparison also catches
    // a header that did not follow its page.
    return QString("%1|%2|%3|%4")
        .arg(w.CurrentPage())
        .arg(w.lbStepName->text())
        .arg(w.btnPrior->isEnabled() ? "back" : "-")
        .arg(w.btnNext->isEnabled() ? "next" : "-");
}

// Ten records, one protocol line each, polling the stop flag before each.
void tenRecords(TProtocol& protocol, const TStopFlag& stop, TRunProgress& progress, int stopAfter,
    const std::function<void()>& pressStop)
{
    protocol.AddHead("Тестовая операция");
    int done = 0;
    // A stop asked for while record 3 is worked on lets that record finish: the flag is seen at
    // the next turn, and the loop ends with done at 3.
    for (int i = 0; i < 10 && !stop.Requested(); ++i) {
        protocol.Add(QString("%1. запись %2").arg(i + 1).arg(100 + i));
        ++done;
        progress.SetProgress(QString("Обработано %1 из 10").arg(done), done * 10);
        // done is at least 1 here, so a stopAfter of 0 never matches and all ten records are
        // worked through.
        if (done == stopAfter)
            pressStop();
    }
    // Added after a stop as well, so the total stands in the last line but one either way.
    protocol.Add(QString("Всего обработано: %1 из 10").arg(done));
    protocol.Add(TProtocol::ClosingLine());
}

} // namespace

// Qt Test calls each private slot as a test case; a slot whose name ends in _data supplies the
// rows for the slot named before the suffix.
class TestWizard : public QObject {
    Q_OBJECT
private slots:
    void stepsFollowTheButtonsAndTheHooks()
    {
        TTestWizard w;
        w.show();
        QCOMPARE(w.PageCount(), 3);
        QVERIFY(w.nbMaster->tabBar()->isHidden());
        QCOMPARE(stepState(w), QString("0|  Шаг 1: выбор|-|next"));

        // Step 1 refuses to be left until its box is checked.
        w.btnNext->click();
        // The refused click must leave the header and the buttons as they were, not just the page.
        QCOMPARE(stepState(w), QString("0|  Шаг 1: выбор|-|next"));
        w.chbxReady->setChecked(true);
        w.btnNext->click();
        QCOMPARE(stepState(w), QString("1|  Шаг 2: параметры|back|next"));

        // Step 3 refuses entry.
        w.EnterLastAllowed = false;
        w.btnNext->click();
        QCOMPARE(stepState(w), QString("1|  Шаг 2: параметры|back|next"));
        w.EnterLastAllowed = true;
        w.btnNext->click();
        QCOMPARE(stepState(w), QString("2|  Шаг 3: выполнение|back|-"));
        // Called directly, as the disabled button would swallow a click: the target 3 is not below
        // PageCount() of 3, so GoNext itself refuses.
        QVERIFY(!w.GoNext());

        w.btnPrior->click();
        w.btnPrior->click();
        QCOMPARE(stepState(w), QString("0|  Шаг 1: выбор|-|next"));
        // A failed check sends the user straight to a page, asking no hook.
        w.chbxReady->setChecked(false);
        w.ShowPage(2);
        QCOMPARE(stepState(w), QString("2|  Шаг 3: выполнение|back|-"));
        // The constructor gave 0, the next button 1 and 2, the back button 1 and 0, ShowPage the
        // last 2. The three refused steps left no entry, which shows that PageChanged follows only
        // pages really shown.
        QCOMPARE(w.Shown, QList<int>({0, 1, 2, 1, 0, 2}));
        // Outside a run Esc closes the wizard as "Закрыть" does.
        QTest::keyClick(&w, Qt::Key_Escape);
        QVERIFY(!w.isVisible());
        QCOMPARE(w.result(), int(QDialog::Rejected));
    }

    void protocolMemoIsReadOnlyWithoutWrap()
    {
        TTestWizard w;
        QVERIFY(w.mProtocol);
        QCOMPARE(w.mProtocol->objectName(), QString("mProtocol"));
        QCOMPARE(w.mProtocol->editTriggers(), QAbstractItemView::NoEditTriggers);
        QVERIFY(!w.mProtocol->wordWrap());
        QCOMPARE(w.mProtocol->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(w.mProtocol->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        w.AddProtocolLine("первая");
        // Put into the list directly, past Add. toPlainText joins the list itself, so the line
        // appears in its place though the view was not told of it.
        w.Protocol().List()->append("вторая, мимо протокола");
        w.AddProtocolLine("третья");
        QCOMPARE(w.mProtocol->toPlainText(), QString("первая\nвторая, мимо протокола\nтретья"));
        w.Protocol().Clear();
        QCOMPARE(w.mProtocol->toPlainText(), QString());
    }

    // A run that adds lines as fast as it can: the window takes them a few times a second, and
    // every line is there at the run's end.
    void linesAreShownInBatchesWhileARunWorks()
    {
        TTestWizard w;
        w.show();
        w.ShowPage(2);
        QAbstractItemModel* shown = w.mProtocol->model();
        // Counts the showings, each of which is expected to reach the view as one block of
        // inserted rows.
        QSignalSpy inserts(shown, &QAbstractItemModel::rowsInserted);
        int added = 0;
        int rowsDuringRun = 0;
        qint64 runMs = 0;
        TWizardRunFunction run([&](TProtocol& protocol, const TStopFlag&, TRunProgress& progress) {
            QElapsedTimer elapsed;
            elapsed.start();
            while (elapsed.elapsed() < 1000) {
                protocol.Add(QString("ID: %1 - Пароль экспортирован").arg(++added));
                // Elapsed time stands in for progress: 500 ms gives position 50 of 100, and the
                // loop's end is near 100.
                progress.SetProgress(QString(), double(elapsed.elapsed()) / 10);
            }
            // A line added after the last show cannot be shown before the window's next turn.
            protocol.Add(QString("ID: %1 - Пароль экспортирован").arg(++added));
            // Has to be read inside the run: by the time Execute returns, ShowProtocolMemo has
            // shown every line and the batching can no longer be seen.
            rowsDuringRun = shown->rowCount();
            runMs = elapsed.elapsed();
        });
        // The last three empty values are the speed unit, the log folder and the log name; without
        // a name no log is saved.
        QVERIFY(w.Execute(run, {"Экспорт паролей", 100, {}, {}, {}}));
        // With only a few lines, showing in batches would look the same as showing each line, and
        // the limit below would prove nothing.
        QVERIFY2(added > 1000, qPrintable(QString::number(added)));
        // Above zero means that lines did appear while the run worked; below added means that at
        // least the last one was still waiting.
        QVERIFY2(rowsDuringRun > 0 && rowsDuringRun < added, qPrintable(QString::number(rowsDuringRun)));
        // A run of 1000 ms may have 1000 / 250 + 2 = 6 insertions: one for each full interval, and
        // two to spare for the showings at the start and at the end.
        QVERIFY2(
            inserts.count() <= runMs / TProtocolView::ShowIntervalMs + 2, qPrintable(QString::number(inserts.count())));
        QCOMPARE(shown->rowCount(), added);
        QCOMPARE(shown->index(added - 1, 0).data().toString(), QString("ID: %1 - Пароль экспортирован").arg(added));
        // The last line is in view.
        QVERIFY(w.mProtocol->viewport()->rect().intersects(w.mProtocol->visualRect(shown->index(added - 1, 0))));
        // A cleared protocol leaves no row behind at once.
        w.Protocol().Clear();
        QCOMPARE(shown->rowCount(), 0);
    }

    // Lines picked with the mouse or all of them with Ctrl+A go to the clipboard with Ctrl+C,
    // in protocol order; a line longer than the others is as wide as its text.
    void shownLinesCanBeSelectedAndCopied()
    {
        TTestWizard w;
        w.show();
        w.ShowPage(2);
        // The clicks below are aimed at row rectangles, which need a window that is laid out and
        // on screen.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const QStringList lines = {"первая", "вторая", "третья, самая длинная строка протокола из всех", "четвертая"};
        w.Protocol().Add(lines);
        // The interval has been counted since SetLines, so the lines could still be waiting for
        // the timer and have no rows to click.
        w.mProtocol->ShowPending();
        TProtocolView* view = w.mProtocol;
        QAbstractItemModel* shown = view->model();
        const auto click = [&](int row, Qt::KeyboardModifiers modifiers) {
            QTest::mouseClick(
                view->viewport(), Qt::LeftButton, modifiers, view->visualRect(shown->index(row, 0)).center());
        };
        QApplication::clipboard()->clear();
        click(3, Qt::NoModifier);
        // The selection grows upwards from row 3 to row 1, yet the copy is expected to run from 1
        // to 3: the order of the list counts, not that of the picking.
        click(1, Qt::ShiftModifier);
        QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), lines.mid(1).join('\n'));
        // Row 0 joins as a range of its own, picked last and still copied first.
        click(0, Qt::ControlModifier);
        QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), lines.join('\n'));
        // Brings the selection down to one row, so that Ctrl+A has to select the others itself and
        // cannot pass on what was left from before.
        click(2, Qt::NoModifier);
        QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), lines.join('\n'));
        // Row 0 is a short line, but its rectangle has to be as wide as the longest one's text, or
        // the end of that line could not be scrolled to.
        QVERIFY(view->visualRect(shown->index(0, 0)).width() >= view->fontMetrics().horizontalAdvance(lines[2]));
    }

    void controlsAreLockedWhileARunWorks()
    {
        TTestWizard w;
        w.show();
        w.ShowPage(2);
        QStringList seen;
        // Starts as true, so the test fails if the run never gets as far as setting it.
        bool rejectedDuringRun = true;
        TWizardRunFunction run([&](TProtocol& protocol, const TStopFlag&, TRunProgress& progress) {
            const auto state = [](QWidget* c) { return c->isEnabled() ? "on" : "off"; };
            seen << state(w.btnClose) << state(w.btnPrior) << state(w.btnNext) << state(w.btnRun) << state(w.mProtocol)
                 << state(w.nbMaster);
            seen << (fProgress()->isVisible() ? "progress" : "no progress") << fProgress()->windowTitle();
            // Neither Esc, "Закрыть" nor the window's close button end the wizard now.
            QTest::keyClick(&w, Qt::Key_Escape);
            // The dialog itself is not disabled during a run, so reject and closeEvent have to
            // refuse by m_running; a click on the disabled btnClose has no effect in the first
            // place.
            w.btnClose->click();
            w.close();
            rejectedDuringRun = !w.isVisible();
            protocol.Add("строка");
            progress.SetProgress("Обработано 1 из 1", 100);
            seen << w.mProtocol->toPlainText();
        });
        QVERIFY(w.Execute(run, {"Тестовая операция", 100, {}, {}, {}}));
        // Six states in the order noted: close, back, next, run button, protocol, notebook. After
        // them come the progress window's visibility and caption, and the protocol's text as read
        // during the run.
        QCOMPARE(
            seen, QStringList({"off", "off", "off", "off", "off", "off", "progress", "Тестовая операция", "строка"}));
        QVERIFY(!rejectedDuringRun);
        QVERIFY(!w.Running());
        QVERIFY(!fProgress()->isVisible());
        // Everything is as before the run: back on, next off on the last step.
        QVERIFY(w.btnClose->isEnabled());
        QVERIFY(w.btnPrior->isEnabled());
        QVERIFY(!w.btnNext->isEnabled());
        QVERIFY(w.btnRun->isEnabled());
        QVERIFY(w.mProtocol->isEnabled());
        QVERIFY(w.nbMaster->isEnabled());
        QVERIFY(w.LastLogFileName().isEmpty());
        // A control that was off before the run stays off after it.
        w.btnRun->setEnabled(false);
        // Even a run that does nothing goes through the lock and the unlock, so btnRun is recorded
        // as disabled and has to come back that way.
        TWizardRunFunction nothing([](TProtocol&, const TStopFlag&, TRunProgress&) {});
        w.Execute(nothing, {"Пусто", 100, {}, {}, {}});
        QVERIFY(!w.btnRun->isEnabled());
        w.btnClose->click();
        QVERIFY(!w.isVisible());
        QCOMPARE(w.result(), int(QDialog::Rejected));
    }

    // Each row says who asks for the stop, after which record, and how many record lines the
    // protocol must then hold; a stopAfter of 0 means that nobody asks.
    void stopEndsTheRunAfterTheCurrentRecord_data()
    {
        QTest::addColumn<bool>("byProgressWindow");
        QTest::addColumn<int>("stopAfter");
        QTest::addColumn<int>("records");
        QTest::newRow("stop button of the progress window after 3") << true << 3 << 3;
        QTest::newRow("request from the wizard after 7") << false << 7 << 7;
        QTest::newRow("never stopped") << true << 0 << 10;
    }
    void stopEndsTheRunAfterTheCurrentRecord()
    {
        QFETCH(bool, byProgressWindow);
        QFETCH(int, stopAfter);
        QFETCH(int, records);
        TTestWizard w;
        w.show();
        TWizardRunFunction run([&](TProtocol& p, const TStopFlag& stop, TRunProgress& progress) {
            tenRecords(p, stop, progress, stopAfter, [&] {
                // The two requests take different ways to the same flag: the button is read
                // through the source Execute has set, RequestStop marks the flag directly.
                if (byProgressWindow)
                    fProgress()->sbtnStop->click();
                else
                    w.RequestStop();
            });
        });
        // A stopped run has still come to its end, so the result is true; whether it was stopped
        // is told by LastRunStopped alone.
        QVERIFY(w.Execute(run, {"Тестовая операция", 100, {}, {}, {}}));
        const QStringList lines = w.mProtocol->toPlainText().split('\n');
        // Record lines begin with a number and a dot, as in "3. запись 102", so the heading and
        // the total are not counted.
        QCOMPARE(lines.filter(QRegularExpression("^\\d+\\. запись")).size(), records);
        // The closing line is last, which puts the total one place before it.
        QCOMPARE(lines.at(lines.size() - 2), QString("Всего обработано: %1 из 10").arg(records));
        QCOMPARE(w.LastRunStopped(), stopAfter > 0);
        // The next run starts with the flag cleared.
        QVERIFY(!w.StopFlag().Requested());
    }

    void aSecondPhaseStartsWithTheStopReleased()
    {
        TTestWizard w;
        w.show();
        QStringList phases;
        TWizardRunFunction run([&](TProtocol&, const TStopFlag& stop, TRunProgress& progress) {
            // Pressed in the first phase, which Execute itself opened on the progress window.
            fProgress()->sbtnStop->click();
            phases << (stop.Requested() ? "stopped" : "running");
            progress.Start("Формирование документов", 100);
            // Start has noted the press in StopSeen and then released the button, so the flag
            // reads as running and the second phase may work.
            phases << (stop.Requested() ? "stopped" : "running") << fProgress()->windowTitle();
        });
        QVERIFY(w.Execute(run, {"Генерация паролей", 100, {}, {}, {}}));
        QCOMPARE(phases, QStringList({"stopped", "running", "Формирование документов"}));
        // The flag no longer holds the press at the run's end; the answer comes from StopSeen.
        QVERIFY(w.LastRunStopped());
    }

    void logFileHoldsTheProtocol()
    {
        QTemporaryDir dir;
        TTestWizard w;
        w.show();
        TWizardRunFunction run([&](TProtocol& p, const TStopFlag& stop, TRunProgress& progress) {
            tenRecords(p, stop, progress, 0, [] {});
        });
        // This folder does not exist yet, so saving the log has to create it.
        const QString folder = dir.filePath("Логи");
        QVERIFY(w.Execute(run, {"Тестовая операция", 100, {}, folder, "PG_<Дата/Время>"}));
        const QString name = w.LastLogFileName();
        QVERIFY(!name.isEmpty());
        const QFileInfo info(name);
        QCOMPARE(info.absolutePath(), QDir(folder).absolutePath());
        // Only the fixed ends of the name are compared, since the part put in for the placeholder
        // differs from run to run.
        QVERIFY2(info.fileName().startsWith("PG_") && info.fileName().endsWith(".log"), qPrintable(name));
        // Masks out everything but the group's and others' read and write bits; none may be left,
        // so the log is open to its owner only.
        QCOMPARE(info.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
            QFile::Permissions());
        QFile f(name);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The file ends its last line with a line end, which toPlainText, joining lines, does not
        // give.
        QCOMPARE(QString::fromUtf8(f.readAll()), w.mProtocol->toPlainText() + '\n');

        // A second run on the same protocol, not cleared, within the same second: a new file.
        TWizardRunFunction more([](TProtocol& p, const TStopFlag&, TRunProgress&) { p.Add("дописано"); });
        // The closing false is ClearProtocol: the second run adds to the first one's lines, and
        // its log would hold both.
        QVERIFY(w.Execute(more, {"Документы", 100, {}, folder, "PG_<Дата/Время>", false}));
        QVERIFY(w.LastLogFileName() != name);
        QCOMPARE(w.mProtocol->toPlainText().split('\n').last(), QString("дописано"));
        // Exactly one total: the first run's lines were neither cleared nor added a second time.
        QCOMPARE(w.mProtocol->toPlainText().count("Всего обработано"), 1);
    }

    void unwritableLogFolderIsReported()
    {
        QTemporaryDir dir;
        // A plain file stands where the log folder's parent should be, so the folder cannot be
        // created, whatever rights the tests run with.
        QFile plain(dir.filePath("file"));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        TTestWizard w;
        w.show();
        TMessageScript script;
        // Gives the error box its answer in advance, as there is no user to press the button.
        script.answer(mrOk);
        TWizardRunFunction run([](TProtocol& p, const TStopFlag&, TRunProgress&) { p.Add("готово"); });
        // A log that could not be written does not undo the run: Execute still returns true, and
        // the failure shows in the empty LastLogFileName.
        QVERIFY(w.Execute(run, {"Тестовая операция", 100, {}, dir.filePath("file/Логи"), "EXPORT_<Дата/Время>"}));
        QCOMPARE(script.count(), 1);
        QCOMPARE(script.last().kind, int(mkError));
        QCOMPARE(script.last().mainText, QString("Ошибка создания лог-файла"));
        QVERIFY(script.last().detailText.contains("file/Логи"));
        QVERIFY(w.LastLogFileName().isEmpty());
        // The run's work stays on screen and the wizard is usable again.
        QCOMPARE(w.mProtocol->toPlainText(), QString("готово"));
        QVERIFY(w.btnClose->isEnabled());
    }

    void anEscapingErrorUnlocksTheWizardAndSavesNoLog()
    {
        QTemporaryDir dir;
        TTestWizard w;
        w.show();
        // On the last page the back button is enabled before the run, so the check that it comes
        // back means something; on page 0 it would be off in any case.
        w.ShowPage(2);
        TWizardRunFunction run([](TProtocol& p, const TStopFlag&, TRunProgress& progress) {
            p.Add("до ошибки");
            progress.SetInfo("Инициализация модуля MS Excel");
            throw std::runtime_error("нет связи");
        });
        // The exception has to arrive with its own type, as Execute tidies up and rethrows what it
        // caught.
        QVERIFY_THROWS_EXCEPTION(
            std::runtime_error, w.Execute(run, {"Тестовая операция", 100, {}, dir.path(), "DOC_<Дата/Время>"}));
        QVERIFY(!w.Running());
        QVERIFY(!fProgress()->isVisible());
        QVERIFY(w.btnClose->isEnabled());
        QVERIFY(w.btnRun->isEnabled());
        QVERIFY(w.btnPrior->isEnabled());
        QCOMPARE(w.mProtocol->toPlainText(), QString("до ошибки"));
        // A folder and a log name were both given, so an empty folder shows that the log was
        // skipped because of the error and not for want of a name.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList());
    }

    // A run that ends before its work begins (its backup refused) leaves the last protocol on
    // screen, saves no log and unlocks the wizard.
    void aRunNotStartedSavesNoLog()
    {
        // A run class of its own, to answer NotStarted from Outcome, which Execute asks after Run
        // has returned.
        struct TNotStarted : TWizardRun {
            void Run(TProtocol&, const TStopFlag&, TRunProgress& progress) override
            {
                // Uses the progress window before giving up, so Execute has something to close
                // again on this way out too.
                progress.SetInfo("Резервное копирование базы данных");
            }
            TRunOutcome Outcome() const override { return TRunOutcome::NotStarted; }
        };
        QTemporaryDir dir;
        TTestWizard w;
        w.show();
        TWizardRunFunction earlier([](TProtocol& p, const TStopFlag&, TRunProgress&) { p.Add("прошлый запуск"); });
        QVERIFY(w.Execute(earlier, {"Тестовая операция", 100, {}, {}, {}}));
        TNotStarted run;
        // ClearProtocol has to be false here: Execute clears before it calls Run, when it cannot
        // know yet that the run will not start, and the earlier line would be gone.
        QVERIFY(!w.Execute(run, {"Тестовая операция", 100, {}, dir.path(), "PG_<Дата/Время>", false}));
        QVERIFY(w.LastLogFileName().isEmpty());
        // The settings name a log, so only the NotStarted outcome can have kept the folder empty.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList());
        QCOMPARE(w.mProtocol->toPlainText(), QString("прошлый запуск"));
        QVERIFY(!w.Running());
        QVERIFY(!fProgress()->isVisible());
        QVERIFY(w.btnRun->isEnabled());
    }
};

// Supplies a main with a QApplication, which the widgets need. The include after it brings in the
// moc output, required because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestWizard)
#include "test_wizard.moc"
