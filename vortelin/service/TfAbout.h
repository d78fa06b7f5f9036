#pragma once
// "О программе": the program's picture, its version and the database version it works with.
#include "ui_TfAbout.h"

#include <QDialog>

class TfAbout : public QDialog, public Ui::TfAbout {
    Q_OBJECT
public:
    explicit TfAbout(QWidget* parent = nullptr);
};

TfAbout* EnsureAboutForm();
