#pragma once
// A spreadsheet that passes every call on to another one and keeps each call as a step that can
// be made again on a fresh workbook: the same spreadsheet calls without the code that decided them.
#include "platform/spreadsheet/Spreadsheet.h"

#include <functional>
#include <vector>

namespace vt::bench {

using Step = std::function<void(Workbook&)>;

class RecordingSpreadsheet : public SpreadsheetApp {
public:
    explicit RecordingSpreadsheet(SpreadsheetApp& inner) : m_inner(inner) { }
    QString version() override { return m_inner.version(); }
    std::unique_ptr<Workbook> addWorkbook(const QString& templateFile = {}) override;
    void quit() override { }
    bool isRunning() const override { return m_inner.isRunning(); }

    // The steps of the workbooks made, in order (each starts from addWorkbook of its template).
    std::vector<Step> steps;
    QString templateFile;

private:
    SpreadsheetApp& m_inner;
};

}
