#pragma once
// A loaded row of tImportPass as the analysis and the application read it: each column read by
// its name from a result whose SELECT lists ImportPassColumns(), so that a column cannot be read
// from another's position.
#include <QString>
#include <QVariant>
#include <QVector>

namespace vt {
class Rows;
}

struct TImportPassRow {
    qint64 ImportPassID = 0;
    int ImportID = 0;
    int ImportStateID = 0;
    int ResourceID = 0;
    int AccessLevelID = 0;
    int Number = 0;
    int ErrorCount = 0;
    int WarningCount = 0;
    // The file's values, trimmed.
    QString Resource;
    QString AccessLevel;
    QString UserCode;
    QString PassDescription;
    // As stored: a stored password begins with its version character and is never trimmed.
    QString Password;
    // Null when the row has none.
    QVariant BeginDate;
    QVariant EndDate;
};

// "[ImportPassID], [ImportID], …": the columns of TImportPassRow for a SELECT.
const QString& ImportPassColumns();

// The rows of a result, each column found by its name once for the whole result; a column the
// result lacks reads as null.
class TImportPassReader {
public:
    explicit TImportPassReader(const vt::Rows& rows);
    int RowCount() const;
    TImportPassRow Row(int row) const;

private:
    const vt::Rows& m_rows;
    QVector<int> m_columns; // positions of the columns in the result
};

// A column's value as text: trimmed, empty for NULL.
QString TrimmedText(const QVariant& v);
// A column's value as stored: empty for NULL.
QString StoredText(const QVariant& v);
