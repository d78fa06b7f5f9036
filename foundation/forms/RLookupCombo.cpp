/*
 * Fills a combo box with rows from a query and treats the chosen row's id, kept as item data, as
 * its value. A refill compares the query's rows with the list, replaces them only on a difference
 * and leaves nothing chosen, so the caller sets the key afterwards. Read-only mode blocks the
 * popup, keys and wheel, while SetKeyValue still works.
 */
#include "foundation/forms/RLookupCombo.h"

#include "platform/database/Database.h"

#include <QKeyEvent>
#include <QStandardItemModel>

TRLookupCombo::TRLookupCombo(QWidget* parent) : QComboBox(parent)
{
    connect(this, &QComboBox::currentIndexChanged, this, &TRLookupCombo::keyValueChanged);
}

void TRLookupCombo::AddRow(int id, const QString& text) { addItem(text, id); }

// A list read again for every record mostly finds the rows it holds: those stay as they are.
// Other rows replace them in one removal and one insertion, never a round of signals per row.
void TRLookupCombo::FillFromSQL(vt::Database& db, const QString& sql)
{
    const vt::Rows rows = db.query(sql);
    // Silences currentIndexChanged, and with it keyValueChanged, for the whole refill: listeners
    // do not hear that the former choice was dropped.
    const QSignalBlocker block(this);
    if (!HoldsRows(rows)) {
        clear();
        auto* items = qobject_cast<QStandardItemModel*>(model());
        QList<QStandardItem*> fresh;
        fresh.reserve(rows.rowCount());
        for (int r = 0; r < rows.rowCount(); ++r) {
            if (!items) {
                AddRow(rows.value(r, 0).toInt(), rows.value(r, 1).toString());
                continue;
            }
            auto* item = new QStandardItem(rows.value(r, 1).toString());
            item->setData(rows.value(r, 0).toInt(), Qt::UserRole);
            fresh.append(item);
        }
        if (items && !fresh.isEmpty())
            items->invisibleRootItem()->appendRows(fresh);
    }
    setCurrentIndex(-1);
}

// The order counts: the same rows sorted differently are a mismatch and cause a full replacement.
bool TRLookupCombo::HoldsRows(const vt::Rows& rows) const
{
    if (count() != rows.rowCount())
        return false;
    const auto* items = qobject_cast<const QStandardItemModel*>(model());
    for (int r = 0; r < rows.rowCount(); ++r) {
        const QStandardItem* item = items ? items->item(r) : nullptr;
        const QVariant id = item ? item->data(Qt::UserRole) : itemData(r);
        if (id.toInt() != rows.value(r, 0).toInt() || (item ? item->text() : itemText(r)) != rows.value(r, 1).toString())
            return false;
    }
    return true;
}

QString TRLookupCombo::KeyValue() const
{
    return currentIndex() < 0 ? QString() : QString::number(currentData().toInt());
}

void TRLookupCombo::SetKeyValue(const QString& key)
{
    bool ok = false;
    const int id = key.trimmed().toInt(&ok);
    // Both a text that is no number and an id that findData cannot find end as -1, no choice.
    setCurrentIndex(ok ? findData(id) : -1);
}

void TRLookupCombo::showPopup()
{
    if (!m_readOnly)
        QComboBox::showPopup();
}

void TRLookupCombo::keyPressEvent(QKeyEvent* e)
{
    // Ignored keys travel on to the parent widget, so a dialog can still react to Enter or Esc.
    if (m_readOnly && e->key() != Qt::Key_Tab && e->key() != Qt::Key_Backtab) {
        e->ignore();
        return;
    }
    QComboBox::keyPressEvent(e);
}

void TRLookupCombo::wheelEvent(QWheelEvent* e)
{
    if (m_readOnly)
        return;
    QComboBox::wheelEvent(e);
}
