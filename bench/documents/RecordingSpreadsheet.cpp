/*
 * Wraps a workbook and its sheet so that a call on either goes to the real object and leaves a
 * trace in the owning RecordingSpreadsheet. A call either has a counterpart in DirectWorkbook, and
 * is then stored as a closure with its arguments, or has none, and then its kind is listed in
 * missing. Both ways end in the same timing code, which also notes failures. The lists and times
 * belong to the owner, so they outlive the workbook, and addWorkbook empties them before it makes
 * the next one.
 */
#include "RecordingSpreadsheet.h"

#include <QElapsedTimer>

namespace vt::bench {

namespace {

// The one place that writes to the owner's steps, missing, failures and times while calls are
// made. It holds only a reference, so the RecordingSpreadsheet must outlive the workbook whose
// calls it records.
class Recorder {
public:
    Recorder(RecordingSpreadsheet& owner) : o(owner) { }

    // Runs a call of ours, timed, and keeps its direct form for the replay.
    template <typename F> auto run(const char* kind, F ours, std::function<void(DirectWorkbook&)> direct)
    {
        // Stored before the call is made, so the steps keep the order of the calls, and a call
        // that throws still leaves its step behind. The kind is kept as a bare pointer, which is
        // enough for the string literals passed here; a temporary string would dangle.
        o.steps.push_back({kind, std::move(direct)});
        return timed(kind, ours);
    }
    // A call the replay cannot make: noted, so the comparison is refused.
    template <typename F> auto unmatched(const char* kind, F ours)
    {
        // Listed once however often it is called: three setCellText calls give one entry here but
        // a count of 3 in times.
        if (!o.missing.contains(QLatin1String(kind)))
            o.missing.append(QLatin1String(kind));
        return timed(kind, ours);
    }

private:
    // Returns whatever ours returns, by value, and works for void calls too, since returning a
    // void expression is allowed.
    template <typename F> auto timed(const char* kind, F ours)
    {
        QElapsedTimer timer;
        timer.start();
        // The destructor does the adding, so a call is counted whether it returns or throws. It
        // sits outside the try block, so on failure it runs after the failure has been noted.
        struct Add {
            CallTimes& t;
            QElapsedTimer& timer;
            ~Add()
            {
                ++t.calls;
                // Nanoseconds to milliseconds with the fraction kept: 2,500,000 ns adds 2.5.
                t.ms += double(timer.nsecsElapsed()) / 1e6;
            }
        } add{o.times[QLatin1String(kind)], timer};
        try {
            // Only SpreadsheetError is noted; another exception passes through, counted and timed
            // but absent from failures. The rethrow lets the caller see the same error as without
            // the recorder.
            return ours();
        } catch (const SpreadsheetError& e) {
            o.failures.append(QLatin1String(kind) + QStringLiteral(": ") + e.text());
            throw;
        }
    }

    RecordingSpreadsheet& o;
};

// Owns neither the sheet nor the recorder: both belong to the RecordingWorkbook that holds this
// object, so a reference to it must not be used after that workbook is gone.
class RecordingSheet : public Sheet {
public:
    RecordingSheet(Sheet& inner, Recorder& r) : s(inner), r(r) { }

    CellRange wholeSheet() override
    {
        return r.unmatched("wholeSheet", [&] { return s.wholeSheet(); });
    }
    QString cellText(int row, int col) override
    {
        return r.unmatched("cellText", [&] { return s.cellText(row, col); });
    }
    TextGrid texts(const CellRange& x) override
    {
        return r.unmatched("texts", [&] { return s.texts(x); });
    }
    // Not turned into a setTexts of one cell: a single call of this is enough to put the kind in
    // missing.
    void setCellText(int row, int col, const QString& text) override
    {
        r.unmatched("setCellText", [&] { s.setCellText(row, col, text); });
    }
    void setTexts(int row, int col, const TextGrid& rows) override
    {
        // The two lambdas capture differently on purpose. The first runs at once and may use
        // references; the second runs after the caller's arguments are gone, so it copies them,
        // the whole grid included.
        r.run(
            "setTexts", [&] { s.setTexts(row, col, rows); }, [=](DirectWorkbook& b) { b.setTexts(row, col, rows); });
    }
    void clearContents(const CellRange& x) override
    {
        r.run(
            "clearContents", [&] { s.clearContents(x); }, [=](DirectWorkbook& b) { b.clearContents(x); });
    }
    void deleteRows(int first, int count) override
    {
        r.run(
            "deleteRows", [&] { s.deleteRows(first, count); }, [=](DirectWorkbook& b) { b.deleteRows(first, count); });
    }
    void deleteColumns(int first, int count) override
    {
        r.run(
            "deleteColumns", [&] { s.deleteColumns(first, count); },
            [=](DirectWorkbook& b) { b.deleteColumns(first, count); });
    }
    void copyRows(int first, int count, int destRow, int times) override
    {
        r.run(
            "copyRows", [&] { s.copyRows(first, count, destRow, times); },
            [=](DirectWorkbook& b) { b.copyRows(first, count, destRow, times); });
    }
    void insertCopiedRows(int first, int count, int atRow, int times) override
    {
        r.run(
            "insertCopiedRows", [&] { s.insertCopiedRows(first, count, atRow, times); },
            [=](DirectWorkbook& b) { b.insertCopiedRows(first, count, atRow, times); });
    }
    void copyRange(const CellRange& source, int destRow, int destCol) override
    {
        r.run(
            "copyRange", [&] { s.copyRange(source, destRow, destCol); },
            [=](DirectWorkbook& b) { b.copyRange(source, destRow, destCol); });
    }
    double columnWidth(int col) override
    {
        // Reads are steps as well, because they cost office calls; the replay makes the read and
        // drops its result.
        return r.run(
            "columnWidth", [&] { return s.columnWidth(col); }, [=](DirectWorkbook& b) { b.columnWidth(col); });
    }
    void setColumnWidth(int col, double width) override
    {
        r.run(
            "setColumnWidth", [&] { s.setColumnWidth(col, width); },
            [=](DirectWorkbook& b) { b.setColumnWidth(col, width); });
    }
    double rowHeight(int row) override
    {
        return r.unmatched("rowHeight", [&] { return s.rowHeight(row); });
    }
    void setRowHeight(int row, double points) override
    {
        r.unmatched("setRowHeight", [&] { s.setRowHeight(row, points); });
    }
    void autoFitColumns(int first, int last) override
    {
        r.unmatched("autoFitColumns", [&] { s.autoFitColumns(first, last); });
    }
    void autoFitRows(int first, int last) override
    {
        r.unmatched("autoFitRows", [&] { s.autoFitRows(first, last); });
    }
    QVector<double> wrappedTextHeights(const QStringList& texts, double width, int row, int col) override
    {
        return r.run(
            "wrappedTextHeights", [&] { return s.wrappedTextHeights(texts, width, row, col); },
            [=](DirectWorkbook& b) { b.wrappedTextHeights(texts, width, row, col); });
    }
    void setFormat(const CellRange& x, const CellFormat& f) override
    {
        r.unmatched("setFormat", [&] { s.setFormat(x, f); });
    }
    CellFormat format(int row, int col) override
    {
        return r.run(
            "format", [&] { return s.format(row, col); }, [=](DirectWorkbook& b) { b.format(row, col); });
    }
    void setThinBorders(const CellRange& x, bool inside) override
    {
        r.unmatched("setThinBorders", [&] { s.setThinBorders(x, inside); });
    }
    CellBorders borders(int row, int col) override
    {
        return r.unmatched("borders", [&] { return s.borders(row, col); });
    }
    void merge(const CellRange& x) override
    {
        r.unmatched("merge", [&] { s.merge(x); });
    }
    CellRange mergeArea(int row, int col) override
    {
        return r.run(
            "mergeArea", [&] { return s.mergeArea(row, col); }, [=](DirectWorkbook& b) { b.mergeArea(row, col); });
    }
    QString pageText(PageText which) override
    {
        return r.run(
            "pageText", [&] { return s.pageText(which); }, [=](DirectWorkbook& b) { b.pageText(which); });
    }
    void setPageText(PageText which, const QString& text) override
    {
        r.run(
            "setPageText", [&] { s.setPageText(which, text); }, [=](DirectWorkbook& b) { b.setPageText(which, text); });
    }
    // Setting the print area has a direct form but reading it has none, so only the read lands in
    // missing.
    std::optional<CellRange> printArea() override
    {
        return r.unmatched("printArea", [&] { return s.printArea(); });
    }
    void setPrintArea(const CellRange& x) override
    {
        r.run(
            "setPrintArea", [&] { s.setPrintArea(x); }, [=](DirectWorkbook& b) { b.setPrintArea(x); });
    }
    QVector<int> rowPageBreaks() override
    {
        return r.run(
            "rowPageBreaks", [&] { return s.rowPageBreaks(); }, [](DirectWorkbook& b) { b.rowPageBreaks(); });
    }
    QVector<int> columnPageBreaks() override
    {
        return r.run(
            "columnPageBreaks", [&] { return s.columnPageBreaks(); }, [](DirectWorkbook& b) { b.columnPageBreaks(); });
    }
    void moveRowPageBreak(int fromRow, int toRow) override
    {
        // The row numbers are those decided in the recorded run. The replay does not work them out
        // again from the breaks it reads, so it needs a workbook in the same state at this step.
        r.run(
            "moveRowPageBreak", [&] { s.moveRowPageBreak(fromRow, toRow); },
            [=](DirectWorkbook& b) { b.moveRowPageBreak(fromRow, toRow); });
    }
    void dragOffColumnPageBreak(int index) override
    {
        r.run(
            "dragOffColumnPageBreak", [&] { s.dragOffColumnPageBreak(index); },
            [=](DirectWorkbook& b) { b.dragOffColumnPageBreak(index); });
    }

private:
    Sheet& s;
    Recorder& r;
};

// Takes over the inner workbook, which must not be null, since the constructor asks it for its
// active sheet at once. That sheet is wrapped once and the same wrapper is handed out from then
// on.
class RecordingWorkbook : public Workbook {
public:
    RecordingWorkbook(std::unique_ptr<Workbook> inner, RecordingSpreadsheet& owner)
        : owner(owner), r(owner), b(std::move(inner)), sheet(b->activeSheet(), r)
    {
    }
    Sheet& activeSheet() override { return sheet; }
    void saveAs(const QString& fileName) override
    {
        // The replay saves under replayFile, not fileName. The path is copied when saveAs is
        // called, so it must be set by then; a later change does not reach the stored step.
        // Copying it also keeps the step from holding a pointer to this workbook, which may be
        // destroyed before the replay.
        r.run(
            "saveAs", [&] { b->saveAs(fileName); }, [replay = owner.replayFile](DirectWorkbook& x) { x.saveAs(replay); });
    }
    void close() override
    {
        r.run(
            "close", [&] { b->close(); }, [](DirectWorkbook& x) { x.close(); });
    }
    // Passed on without being recorded or timed.
    bool isOpen() const override { return b->isOpen(); }
    void setPageBreakView(bool on) override
    {
        r.run(
            "setPageBreakView", [&] { b->setPageBreakView(on); }, [=](DirectWorkbook& x) { x.setPageBreakView(on); });
    }
    bool pageBreakView() override
    {
        return r.unmatched("pageBreakView", [&] { return b->pageBreakView(); });
    }
    void setZoom(int percent) override
    {
        r.run(
            "setZoom", [&] { b->setZoom(percent); }, [=](DirectWorkbook& x) { x.setZoom(percent); });
    }
    int zoom() override
    {
        return r.unmatched("zoom", [&] { return b->zoom(); });
    }
    void freezePanes(int row, int col) override
    {
        r.unmatched("freezePanes", [&] { b->freezePanes(row, col); });
    }
    void setRowFitting(bool on) override
    {
        r.unmatched("setRowFitting", [&] { b->setRowFitting(on); });
    }
    void select(const CellRange& x) override
    {
        r.run(
            "select", [&] { b->select(x); }, [=](DirectWorkbook& w) { w.select(x); });
    }

private:
    RecordingSpreadsheet& owner;
    // Members are initialised in the order declared here: sheet needs both r and b, so it has to
    // stay last.
    Recorder r;
    std::unique_ptr<Workbook> b;
    RecordingSheet sheet;
};

} // namespace

std::unique_ptr<Workbook> RecordingSpreadsheet::addWorkbook(const QString& file)
{
    templateFile = file;
    // The new workbook starts with empty records. An earlier workbook still in use would write
    // into the same lists, so work with one at a time. replayFile is left as it was.
    steps.clear();
    missing.clear();
    failures.clear();
    times.clear();
    QElapsedTimer timer;
    timer.start();
    // Timed by hand and not kept as a step, because the replay gets its workbook from the
    // DirectWorkbook constructor. If this throws, the records stay empty: neither a time nor a
    // failure is noted.
    auto inner = m_inner.addWorkbook(file);
    times[QStringLiteral("addWorkbook")] = {1, double(timer.nsecsElapsed()) / 1e6};
    return std::make_unique<RecordingWorkbook>(std::move(inner), *this);
}

}
