#pragma once
// Modal folder picker over the file system's folder tree. On OK, SelectedDir holds the chosen
// folder with a trailing separator.
#include <QDialog>

class QFileSystemModel;
class QPushButton;
class QTreeView;

class TfSelectDir : public QDialog {
    Q_OBJECT
public:
    explicit TfSelectDir(QWidget* parent = nullptr);

    bool Initialized = false;
    QString SelectedDir;

    QTreeView* DirView;
    QPushButton* btnExecute;
    QPushButton* btnClose;

    // Makes the folder current in the tree (as the user's click would).
    void SelectPath(const QString& path);
    // OK and double click: accepts a real folder, else says that one must be chosen.
    void Choose();

protected:
    void showEvent(QShowEvent* e) override;

private:
    QFileSystemModel* m_model;
};

// The form, made on first use and placed by the placement store.
TfSelectDir* EnsureSelectDirForm();
