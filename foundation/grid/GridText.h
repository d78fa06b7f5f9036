#pragma once
// Texts of the grid's cells and captions. A screen of a grid is a few hundred short texts, most
// of them one line that fits its cell: those are drawn at their place straight away, without
// the paragraph layout QPainter::drawText(rect, flags, text) makes for each call, in the same
// pixels. The grid's fonts leave out typographic shaping (kerning, ligatures) where the script
// does not need it: the cost of a text's measure and drawing halves, and the old grid's
// Windows drawing had none either.

#include <QCache>
#include <QFont>
#include <QImage>
#include <QRect>
#include <QString>

#include <functional>

class QPainter;

// The font as the grid measures and draws with it.
QFont GridTextFont(QFont font);

// Draws text in rect as QPainter::drawText(rect, flags, text) does. oneLine: the caller has
// measured that the text fits the width of rect on one line in the painter's font.
void DrawCellText(QPainter& p, const QRect& rect, int flags, const QString& text, bool oneLine);

// Pictures of cells drawn the same at every paint (the header's captions, sort and filter
// marks): copied instead of laid out and drawn again. A picture is used only where it lands on
// whole pixels; the least recently drawn go first.
class TCellPictures {
public:
    // What makes a cell's pixels besides its size: text, flags and the look (colours, marks,
    // fonts) the caller draws it with.
    struct TKey {
        QString Text;
        int Flags = 0;
        quint64 Look = 0;
        QSize Size;
        int Ratio = 1;
        bool operator==(const TKey&) const = default;
        friend size_t qHash(const TKey& k, size_t seed = 0)
        {
            return qHashMulti(seed, k.Text, k.Flags, k.Look, k.Size.width(), k.Size.height(), k.Ratio);
        }
    };
    explicit TCellPictures(int capacity = 256) : m_pictures(capacity) { }
    // Fills area as draw(p) does; draw paints every pixel of area and nothing outside it, from
    // the key's parts alone.
    void Draw(QPainter& p, const QRect& area, TKey key, const std::function<void(QPainter&)>& draw);
    void Clear() { m_pictures.clear(); }
    int Count() const { return int(m_pictures.count()); }

private:
    QCache<TKey, QImage> m_pictures;
};
