#pragma once
// Template sheets for the document tests, written as rows of cell texts from A1.
#include "MemorySpreadsheet.h"

namespace vt::test {

inline MemorySheetData TemplateSheet(const QVector<QStringList>& rows, const QStringList& pageTexts = {})
{
    MemorySheetData d;
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            d.setText(r + 1, c + 1, rows[r][c]);
    for (int i = 0; i < pageTexts.size() && i < 6; ++i)
        d.pageTexts[i] = pageTexts[i];
    return d;
}

}
