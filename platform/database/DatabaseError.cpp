/*
 * Builds the layer's exception; what() gives the message as UTF-8, without the SQL.
 */
#include "platform/database/DatabaseError.h"

namespace vt {

DatabaseError::DatabaseError(const QString& text, const QString& sql)
    : std::runtime_error(text.toStdString()), m_text(text), m_sql(sql)
{
}

}
