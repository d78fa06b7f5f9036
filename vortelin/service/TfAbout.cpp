/*
 * Fills the About dialog once, in its constructor: the picture is painted there, the two version
 * lines are put together from the program's constants, and OK is tied to accept. Later showings
 * refresh nothing.
 */
#include "vortelin/service/TfAbout.h"

#include "data/constants/Constants.h"
#include "foundation/forms/EnsureForm.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>

namespace {
// The program's own picture, in the colours of the start-up window.
QPixmap programPicture(const QSize& size, const QFont& base)
{
    // A new QPixmap has undefined content, so the gradient has to cover the whole rectangle before
    // the name is drawn over it.
    QPixmap pixmap(size);
    QPainter p(&pixmap);
    QLinearGradient g(0, 0, 0, size.height());
    g.setColorAt(0, QColor(0x80, 0x10, 0x10));
    g.setColorAt(1, QColor(0x30, 0x00, 0x00));
    p.fillRect(pixmap.rect(), g);
    QFont f = base;
    f.setPointSize(24);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(pixmap.rect(), Qt::AlignCenter, ProgramName);
    return pixmap;
}
} // namespace

TfAbout::TfAbout(QWidget* parent) : QDialog(parent)
{
    setupUi(this);
    imgProgram->setPixmap(programPicture(QSize(380, 100), font()));
    lbProgramVersion->setText(QStringLiteral("Версия программы: ") + ProgramVersion + u'.' + ProgramBuild
        + QStringLiteral(" от ") + ProgramDate);
    lbDatabaseVersion->setText(QStringLiteral("Версия базы данных: ") + DBVersion);
    connect(btnOK, &QPushButton::clicked, this, &TfAbout::accept);
}

TfAbout* EnsureAboutForm() { return EnsureForm<TfAbout>(); }
