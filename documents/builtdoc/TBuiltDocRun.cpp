/*
 * Builds the documents of each template in turn within one spreadsheet session, until the list
 * ends, a stop is requested or a build throws. The generator reports through globals, a progress
 * hook and a pair of document keys, which Run redirects or copies into the caller's objects for
 * every template. Those keys then feed BuiltDocCondition, whose text selects the run's documents,
 * and the keys found that way can be handed to BuiltDocFiles.
 */
#include "documents/builtdoc/TBuiltDocRun.h"

#include "documents/generator/DocBuild.h"
#include "platform/database/Database.h"
#include "platform/dates/DayCount.h"
#include "platform/spreadsheet/ExcelAutomation.h"

#include <QElapsedTimer>
#include <QSet>

#include <cmath>

const QString TBuiltDocRun::LogNameTemplate = QStringLiteral("DOC_<Дата/Время>");

namespace {
// Points the generator's progress at the run's progress for as long as it lives.
class TProgressLink {
public:
    // The old hook is saved before the body replaces it. The new one holds a reference, so
    // progress must outlive the link.
    explicit TProgressLink(TRunProgress& progress) : m_saved(DocumentProgress())
    {
        DocumentProgress() = [&progress](int position, const QString& text) {
            if (position >= 0)
                progress.SetProgress(text, position);
            else
                progress.SetInfo(text);
        };
    }
    ~TProgressLink() { DocumentProgress() = m_saved; }

private:
    std::function<void(int, const QString&)> m_saved;
};

// Quits the spreadsheet application however the run ends.
struct TExcelSession {
    TExcelSession() { StartExcel(); }
    ~TExcelSession() { QuitExcel(); }
};
} // namespace

void TBuiltDocRun::Run(TProtocol& protocol, const TStopFlag& stop, TRunProgress& progress)
{
    QElapsedTimer timer;
    timer.start();
    FirstDocID = 0;
    LastDocID = 0;
    Stopped = false;
    protocol.AddHead(QStringLiteral("Формирование документов"));
    progress.SetProgress(QStringLiteral("Инициализация модуля MS Excel"), 0);
    {
        // Destruction runs in reverse order: the application quits first, while its progress still
        // reaches this run, then the old hook returns. A break or an exception takes the same
        // path.
        TProgressLink link(progress);
        TExcelSession excel;
        const int n = int(Templates.size());
        for (int i = 0; i < n; ++i) {
            if (stop.Requested()) {
                Stopped = true;
                protocol.Add(QStringLiteral(">>> Формирование документов прервано пользователем"));
                break;
            }
            const TDocTemplate& t = Templates[i];
            progress.SetCaption(QStringLiteral("Документ %1 из %2: %3")
                                    .arg(i + 1)
                                    .arg(n)
                                    .arg((t.Name + QLatin1Char(' ') + t.NameDescription).trimmed()));
            ::FirstDocID = 0;
            ::LastDocID = 0;
            try {
                if (Build)
                    Build(t, IDs, protocol.List(), DocDate);
                else
                    BuildDocuments(t, IDs, protocol.List(), DocDate);
            } catch (...) {
                // The build writes straight into the protocol's list, so the protocol has to be
                // notified here too, before the error leaves.
                protocol.Notify();
                throw;
            }
            protocol.Notify();
            if (i == 0)
                FirstDocID = ::FirstDocID;
            // A template that registers nothing leaves the previous key: last keys 6, then 0, give
            // 6.
            if (::LastDocID > 0)
                LastDocID = ::LastDocID;
        }
    }
    protocol.Add(QString());
    protocol.AddElapsed(QStringLiteral("Время формирования: "), timer.elapsed());
    protocol.Add(TProtocol::ClosingLine());
}

QString BuiltDocCondition(TBuiltDocPeriod period, int firstDocID, int lastDocID, double today)
{
    // The upper bound is exclusive, so a document stamped exactly at midnight belongs to one day
    // only. For 40909 as today the bounds are 40909 and 40910.
    const auto range = [](double from, double to) {
        return QStringLiteral("([DateTime]>=%1) AND ([DateTime]<%2)").arg(from, 0, 'f', 0).arg(to, 0, 'f', 0);
    };
    const double day = std::floor(today);
    switch (period) {
    case bdpLast:
        // An empty condition would mean all documents, so a missing key must give a real one.
        if (firstDocID <= 0 || lastDocID <= 0)
            return QStringLiteral("[DocID]=0");
        return QStringLiteral("([DocID]>=%1) AND ([DocID]<=%2)").arg(firstDocID).arg(lastDocID);
    case bdpAll:
        return {};
    case bdpToday:
        return range(day, day + 1);
    case bdpYesterday:
        return range(day - 1, day);
    case bdpThreeDays:
        // Ends where today starts: 40909 gives 40906 up to, but not including, 40909.
        return range(day - 3, day);
    case bdpWeek:
        return range(day - 7, day);
    }
    return {};
}

QStringList BuiltDocFiles(vt::Database& db, const TIntValues& docIDs, const std::function<bool()>& stop)
{
    QStringList files;
    QSet<QString> seen;
    for (int id : docIDs) {
        if (stop && stop())
            break;
        const QString name =
            db.scalar(QStringLiteral("SELECT FileName FROM tDoc WHERE DocID=%1").arg(id)).toString().trimmed();
        if (name.isEmpty() || seen.contains(name.toCaseFolded()))
            continue;
        // The folded name serves only for comparison; the list keeps the spelling met first.
        seen.insert(name.toCaseFolded());
        files << name;
    }
    return files;
}
