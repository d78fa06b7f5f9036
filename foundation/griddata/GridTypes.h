#pragma once
// Column, cell, row and colour-rule records of the data grid.

#include <QImage>
#include <QString>
#include <QVariant>
#include <QVector>
#include <QByteArray>
#include <QByteArrayView>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include "foundation/core/RTypes.h"
#include "foundation/griddata/GridBlockArena.h"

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

// One cell as the grid's users read it: the text drawn and the value of its column's kind.
struct TGridValue {
    QString Text;
    double FloatValue = 0;
    int IntValue = 0;
    // The colour set the cell is painted with; worked out when the record is first read after
    // the colour sets or the rows changed.
    int ColorSetIndex = -1;
    int16_t TextHeight = 0;
    bool BoolValue = false;
    // The text colour conditions compare: the display text of text and memo columns. It is the
    // cell's text itself, so it is not held twice for every cell.
    const QString& CompareText() const { return Text; }
};

// The cells of one record in one block: per cell a small header (where its text ends, its
// colour set, its text height and the one number its column's kind reads), then the texts in
// UTF-8. A load holds hundreds of thousands of records: a string and a variant per cell would
// cost many times the values themselves, and as many blocks to free on the next load. The blocks
// of a large load come from its arena; cells changed afterwards take a heap block of their own.
class TGridValues {
    enum : quint32 { NumNone = 0, NumInt = 1, NumFloat = 2, NumBool = 3 };
    static constexpr int KindShift = 30;
    static constexpr quint32 EndMask = (1u << KindShift) - 1;
    union TNumber {
        double Float;
        int Int;
        bool Bool;
    };
    struct Cell {
        quint32 End = 0; // end of the cell's text from the start of the texts; the number's kind on top
        int16_t ColorSet = -1;
        int16_t TextHeight = 0;
        TNumber Number{0};
        quint32 Kind() const { return End >> KindShift; }
        quint32 TextEnd() const { return End & EndMask; }
        void SetKind(quint32 kind) { End = TextEnd() | (kind << KindShift); }
    };

public:
    TGridValues() = default;
    explicit TGridValues(int count) { resize(count); }
    TGridValues(const TGridValues& other) { Adopt(other.m_cells, other.m_count, other.Texts(), other.TextBytes()); }
    TGridValues(TGridValues&& other) noexcept : m_cells(other.m_cells), m_count(other.m_count), m_pooled(other.m_pooled)
    {
        other.m_cells = nullptr;
        other.m_count = 0;
        other.m_pooled = false;
    }
    TGridValues& operator=(const TGridValues& other)
    {
        if (this != &other)
            *this = TGridValues(other);
        return *this;
    }
    TGridValues& operator=(TGridValues&& other) noexcept
    {
        std::swap(m_cells, other.m_cells);
        std::swap(m_count, other.m_count);
        std::swap(m_pooled, other.m_pooled);
        return *this;
    }
    ~TGridValues() { FreeBlock(); }

    int size() const { return m_count; }
    bool isEmpty() const { return m_count == 0; }
    // Keeps the first cells; new ones are empty.
    void resize(int count);

    // The whole cell; const, so that an assignment to one of its members cannot be mistaken for
    // a change of the record.
    const TGridValue operator[](int c) const;
    const TGridValue value(int c) const { return c >= 0 && c < m_count ? (*this)[c] : TGridValue(); }

    QString Text(int c) const;
    // The text's UTF-8 bytes, valid until the cells change.
    QByteArrayView Utf8Text(int c) const
    {
        const quint32 start = TextStart(c);
        return QByteArrayView(Texts() + start, qsizetype(m_cells[c].TextEnd() - start));
    }
    int IntValue(int c) const { return m_cells[c].Kind() == NumInt ? m_cells[c].Number.Int : 0; }
    double FloatValue(int c) const { return m_cells[c].Kind() == NumFloat ? m_cells[c].Number.Float : 0; }
    bool BoolValue(int c) const { return m_cells[c].Kind() == NumBool && m_cells[c].Number.Bool; }
    int ColorSetIndex(int c) const { return m_cells[c].ColorSet; }
    // Colouring is worked out when a record is read, hence const.
    void SetColorSetIndex(int c, int index) const { m_cells[c].ColorSet = int16_t(index); }
    int TextHeight(int c) const { return m_cells[c].TextHeight; }
    void SetTextHeight(int c, int height) { m_cells[c].TextHeight = int16_t(height); }

    void SetText(int c, const QString& text);
    void SetIntValue(int c, int v) { SetNumber(c, NumInt).Int = v; }
    void SetFloatValue(int c, double v) { SetNumber(c, NumFloat).Float = v; }
    void SetBoolValue(int c, bool v) { SetNumber(c, NumBool).Bool = v; }

    // Builds the cells of records as a load reads them: the texts one after the other into a
    // buffer kept across records, then one block of the exact size per record. Past the first
    // megabyte of a load the blocks come from the builder's arena, so that a small load does not
    // hold a whole chunk.
    class Builder {
    public:
        void Start(int count);
        QByteArray& TextBuffer() { return m_text; } // the current cell's UTF-8 text is appended here
        void EndText(int c) { m_cells[c].End = quint32(m_text.size()) | (m_cells[c].End & ~EndMask); }
        void SetInt(int c, int v) { Set(c, NumInt).Int = v; }
        void SetFloat(int c, double v) { Set(c, NumFloat).Float = v; }
        void SetBool(int c, bool v) { Set(c, NumBool).Bool = v; }
        TGridValues Finish();

    private:
        static constexpr std::size_t HeapBytes = std::size_t(1) << 20;
        TNumber& Set(int c, quint32 kind)
        {
            m_cells[c].SetKind(kind);
            return m_cells[c].Number;
        }
        QVector<Cell> m_cells;
        QByteArray m_text;
        std::size_t m_heapBytes = 0;
        TGridBlockArena m_arena;
    };

private:
    TNumber& SetNumber(int c, quint32 kind)
    {
        m_cells[c].SetKind(kind);
        m_cells[c].Number.Float = 0;
        return m_cells[c].Number;
    }
    const char* Texts() const { return reinterpret_cast<const char*>(m_cells + m_count); }
    quint32 TextStart(int c) const { return c == 0 ? 0 : m_cells[c - 1].TextEnd(); }
    quint32 TextBytes() const { return m_count == 0 ? 0 : m_cells[m_count - 1].TextEnd(); }
    // Replaces the cells by copies of these (cells' text ends relative to texts).
    void Adopt(const Cell* cells, int count, const char* texts, qsizetype textBytes);
    void FreeBlock() noexcept
    {
        if (m_pooled)
            TGridBlockArena::Release(m_cells);
        else
            std::free(m_cells);
    }

    Cell* m_cells = nullptr; // one block: the cells, then their texts
    int m_count = 0;
    bool m_pooled = false; // the block is in an arena's chunk, not a heap block of its own
};
Q_DECLARE_TYPEINFO(TGridValues, Q_RELOCATABLE_TYPE);

struct TGridRecord {
    int ID = -1;
    bool Selected = false;
    bool Checked = false;
    mutable quint16 ColorStamp = 0; // the colour sets' stamp the cells were coloured by
    TGridValues Values;
};
Q_DECLARE_TYPEINFO(TGridRecord, Q_RELOCATABLE_TYPE);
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
