// The document wizard with LibreOffice itself: from an employee's preset to step 4, two shipped
// templates made into .xls files, registered, logged and listed; a wizard closed before the run
// registers nothing; the progress window keeps painting while the office works.
#include "WizardFixture.h"

#include "platform/dates/DayCount.h"
#include "testsupport/OfficeCheck.h"

#include "foundation/progress/RProgress.h"
#include "testsupport/RepaintGap.h"

#include <QDirIterator>
#include <QPlainTextEdit>
#include <QtTest>

// Uses the same fixture as the tests with memory spreadsheets but sets no spreadsheet factory, so
// the builds go through the real office and leave real files.
class TestBuiltDocMasterOffice : public QObject {
    Q_OBJECT
    std::unique_ptr<wiztest::Fixture> m_f;

    // Depends on VT_BINARY_DIR. If it is not set, the path starts at /bin, and the check in init()
    // fails before a test begins.
    static QString shipped() { return qEnvironmentVariable("VT_BINARY_DIR") + QStringLiteral("/bin/Шаблоны/"); }
    // Subfolders are searched too, so a document saved below the document folder is counted as
    // well.
    QStringList madeFiles() const
    {
        QStringList out;
        QDirIterator it(Param.Common.PathDoc, {QStringLiteral("*.xls")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            out << it.next();
        return out;
    }

private slots:
    void init()
    {
        m_f = std::make_unique<wiztest::Fixture>();
        // Has to follow the fixture, whose constructor points this path at an empty folder. The
        // document and log folders stay temporary, so nothing is written beside the shipped
        // templates.
        Param.Common.PathDocTemplate = shipped();
        QVERIFY(QFileInfo::exists(shipped() + QStringLiteral("PassCard.xlt")));
    }
    void cleanup() { m_f.reset(); }

    // Follows one employee through the whole wizard, then compares three separate traces of the
    // run: the records, the files on disk and the log.
    void presetToListedDocuments()
    {
        const int before = m_f->count(QStringLiteral("tDoc"));
        // Copied out of the window inside the handler, so that the checks below do not depend on
        // its state after it closes.
        int first = 0, last = 0, listed = 0;
        QString protocol;
        m_f->handlers.insert(QStringLiteral("fBuiltDocMaster"), [&](QDialog* d) {
            auto* w = static_cast<TfBuiltDocMaster*>(d);
            wiztest::Fixture::check(*w->MainDocList, QStringLiteral("Д10"));
            wiztest::Fixture::check(*w->MainDocList, QStringLiteral("Д20"));
            w->btnNext->click();
            QCOMPARE(w->frData->grdData->GetCheckedIDs(), TIntValues({101}));
            w->btnNext->click();
            w->btnBuild->click();
            QCOMPARE(w->CurrentPage(), 3);
            first = w->FirstDocID;
            last = w->LastDocID;
            listed = w->frDoc->grdData->RecordCount();
            protocol = w->mProtocol->toPlainText();
        });
        m_f->wizard();
        QVERIFY(RunCommand(QStringLiteral("BuiltDocMasterEmployer"), TIntValues{101}));
        // Two documents need two identifiers, so the last must be above the first. On failure the
        // protocol is printed, since it tells what the run did.
        QVERIFY2(first > 0 && last > first, qPrintable(protocol));
        QCOMPARE(listed, 2);
        QCOMPARE(m_f->count(QStringLiteral("tDoc")) - before, 2);
        const QStringList files = madeFiles();
        QCOMPARE(files.size(), 2);
        // Converting to CSV makes the office read each file back: a file that merely exists but
        // cannot be opened gives no rows and fails here.
        for (const QString& file : files) {
            QString error;
            const QList<QStringList> rows = vt::test::convertToCsv(file, &error);
            QVERIFY2(!rows.isEmpty(), qPrintable(error));
        }
        // The registered names are the files made.
        const vt::Rows names =
            m_f->db().query(QStringLiteral("SELECT FileName FROM tDoc WHERE DocID>=%1 ORDER BY DocID").arg(first));
        // The stored name may hold a pattern, so it is expanded and resolved to a full path before
        // the file is looked for.
        for (int i = 0; i < names.rowCount(); ++i) {
            const QString path = ResolveProgramPath(
                ExpandFileNameTemplate(Param.Common.PathDoc + names.at(i, 0).toString(), vt::nowDayCount()));
            QVERIFY2(QFileInfo::exists(path), qPrintable(path));
        }
        QCOMPARE(m_f->logs().size(), 1);
        QVERIFY(protocol.contains(QStringLiteral("Документ №1")));

        // Closed before the run: nothing more is made or registered.
        m_f->handlers.insert(QStringLiteral("fBuiltDocMaster"), [](QDialog* d) {
            auto* w = static_cast<TfBuiltDocMaster*>(d);
            wiztest::Fixture::check(*w->MainDocList, QStringLiteral("Д10"));
            w->btnNext->click();
            w->btnNext->click();
            w->btnClose->click();
        });
        QVERIFY(RunCommand(QStringLiteral("BuiltDocMasterEmployer"), TIntValues{101}));
        // Still compared with the count taken before the first run, so 2 means that the closed
        // wizard added nothing.
        QCOMPARE(m_f->count(QStringLiteral("tDoc")) - before, 2);
        QCOMPARE(madeFiles().size(), 2);
        QCOMPARE(m_f->logs().size(), 1);
    }

    // Makes the build long enough for a stalled progress window to show, then checks the longest
    // time it went without painting.
    void progressKeepsPaintingWhileTheOfficeWorks()
    {
        // Five hundred cards in one file: the office starts, lays out, saves and quits in calls of
        // seconds, and the progress window paints on through each.
        QString sql;
        // Copies employee 101 under identifiers 3000 to 3499 with numbers 0000 to 0499. The copies
        // keep the division, so the division preset below lists them. The second arg() fills both
        // places marked %2.
        for (int i = 0; i < 500; ++i) {
            sql +=
                QStringLiteral("INSERT INTO tEmployer (EmployerID, DivisionID, DepID, PostID, EmployerStatusID, "
                               "EmployerStateID, TabNum, FIO) SELECT %1, DivisionID, DepID, PostID, EmployerStatusID, "
                               "EmployerStateID, '%2', 'Сотрудник %2' FROM tEmployer WHERE EmployerID=101;\n")
                    .arg(3000 + i)
                    .arg(i, 4, 10, QChar('0'));
        }
        m_f->db().execScript(sql);
        // Created before the command so that it is watching from the start of the run; the info
        // text tells which stage a gap ended in.
        vttest::RepaintGap gap([] { return fProgress()->isVisible(); }, [] { return fProgress()->InfoText(); });
        QString protocol;
        m_f->handlers.insert(QStringLiteral("fBuiltDocMaster"), [&](QDialog* d) {
            auto* w = static_cast<TfBuiltDocMaster*>(d);
            wiztest::Fixture::check(*w->MainDocList, QStringLiteral("Д10"));
            w->btnNext->click();
            w->btnNext->click();
            w->btnBuild->click();
            protocol = w->mProtocol->toPlainText();
        });
        m_f->wizard();
        QVERIFY(RunCommand(QStringLiteral("BuiltDocMasterDivision"), TIntValues{102}));
        // Shows that the long run really took place: a build that stopped early would have small
        // gaps and prove nothing. Only the end of the protocol is printed.
        QVERIFY2(protocol.contains(QStringLiteral("Документ №500")), qPrintable(protocol.right(2000)));
        QVERIFY2(gap.Largest() < 250,
            qPrintable(QStringLiteral("%1 ms unpainted, ending in \"%2\"").arg(gap.Largest()).arg(gap.Where())));
    }
};

QTEST_MAIN(TestBuiltDocMasterOffice)
#include "test_builtdocmaster_office.moc"
