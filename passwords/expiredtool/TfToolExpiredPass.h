#pragma once
// "Просроченные пароли": the accounts by the validity period of their passwords, in an ordinary
// account frame, with the hand-off of the current account to the generation and document wizards.
#include "ui_TfToolExpiredPass.h"

#include <QDate>
#include <QDialog>

class QMenu;

class TfToolExpiredPass : public QDialog, public Ui::TfToolExpiredPass {
    Q_OBJECT
public:
    explicit TfToolExpiredPass(QWidget* parent = nullptr);

    QMenu* pmExecute;

    // The day the window counts from; today unless a test sets another.
    QDate Today() const { return m_today.isValid() ? m_today : QDate::currentDate(); }
    void SetToday(const QDate& day) { m_today = day; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    void FillPeriodBounds();
    void UpdateEnabled();
    void Apply();
    int Choice() const;

    QDate m_today;
    bool m_shown = false; // the list read at construction serves the first showing
};

TfToolExpiredPass* EnsureToolExpiredPassForm();
// The menu command "ToolExpiredPass".
void RegisterExpiredPassTool();
