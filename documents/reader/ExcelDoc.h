#pragma once
// TExcelDoc: the reader of a template workbook. A1 holds the size tag <C:R>; the body is the
// block of R rows from row 2 and C columns from column B; column A marks where the sections
// start (<ТШ:n> table header, <ТГР:n> group, <ТПГ:n> subgroup, <ТД:n> table rows); every other
// cell, and the six page texts, may hold tags "<Name[:Modifier]>".
#include "documents/scheme/DBScheme.h"

#include <QString>
#include <QStringList>

namespace vt {
class SpreadsheetApp;
class Sheet;
}

struct TExcelValue {
    int Row = 0;
    int Col = 0;
    QString Text;
    int TemplateCell = -1; // the template cell it is filled from, ColCount per row from 0; -1: none
};
using TExcelValues = QVector<TExcelValue>;

struct TParsedTag {
    QString Tag;
    QString Modifier;
    int Position = 0; // 1-based, of the last character looked at; 0 when no tag opened
};

class TExcelDoc {
public:
    int ColCount = 0, RowCount = 0;
    // First body row (1-based) and row count of each section; 0 when absent.
    int HeaderRow = 0, HeaderRows = 0;
    int GroupRow = 0, GroupRows = 0;
    int SubGroupRow = 0, SubGroupRows = 0;
    int TableRow = 0, TableRows = 0;
    TExcelTemplates AllTags, BodyTags, GroupTags, SubGroupTags, TableTags;
    QStringList PageTexts; // left, centre, right header; left, centre, right footer
    // Cell texts, ColCount per row, row after row; the section cells are empty in BodyValues.
    QStringList BodyValues, GroupValues, SubGroupValues, TableValues;

    static TParsedTag ParseNextTag(const QString& text);
    static void ExtractTags(QString text, TExcelTemplates& list);
    void AddBodyTags(const QString& text) { ExtractTags(text, BodyTags); }
    void AddAllTags(const QString& text) { ExtractTags(text, AllTags); }

    // Reads the template through a new workbook made from it, which is closed in every case.
    void LoadTemplate(vt::SpreadsheetApp& excel, const QString& fileName);
    // Reads the template's active sheet.
    void LoadFromSheet(vt::Sheet& sheet);
    // Rows and columns count from 1 within cells; every cell read is emptied in cells.
    static void ReadSection(QVector<QStringList>& cells, int firstRow, TExcelTemplates& tags, QStringList& values,
        int colCount, int firstCol, int rowCount);

    // Why the template cannot be laid out (larger than a sheet, section markers overlapping or out
    // of order); empty when sound.
    QString SectionError() const;
    // Whether the size tag's body lies within a sheet; one that does not is not read at all.
    bool FitsTheSheet() const;

private:
    void Clear();
};
