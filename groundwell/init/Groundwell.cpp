/*
 * Resets an application database to its initial state and keeps a protocol of the run.
 * ConnectDatabase must succeed first, because it reads the version that RunInitialisation turns
 * into a table scheme. InitSchema then clears the scheme's tables, has the file compacted, seeds
 * the ID counters and restores default rows and parameters. Progress lines collect in m_protocol
 * and go to the view at the same time. Errors inside the stages become protocol lines and set
 * m_hasErrors, so a failed run still ends with SaveProtocol.
 */
#include "Groundwell.h"

#include "foundation/protocol/Protocol.h"

#include "foundation/message/RMessage.h"

#include "foundation/sql/RSql.h"
#include "platform/dates/DayCount.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

const QString kProtocolPrefix = QStringLiteral("Groundwell_");

// Adds quotation marks for protocol text only and escapes nothing; SQL literals go through
// QuotedSQL instead.
QString quoted(const QString& caption) { return QLatin1Char('"') + caption + QLatin1Char('"'); }

// A version date is text in scheme 2 and a date in scheme 1's tInfo.
QString versionDateText(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return QString();
    const QMetaType::Type type = static_cast<QMetaType::Type>(v.typeId());
    // A numeric value is a day count and is formatted as dd.MM.yyyy; text falls through and is
    // returned unchanged.
    if (type == QMetaType::Double || type == QMetaType::Int || type == QMetaType::LongLong)
        return vt::dateFromDayCount(v.toDouble()).toString(QStringLiteral("dd.MM.yyyy"));
    return v.toString();
}

} // namespace

// A null view is replaced by the object's own do-nothing m_noView, so the other methods call
// m_view without checking it.
TGroundwell::TGroundwell(TGroundwellView* view) : m_view(view ? view : &m_noView) { }

QString TGroundwell::ProgramFolder() const
{
    return m_programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : m_programFolder;
}

void TGroundwell::SetProgramFolder(const QString& folder) { m_programFolder = folder; }

void TGroundwell::SetClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

// Without a clock set, the local system time is used.
QDateTime TGroundwell::Now() const { return m_clock ? m_clock() : QDateTime::currentDateTime(); }

// ---- statement operations

void TGroundwell::ExecSQL(const QString& sql) { m_db.exec(sql); }

// The three parts are joined into the statement unescaped, so callers must quote literals
// themselves: "tInfo", "Version" and "ID=0" give SELECT Version FROM tInfo WHERE ID=0.
QVariant TGroundwell::GetValue(const QString& table, const QString& field, const QString& condition)
{
    const QVariant v = m_db.value(
        QStringLiteral("SELECT ") + field + QStringLiteral(" FROM ") + table + QStringLiteral(" WHERE ") + condition);
    return v.isNull() ? QVariant() : v;
}

void TGroundwell::ClearTable(const QString& table) { ExecSQL(QStringLiteral("DELETE FROM ") + table); }

// Inserting a row with key n and deleting it again leaves n as the remembered maximum of an
// AUTOINCREMENT key, so with n = 100 the next row gets 101. The table must already be empty, since
// ClearTable removes every row and not just the one inserted here.
void TGroundwell::SeedCounter(const QString& table, const QString& keyField, int n)
{
    ExecSQL(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + keyField + QStringLiteral(") VALUES (")
        + QString::number(n) + QLatin1Char(')'));
    ClearTable(table);
}

// Has no condition, so it changes every row of the table. The values in params are SQL fragments,
// which is why an empty string is passed as two single quotes.
void TGroundwell::UpdateTable(const QString& table, const TSQLParams& params)
{
    const QString sql = UpdateSQL(table, params);
    if (!sql.isEmpty())
        ExecSQL(sql);
}

void TGroundwell::UpdateTableWhere(const QString& table, const QString& condition, const TSQLParams& params)
{
    const QString sql = UpdateSQL(table, params, condition);
    if (!sql.isEmpty())
        ExecSQL(sql);
}

int TGroundwell::GetRecCount(const QString& table)
{
    return m_db.value(QStringLiteral("SELECT COUNT(*) AS RecCount FROM ") + table).toInt();
}

// Takes a snapshot of the names; TableExists looks only at this list, so it must be reloaded to
// notice tables added or dropped later.
void TGroundwell::LoadTableNames() { m_tableNames = m_db.tableNames(); }

// Ignores case, as SQLite does for table names.
bool TGroundwell::TableExists(const QString& name) const { return m_tableNames.contains(name, Qt::CaseInsensitive); }

// ---- connection

bool TGroundwell::IsConnected() const { return m_db.isOpen(); }

// Returns true only when the file was opened and its version read. Each failure is shown to the
// user here, so callers need only the result.
bool TGroundwell::ConnectDatabase(const QString& fileName, const QString& password)
{
    if (fileName.trimmed().isEmpty()) {
        ShowMessageBox(QStringLiteral("Необходимо ввести имя файла базы данных"), mkWarning, mbsOK);
        m_view->fileNameFocusRequested();
        return false;
    }
    // Both checks come before the old connection is closed, so a blank or wrong path leaves the
    // current database connected.
    if (!QFileInfo(fileName).isFile()) {
        ShowMessageEx(QStringLiteral("Файл не найден"), QStringLiteral("Проверьте правильность задания пути файла."),
            mkError, mbsOK);
        m_view->fileNameFocusRequested();
        return false;
    }
    m_version.clear();
    m_versionDate.clear();
    m_db.close();
    // CompactDatabase passes m_fileName and m_password themselves as the arguments, so these
    // members must not be cleared before this point.
    m_fileName = fileName;
    m_password = password;
    try {
        m_db.open(fileName, password);
        LoadTableNames();
        QVariant version, date;
        // With tInfo the version and its date are two columns of the row ID=0; without it they are
        // two rows of tParam, found by ParamID.
        if (TableExists(QStringLiteral("tInfo"))) {
            version = GetValue(QStringLiteral("tInfo"), QStringLiteral("Version"), QStringLiteral("ID=0"));
            date = GetValue(QStringLiteral("tInfo"), QStringLiteral("VersionDate"), QStringLiteral("ID=0"));
        } else {
            const QString where = QStringLiteral("ParamID=");
            version = GetValue(
                QStringLiteral("tParam"), QStringLiteral("ParamValue"), where + QuotedSQL(QStringLiteral("Version")));
            date = GetValue(QStringLiteral("tParam"), QStringLiteral("ParamValue"),
                where + QuotedSQL(QStringLiteral("VersionDate")));
        }
        m_version = version.toString().trimmed();
        if (m_version.isEmpty())
            m_version = QStringLiteral("1.0");
        m_versionDate = versionDateText(date);
    } catch (const std::exception& e) {
        // The file may have opened before a query failed. Closing it keeps IsConnected from
        // reporting a connection whose version is unknown.
        m_db.close();
        m_version.clear();
        m_versionDate.clear();
        m_view->connectionChanged(false);
        ShowMessageEx(QStringLiteral("Ошибка подключения к базе данных"), ErrorText(e), mkError, mbsOK);
        return false;
    }
    m_view->connectionChanged(true);
    return true;
}

// Leaves m_fileName, m_password and m_version as they are; CompactDatabase needs the first two to
// reconnect.
void TGroundwell::DisconnectDatabase()
{
    m_db.close();
    m_view->connectionChanged(false);
}

void TGroundwell::ShowTableCounts()
{
    // The empty list is published first, so the view keeps no old counts if there is no connection
    // or a count query throws.
    m_tableCounts.clear();
    m_view->tableCountsChanged(m_tableCounts);
    if (!IsConnected()) {
        ShowMessageBox(QStringLiteral("База данных получателя не подключена"), mkError, mbsOK);
        return;
    }
    for (const TTableInfo& t : SchemeTables(SchemeOfVersion(m_version))) {
        m_tableCounts << t.CountCaption + QStringLiteral(" --- [ ") + QString::number(GetRecCount(t.Table))
                + QStringLiteral(" ]");
    }
    m_view->tableCountsChanged(m_tableCounts);
}

// ---- the run

void TGroundwell::Add(const QString& line)
{
    // The list is what SaveProtocol writes to the file, while the view gets the same line at once.
    m_protocol << line;
    m_view->protocolLineAdded(line);
}

void TGroundwell::AddEmpty(int count)
{
    for (int i = 0; i < count; ++i)
        Add();
}

// Only writes the line; the callers decide whether the run counts as failed.
void TGroundwell::AddError(const std::exception& e)
{
    Add(QStringLiteral(">>> Ошибка : [ ") + ErrorText(e) + QStringLiteral(" ]"));
}

// A refused run skips the question and changes no table, but still produces a protocol that gives
// the reason. Answering anything but yes returns before the previous run's protocol and error flag
// are touched.
void TGroundwell::RunInitialisation()
{
    if (!IsConnected()) {
        ShowMessageBox(QStringLiteral("Необходимо выполнить подключение к БД"), mkInformation, mbsOK);
        return;
    }
    // Refused before anything is asked or changed: a version no scheme knows, or a database that
    // lacks a table its scheme writes (a scheme-2 file without its version row reads as "1.0").
    const TTableScheme scheme = SchemeOfVersion(m_version);
    // The names are read again because tables may have changed since connecting. If that fails the
    // list is emptied, so every required table counts as missing and the run is refused.
    QStringList missing;
    if (scheme != TTableScheme::None) {
        try {
            LoadTableNames();
        } catch (const std::exception&) {
            m_tableNames.clear();
        }
        for (const QString& table : SchemeRequiredTables(scheme))
            if (!TableExists(table))
                missing << table;
    }
    const bool refused = scheme == TTableScheme::None || !missing.isEmpty();
    if (!refused
        && ShowMessageEx(QStringLiteral("Внимание !!! Все данные из БД Vortelin будут удалены."),
               QStringLiteral("Выполнить инициализацию БД?"), mkWarning, mbsYesNo)
            != mrYes)
        return;

    m_hasErrors = false;
    m_protocolFile.clear();
    m_view->runningChanged(true);
    m_protocol.clear();
    m_view->protocolCleared();
    try {
        Add(QStringLiteral("===== База данных ====="));
        Add();
        Add(QStringLiteral("База данных подключена"));
        Add(QStringLiteral("Версия базы данных: ") + m_version);
        Add(QStringLiteral("Файл базы данных: ") + m_fileName);
        AddEmpty(2);
        if (refused) {
            Add(QStringLiteral(">>> Неверная версия базы данных"));
            if (!missing.isEmpty())
                Add(QStringLiteral(">>> В базе данных нет таблиц: ") + missing.join(QStringLiteral(", ")));
            m_hasErrors = true;
        } else {
            InitSchema(scheme);
        }
        AddEmpty(2);
        Add(m_hasErrors ? QStringLiteral("Процесс инициализации БД завершился с ошибками")
                        : QStringLiteral("Процесс инициализации БД успешно завершен"));
        AddEmpty(2);
    } catch (...) {
        // InitSchema handles std::exception itself; whatever else arrives here must still let the
        // protocol be saved and the view be told that the run ended.
        m_hasErrors = true;
        AddEmpty(2);
    }
    // Comes before runningChanged(false), so ProtocolFileName is already settled when the view
    // learns that the run is over.
    SaveProtocol();
    m_view->runningChanged(false);
}

void TGroundwell::SaveProtocol()
{
    const QString base = kProtocolPrefix + Now().toString(QStringLiteral("yyyy-MM-dd-hh-mm-ss"));
    const QDir dir(ProgramFolder());
    // A second run within the same second must not overwrite the first one's protocol.
    QString path = dir.filePath(base + QStringLiteral(".log"));
    // Tries base.log, then base_1.log, base_2.log and so on until a name is free.
    for (int n = 1; QFileInfo::exists(path); ++n)
        path = dir.filePath(base + QLatin1Char('_') + QString::number(n) + QStringLiteral(".log"));
    path = QDir::toNativeSeparators(path);

    // QSaveFile writes to a temporary file and puts it in place on commit, so a failed write
    // leaves no partial protocol under this name.
    QSaveFile file(path);
    // The protocol names the database and its users: owner-only from its first byte.
    bool saved =
        file.open(QIODevice::WriteOnly | QIODevice::Text) && file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    saved = saved && WriteProtocolLines(file, m_protocol) && file.commit();
    if (saved) {
        m_protocolFile = path;
        // Goes straight to the view and not through Add, so m_protocol stays equal to what the
        // file holds.
        m_view->protocolLineAdded(QStringLiteral("Протокол сохранен в файле: ") + path);
    } else {
        m_view->protocolLineAdded(QStringLiteral("Ошибка сохранения протокола в файле: ") + path);
    }
}

// Opens no transaction around the stages: an exception skips the remaining ones, and nothing here
// undoes those already done. The scheme is never None, because RunInitialisation refuses it.
void TGroundwell::InitSchema(TTableScheme scheme)
{
    const QVector<TTableInfo>& tables = SchemeTables(scheme);
    try {
        Add(QStringLiteral("===== Этап 1. Очистка таблиц БД ====="));
        Add();
        for (const TTableInfo& t : tables) {
            ClearTable(t.Table);
            Add(QStringLiteral("Таблица ") + quoted(t.Caption) + QStringLiteral(" очищена"));
        }

        AddEmpty(2);
        Add(QStringLiteral("===== Этап 2. Инициализация ID-счетчиков ====="));
        Add();
        // Compaction must come between clearing and seeding, because it drops the counter rows of
        // empty tables. With an old counter of 500 and a seed of 100, the next key would otherwise
        // be 501 and not 101. After a failure the later stages are still tried; if the connection
        // is gone, their first statement throws and is caught below.
        if (CompactDatabase()) {
            for (const TTableInfo& t : tables) {
                SeedCounter(t.Table, t.KeyField, t.Seed);
                Add(QStringLiteral("Таблица ") + quoted(t.Caption)
                    + QStringLiteral(": ID-счетчик инициализирован, начальное значение ") + QString::number(t.Seed));
            }
        } else {
            Add(QStringLiteral("Ошибка инициализации ID-счетчиков"));
            m_hasErrors = true;
        }

        AddEmpty(2);
        if (scheme == TTableScheme::V1) {
            Add(QStringLiteral("===== Этап 3. Инициализация номеров документов ====="));
            ResetDocNumbers();
            Add();
            Add(QStringLiteral("Инициализация номеров документов выполнена"));
        } else {
            Add(QStringLiteral("===== Этап 3. Инициализация списка шаблонов документов ====="));
            FillDocTemplates();
            Add();
            Add(QStringLiteral("Инициализация списка шаблонов документов выполнена"));
        }

        AddEmpty(2);
        Add(QStringLiteral("===== Этап 4. Сброс параметров ====="));
        Add();
        if (scheme == TTableScheme::V1)
            ResetParamsV1();
        else
            ResetParamsV2();
        // Stays inside the try block so that a failing count is recorded as an error of the run.
        ShowTableCounts();
    } catch (const std::exception& e) {
        AddError(e);
        m_hasErrors = true;
    }
}

// Returns true only if the file was compacted and the connection restored.
bool TGroundwell::CompactDatabase()
{
    // VACUUM cannot run while another connection holds the database, so the object's own one is
    // closed first.
    DisconnectDatabase();
    Add(QStringLiteral("Сжатие и восстановление базы данных"));
    Add();

    bool compacted = true;
    try {
        CompactDatabaseFile(m_fileName);
    } catch (const std::exception& e) {
        compacted = false;
        AddError(e);
    }
    // Reconnects even after a failed compaction, since the later stages need an open database.
    // This also reads the version again, but the running InitSchema keeps the scheme it was given.
    const bool connected = ConnectDatabase(m_fileName, m_password);
    return compacted && connected;
}

// ---- scheme 1

void TGroundwell::ResetDocNumbers()
{
    // Resets the numbering of all document types in one statement.
    UpdateTable(QStringLiteral("tDocType"),
        {{QStringLiteral("LastNumber"), QStringLiteral("0")}, {QStringLiteral("LastDate"), DateToSQL(0)},
            {QStringLiteral("Description"), QStringLiteral("''")}});
}

void TGroundwell::ResetParamsV1()
{
    // In this scheme the organisation's details are columns of tParam, so a single UPDATE blanks
    // them; ResetParamsV2 needs one UPDATE per name.
    TSQLParams org;
    for (const char* name : {"OrgName", "OrgNameRP", "OrgAddress", "OrgMainFIO", "OrgMainPost", "OrgCode", "OrgCodeEx",
             "OrgProtectMainFIO", "OrgProtectMainPost", "OrgProtectAdminFIO", "OrgProtectAdminPost"})
        org.append({QString::fromLatin1(name), QStringLiteral("''")});
    UpdateTable(QStringLiteral("tParam"), org);
    Add(QStringLiteral("Сброс параметров организации"));

    UpdateTable(QStringLiteral("tInfo"),
        {{QStringLiteral("DateTime"), DateToSQL(0)}, {QStringLiteral("FileName"), QStringLiteral("''")}});
    Add(QStringLiteral("Сброс параметров БД"));

    // The user must be inserted before the update below, which finds the row by its Code.
    CreateAdminUserV1();
    Add(QStringLiteral("Создание пользователя ") + quoted(AdminUserCode));

    UpdateTableWhere(QStringLiteral("tUser"), QStringLiteral("Code=") + QuotedSQL(AdminUserCode),
        {{QStringLiteral("Password"), QStringLiteral("''")}, {QStringLiteral("FIO"), QStringLiteral("''")}});
    Add(QStringLiteral("Сброс пароля Администратора"));
}

void TGroundwell::CreateAdminUserV1()
{
    ExecSQL(InsertSQL(QStringLiteral("tUser"),
        {{QStringLiteral("Code"), QuotedSQL(AdminUserCode)}, {QStringLiteral("Right"), QStringLiteral("1")}}));
}

// ---- scheme 2

void TGroundwell::FillDocTemplates()
{
    // These turn numbers and booleans into SQL text, with true stored as 1 and false as 0.
    const auto num = [](int v) { return QString::number(v); };
    const auto flag = [](bool v) { return QString::fromLatin1(v ? "1" : "0"); };
    const QString zero = QStringLiteral("0");
    for (const TDocTemplateRow& r : InitialDocTemplates()) {
        // Text fields pass through QuotedSQL because the row holds finished SQL fragments; the
        // last-number and sort fields start at zero for every template.
        const TSQLParams row = {
            {QStringLiteral("DocTypeID"), QStringLiteral("20")},
            {QStringLiteral("Code"), QuotedSQL(r.Code)},
            {QStringLiteral("Priority"), num(r.Priority)},
            {QStringLiteral("Name"), QuotedSQL(r.Name)},
            {QStringLiteral("NameDescription"), QuotedSQL(r.NameDescription)},
            {QStringLiteral("IncludeInList"), flag(r.IncludeInList)},
            {QStringLiteral("IsMain"), flag(r.IsMain)},
            {QStringLiteral("IncludeInPassGenerateList"), flag(r.IncludeInPassGenerateList)},
            {QStringLiteral("LastNumber"), zero},
            {QStringLiteral("LastNumberFull"), QStringLiteral("''")},
            {QStringLiteral("LastDateTime"), DateToSQL(0)},
            {QStringLiteral("FileTemplate"), QuotedSQL(r.FileTemplate)},
            {QStringLiteral("FileNameFormat"), QuotedSQL(r.FileNameFormat)},
            {QStringLiteral("DocNumberFormat"), QuotedSQL(r.DocNumberFormat)},
            {QStringLiteral("MainDataType"), num(r.MainDataType)},
            {QStringLiteral("FileDataType"), num(r.FileDataType)},
            {QStringLiteral("FileDataSort"), zero},
            {QStringLiteral("DocDataType"), num(r.DocDataType)},
            {QStringLiteral("DocDataSort"), zero},
            {QStringLiteral("GroupDataType"), num(r.GroupDataType)},
            {QStringLiteral("GroupDataSort"), zero},
            {QStringLiteral("SubGroupDataType"), num(r.SubGroupDataType)},
            {QStringLiteral("SubGroupDataSort"), zero},
            {QStringLiteral("TableDataType"), num(r.TableDataType)},
            {QStringLiteral("TableDataSort"), zero},
            {QStringLiteral("DocColumnCount"), num(r.DocColumnCount)},
            {QStringLiteral("DocBreak"), flag(r.DocBreak)},
            {QStringLiteral("Description"), QStringLiteral("''")},
        };
        ExecSQL(InsertSQL(QStringLiteral("tDocTemplate"), row));
    }
}

void TGroundwell::ResetParamsV2()
{
    // Parameters are rows here, and a name with no row is passed over silently, because an UPDATE
    // that matches nothing is no error.
    for (const char* name : {"ArchiveDate", "OrgAddress", "OrgCode", "OrgCodeEx", "OrgName"}) {
        UpdateTableWhere(QStringLiteral("tParam"), QStringLiteral("[ParamID]=") + QuotedSQL(QString::fromLatin1(name)),
            {{QStringLiteral("ParamValue"), QStringLiteral("''")}});
    }
    Add(QStringLiteral("Сброс параметров организации"));

    // Adds one row per predefined person, with the name and post left blank to be filled in later.
    for (const TPersonRow& p : InitialPersons()) {
        ExecSQL(InsertSQL(QStringLiteral("tPerson"),
            {{QStringLiteral("DivisionID"), QStringLiteral("0")},
                {QStringLiteral("DataTemplate"), QuotedSQL(p.DataTemplate)},
                {QStringLiteral("FIO"), QStringLiteral("''")}, {QStringLiteral("Post"), QStringLiteral("''")},
                {QStringLiteral("Description"), QuotedSQL(p.Description)}}));
    }
    Add(QStringLiteral("Инициализация списка ответственных лиц организации"));

    CreateAdminUserV2();
    Add(QStringLiteral("Создание пользователя ") + quoted(AdminUserCode));
}

void TGroundwell::CreateAdminUserV2()
{
    // Sets only Code; the other columns take the defaults of the table.
    ExecSQL(InsertSQL(QStringLiteral("tUser"), {{QStringLiteral("Code"), QuotedSQL(AdminUserCode)}}));
}
