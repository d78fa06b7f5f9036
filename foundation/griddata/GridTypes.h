#pragma once
// Column, cell, row and colour-rule records of the data grid.

#include <QImage>
#include <QString>
#include <QVariant>
#include <QVector>
#include <cstdint>

#include "foundation/core/RTypes.h"

// Column kinds of the grid.
enum : uint8_t {
    gfkText = 0,
    gfkInteger = 1,
    gfkFloat = 2,
    gfkMemo = 3,
    gfkBoolean = 4,
    gfkDateTime = 5,
    gfkDate = 6,
    gfkTime = 7,
    gfkImage = 8,
    gfkImageJoin = 9
};

// Font style bits of a column font.
enum : uint8_t { gfsBold = 1, gfsItalic = 2, gfsUnderline = 4 };

struct TGridField {
    uint8_t Kind = gfkText;
    bool Present = false;
    QString Caption;
    QString FieldName;
    int Width = 80;
    TTableFieldAlignment Alignment = taCenter;
    bool Sorted = false;
    uint8_t SortMark = 0; // 1 ascending, 2 descending
    bool Filtered = false;
    bool FontDefault = true;
    QString FontName = QStringLiteral("MS Sans Serif");
    int FontSize = 8;
    uint8_t FontStyle = 0;
};
using TGridFields = QVector<TGridField>;

void InitGridField(TGridField& field);

struct TGridValue {
    QString Text;
    double FloatValue = 0;
    int IntValue = 0;
    // The colour set the cell is painted with; worked out when the record is first read after
    // the colour sets or the rows changed.
    mutable int ColorSetIndex = -1;
    int16_t TextHeight = 0;
    bool BoolValue = false;
    // The text colour conditions compare: the display text of text and memo columns. It is the
    // cell's text itself, so it is not held twice for every cell.
    const QString& CompareText() const { return Text; }
};
using TGridValues = QVector<TGridValue>;

struct TGridRecord {
    int ID = -1;
    bool Selected = false;
    bool Checked = false;
    mutable quint16 ColorStamp = 0; // the colour sets' stamp the cells were coloured by
    TGridValues Values;
};
using TGridRecords = QVector<TGridRecord>;

// Compare types of colour conditions (same numbering as the view's compare type).
enum : uint8_t {
    gctGreater = 0,
    gctLess = 1,
    gctEqual = 2,
    gctNotEqual = 3,
    gctGreaterOrEqual = 4,
    gctLessOrEqual = 5,
    gctBeginStr = 6,
    gctSubStr = 7
};

struct TGridColorSet {
    bool UseCondition = false;
    uint8_t Kind = gfkText;
    QString FieldName;
    QVariant Value;
    uint8_t CompareType = gctEqual;
    bool ApplyToRow = false;
    int TextColor = -1;
    int SelectedTextColor = -1;
    int FirstRowColor = -1;
    int SecondRowColor = -1;
    int SelectedColor = -1;
};
using TGridColorSets = QVector<TGridColorSet>;

// A picture of a cell, loaded through a column's join query.
struct TGridImage {
    uint8_t Kind = gfkImageJoin;
    QString FieldName;
    int ID = -1;
    QImage Image;
};
using TGridImages = QVector<TGridImage>;

struct TGridTitle {
    TTableFieldAlignment Alignment = taCenter;
    int MarkerColor = 0x808080;
    int Color = int(0xFF00000F); // button face
    int GridLineColor = 0x808080;
    int GradientColor = 0xFFFFFF;
    int Gradient = 80;
    int MinHeight = 18;
    QString FontName = QStringLiteral("MS Sans Serif");
    int FontSize = 8;
    uint8_t FontStyle = 0;
};
