/*
 * Shows a tree that the definition's callbacks fill, limit and name, and returns one chosen node.
 * Showing the form rebuilds the tree and preselects SelectedID; buttons, keys and double click
 * then all lead to done, which checks the choice and writes SelectedID and SelectedName. A refused
 * OK leaves the form open and both values unchanged.
 */
#include "shell/directory/TfTreePicker.h"

#include "foundation/forms/RDialogButtons.h"
#include "data/constants/ControlTreeNodes.h"
#include "foundation/forms/RForms.h"
#include "foundation/message/RMessage.h"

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
    const TDialogButtons buttons = AddDialogButtons(*this, *layout, true);
    btnOK = buttons.OK;
    btnClose = buttons.Close;
    // A double click on a node that can't be chosen is refused in done, like any other OK.
    connect(trvTree, &QTreeWidget::itemDoubleClicked, this, [this] { accept(); });
}

void TfTreePicker::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // No repainting while the tree is emptied, filled and positioned; it is turned on again below.
    trvTree->setUpdatesEnabled(false);
    trvTree->clear();
    if (m_def.Fill)
        m_def.Fill(trvTree);
    // Fill may leave a node current or selected. Both are cleared, so that OK without a choice is
    // noticed.
    trvTree->setCurrentItem(nullptr);
    trvTree->clearSelection();
    // The first selectable node with the identifier wins. A node with the same number that can't
    // be chosen is passed over, and 0 or less preselects nothing.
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
    // The filter gets the key before the tree does.
    if (watched == trvTree && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            accept();
            // The key is used up here, so neither the tree nor the dialog acts on it a second
            // time.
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
        // value(0) gives null for an empty selection.
        QTreeWidgetItem* item = trvTree->selectedItems().value(0);
        if (!item || (m_def.Selectable && !m_def.Selectable(item))) {
            ShowMessageBox(m_def.NoSelectionText, mkWarning, mbsOK);
            // Without the base call the dialog stays open for another choice.
            return;
        }
        SelectedID = item->data(0, ControlTreeIDRole).toInt();
        // Without NameOf the name is the text of the first column.
        SelectedName = m_def.NameOf ? m_def.NameOf(item) : item->text(0);
    }
    QDialog::done(result);
}
