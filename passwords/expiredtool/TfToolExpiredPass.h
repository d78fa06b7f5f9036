#pragma once
// "Просроченные пароли": the accounts by the validity period of their passwords, in an ordinary
// account frame, with the hand-off of the current account to the generation and document wizards.
#include <QDate>
#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;
class TRDateEdit;
class TRFrameEditTable;

class TfToolExpiredPass : public QDialog {
    Q_OBJECT
public:
    explicit TfToolExpiredPass(QWidget* parent = nullptr);

    QGroupBox* gbxInfo;
    QLabel* lbAccountCount;
    QLabel* lbDate;
    QLabel* lbTime;
    QGroupBox* gbxDateFilter;
    QRadioButton* rbtnExpired;
    QRadioButton* rbtnExpiredOver;
    QComboBox* cbxExpiredOver;
    TRDateEdit* edtExpiredBeginDate;
    TRDateEdit* edtExpiredEndDate;
    QRadioButton* rbtnExpiredNotLimit;
    QRadioButton* rbtnPeriodAbsent;
    QPushButton* btnFilter;
    TRFrameEditTable* frAccount;
    QMenu* pmExecute;
    QPushButton* btnClose;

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
};

TfToolExpiredPass* EnsureToolExpiredPassForm();
// The menu command "ToolExpiredPass".
void RegisterExpiredPassTool();
