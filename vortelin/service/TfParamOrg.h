#pragma once
// "Реквизиты организации": the organisation's name, address and codes, kept as rows of tParam,
// and the organisation's own responsible persons (those of no division), written by their
// record form at once.
#include "ui_TfParamOrg.h"

#include <QDialog>

struct TParam;

class TfParamOrg : public QDialog, public Ui::TfParamOrg {
    Q_OBJECT
public:
    explicit TfParamOrg(QWidget* parent = nullptr);

    void LoadParams(const TParam& param);
    // Writes the four edits to the database, then into param; false (and a message) when they
    // could not be written, param then keeps its values.
    bool SaveParams(TParam& param);
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

TfParamOrg* EnsureParamOrgForm();
