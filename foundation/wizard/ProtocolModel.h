#pragma once
// A protocol's lines as a list model over the protocol's own list, nothing copied: a view draws
// only the rows it shows. Lines added to the list become rows only at Sync, so that a run that
// adds thousands of lines a second costs the view a few updates a second.
//
//   TProtocolModel model;
//   model.SetLines(&protocol.Lines());
//   protocol.Add("...");        // not a row yet
//   model.Sync();                // now it is
#include <QAbstractListModel>
#include <QStringList>

class TProtocolModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    // The list to show (nullptr: none); the rows start anew.
    void SetLines(const QStringList* lines);
    // Makes rows of the lines added since the last Sync; a list that shrank is shown anew.
    void Sync();
    // Whether the list holds lines that are no rows yet, or fewer lines than rows.
    bool Pending() const;
    // Whether the list has fewer lines than there are rows (it was cleared).
    bool Shrank() const;
    // The row of the longest line shown (in characters), -1 when there is none.
    int LongestRow() const { return m_longestRow; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    qsizetype LineCount() const { return m_lines ? m_lines->size() : 0; }

    const QStringList* m_lines = nullptr;
    int m_rows = 0;
    int m_longestRow = -1;
};
