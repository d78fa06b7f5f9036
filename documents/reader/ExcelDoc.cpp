/*
 * Turns a template sheet into cell texts and tag lists. LoadTemplate opens a workbook and hands
 * its active sheet to LoadFromSheet, which takes the size from A1, the section rows from column A
 * and then the body cells, using ParseNextTag at each stage. Table, subgroup and group cells are
 * lifted out of one shared grid before the body is read from what is left, so the order of those
 * reads decides which list a tag lands in. A bad layout does not stop loading; SectionError
 * describes it afterwards.
 */
#include "ExcelDoc.h"

#include "foundation/core/RStrUtils.h"
#include "platform/spreadsheet/Spreadsheet.h"

#include <memory>

namespace {

const vt::PageText pageTextOrder[] = {vt::PageText::LeftHeader, vt::PageText::CenterHeader, vt::PageText::RightHeader,
    vt::PageText::LeftFooter, vt::PageText::CenterFooter, vt::PageText::RightFooter};

// A decimal number, or 0.
int SizeValue(const QString& text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? n : 0;
}

} // namespace

// The closing bracket stays in Tag until the scan ends, so a bare "<>" has length 1 and counts as
// empty. "<A:b:c>" splits at its first colon into tag A and modifier B:C, with Position 7.
TParsedTag TExcelDoc::ParseNextTag(const QString& text)
{
    TParsedTag r;
    bool open = false;
    bool closed = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        r.Position = i + 1;
        if (!open) {
            if (c == QLatin1Char('<'))
                open = true;
            continue;
        }
        // A second "<" before the tag closed: what came before it is plain text and the tag
        // starts again here.
        if (c == QLatin1Char('<')) {
            r.Tag.clear();
            continue;
        }
        r.Tag += c;
        if (c == QLatin1Char('>')) {
            closed = true;
            break;
        }
    }
    if (!open)
        r.Position = 0;
    if (!closed || r.Tag.size() < 2) {
        r.Tag.clear();
        return r;
    }
    r.Tag.chop(1);
    const int colon = int(r.Tag.indexOf(QLatin1Char(':')));
    if (colon >= 0) {
        r.Modifier = UpperCase1251(r.Tag.mid(colon + 1));
        r.Tag = r.Tag.left(colon);
    }
    r.Tag = UpperCase1251(r.Tag);
    return r;
}

// text is a copy because it is consumed from the front, one tag per pass. An empty tag ends the
// scan, so tags after it are not collected.
void TExcelDoc::ExtractTags(QString text, TExcelTemplates& list)
{
    while (!text.isEmpty()) {
        const TParsedTag t = ParseNextTag(text);
        if (t.Tag.isEmpty())
            return;
        list.append({t.Tag, t.Modifier});
        if (t.Position == 0)
            return;
        text.remove(0, t.Position);
    }
}

void TExcelDoc::Clear() { *this = TExcelDoc(); }

// A position outside the grid still appends an empty string, so values ends with colCount *
// rowCount entries and a cell's index follows from its row and column.
void TExcelDoc::ReadSection(QVector<QStringList>& cells, int firstRow, TExcelTemplates& tags, QStringList& values,
    int colCount, int firstCol, int rowCount)
{
    tags.clear();
    values.clear();
    values.reserve(colCount * rowCount);
    for (int r = firstRow; r < firstRow + rowCount; ++r)
        for (int c = firstCol; c < firstCol + colCount; ++c) {
            QString text;
            if (r >= 1 && r <= cells.size() && c >= 1 && c <= cells[r - 1].size()) {
                text = cells[r - 1][c - 1];
                cells[r - 1][c - 1].clear();
            }
            ExtractTags(text, tags);
            values.append(text);
        }
}

void TExcelDoc::LoadTemplate(vt::SpreadsheetApp& excel, const QString& fileName)
{
    Clear();
    std::unique_ptr<vt::Workbook> book = excel.addWorkbook(fileName);
    try {
        LoadFromSheet(book->activeSheet());
    } catch (...) {
        book->close();
        throw;
    }
    // Outside the try, so a failure in this close does not lead to a second one.
    book->close();
}

void TExcelDoc::LoadFromSheet(vt::Sheet& sheet)
{
    Clear();
    const TParsedTag size = ParseNextTag(sheet.cellText(1, 1));
    ColCount = SizeValue(size.Tag);
    RowCount = SizeValue(size.Modifier);
    // The limit is tested before RowCount + 1 and ColCount + 1 are formed; at 2147483647 that
    // addition would overflow int.
    if (ColCount > 0 && RowCount > 0 && FitsTheSheet()) {
        const vt::TextGrid markers = sheet.texts({2, 1, RowCount + 1, 1});
        for (int row = 1; row <= RowCount && row <= markers.size(); ++row) {
            QString text = markers[row - 1].value(0);
            while (!text.isEmpty()) {
                const TParsedTag t = ParseNextTag(text);
                if (t.Tag.isEmpty())
                    break;
                int n = SizeValue(t.Modifier);
                // Keeps the count between 1 and the rows left: in a 12-row body "<ТД:50>" at row
                // 10 gives min(50, 3) = 3.
                n = qMin(qMax(n, 1), RowCount - row + 1);
                const auto mark = [&](int& first, int& count) {
                    if (first == 0) {
                        first = row;
                        count = n;
                    }
                };
                if (t.Tag == QStringLiteral("ТШ"))
                    mark(HeaderRow, HeaderRows);
                else if (t.Tag == QStringLiteral("ТГР"))
                    mark(GroupRow, GroupRows);
                else if (t.Tag == QStringLiteral("ТПГ"))
                    mark(SubGroupRow, SubGroupRows);
                else if (t.Tag == QStringLiteral("ТД"))
                    mark(TableRow, TableRows);
                text.remove(0, t.Position);
            }
        }
        QVector<QStringList> cells = sheet.texts({2, 2, RowCount + 1, ColCount + 1});
        // Short or missing rows are padded, so the grid is a full RowCount by ColCount block.
        cells.resize(RowCount);
        for (QStringList& row : cells)
            while (row.size() < ColCount)
                row.append(QString());
        if (TableRow > 0)
            ReadSection(cells, TableRow, TableTags, TableValues, ColCount, 1, TableRows);
        if (SubGroupRow > 0)
            ReadSection(cells, SubGroupRow, SubGroupTags, SubGroupValues, ColCount, 1, SubGroupRows);
        if (GroupRow > 0)
            ReadSection(cells, GroupRow, GroupTags, GroupValues, ColCount, 1, GroupRows);
        // Reads the whole body, header rows included, since those have no list of their own.
        ReadSection(cells, 1, BodyTags, BodyValues, ColCount, 1, RowCount);
    }
    // Tags of the group, subgroup and table sections stay out of AllTags, which joins body and
    // page tags.
    AllTags = BodyTags;
    for (vt::PageText which : pageTextOrder) {
        PageTexts.append(sheet.pageText(which));
        AddAllTags(PageTexts.last());
    }
}

bool TExcelDoc::FitsTheSheet() const
{
    // The body starts below the size tag and right of the marker column.
    return RowCount <= vt::XlsMaxRows - 1 && ColCount <= vt::XlsMaxColumns - 1;
}

QString TExcelDoc::SectionError() const
{
    if (!FitsTheSheet())
        return QStringLiteral("размеры шаблона <%1:%2> больше листа").arg(ColCount).arg(RowCount);
    struct Section {
        int first, count;
        const char* name;
    };
    QVector<Section> used;
    for (const Section& s : {Section{GroupRow, GroupRows, "ТГР"}, Section{SubGroupRow, SubGroupRows, "ТПГ"},
             Section{TableRow, TableRows, "ТД"}})
        if (s.first > 0)
            used.append(s);
    // Absent sections were skipped above, so comparing neighbours is enough: a group at row 5 with
    // 1 row needs the next section at row 6 or later.
    for (int i = 1; i < used.size(); ++i)
        if (used[i].first < used[i - 1].first + used[i - 1].count)
            return QStringLiteral("раздел <%1> должен следовать за разделом <%2>")
                .arg(QString::fromUtf8(used[i].name), QString::fromUtf8(used[i - 1].name));
    return {};
}
