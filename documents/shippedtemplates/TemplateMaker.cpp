/*
 * Turns a JSON description into a spreadsheet template. Cell A1 gets the size, column A the marker
 * of each row, and the described cells start at B2. MakeFromFile reads and parses the file, then
 * hands the object to Make, which builds the workbook through m_app, saves and closes it. Failures
 * are reported as std::runtime_error.
 */
#include "TemplateMaker.h"

#include "platform/spreadsheet/Spreadsheet.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <stdexcept>

// Three columns and four rows put "<3:4>" in A1, the markers in A2:A5 and the cells in B2:D5. The
// file is saved at the very end, so a description rejected on the way writes nothing.
void TemplateMaker::Make(const QJsonObject& d, const QString& fileName)
{
    const QJsonArray columns = d.value("columns").toArray();
    const QJsonArray rows = d.value("rows").toArray();
    const int colCount = int(columns.size()), rowCount = int(rows.size());
    if (colCount < 1 || rowCount < 1)
        throw std::runtime_error("a template needs columns and rows");

    std::unique_ptr<vt::Workbook> book = m_app.addWorkbook();
    vt::Sheet& sheet = book->activeSheet();
    vt::CellFormat base;
    base.textFormat = true;
    base.font = vt::CellFont{QStringLiteral("Arial"), 10};
    base.vertical = vt::VerticalAlignment::Center;
    sheet.setFormat({1, 1, rowCount + 1, colCount + 1}, base);

    sheet.setCellText(1, 1, QStringLiteral("<%1:%2>").arg(colCount).arg(rowCount));
    sheet.setColumnWidth(1, 6);
    for (int c = 0; c < colCount; ++c)
        sheet.setColumnWidth(c + 2, columns[c].toDouble());
    vt::TextGrid texts;
    for (int r = 0; r < rowCount; ++r) {
        const QJsonObject row = rows[r].toObject();
        QStringList line{row.value("marker").toString()};
        const QJsonArray cells = row.value("cells").toArray();
        if (cells.size() > colCount)
            throw std::runtime_error("a row has more cells than the template has columns");
        // Short rows are filled up with empty texts, so each line has colCount + 1 items.
        for (int c = 0; c < colCount; ++c)
            line.append(c < cells.size() ? cells[c].toString() : QString());
        texts.append(line);

        const int sheetRow = r + 2;
        const vt::CellRange whole{sheetRow, 2, sheetRow, colCount + 1};
        vt::CellFormat f;
        // The font is replaced as a whole, so name and size are repeated.
        if (row.value("bold").toBool())
            f.font = vt::CellFont{QStringLiteral("Arial"), 10, true};
        if (row.value("center").toBool())
            f.horizontal = vt::HorizontalAlignment::Center;
        if (row.value("wrap").toBool())
            f.wrapText = true;
        sheet.setFormat(whole, f);
        if (row.value("border").toBool())
            sheet.setThinBorders(whole, true);
        for (const QJsonValue& m : row.value("merge").toArray()) {
            const QJsonArray span = m.toArray();
            // Spans count the described columns from 1; adding 1 skips the marker column, so [1,
            // 3] merges B to D.
            sheet.merge({sheetRow, span[0].toInt() + 1, sheetRow, span[1].toInt() + 1});
        }
        if (row.contains("height"))
            sheet.setRowHeight(sheetRow, row.value("height").toDouble());
    }
    sheet.setTexts(2, 1, texts);

    const vt::PageText order[] = {vt::PageText::LeftHeader, vt::PageText::CenterHeader, vt::PageText::RightHeader,
        vt::PageText::LeftFooter, vt::PageText::CenterFooter, vt::PageText::RightFooter};
    const QJsonArray pageTexts = d.value("pageTexts").toArray();
    // Texts beyond the sixth are ignored, and missing ones leave their place unset.
    for (int i = 0; i < 6 && i < pageTexts.size(); ++i)
        sheet.setPageText(order[i], pageTexts[i].toString());
    book->saveAs(fileName);
    book->close();
}

void TemplateMaker::MakeFromFile(const QString& jsonFile, const QString& fileName)
{
    QFile f(jsonFile);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(("cannot read " + jsonFile).toStdString());
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &error);
    if (!doc.isObject())
        throw std::runtime_error((jsonFile + ": " + error.errorString()).toStdString());
    Make(doc.object(), fileName);
}
