#pragma once

// The spreadsheet over LibreOffice Calc: one headless office per application object.

#include "Spreadsheet.h"

#include <memory>

namespace vt {

struct CalcOptions {
    QString program; // soffice or soffice.bin; empty: the build's LibreOffice, then PATH
    // Start and connect. A cold first start on a fresh, busy machine has taken over a minute.
    int startTimeoutMs = 180000;
    int callTimeoutMs = 60000; // any one call
    int quitTimeoutMs = 15000;
};

class CalcSession;

// What a start that fails tells the user; the details are written to the program's log.
inline const QString OfficeStartFailedText =
    QStringLiteral("Не удалось запустить LibreOffice Calc. Подробности записаны в журнал программы.");

class CalcApplication : public SpreadsheetApp {
public:
    // Starts the office; throws SpreadsheetError with OfficeStartFailedText when it is missing or
    // does not come up in time.
    // An office that has died (LibreOffice now and then aborts closing a workbook) is started
    // anew by the next addWorkbook; one that was quit stays quit.
    explicit CalcApplication(const CalcOptions& options);
    CalcApplication();
    ~CalcApplication() override;

    QString version() override;
    std::unique_ptr<Workbook> addWorkbook(const QString& templateFile = {}) override;
    void quit() override;
    bool isRunning() const override;

    qint64 processId() const;
    QString profileDir() const;
    // The connection itself, for code that measures the layer against plain UNO calls.
    std::shared_ptr<CalcSession> session() const { return m_session; }

private:
    CalcOptions m_options;
    std::shared_ptr<CalcSession> m_session;
    bool m_quit = false;
};

} // namespace vt
