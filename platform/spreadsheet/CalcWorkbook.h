/*
 * Implements the Workbook interface over one CalcDocument held by shared_ptr, and hands out a
 * single CalcSheet member as its active sheet.
 */
#pragma once

#include "CalcSheet.h"

namespace vt {

class CalcWorkbook : public Workbook {
public:
    explicit CalcWorkbook(std::shared_ptr<CalcDocument> doc);
    ~CalcWorkbook() override;

    Sheet& activeSheet() override { return m_sheet; }
    void saveAs(const QString& fileName) override;
    void close() override;
    // False as soon as the session stops running, even while the document's own open flag is still
    // set.
    bool isOpen() const override { return m_doc->open && m_doc->session->isRunning(); }

    void setPageBreakView(bool on) override;
    bool pageBreakView() override;
    void setZoom(int percent) override;
    int zoom() override;
    void freezePanes(int row, int col) override;
    void setRowFitting(bool on) override;
    void select(const CellRange& range) override;

    const CalcDocument& document() const { return *m_doc; }

private:
    std::shared_ptr<CalcDocument> m_doc;
    CalcSheet m_sheet;
    bool m_rowFitting = true;
};

} // namespace vt
