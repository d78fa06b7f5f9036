#pragma once
// An in-memory spreadsheet behind the spreadsheet interface, for the headless document tests.
// Templates are sheets registered under a file name; a workbook saved is kept under its file
// name (and an empty file of that name is written, so that the file exists on disk).
// Pages are a fixed number of rows high, so that the sheet's own breaks are predictable.
#include "platform/spreadsheet/Spreadsheet.h"

#include <QMap>
#include <QStringList>

#include <optional>

#include <map>
#include <functional>
#include <memory>

namespace vt::test {

struct MemorySheetData {
    std::map<std::pair<int, int>, QString> cells;
    std::map<int, double> widths;
    std::map<int, double> heights;
    QStringList pageTexts = QStringList(6);
    std::optional<CellRange> printArea;
    QVector<int> manualRowBreaks; // rows that begin a page by hand
    int pageRows = 0; // rows per printed page from the last break; 0: one page
    bool pageBreakView = false;
    int zoom = 100;

    QString text(int row, int col) const;
    void setText(int row, int col, const QString& text);
    int lastRow() const;
    int lastCol() const;
    // Rows 1..lastRow, columns 1..lastCol.
    TextGrid grid() const;
};

class MemorySpreadsheet : public SpreadsheetApp {
public:
    QString version() override { return QStringLiteral("12.0"); }
    std::unique_ptr<Workbook> addWorkbook(const QString& templateFile = {}) override;
    void quit() override { m_running = false; }
    bool isRunning() const override { return m_running && !m_store->dead; }

    // Shared between the application object and the test (StartExcel makes its own object).
    struct Store {
        QMap<QString, MemorySheetData> templates;
        QMap<QString, MemorySheetData> saved; // a part file under the name it is to get
        int workbooksOpen = 0;
        QString failSaveText; // a save whose file name holds this text fails
        QString failCloseText; // closing a workbook saved under a name holding this text fails
        QString dieOnSaveText; // the office dies saving a file whose name holds this text, once
        bool dead = false; // until the next workbook starts it anew
        std::function<void(const QString&)> afterSave; // told the name of each file saved
    };
    explicit MemorySpreadsheet(std::shared_ptr<Store> store) : m_store(std::move(store)) { }
    Store& store() { return *m_store; }

private:
    std::shared_ptr<Store> m_store;
    bool m_running = true;
};

}
