#pragma once
#include <QString>

#include <stdexcept>

namespace vt {

// The one exception of the database layer: a statement or connection failed. text() is the
// driver's own message; sql() the statement that failed, when there was one.
class DatabaseError : public std::runtime_error {
public:
    explicit DatabaseError(const QString& text, const QString& sql = {});

    QString text() const { return m_text; }
    QString sql() const { return m_sql; }

private:
    QString m_text;
    QString m_sql;
};

}
