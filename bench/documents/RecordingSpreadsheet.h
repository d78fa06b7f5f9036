#pragma once
// A spreadsheet that passes every call on to another one and keeps each call as a step that can
// be made again, straight through UNO, on a fresh workbook of the same template: the same
// spreadsheet work without the code that decided it and without the layer that carried it.
// Each kind of call is timed on the way through.
#include "DirectCalc.h"

#include "platform/spreadsheet/Spreadsheet.h"

#include <QMap>
#include <QString>

#include <functional>
#include <vector>

namespace vt::bench {

struct Step {
    const char* kind;
    std::function<void(DirectWorkbook&)> run;
};

struct CallTimes {
    int calls = 0;
    double ms = 0;
};

class RecordingSpreadsheet : public SpreadsheetApp {
public:
    explicit RecordingSpreadsheet(SpreadsheetApp& inner) : m_inner(inner) { }
    QString version() override { return m_inner.version(); }
    std::unique_ptr<Workbook> addWorkbook(const QString& templateFile = {}) override;
    void quit() override { }
    bool isRunning() const override { return m_inner.isRunning(); }

    // The steps of the last workbook made, in order (it starts from addWorkbook of templateFile).
    std::vector<Step> steps;
    QString templateFile;
    // Where the replay saves its workbook: the generator's own file goes through a part folder.
    QString replayFile;
    // Kinds of call made that have no direct step: a replay without them would do less.
    QStringList missing;
    // The calls of ours that failed, with the office's reason.
    QStringList failures;
    // Time spent in the inner spreadsheet per kind of call.
    QMap<QString, CallTimes> times;

private:
    SpreadsheetApp& m_inner;
};

}
