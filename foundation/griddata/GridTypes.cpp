/*
 * Holds each record's cells and their UTF-8 texts in a single block sized exactly to them. A
 * change of cell count or text therefore builds the new cells aside and has Adopt copy them into a
 * fresh heap block, while numbers are written in place. A load calls Start, fills the builder's
 * cells in order and calls Finish, which picks heap or arena for the block.
 */
#include "foundation/griddata/GridTypes.h"

#include <cstring>
#include <new>

void InitGridField(TGridField& field) { field = TGridField(); }

void TGridValues::Adopt(const Cell* cells, int count, const char* texts, qsizetype textBytes)
{
    Cell* block = nullptr;
    if (count > 0) {
        block = static_cast<Cell*>(std::malloc(sizeof(Cell) * size_t(count) + size_t(textBytes)));
        if (!block)
            throw std::bad_alloc();
        std::memcpy(static_cast<void*>(block), cells, sizeof(Cell) * size_t(count));
        if (textBytes > 0)
            std::memcpy(reinterpret_cast<char*>(block + count), texts, size_t(textBytes));
    }
    // Freed only after the copies, since resize passes texts that lie in the old block. A failed
    // malloc thus leaves the record as it was, and FreeBlock still reads the old m_pooled.
    FreeBlock();
    m_cells = block;
    m_count = count;
    m_pooled = false;
}

void TGridValues::resize(int count)
{
    count = qMax(0, count);
    if (count == m_count)
        return;
    QVector<Cell> cells(count);
    const int kept = qMin(count, m_count);
    for (int c = 0; c < kept; ++c)
        cells[c] = m_cells[c];
    // New cells end where the last kept text ends, so they are empty: ends 3, 5, 9 cut to two
    // cells keep 5 bytes.
    const quint32 bytes = kept > 0 ? m_cells[kept - 1].TextEnd() : 0;
    for (int c = kept; c < count; ++c)
        cells[c].End = bytes;
    Adopt(cells.constData(), count, Texts(), bytes);
}

const TGridValue TGridValues::operator[](int c) const
{
    TGridValue v;
    v.Text = Text(c);
    v.IntValue = IntValue(c);
    v.FloatValue = FloatValue(c);
    v.BoolValue = BoolValue(c);
    v.ColorSetIndex = ColorSetIndex(c);
    v.TextHeight = int16_t(TextHeight(c));
    return v;
}

QString TGridValues::Text(int c) const
{
    if (c < 0 || c >= m_count)
        return QString();
    const QByteArrayView bytes = Utf8Text(c);
    return bytes.isEmpty() ? QString() : QString::fromUtf8(bytes);
}

void TGridValues::SetText(int c, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    const quint32 start = TextStart(c), end = m_cells[c].TextEnd();
    const qint64 delta = qint64(utf8.size()) - qint64(end - start);
    QVector<Cell> cells(m_cells, m_cells + m_count);
    // Later texts shift by delta: with ends 2, 5, 6, a one-byte text in cell 1 gives 2, 3, 4. The
    // kind bits are put back on top.
    for (int k = c; k < m_count; ++k)
        cells[k].End = quint32(qint64(cells[k].TextEnd()) + delta) | (quint32(cells[k].Kind()) << KindShift);
    QByteArray texts(Texts(), TextBytes());
    texts.replace(qsizetype(start), qsizetype(end - start), utf8);
    Adopt(cells.constData(), m_count, texts.constData(), texts.size());
}

void TGridValues::Builder::Start(int count)
{
    m_cells.fill(Cell(), count);
    m_text.resize(0);
}

TGridValues TGridValues::Builder::Finish()
{
    TGridValues v;
    const int count = int(m_cells.size());
    if (count == 0)
        return v;
    const std::size_t bytes = sizeof(Cell) * std::size_t(count) + std::size_t(m_text.size());
    void* block = nullptr;
    if (m_heapBytes < HeapBytes) {
        // Halfway to the chunks: they are made ready while the rest of the heap's share is read.
        if (m_heapBytes < HeapBytes / 2 && m_heapBytes + bytes >= HeapBytes / 2)
            TGridBlockArena::Expect();
        m_heapBytes += bytes;
    } else
        block = m_arena.Take(bytes);
    // Null while the heap's share lasts, and also when the arena has no room to give.
    if (!block) {
        v.Adopt(m_cells.constData(), count, m_text.constData(), m_text.size());
        return v;
    }
    std::memcpy(block, m_cells.constData(), sizeof(Cell) * std::size_t(count));
    if (!m_text.isEmpty())
        std::memcpy(static_cast<char*>(block) + sizeof(Cell) * std::size_t(count), m_text.constData(),
            std::size_t(m_text.size()));
    v.m_cells = static_cast<Cell*>(block);
    v.m_count = count;
    // Makes FreeBlock return the block to its chunk instead of calling free on it.
    v.m_pooled = true;
    return v;
}
