#pragma once
// "Статистика": the row counts of the main and history tables, counted again at every showing.
#include "ui_TfStatistic.h"

#include <QDialog>

class TfStatistic : public QDialog, public Ui::TfStatistic {
    Q_OBJECT
public:
    explicit TfStatistic(QWidget* parent = nullptr);
    void ShowTableCounts();

protected:
    void showEvent(QShowEvent* event) override;
};

TfStatistic* EnsureStatisticForm();
