#pragma once
// "Архив": the backup copy of the database into the database archive folder, compressed when
// the settings ask.
#include "ui_TfArchive.h"

#include <QDialog>

class TfArchive : public QDialog, public Ui::TfArchive {
    Q_OBJECT
public:
    explicit TfArchive(QWidget* parent = nullptr);
    void CreateBackup();
};

TfArchive* EnsureArchiveForm();
