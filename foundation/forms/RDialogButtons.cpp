/*
 * Builds the button row and hands back pointers to the buttons, so the caller can connect or
 * rename them. The dialog owns the buttons and the given layout takes over the row, so the caller
 * frees nothing.
 */
#include "foundation/forms/RDialogButtons.h"

#include <QBoxLayout>
#include <QDialog>
#include <QPushButton>

TDialogButtons AddDialogButtons(QDialog& dialog, QBoxLayout& layout, bool withOK)
{
    // OK stays null when withOK is false; callers must check before using it.
    TDialogButtons result;
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    if (withOK) {
        result.OK = new QPushButton(QStringLiteral("OK"), &dialog);
        result.OK->setObjectName(QStringLiteral("btnOK"));
        result.OK->setDefault(true);
        row->addWidget(result.OK);
        QObject::connect(result.OK, &QPushButton::clicked, &dialog, &QDialog::accept);
    }
    result.Close = new QPushButton(QStringLiteral("Закрыть"), &dialog);
    result.Close->setObjectName(QStringLiteral("btnClose"));
    // Buttons in a dialog are auto-default unless told otherwise; this keeps Enter from choosing
    // Close as the default button.
    result.Close->setAutoDefault(false);
    row->addWidget(result.Close);
    QObject::connect(result.Close, &QPushButton::clicked, &dialog, &QDialog::reject);
    layout.addLayout(row);
    return result;
}
