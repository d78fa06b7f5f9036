#include "platform/database/SqlScript.h"

#include <sqlite3.h>

namespace vt {

namespace {

// A piece of only blanks and "--" comments is no statement.
bool isBlank(const QString& piece)
{
    for (const QString& line : piece.split(u'\n')) {
        const QString t = line.trimmed();
        if (!t.isEmpty() && t != u";" && !t.startsWith(u"--"))
            return false;
    }
    return true;
}

}

QStringList splitSqlScript(const QString& script)
{
    QStringList statements;
    QString current;
    for (const QChar c : script) {
        current.append(c);
        if (c == u';' && sqlite3_complete(current.toUtf8().constData())) {
            if (!isBlank(current))
                statements.append(current.trimmed());
            current.clear();
        }
    }
    if (!isBlank(current))
        statements.append(current.trimmed());
    return statements;
}

}
