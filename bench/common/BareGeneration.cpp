/*
 * Writes new passwords account by account with two prepared statements, one reading the row and
 * one updating it. The constructor prepares both, the base class's Step calls Write for each
 * account inside an open batch, and the destructor finalizes them. The handle must stay open for
 * the object's whole life.
 */
#include "bench/common/BareGeneration.h"

#include "data/passgen/StoredPassword.h"

#include <cmath>

namespace vt::bench {

namespace {
sqlite3_stmt* prepare(sqlite3* db, const char* sql)
{
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK)
        qFatal("bare generation: %s", sqlite3_errmsg(db));
    return s;
}
}

TBareGeneration::TBareGeneration(sqlite3* db, const QVector<int>& accountIDs, double now)
    : TBareRows<int>(db), m_accounts(accountIDs), m_now(now)
{
    m_generator.PassGeneratorTypeID = 20;
    m_generator.PasswordLengthFrom = m_generator.PasswordLengthTo = 8;
    m_generator.RandomLetters = 100;
    m_generator.RandomLatin = 100;
    // This m_read is the statement; it hides the base class's private flag of the same name.
    m_read = prepare(db,
        "SELECT a.EmployerID, a.ResourceID, a.AccessLevelID, a.Password, a.ChangeNumber, a.LockGen, e.TabNum, e.FIO, "
        "r.Name, l.Name FROM tAccount a LEFT JOIN tEmployer e ON e.EmployerID = a.EmployerID "
        "LEFT JOIN tResource r ON r.ResourceID = a.ResourceID "
        "LEFT JOIN tAccessLevel l ON l.AccessLevelID = a.AccessLevelID WHERE a.AccountID = ?");
    m_update = prepare(db,
        "UPDATE tAccount SET Password = ?, PassVersion = 1, BeginDate = ?, EndDate = ?, ChangeNumber = ?, "
        "_UserCode = '', _UserDateTime = ? WHERE AccountID = ?");
}

TBareGeneration::~TBareGeneration()
{
    // The batch in the base is destroyed after this body and commits a transaction still open, on
    // the same handle.
    sqlite3_finalize(m_read);
    sqlite3_finalize(m_update);
}

bool TBareGeneration::Write(const int& accountID)
{
    sqlite3_bind_int(m_read, 1, accountID);
    const bool found = sqlite3_step(m_read) == SQLITE_ROW;
    // Column 4 is ChangeNumber; a NULL there reads as 0, so the update writes 1.
    const int changeNumber = found ? sqlite3_column_int(m_read, 4) : 0;
    // The texts are taken as the run takes them for its line.
    for (int c = 6; found && c < 10; ++c)
        (void)sqlite3_column_text(m_read, c);
    // Ends the read before the same row is updated, and readies the statement for the next
    // account.
    sqlite3_reset(m_read);
    if (!found)
        return false;
    const double day = std::floor(m_now);
    const QByteArray password = EncodePassword(GeneratePassword(m_generator)).toUtf8();
    // SQLITE_STATIC makes SQLite keep the pointer without copying, so password must live until the
    // step below is done.
    sqlite3_bind_text(m_update, 1, password.constData(), int(password.size()), SQLITE_STATIC);
    // With m_now at 45000.6 the row begins at 45000, ends at 45090 and is stamped 45000.6.
    sqlite3_bind_double(m_update, 2, day);
    sqlite3_bind_double(m_update, 3, day + 90);
    sqlite3_bind_int(m_update, 4, changeNumber + 1);
    sqlite3_bind_double(m_update, 5, m_now);
    sqlite3_bind_int(m_update, 6, accountID);
    const int rc = sqlite3_step(m_update);
    sqlite3_reset(m_update);
    if (rc != SQLITE_DONE)
        qFatal("bare generation: %s", sqlite3_errmsg(m_db));
    return sqlite3_changes(m_db) == 1;
}

}
