/*
 * Paints the bar line by line across its thickness and lays grip dots along it, then turns a drag
 * into a new fixed size for the attached control. A press records where the drag starts; each move
 * computes the size from that record, not from the previous move, so rounding and clamping do not
 * add up.
 */
#include "foundation/forms/RSplitter.h"

#include "foundation/core/RColors.h"

#include <QMouseEvent>
#include <QPainter>

TRSplitter::TRSplitter(QWidget* parent) : QWidget(parent) { setCursor(Qt::SplitHCursor); }

// A 600-pixel bar gets 600 / 40 = 15 dots; a 100-pixel one would get 2 and is raised to 5.
int TRSplitter::GripDotCount(int length, int pointCount) { return pointCount >= 1 ? pointCount : qMax(5, length / 40); }

TColor TRSplitter::BlendColor(TColor from, TColor to, int i, int n)
{
    // Keeps the divisor n - 1 below from being zero.
    if (n <= 1)
        return from;
    TColor out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const int a = int((from >> shift) & 0xFF);
        const int b = int((to >> shift) & 0xFF);
        out |= TColor(a + (b - a) * i / (n - 1)) << shift;
    }
    return out;
}

void TRSplitter::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const int across = Vertical ? width() : height();
    const int along = Vertical ? height() : width();
    for (int i = 0; i < across; ++i) {
        p.setPen(ColorToQColor(BlendColor(StartColor, FinishColor, i, across)));
        if (Vertical)
            p.drawLine(i, Margin, i, along - 1 - Margin);
        else
            p.drawLine(Margin, i, along - 1 - Margin, i);
    }
    const int dots = GripDotCount(along, PointCount);
    // Dots are 2 pixels wide and start 4 apart: 15 of them span 58 pixels, so on a 600-pixel bar
    // the first stands at 271.
    const int first = (along - 4 * (dots - 1) - 2) / 2;
    const int mid = (across - 2) / 2;
    for (int i = 0; i < dots; ++i) {
        const int pos = first + 4 * i;
        const QRect dot = Vertical ? QRect(mid, pos, 2, 2) : QRect(pos, mid, 2, 2);
        p.fillRect(dot.translated(1, 1), ColorToQColor(PointShadowColor));
        p.fillRect(dot, ColorToQColor(PointColor));
    }
}

void TRSplitter::mousePressEvent(QMouseEvent* e)
{
    if (!m_control)
        return;
    // Screen coordinates, because the bar itself may move under the pointer as the control is
    // resized.
    m_pressPos = Vertical ? int(e->globalPosition().x()) : int(e->globalPosition().y());
    m_pressSize = Vertical ? m_control->width() : m_control->height();
    // A control right of or below the bar shrinks as the bar moves towards it.
    const QPoint controlAt = m_control->mapToGlobal(QPoint(0, 0));
    const QPoint barAt = mapToGlobal(QPoint(0, 0));
    m_controlAfter = Vertical ? controlAt.x() > barAt.x() : controlAt.y() > barAt.y();
}

void TRSplitter::mouseMoveEvent(QMouseEvent* e)
{
    if (!m_control || !(e->buttons() & Qt::LeftButton))
        return;
    const int pos = Vertical ? int(e->globalPosition().x()) : int(e->globalPosition().y());
    const int moved = m_controlAfter ? m_pressPos - pos : pos - m_pressPos;
    const int size = qBound(m_min, m_pressSize + moved, m_max);
    if (Vertical)
        m_control->setFixedWidth(size);
    else
        m_control->setFixedHeight(size);
}
