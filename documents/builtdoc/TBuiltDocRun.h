#pragma once
// TBuiltDocRun: what "Сформировать документы" of the document wizard runs, without widgets - every
// chosen template over the chosen records between one start and one quit of the spreadsheet
// application, with the protocol's head and elapsed time. The documents of a stopped run are those
// of the templates finished before the stop.
//
//   TBuiltDocRun run;
//   run.Templates = list.GetChecked(); run.IDs = frame->GetCheckedIDs(); run.DocDate = today;
//   wizard.Execute(run, {"Формирование документов", 100, {}, Param.Common.PathLog, TBuiltDocRun::LogNameTemplate});
//   showDocuments(run.FirstDocID, run.LastDocID);
#include "documents/scheme/DocTemplate.h"
#include "foundation/core/RTypes.h"
#include "foundation/protocol/WizardRun.h"

#include <QStringList>

#include <functional>

namespace vt {
class Database;
}

class TBuiltDocRun : public TWizardRun {
public:
    static const QString LogNameTemplate; // "DOC_<Дата/Время>"

    TDocTemplates Templates;
    TIntValues IDs;
    double DocDate = 0;

    // The latest run's first and last registered tDoc keys; the first comes from the first
    // template only, so a first template that made nothing leaves it 0.
    int FirstDocID = 0;
    int LastDocID = 0;
    bool Stopped = false;

    // One template's build; the program's BuildDocuments unless a test sets another.
    std::function<void(const TDocTemplate&, const TIntValues&, QStringList*, double)> Build;

    void Run(TProtocol& protocol, const TStopFlag& stop, TRunProgress& progress) override;
};

// The documents' condition of the step that lists them: one of the choices "Последнее формирование",
// "Все", "Сегодня", "Вчера", "За последние 3 дня", "За последнюю неделю", as a condition on vDoc.
enum TBuiltDocPeriod : quint8 { bdpLast, bdpAll, bdpToday, bdpYesterday, bdpThreeDays, bdpWeek };
// Empty for "Все"; today is the day count of the current day.
QString BuiltDocCondition(TBuiltDocPeriod period, int firstDocID, int lastDocID, double today);

// The distinct files of the documents (case-insensitive), in order of first appearance; stops
// early when stop says so.
QStringList BuiltDocFiles(vt::Database& db, const TIntValues& docIDs, const std::function<bool()>& stop = {});
