#include "shell/directory/TfTreePicker.h"

#include "data/constants/ControlTreeNodes.h"
#include "foundation/forms/RForms.h"
#include "foundation/message/RMessage.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace {
constexpr int TreeIndent = 21;
}

TfTreePicker::TfTreePicker(TTreePickerDef def, QWidget* parent) : QDialog(parent), m_def(std::move(def))
{
    setObjectName(m_def.FormName);
    SetComponentTag(this, m_def.Tag);
    setWindowTitle(m_def.Caption);
    auto* layout = new QVBoxLayout(this);
    trvTree = new QTreeWidget(this);
    trvTree->setObjectName(QStringLiteral("trvTree"));
    trvTree->setHeaderHidden(true);
    trvTree->setIndentation(TreeIndent);
    trvTree->setMouseTracking(true);
    trvTree->installEventFilter(this);
    layout->addWidget(trvTree, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnClose = new QPushButton(QStringLiteral("Закрыть"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setAutoDefault(false);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnClose);
    layout->addLayout(buttons);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(trvTree, &QTreeWidget::itemDoubleClicked, this, [this] { accept(); });
}

void TfTreePicker::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    trvTree->setUpdatesEnabled(false);
    trvTree->clear();
    if (m_def.Fill)
        m_def.Fill(trvTree);
    trvTree->setCurrentItem(nullptr);
    trvTree->clearSelection();
    if (SelectedID > 0)
        for (QTreeWidgetItemIterator it(trvTree); *it; ++it)
            if ((*it)->data(0, ControlTreeIDRole).toInt() == SelectedID
                && (!m_def.Selectable || m_def.Selectable(*it))) {
                trvTree->setCurrentItem(*it);
                (*it)->setSelected(true);
                trvTree->scrollToItem(*it);
                break;
            }
    trvTree->setUpdatesEnabled(true);
    trvTree->setFocus();
}

bool TfTreePicker::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == trvTree && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            accept();
            return true;
        }
        if (key == Qt::Key_Escape) {
            reject();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfTreePicker::done(int result)
{
    if (result == QDialog::Accepted) {
        QTreeWidgetItem* item = trvTree->selectedItems().value(0);
        if (!item || (m_def.Selectable && !m_def.Selectable(item))) {
            ShowMessageBox(m_def.NoSelectionText, mkWarning, mbsOK);
            return;
        }
        SelectedID = item->data(0, ControlTreeIDRole).toInt();
        SelectedName = m_def.NameOf ? m_def.NameOf(item) : item->text(0);
    }
    QDialog::done(result);
}
