/*
 * Shows how many rows the main and history tables hold. Each showing that the program itself
 * causes runs ShowTableCounts before the base class handles the event, so the labels are fresh
 * although the form may be reused.
 */
#include "vortelin/service/TfStatistic.h"

#include "data/dm/DM.h"
#include "foundation/forms/EnsureForm.h"

#include <QShowEvent>

TfStatistic::TfStatistic(QWidget* parent) : QDialog(parent)
{
    setupUi(this);
    connect(btnClose, &QPushButton::clicked, this, &TfStatistic::reject);
}

void TfStatistic::showEvent(QShowEvent* event)
{
    // A show event from the window system, such as restoring the window, does not repeat the
    // queries.
    if (!event->spontaneous())
        ShowTableCounts();
    QDialog::showEvent(event);
}

void TfStatistic::ShowTableCounts()
{
    // Tested once for all labels. Without a connection DM is not touched and every label reads 0,
    // so 0 can also mean that nothing was counted.
    const bool connected = DM && DM->IsConnected();
    const auto show = [connected](QLabel* label, const QString& table, const QString& condition = {}) {
        int n = 0;
        if (connected)
            n = condition.isEmpty() ? DM->RecCount(table) : DM->RecCountWhere(table, condition);
        label->setText(QString::number(n));
    };
    show(lbEmployerCount, QStringLiteral("tEmployer"));
    show(lbKeyCount, QStringLiteral("tKey"));
    show(lbResourceCount, QStringLiteral("tResource"));
    show(lbAccessLevelCount, QStringLiteral("tAccessLevel"));
    show(lbAccountCount, QStringLiteral("tAccount"));
    // Groups of divisions are no divisions.
    show(lbDivisionCount, QStringLiteral("tDivision"), QStringLiteral("DivisionTypeID<>20"));
    show(lbDepCount, QStringLiteral("tDep"));
    show(lbPostCount, QStringLiteral("tPost"));
    show(lbEmployerHistoryCount, QStringLiteral("tEmployerHistory"));
    show(lbKeyHistoryCount, QStringLiteral("tKeyHistory"));
    show(lbAccountHistoryCount, QStringLiteral("tAccountHistory"));
}

TfStatistic* EnsureStatisticForm() { return EnsureForm<TfStatistic>(); }
