#include "RecordingSpreadsheet.h"

namespace vt::bench {

namespace {

class RecordingSheet : public Sheet {
public:
    RecordingSheet(Sheet& inner, std::vector<Step>& steps) : s(inner), steps(steps) { }

    // Runs a call here and keeps it for a replay.
    template <typename F>
    auto run(F f)
    {
        steps.push_back([f](Workbook& b) { f(b.activeSheet()); });
        return f(s);
    }

    CellRange wholeSheet() override { return s.wholeSheet(); }
    QString cellText(int row, int col) override
    {
        return run([=](Sheet& x) { return x.cellText(row, col); });
    }
    TextGrid texts(const CellRange& r) override
    {
        return run([=](Sheet& x) { return x.texts(r); });
    }
    void setCellText(int row, int col, const QString& text) override
    {
        run([=](Sheet& x) { x.setCellText(row, col, text); });
    }
    void setTexts(int row, int col, const TextGrid& rows) override
    {
        run([=](Sheet& x) { x.setTexts(row, col, rows); });
    }
    void clearContents(const CellRange& r) override
    {
        run([=](Sheet& x) { x.clearContents(r); });
    }
    void deleteRows(int first, int count) override
    {
        run([=](Sheet& x) { x.deleteRows(first, count); });
    }
    void deleteColumns(int first, int count) override
    {
        run([=](Sheet& x) { x.deleteColumns(first, count); });
    }
    void copyRows(int first, int count, int destRow) override
    {
        run([=](Sheet& x) { x.copyRows(first, count, destRow); });
    }
    void insertCopiedRows(int first, int count, int atRow) override
    {
        run([=](Sheet& x) { x.insertCopiedRows(first, count, atRow); });
    }
    void copyRange(const CellRange& source, int destRow, int destCol) override
    {
        run([=](Sheet& x) { x.copyRange(source, destRow, destCol); });
    }
    double columnWidth(int col) override
    {
        return run([=](Sheet& x) { return x.columnWidth(col); });
    }
    void setColumnWidth(int col, double width) override
    {
        run([=](Sheet& x) { x.setColumnWidth(col, width); });
    }
    double rowHeight(int row) override
    {
        return run([=](Sheet& x) { return x.rowHeight(row); });
    }
    void setRowHeight(int row, double points) override
    {
        run([=](Sheet& x) { x.setRowHeight(row, points); });
    }
    void autoFitColumns(int first, int last) override
    {
        run([=](Sheet& x) { x.autoFitColumns(first, last); });
    }
    void autoFitRows(int first, int last) override
    {
        run([=](Sheet& x) { x.autoFitRows(first, last); });
    }
    void setFormat(const CellRange& r, const CellFormat& f) override
    {
        run([=](Sheet& x) { x.setFormat(r, f); });
    }
    CellFormat format(int row, int col) override
    {
        return run([=](Sheet& x) { return x.format(row, col); });
    }
    void setThinBorders(const CellRange& r, bool inside) override
    {
        run([=](Sheet& x) { x.setThinBorders(r, inside); });
    }
    CellBorders borders(int row, int col) override
    {
        return run([=](Sheet& x) { return x.borders(row, col); });
    }
    void merge(const CellRange& r) override
    {
        run([=](Sheet& x) { x.merge(r); });
    }
    CellRange mergeArea(int row, int col) override
    {
        return run([=](Sheet& x) { return x.mergeArea(row, col); });
    }
    QString pageText(PageText which) override
    {
        return run([=](Sheet& x) { return x.pageText(which); });
    }
    void setPageText(PageText which, const QString& text) override
    {
        run([=](Sheet& x) { x.setPageText(which, text); });
    }
    std::optional<CellRange> printArea() override
    {
        return run([=](Sheet& x) { return x.printArea(); });
    }
    void setPrintArea(const CellRange& r) override
    {
        run([=](Sheet& x) { x.setPrintArea(r); });
    }
    QVector<int> rowPageBreaks() override
    {
        return run([=](Sheet& x) { return x.rowPageBreaks(); });
    }
    QVector<int> columnPageBreaks() override
    {
        return run([=](Sheet& x) { return x.columnPageBreaks(); });
    }
    void moveRowPageBreak(int fromRow, int toRow) override
    {
        run([=](Sheet& x) { x.moveRowPageBreak(fromRow, toRow); });
    }
    void dragOffColumnPageBreak(int index) override
    {
        run([=](Sheet& x) { x.dragOffColumnPageBreak(index); });
    }

private:
    Sheet& s;
    std::vector<Step>& steps;
};

class RecordingWorkbook : public Workbook {
public:
    RecordingWorkbook(std::unique_ptr<Workbook> inner, std::vector<Step>& steps)
        : b(std::move(inner)), steps(steps), sheet(b->activeSheet(), steps)
    {
    }
    Sheet& activeSheet() override { return sheet; }
    void saveAs(const QString& fileName) override
    {
        steps.push_back([fileName](Workbook& x) { x.saveAs(fileName + QStringLiteral(".replay.xls")); });
        b->saveAs(fileName);
    }
    void close() override { b->close(); }
    bool isOpen() const override { return b->isOpen(); }
    void setPageBreakView(bool on) override
    {
        steps.push_back([on](Workbook& x) { x.setPageBreakView(on); });
        b->setPageBreakView(on);
    }
    bool pageBreakView() override { return b->pageBreakView(); }
    void setZoom(int percent) override
    {
        steps.push_back([percent](Workbook& x) { x.setZoom(percent); });
        b->setZoom(percent);
    }
    int zoom() override { return b->zoom(); }
    void freezePanes(int row, int col) override { b->freezePanes(row, col); }
    void select(const CellRange& r) override
    {
        steps.push_back([r](Workbook& x) { x.select(r); });
        b->select(r);
    }

private:
    std::unique_ptr<Workbook> b;
    std::vector<Step>& steps;
    RecordingSheet sheet;
};

} // namespace

std::unique_ptr<Workbook> RecordingSpreadsheet::addWorkbook(const QString& file)
{
    templateFile = file;
    steps.clear();
    return std::make_unique<RecordingWorkbook>(m_inner.addWorkbook(file), steps);
}

}
