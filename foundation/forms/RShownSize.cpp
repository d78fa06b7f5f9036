#include "foundation/forms/RShownSize.h"

#include <QLayout>
#include <QVariant>
#include <QWidget>

namespace {
const char* const kHeld = "shownSizeHeld";
}

void HoldShownSize(QWidget* window)
{
    QLayout* layout = window ? window->layout() : nullptr;
    // A layout of a fixed or other chosen constraint keeps it.
    if (!layout || layout->sizeConstraint() != QLayout::SetDefaultConstraint)
        return;
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    window->setProperty(kHeld, true);
}

void ReleaseShownSize(QWidget* window)
{
    QLayout* layout = window ? window->layout() : nullptr;
    if (!layout || !window->property(kHeld).toBool())
        return;
    window->setProperty(kHeld, QVariant());
    layout->setSizeConstraint(QLayout::SetDefaultConstraint);
}
