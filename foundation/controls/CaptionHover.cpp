/*
 * Gives a caption its hover look by an event filter that turns enter and leave events into a
 * change of font and palette.
 */
#include "CaptionHover.h"

#include <QEvent>
#include <QPalette>
#include <QWidget>

namespace {

class TCaptionHover : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Enter || event->type() == QEvent::Leave)
            SetCaptionHoverLook(static_cast<QWidget*>(watched), event->type() == QEvent::Enter);
        // False lets the caption handle the event itself as well.
        return false;
    }
};

}

void SetCaptionHoverLook(QWidget* caption, bool hover)
{
    hover = hover && caption->isEnabled();
    QFont f = caption->font();
    f.setUnderline(hover);
    caption->setFont(f);
    QPalette pal = caption->palette();
    const QColor text = hover ? QColor(0, 0, 0x80) : QColor(Qt::black);
    pal.setColor(QPalette::WindowText, text);
    pal.setColor(QPalette::ButtonText, text);
    caption->setPalette(pal);
}

void InstallCaptionHover(QWidget* caption)
{
    // The caption is the filter's parent and deletes it, so the filter never outlives the widget
    // it watches.
    caption->installEventFilter(new TCaptionHover(caption));
    SetCaptionHoverLook(caption, false);
}
