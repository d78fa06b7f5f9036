#pragma once
// A list of database rows keyed by their identifiers. The key value is the chosen row's id as
// text, empty when no row is chosen; EmptyText is shown when nothing is chosen.
#include <QComboBox>

namespace vt {
class Database;
class Rows;
}

class TRLookupCombo : public QComboBox {
    Q_OBJECT
    Q_PROPERTY(bool readOnly READ IsReadOnly WRITE SetReadOnly)
public:
    explicit TRLookupCombo(QWidget* parent = nullptr);

    void Clear() { clear(); }
    void AddRow(int id, const QString& text);
    // Rows from a query whose first column is the id and second the text.
    void FillFromSQL(vt::Database& db, const QString& sql);

    QString KeyValue() const;
    // An id that is not among the rows chooses nothing.
    void SetKeyValue(const QString& key);
    QString DisplayText() const { return currentIndex() < 0 ? QString() : currentText(); }
    void SetEmptyText(const QString& text) { setPlaceholderText(text); }

    bool IsReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool on) { m_readOnly = on; }
    void showPopup() override;

signals:
    void keyValueChanged();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;

private:
    bool HoldsRows(const vt::Rows& rows) const;

    bool m_readOnly = false;
};
