/*
 * Lets the user pick a folder from a tree and hands it back in SelectedDir. The first show puts
 * the tree on the program's folder through SelectPath; OK and double click both go to Choose,
 * which checks the current row and accepts. Closing the dialog leaves SelectedDir as it was, so
 * callers must look at the dialog's result first.
 */
#include "foundation/forms/EnsureForm.h"
#include "foundation/progress/RSelectDir.h"

#include "foundation/files/RUtils.h"
#include "foundation/forms/RForms.h"
#include "foundation/message/RMessage.h"

#include <QFileInfo>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

TfSelectDir* EnsureSelectDirForm() { return EnsureForm<TfSelectDir>(); }

TfSelectDir::TfSelectDir(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fSelectDir"));
    SetComponentTag(this, 5);
    setWindowTitle(QStringLiteral("Выбор каталога"));
    resize(407, 404);

    m_model = new QFileSystemModel(this);
    m_model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    // The empty root keeps the whole file system in the tree, with the drives at its top.
    m_model->setRootPath(QString());
    DirView = new QTreeView(this);
    DirView->setObjectName(QStringLiteral("DirView"));
    DirView->setModel(m_model);
    // Column 0 holds the name; the other columns of the model are of no use for choosing a folder.
    for (int c = 1; c < m_model->columnCount(); ++c)
        DirView->hideColumn(c);
    DirView->setHeaderHidden(true);

    btnExecute = new QPushButton(QStringLiteral("OK"), this);
    btnExecute->setObjectName(QStringLiteral("btnExecute"));
    btnExecute->setDefault(true);
    btnClose = new QPushButton(QStringLiteral("Закрыть"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));

    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    buttons->addWidget(btnExecute);
    buttons->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(DirView);
    layout->addLayout(buttons);

    connect(btnExecute, &QPushButton::clicked, this, &TfSelectDir::Choose);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(DirView, &QTreeView::doubleClicked, this, [this] { Choose(); });
}

// An empty path, or one the model does not find, clears the current row, and Choose then refuses.
void TfSelectDir::SelectPath(const QString& path)
{
    const QModelIndex index = path.isEmpty() ? QModelIndex() : m_model->index(path);
    DirView->setCurrentIndex(index);
    if (index.isValid())
        DirView->scrollTo(index);
}

void TfSelectDir::showEvent(QShowEvent* e)
{
    // Later shows keep the row the user left. A SelectPath made before the first show is replaced
    // by the program's folder.
    if (!Initialized) {
        Initialized = true;
        SelectPath(ProgramDir());
    }
    QDialog::showEvent(e);
}

void TfSelectDir::Choose()
{
    // Only a folder of the file system counts; the tree's root ("Computer") has no path.
    const QModelIndex index = DirView->currentIndex();
    const QString path = index.isValid() ? m_model->filePath(index) : QString();
    if (path.isEmpty() || !QFileInfo(path).isDir()) {
        ShowMessageBox(QStringLiteral("Необходимо выбрать каталог"), mkInformation, mbsOK);
        return;
    }
    // A root such as "/" already ends in the separator and must not get a second one; "/tmp"
    // becomes "/tmp/".
    SelectedDir = path.endsWith(u'/') ? path : path + u'/';
    accept();
}
