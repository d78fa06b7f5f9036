/*
 * Draws the frameless start-up window and keeps its progress line current while the program loads.
 * Start-up steps report through StartupInfo, which passes the text to the window in fFirst, if
 * there is one; SetInfo then shows it at once, without waiting for the event loop.
 */
#include "vortelin/startup/TfFirst.h"

#include "data/constants/Constants.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>

TfFirst* fFirst = nullptr;

void StartupInfo(const QString& text)
{
    if (fFirst)
        fFirst->SetInfo(text);
}

TfFirst::TfFirst(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("fFirst"));
    setWindowTitle(QStringLiteral("Запуск Vortelin"));
    // The labels are placed by fixed coordinates, so the size must not change: 16 + 348 + 16 makes
    // the 380.
    setFixedSize(380, 238);

    auto makeLabel = [this](const char* name, const QString& text) {
        auto* label = new QLabel(text, this);
        label->setObjectName(QLatin1String(name));
        label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
        return label;
    };
    lbProgramVersion =
        makeLabel("lbProgramVersion", QStringLiteral("Версия: ") + ProgramVersion + QLatin1Char('.') + ProgramBuild);
    lbProgramVersion->setGeometry(16, 150, 348, 18);
    lbProgramDate = makeLabel("lbProgramDate", QStringLiteral("Дата: ") + ProgramDate);
    lbProgramDate->setGeometry(16, 170, 348, 18);
    lbInfo = makeLabel("lbInfo", QStringLiteral("Запуск программы"));
    lbInfo->setAlignment(Qt::AlignCenter);
    lbInfo->setGeometry(0, 208, 380, 22);

    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // On a free area of 1280 x 1024 this gives (639 - 189, 511 - 118), that is (450, 393).
        move(area.center() - rect().center());
    }
}

void TfFirst::SetInfo(const QString& text)
{
    lbInfo->setText(text);
    // The main window is shown during the later steps: keep the start-up window in front of it.
    if (isVisible())
        raise();
    // The caller goes straight on with its work, so the text is painted now and waiting events are
    // handled here.
    lbInfo->repaint();
    QApplication::processEvents();
}

QString TfFirst::Info() const { return lbInfo->text(); }

void TfFirst::paintEvent(QPaintEvent*)
{
    // The program's own start-up picture: a dark red field with the program's name.
    QPainter p(this);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, QColor(0x80, 0x10, 0x10));
    g.setColorAt(1, QColor(0x30, 0x00, 0x00));
    p.fillRect(rect(), g);
    QFont f = font();
    f.setPointSize(28);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 40, width(), 70), Qt::AlignCenter, ProgramName);
}
