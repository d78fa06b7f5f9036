#include "passwords/importanalysis/PassImportAnalysis.h"

#include "data/constants/PassEndDate.h"
#include "data/passgen/StoredPassword.h"
#include "data/tables/uTableData.h"
#include "foundation/files/RUtils.h"
#include "foundation/message/RMessage.h"
#include "foundation/sql/RSql.h"
#include "platform/database/Database.h"
#include "platform/database/WriteBatch.h"
#include "platform/dates/DayCount.h"

#include <QHash>

#include <cmath>

namespace {

// Rows are read in slices so that a very large import never sits in memory whole.
constexpr int kSlice = 2000;

struct Account {
    int ID = 0;
    int AccessLevelID = 0;
    QString Password;
};

QString text(const QVariant& v) { return v.isNull() ? QString() : v.toString().trimmed(); }
// Stored passwords begin with a version character and are never trimmed.
QString raw(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

bool hasDate(const QVariant& v) { return !v.isNull() && IsValidDate(v.toDouble()); }

}

bool TPassImportAnalysis::Analyze(int importID)
{
    AnalysedCount = DeletionRowCount = BlankUserCodeCount = 0;
    const auto progress = [this](int percent, const QString& what) {
        if (OnProgress)
            OnProgress(percent, what);
    };
    const QString importCondition = QStringLiteral("[ImportID]=") + IntToSQL(importID);
    const QSet<int> kinds = ImportKinds(
        text(m_db->scalar(QStringLiteral("SELECT [SchemeParams] FROM [tImport] WHERE ") + importCondition)));

    // Rows proposing deletions are made anew by every analysis.
    m_db->exec(QStringLiteral("DELETE FROM [tImportPass] WHERE [ImportStateID]=") + IntToSQL(isToDelete) + u';');

    const vt::Rows first = m_db->query(QStringLiteral("SELECT [ResourceID], [AccessLevelID] FROM [tImportPass] WHERE ")
        + importCondition + QStringLiteral(" ORDER BY [Number], [ImportPassID] LIMIT 1"));
    if (first.isEmpty()) {
        // Without rows there is no resource to hold the accounts against.
        ShowMessageEx(QStringLiteral("Нет данных для анализа"),
            QStringLiteral("В текущем импорте нет загруженных парольных данных. Анализ не выполнен."), mkInformation,
            mbsOK);
        return false;
    }
    const int resourceID = first.value(0, 0).toInt();
    const int importLevelID = first.value(0, 1).toInt();
    const int total =
        m_db->scalar(QStringLiteral("SELECT Count(*) FROM [tImportPass] WHERE ") + importCondition).toInt();

    const vt::Rows resource = m_db->query(
        QStringLiteral("SELECT [Code], [Name], [PeriodTypeID], [PeriodByEndMonth] FROM [tResource] WHERE [ResourceID]=")
        + IntToSQL(resourceID));
    const QString resourceCode = text(resource.value(0, 0));
    const QString resourceName = text(resource.value(0, 1));
    const int periodTypeID = resource.value(0, 2).toInt();
    const bool byEndMonth = resource.value(0, 3).toInt() != 0;

    // The resource's accounts by their upper-cased user code (the first of equal codes), and its
    // access levels by their upper-cased names: one read each instead of one per row.
    QHash<QString, Account> accounts;
    {
        const vt::Rows rows = m_db->query(
            QStringLiteral(
                "SELECT [AccountID], [AccessLevelID], [UserCode], [Password] FROM [tAccount] WHERE [ResourceID]=")
            + IntToSQL(resourceID) + QStringLiteral(" ORDER BY [AccountID]"));
        accounts.reserve(rows.rowCount());
        for (int i = 0; i < rows.rowCount(); ++i) {
            const QString code = text(rows.at(i, 2)).toUpper();
            if (!code.isEmpty() && !accounts.contains(code))
                accounts.insert(code, {rows.at(i, 0).toInt(), rows.at(i, 1).toInt(), raw(rows.at(i, 3))});
        }
    }
    QHash<QString, int> levels;
    {
        const vt::Rows rows =
            m_db->query(QStringLiteral("SELECT [AccessLevelID], [Name] FROM [tAccessLevel] WHERE [ResourceID]=")
                + IntToSQL(resourceID) + QStringLiteral(" ORDER BY [AccessLevelID]"));
        for (int i = 0; i < rows.rowCount(); ++i) {
            const QString name = text(rows.at(i, 1)).toUpper();
            if (!levels.contains(name))
                levels.insert(name, rows.at(i, 0).toInt());
        }
    }

    const double today = Today > 0 ? std::floor(Today) : vt::todayDayCount();
    const bool hasResource = kinds.contains(ivkResource);
    const bool hasLevel = kinds.contains(ivkAccessLevel);
    const bool hasUserCode = kinds.contains(ivkUserCode);
    const bool hasPassword = kinds.contains(ivkPassword);
    const bool hasDescription = kinds.contains(ivkPassDescription);
    const bool hasBegin = kinds.contains(ivkBeginDate);
    const bool hasEnd = kinds.contains(ivkEndDate);

    QSet<int> found; // accounts the file names
    progress(0, QStringLiteral("Анализ загруженных данных"));
    int shownPercent = 0;
    double endFrom = -1; // the begin date endExpected was made from
    double endExpected = 0;
    int done = 0;
    vt::WriteBatch batch(*m_db);
    qint64 lastID = 0;
    for (;;) {
        const vt::Rows rows = m_db->query(
            QStringLiteral("SELECT [ImportPassID], [ImportStateID], [Resource], [AccessLevel], [UserCode], [Password], "
                           "[PassDescription], [BeginDate], [EndDate] FROM [tImportPass] WHERE ")
            + importCondition + QStringLiteral(" AND [ImportPassID]>") + IntToSQL(lastID)
            + QStringLiteral(" ORDER BY [ImportPassID] LIMIT ") + IntToSQL(kSlice));
        if (rows.isEmpty())
            break;
        for (int r = 0; r < rows.rowCount(); ++r) {
            const qint64 rowID = rows.at(r, 0).toLongLong();
            lastID = rowID;
            ++done;
            // The window is told only when its bar moves: a row costs less than a repaint.
            const int percent = total > 0 ? int(qint64(done) * 100 / total) : 100;
            if (percent != shownPercent)
                progress(shownPercent = percent, QStringLiteral("Анализ"));
            const QString userCode = text(rows.at(r, 4));
            const auto account =
                userCode.isEmpty() || !hasUserCode ? accounts.constEnd() : accounts.constFind(userCode.toUpper());
            const bool hasAccount = account != accounts.constEnd();
            if (rows.at(r, 1).toInt() >= FirstFinalImportState) {
                // A final row is left as it is; its account still counts as named by the file.
                if (hasAccount)
                    found.insert(account->ID);
                continue;
            }

            QList<int> codes;
            if (hasResource) {
                const QString value = text(rows.at(r, 2));
                if (value.isEmpty())
                    codes << 40;
                else if (value.compare(resourceCode, Qt::CaseInsensitive) != 0
                    && value.compare(resourceName, Qt::CaseInsensitive) != 0)
                    codes << 60;
            }
            if (!hasUserCode)
                codes << 63;
            else if (userCode.isEmpty())
                codes << 62;
            else if (!hasAccount)
                codes << (Options.CreateAccounts ? 20 : 61);
            else
                found.insert(account->ID);

            // The level the row ends up with: the import's when it has one, else the file's.
            int level = importLevelID;
            if (hasLevel) {
                const QString name = text(rows.at(r, 3));
                if (name.isEmpty()) {
                    codes << 42;
                } else {
                    const int named = levels.value(name.toUpper(), 0);
                    if (importLevelID > 0 && named != importLevelID)
                        codes << 65;
                    else
                        level = named;
                    if (level == 0)
                        codes << (Options.CreateAccessLevels ? 21 : 65);
                }
            }
            // The account is found by its user code alone: one under another level is not
            // a missing account but a level to change (or an error).
            if (hasAccount && level > 0 && account->AccessLevelID != level)
                codes << (Options.ChangeAccessLevels ? 22 : 64);

            const QString password = DecodePassword(raw(rows.at(r, 5)));
            if (hasPassword) {
                if (password.isEmpty())
                    codes << 43;
                else if (hasAccount && DecodePassword(account->Password) != password)
                    codes << 51;
            }
            if (hasDescription && text(rows.at(r, 6)).isEmpty())
                codes << 44;
            const QVariant beginValue = rows.at(r, 7);
            const QVariant endValue = rows.at(r, 8);
            const bool beginValid = hasDate(beginValue);
            const bool endValid = hasDate(endValue);
            const double begin = beginValid ? beginValue.toDouble() : 0;
            const double end = endValid ? endValue.toDouble() : 0;
            if (hasBegin) {
                if (!beginValid)
                    codes << 45;
                else if (std::fabs(std::floor(begin) - today) > 30)
                    codes << 50;
            }
            if (hasEnd) {
                if (!endValid) {
                    codes << 46;
                } else {
                    const double from = beginValid ? begin : today;
                    // The rows of a file mostly share their begin date: its end date is made once.
                    if (from != endFrom) {
                        endFrom = from;
                        endExpected = CalcPassEndDate(periodTypeID, byEndMonth, from);
                    }
                    const double expected = endExpected;
                    if (std::round(expected) != std::round(end))
                        codes << 47;
                }
            }
            // A missing date is reported above; it is never "equal" to the other one.
            if (hasBegin && hasEnd && beginValid && endValid) {
                if (begin > end)
                    codes << 48;
                else if (begin == end)
                    codes << 49;
            }

            int errors = 0;
            int warnings = 0;
            for (int c : codes) {
                errors += IsImportErrorCode(c) ? 1 : 0;
                warnings += IsImportWarningCode(c) ? 1 : 0;
            }
            const int state = errors > 0 ? isErrors
                : !Options.Synchronize   ? isReadyImport
                : hasAccount             ? isReadySync
                                         : isReadySyncNew;
            // One text for every row: the connection prepares it once.
            batch.beginRow(vt::WriteBatch::Writes::One);
            try {
                m_db->exec(QStringLiteral("UPDATE [tImportPass] SET [MsgCodes]=?, [ImportStateID]=?, [ErrorCount]=?, "
                                          "[WarningCount]=? WHERE [ImportPassID]=?;"),
                    {ImportCodesToText(codes), state, errors, warnings, rowID});
            } catch (...) {
                batch.failRow();
                throw;
            }
            batch.endRow([this] { ++AnalysedCount; });
        }
    }

    if (Options.Synchronize && Options.DeleteAccounts) {
        QString condition = QStringLiteral("[ResourceID]=") + IntToSQL(resourceID);
        if (importLevelID > 0)
            condition += QStringLiteral(" AND [AccessLevelID]=") + IntToSQL(importLevelID);
        const vt::Rows candidates = m_db->query(
            QStringLiteral("SELECT [AccountID], [UserCode], [Password], [PassDescription], [BeginDate], [EndDate] "
                           "FROM [tAccount] WHERE ")
            + condition + QStringLiteral(" ORDER BY [AccountID]"));
        const QString levelName = importLevelID > 0
            ? text(m_db->scalar(
                QStringLiteral("SELECT [Name] FROM [tAccessLevel] WHERE [AccessLevelID]=") + IntToSQL(importLevelID)))
            : QString();
        int number = -1; // read with the first row written, under the write lock
        TTableEdit row;
        row.Assign(*tImportPass);
        row.SetConnection(m_db);
        const auto set = [&row](const char* field, const QVariant& v) {
            row.FieldByName(QString::fromLatin1(field))->SetValue(v);
        };
        const double now = vt::nowDayCount();
        for (int i = 0; i < candidates.rowCount(); ++i) {
            const QString code = text(candidates.at(i, 1));
            if (code.isEmpty()) {
                ++BlankUserCodeCount;
                continue;
            }
            if (found.contains(candidates.at(i, 0).toInt()))
                continue;
            batch.beginRow(vt::WriteBatch::Writes::One);
            try {
                if (number < 0)
                    number =
                        m_db->scalar(QStringLiteral("SELECT Max([Number]) FROM [tImportPass] WHERE ") + importCondition)
                            .toInt();
                row.ClearValues();
                row.SetDefaults();
                set("ImportID", importID);
                set("ImportStateID", int(isToDelete));
                set("MsgCodes", ImportCodesToText({52}));
                set("ResourceID", resourceID);
                set("AccessLevelID", importLevelID);
                set("WarningCount", 1);
                set("ErrorCount", 0);
                set("Number", ++number);
                set("Resource", resourceName);
                set("AccessLevel", levelName);
                set("UserCode", code);
                set("Password", RecodePassword(raw(candidates.at(i, 2))));
                set("PassDescription", text(candidates.at(i, 3)));
                set("BeginDate", candidates.at(i, 4));
                set("EndDate", candidates.at(i, 5));
                set("_UserCode", UserCode);
                set("_UserDateTime", now);
                row.Insert();
            } catch (...) {
                batch.failRow();
                throw;
            }
            batch.endRow([this] { ++DeletionRowCount; });
        }
    }
    batch.commit();
    if (shownPercent != 100)
        progress(100, QStringLiteral("Анализ"));

    if (BlankUserCodeCount > 0)
        ShowMessageEx(QStringLiteral("Обнаружены учетные записи с пустым кодом пользователя"),
            QStringLiteral("При анализе данных были обнаружены учетные записи с пустым кодом пользователя. Они были "
                           "исключены из анализа.\r\rВсего исключено учетных записей: ")
                + QString::number(BlankUserCodeCount),
            mkInformation, mbsOK);
    return true;
}
