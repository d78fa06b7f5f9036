#pragma once
// The connection settings dialog "Параметры подключения к БД": an ODBC data source or a database
// file with its password; a test button that connects the data module at once; OK writes the
// settings' connection part to the settings store.
#include "ui_TfParamConnection.h"

#include <QDialog>

#include <functional>

struct TParamMSAccess;

// The controls come from TfParamConnection.ui under their own names (rbtnMSAccessODBC, ...).
class TfParamConnection : public QDialog, public Ui::TfParamConnection {
    Q_OBJECT

public:
    explicit TfParamConnection(QWidget* parent = nullptr);

    // The file chooser of the browse button; tests put their own in its place.
    std::function<QString(QWidget* parent)> ChooseFile;

    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void LoadSettings();
    void ApplyType();
    TParamMSAccess EditedSettings() const;
    void Browse();
    void TestConnection();
};

// The dialog, made on first use and kept until the program ends.
TfParamConnection* EnsureParamConnectionForm();
