#pragma once
// A splitter bar painted with a colour gradient and a row of grip dots. Dragging it resizes the
// control given by SetControl within the limits given with it.
#include "foundation/core/RTypes.h"

#include <QPointer>
#include <QWidget>

class TRSplitter : public QWidget {
    Q_OBJECT
public:
    explicit TRSplitter(QWidget* parent = nullptr);

    int Margin = 0;
    int PointCount = 0; // below 1: from the bar's length
    TColor PointColor = 8421504;
    TColor PointShadowColor = 15790320;
    TColor StartColor = 15790320;
    TColor FinishColor = 10526880;
    bool Vertical = true; // a bar between left and right neighbours

    void SetControl(QWidget* control, int minSize, int maxSize)
    {
        m_control = control;
        m_min = minSize;
        m_max = maxSize;
    }

    // Dots along a bar of this length.
    static int GripDotCount(int length, int pointCount);
    // Colour of line i of n lines (linear blend per channel).
    static TColor BlendColor(TColor from, TColor to, int i, int n);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;

private:
    QPointer<QWidget> m_control;
    int m_pressPos = 0;
    int m_pressSize = 0;
    bool m_controlAfter = false;
    int m_min = 0;
    int m_max = 10000;
};
