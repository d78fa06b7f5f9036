#include "foundation/forms/RLookupCombo.h"

#include "platform/database/Database.h"

#include <QKeyEvent>

TRLookupCombo::TRLookupCombo(QWidget* parent) : QComboBox(parent)
{
    connect(this, &QComboBox::currentIndexChanged, this, &TRLookupCombo::keyValueChanged);
}

void TRLookupCombo::AddRow(int id, const QString& text) { addItem(text, id); }

void TRLookupCombo::FillFromSQL(vt::Database& db, const QString& sql)
{
    const QSignalBlocker block(this);
    clear();
    const vt::Rows rows = db.query(sql);
    for (int r = 0; r < rows.rowCount(); ++r)
        AddRow(rows.value(r, 0).toInt(), rows.value(r, 1).toString());
    setCurrentIndex(-1);
}

QString TRLookupCombo::KeyValue() const
{
    return currentIndex() < 0 ? QString() : QString::number(currentData().toInt());
}

void TRLookupCombo::SetKeyValue(const QString& key)
{
    bool ok = false;
    const int id = key.trimmed().toInt(&ok);
    setCurrentIndex(ok ? findData(id) : -1);
}

void TRLookupCombo::showPopup()
{
    if (!m_readOnly)
        QComboBox::showPopup();
}

void TRLookupCombo::keyPressEvent(QKeyEvent* e)
{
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
