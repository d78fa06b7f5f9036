#pragma once
// Loading a password file into a new import: one tImport row (type 10) and one tImportPass row
// per account record, the password stored encoded. The rows are committed in batches (see
// vt::WriteBatch), each with the import's TotalCount: the rows written before a failure, a stop
// or a kill stay, and the import counts exactly those.
//
//   TPassImportLoadParams p{resourceID, accessLevelID, schemeID, fileName, Param.User.Code};
//   QString why = PassImportLoadCheck(p);       // non-empty: tell the user, load nothing
//   TPassImportLoader loader;
//   loader.OnProgress = [](int rows, qint64 read, qint64 size) { return !cancelled; };
//   TPassImportLoadResult r = loader.Load(db, p); // throws EPassImportLoad, EPassImportFile; then r.Error
#include "passwords/importreader/PassImportReader.h"
#include "platform/database/Database.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

constexpr int ImportTypePassByResource = 10;
constexpr int ImportStateLoaded = 100;

// One importable value of a scheme: its column of tImportSchemePass, its caption, its kind code
// and the tImportPass column it loads into (empty: read and dropped).
struct TImportValueColumn {
    QString Column;
    QString Caption;
    quint8 Kind = 0;
    QString Target;
};
// The ten values in the order the scheme editor offers them.
const QList<TImportValueColumn>& ImportValueColumns();

// A scheme that cannot be used; Detail() says why.
class EPassImportLoad : public Exception {
public:
    EPassImportLoad(const QString& message, const QString& detail) : Exception(message), m_detail(detail) { }
    const QString& Detail() const { return m_detail; }

private:
    QString m_detail;
};

// The scheme row decoded for reading (EPassImportLoad "Ошибка загрузки схемы импорта паролей").
// Values are taken for positions 1 to 20, each from the first column in kind order holding it.
TPassImportScheme LoadPassImportScheme(vt::Database& db, int schemeID);
// The kind codes of the scheme's values in position order, one hex byte each ("0809").
QString PassImportSchemeParams(const TPassImportScheme& scheme);

struct TPassImportLoadParams {
    int ResourceID = 0;
    int AccessLevelID = 0; // 0: no access level
    int ImportSchemePassID = 0;
    QString FileName;
    QString UserCode; // stamped into _UserCode
};

// The information text for what the user must still choose, or a missing file; empty when
// loading may start.
QString PassImportLoadCheck(const TPassImportLoadParams& params);

struct TPassImportLoadResult {
    int ImportID = 0;
    int TotalCount = 0;
    bool Cancelled = false; // OnProgress said stop
    QStringList Protocol; // what the loading did, line by line
    // A read or write failure after the import was made: the rows written until then stay and
    // TotalCount counts them.
    QString Error;
};

class TPassImportLoader {
public:
    // Called after each written row (rows so far, bytes of the file read, file size);
    // returning false stops the loading there, with the rows so far committed. Unset: runs to
    // the end.
    std::function<bool(int rows, qint64 bytesRead, qint64 fileSize)> OnProgress;

    // Loads the file. The scheme or the file that cannot be read throws (EPassImportLoad,
    // EPassImportFile) before anything is written; a later failure ends in Error.
    TPassImportLoadResult Load(vt::Database& db, const TPassImportLoadParams& params);
};
