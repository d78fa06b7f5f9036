/*
 * Builds a filled grid from a list of column descriptions and a list of text rows. In fill the
 * fields are set first, then the record count, then each record's ID and texts, and RefreshLayout
 * comes last, once all of it is in place.
 */
#pragma once
// Grids of hand-made rows for the table-export tests.
#include "foundation/grid/GridState.h"

#include <QStringList>

namespace tableexport {

struct Column {
    QString caption;
    int width = 80;
    TTableFieldAlignment alignment = taCenter;
    bool fontDefault = true;
    QString fontName = QStringLiteral("Times New Roman");
    int fontSize = 12;
    uint8_t fontStyle = 0;
};

inline void fill(TGridState& grid, const QList<Column>& columns, const QList<QStringList>& rows)
{
    TGridFields fields;
    for (const Column& c : columns) {
        TGridField f;
        InitGridField(f);
        f.Present = true;
        f.Caption = c.caption;
        f.FieldName = c.caption;
        f.Width = c.width;
        f.Alignment = c.alignment;
        f.FontDefault = c.fontDefault;
        f.FontName = c.fontName;
        f.FontSize = c.fontSize;
        f.FontStyle = c.fontStyle;
        fields << f;
    }
    grid.SetFields(fields);
    grid.SetRecordCount(int(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        TGridRecord& r = grid.RecordRef(i);
        r.ID = i + 1;
        r.Values.resize(columns.size());
        // Runs over the columns, not the row's own texts: QStringList::value gives an empty string
        // past the end, so a short row is padded.
        for (int c = 0; c < columns.size(); ++c)
            r.Values.SetText(c, rows[i].value(c));
    }
    grid.RefreshLayout();
}

} // namespace tableexport
