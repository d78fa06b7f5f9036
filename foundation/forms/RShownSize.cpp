#include "foundation/forms/RShownSize.h"

#include <QLayout>
#include <QPointer>
#include <QVariant>
#include <QWidget>

namespace {
const char* const kHeld = "shownSizeHeld";
}

void HoldShownSize(QWidget* window)
{
    if (!window || !window->layout())
        return;
    // Held once the showing is over: what the form sets up while it is being shown still makes
    // room for itself.
    QMetaObject::invokeMethod(
        window,
        [guard = QPointer<QWidget>(window)] {
            QLayout* layout = guard && guard->isVisible() ? guard->layout() : nullptr;
            // A layout of a fixed or other chosen constraint keeps it.
            if (!layout || layout->sizeConstraint() != QLayout::SetDefaultConstraint)
                return;
            layout->activate();
            layout->setSizeConstraint(QLayout::SetNoConstraint);
            guard->setProperty(kHeld, true);
            // Shown again, it opens at this size, not at what its content of then would ask for.
            guard->setAttribute(Qt::WA_Resized);
        },
        Qt::QueuedConnection);
}

void ReleaseShownSize(QWidget* window)
{
    QLayout* layout = window ? window->layout() : nullptr;
    if (!layout || !window->property(kHeld).toBool())
        return;
    window->setProperty(kHeld, QVariant());
    layout->setSizeConstraint(QLayout::SetDefaultConstraint);
}
