#include "DesktopOpen.h"

#include <QDesktopServices>
#include <QUrl>

namespace {
TDesktopOpener& opener()
{
    static TDesktopOpener o;
    return o;
}
}

bool OpenWithDesktop(const QString& fileName)
{
    if (opener())
        return opener()(fileName);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(fileName));
}

void SetDesktopOpener(TDesktopOpener o) { opener() = std::move(o); }
