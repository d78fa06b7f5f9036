#pragma once
// What a started program shows, for the tests of the three programs' start: its language in an
// environment that says LANG=C and LC_ALL=C, and where its window stands.
#include <QApplication>
#include <QDialogButtonBox>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace vttest {

// An empty list when the program speaks Russian as it should.
inline QStringList notRussian()
{
    QStringList faults;
    if (qgetenv("LC_ALL") != "C")
        faults << QStringLiteral("the environment changed: LC_ALL=") + QString::fromLocal8Bit(qgetenv("LC_ALL"));
    if (QLocale().language() != QLocale::Russian)
        faults << QStringLiteral("default locale ") + QLocale().name();
    if (QLocale::system().language() != QLocale::Russian)
        faults << QStringLiteral("system locale ") + QLocale::system().name();
    QDialogButtonBox buttons(QDialogButtonBox::Cancel);
    if (buttons.button(QDialogButtonBox::Cancel)->text() != QStringLiteral("Отмена"))
        faults << QStringLiteral("Qt's button ") + buttons.button(QDialogButtonBox::Cancel)->text();
    return faults;
}

// Empty when the shown window stands in the middle of its screen's work area, give or take its
// frame; else where it stands.
inline QString notCentred(const QWidget* window)
{
    const QRect frame = window->frameGeometry();
    const QRect area = window->screen()->availableGeometry();
    const QPoint off = frame.center() - area.center();
    if (qAbs(off.x()) <= frame.width() - window->width() && qAbs(off.y()) <= frame.height() - window->height())
        return {};
    return QStringLiteral("window at %1, %2 (%3 × %4) on a work area of %5 × %6")
        .arg(frame.x())
        .arg(frame.y())
        .arg(frame.width())
        .arg(frame.height())
        .arg(area.width())
        .arg(area.height());
}

// What the program's window showed once its start was done.
struct TStartSeen {
    QStringList notRussian{QStringLiteral("no window")};
    QString title;
    QString notCentred{QStringLiteral("no window")};
};

// Once the program's message loop runs: notes what its window of class Window shows, then hands
// the window to then (which ends the program); without such a window the loop ends with 1.
template <class Window> void whenShown(QObject* context, TStartSeen& seen, std::function<void(Window*)> then)
{
    QTimer::singleShot(0, context, [&seen, then] {
        Window* window = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* found = qobject_cast<Window*>(top))
                window = found;
        if (!window)
            return QApplication::exit(1);
        seen = {notRussian(), window->windowTitle(), notCentred(window)};
        then(window);
    });
}

}
