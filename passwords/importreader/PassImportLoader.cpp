/*
 * Turns one stored scheme into reading instructions and pours a password file into a new import.
 * Load decodes the scheme, opens the reader, commits the import's head row in a transaction of its
 * own, and then moves records one by one from the reader through the length check into batched
 * inserts. The table of value columns ties the steps together: its kind codes order the scheme,
 * are stored with the import and steer the reader's switch, while its targets and captions serve
 * the messages about values that are too long.
 */
#include "passwords/importreader/PassImportLoader.h"

#include "data/passgen/StoredPassword.h"
#include "data/tables/TableBuilders.h"
#include "foundation/tablemodel/RDB.h"
#include "platform/database/WriteBatch.h"
#include "platform/dates/DayCount.h"
#include "platform/text/Cp1251.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace {

const QString kSchemeError = QStringLiteral("Ошибка загрузки схемы импорта паролей");

// The value columns in the order of their kind codes: a position held by two columns goes
// to the first of them.
QList<const TImportValueColumn*> columnsByKind()
{
    QList<const TImportValueColumn*> out;
    // The pointers stay valid after the return because they lead into the function-static list.
    for (const TImportValueColumn& c : ImportValueColumns())
        out.append(&c);
    // The table lists kinds 6 to 12 first and 1 to 3 last. Sorted, the dropped values lead: if
    // Empty1Value (1) and PasswordValue (9) both hold position 2, position 2 is read and dropped.
    std::stable_sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->Kind < b->Kind; });
    return out;
}

// The sizes of the loaded row's text columns, from the table's definition.
struct TTargetSizes {
    QList<std::pair<QString, int>> Sizes;
    int Of(const QString& column) const
    {
        for (const auto& [name, size] : Sizes)
            if (name == column)
                return size;
        // Zero stands for a column without a known size; Load then applies no limit.
        return 0;
    }
};

const TTargetSizes& targetSizes()
{
    // Built on the first call and kept, so the table definition is created once just to read its
    // field sizes.
    static const TTargetSizes sizes = [] {
        TTargetSizes s;
        const auto table = CreateImportPassTable();
        for (const char* name : {"Resource", "AccessLevel", "UserCode", "Password", "PassDescription"}) {
            const QString column = QString::fromLatin1(name);
            s.Sizes.append({column, table->FieldByName(column)->Size});
        }
        return s;
    }();
    return sizes;
}

// ParseImportDate gives an untyped empty QVariant for an unusable date; it is bound as a null of
// type double, the type the day counts have.
QVariant dateOrNull(const QVariant& v) { return v.isNull() ? QVariant(QMetaType(QMetaType::Double)) : v; }

} // namespace

// The codes must agree with the cases in ReadImportRecord: 6 to 12 fill a field there, 1 to 3 fall
// through to its default. Load looks columns up by Target and uses the result directly, so the
// five text targets it checks must stay in this list.
const QList<TImportValueColumn>& ImportValueColumns()
{
    static const QList<TImportValueColumn> columns = {
        {QStringLiteral("ResourceValue"), QStringLiteral("Ресурс"), 6, QStringLiteral("Resource")},
        {QStringLiteral("AccessLevelValue"), QStringLiteral("Уровень доступа"), 7, QStringLiteral("AccessLevel")},
        {QStringLiteral("UserCodeValue"), QStringLiteral("Код пользователя"), 8, QStringLiteral("UserCode")},
        {QStringLiteral("PasswordValue"), QStringLiteral("Пароль"), 9, QStringLiteral("Password")},
        {QStringLiteral("PassDescriptionValue"), QStringLiteral("Описание пароля"), 10,
            QStringLiteral("PassDescription")},
        {QStringLiteral("BeginDateValue"), QStringLiteral("Дата начала периода"), 11, QStringLiteral("BeginDate")},
        {QStringLiteral("EndDateValue"), QStringLiteral("Дата конца периода"), 12, QStringLiteral("EndDate")},
        {QStringLiteral("Empty1Value"), QStringLiteral("Значение №1"), 1, QString()},
        {QStringLiteral("Empty2Value"), QStringLiteral("Значение №2"), 2, QString()},
        {QStringLiteral("Empty3Value"), QStringLiteral("Значение №3"), 3, QString()},
    };
    return columns;
}

TPassImportScheme LoadPassImportScheme(vt::Database& db, int schemeID)
{
    const vt::Rows rows =
        db.query(QStringLiteral("SELECT * FROM tImportSchemePass WHERE ImportSchemePassID=?"), {QVariant(schemeID)});
    if (rows.isEmpty())
        throw EPassImportLoad(kSchemeError, QStringLiteral("Схема импорта паролей (код %1) не найдена").arg(schemeID));
    const auto text = [&](const QString& column) { return rows.value(0, column).toString(); };
    TPassImportScheme scheme;
    try {
        scheme.Pass =
            DecodeImportSchemePass(text(QStringLiteral("DataBeginValue")), text(QStringLiteral("AccountValue")));
        QList<std::pair<const TImportValueColumn*, TImportSchemePassValue>> decoded;
        // All ten columns are decoded before positions are looked at, so one that fails to decode
        // rejects the scheme even if its position lies outside 1 to 20.
        for (const TImportValueColumn* c : columnsByKind())
            decoded.append({c, DecodeImportSchemePassValue(text(c->Column), c->Column)});
        // Walking the positions upwards sorts the values and closes gaps: columns at positions 5
        // and 2 become two entries, the one from position 2 first. The break keeps one column per
        // position.
        for (int position = 1; position <= 20; ++position) {
            for (const auto& [column, value] : decoded) {
                if (value.Position == position) {
                    TImportSchemePassValue v = value;
                    v.Kind = column->Kind; // the column decides where the value goes
                    scheme.Values.append(v);
                    break;
                }
            }
        }
    } catch (const EImportSchemeValue& e) {
        throw EPassImportLoad(kSchemeError, e.Message());
    }
    // ParseImportDate compares the format with capital letters only, so a format typed in small
    // letters must be raised here.
    scheme.DateFormat = vt::upperCase1251(text(QStringLiteral("DateFormat")));
    const QVariant bySequence = rows.value(0, QStringLiteral("ValueOrderBySequence"));
    // A null setting counts as sequential; only a stored 0 turns it off.
    scheme.BySequence = bySequence.isNull() || bySequence.toInt() != 0;
    return scheme;
}

QString PassImportSchemeParams(const TPassImportScheme& scheme)
{
    QByteArray kinds;
    for (const TImportSchemePassValue& v : scheme.Values)
        kinds.append(char(v.Kind));
    return BytesToHex(kinds);
}

QString PassImportLoadCheck(const TPassImportLoadParams& params)
{
    // The first unmet condition is the one returned. A folder also passes the existence test at
    // the end; the reader's constructor is what refuses it.
    if (params.ResourceID <= 0)
        return QStringLiteral("Необходимо выбрать ресурс");
    if (params.ImportSchemePassID <= 0)
        return QStringLiteral("Необходимо выбрать схему импорта паролей");
    if (params.FileName.trimmed().isEmpty())
        return QStringLiteral("Необходимо задать имя файла");
    if (!QFileInfo::exists(params.FileName))
        return QStringLiteral("Файл %1 не найден").arg(params.FileName);
    return {};
}

TPassImportLoadResult TPassImportLoader::Load(vt::Database& db, const TPassImportLoadParams& params)
{
    const TPassImportScheme scheme = LoadPassImportScheme(db, params.ImportSchemePassID);
    const QString schemeName = db.query(QStringLiteral("SELECT Name FROM tImportSchemePass WHERE ImportSchemePassID=?"),
                                     {QVariant(params.ImportSchemePassID)})
                                   .value(0, 0)
                                   .toString();
    TPassImportReader reader(params.FileName, scheme); // file errors stop before anything is written

    const QString resourceName =
        db.query(QStringLiteral("SELECT Name FROM tResource WHERE ResourceID=?"), {QVariant(params.ResourceID)})
            .value(0, 0)
            .toString();
    TPassImportLoadResult result;
    int number = 0;
    // The number is read under the write lock: two loadings at once never take the same one.
    db.beginTrans();
    try {
        // Numbers run separately for each import type. With no import yet MAX is null, which
        // converts to 0, so the first one gets number 1.
        number =
            db.scalar(
                  QStringLiteral("SELECT MAX(Number) FROM tImport WHERE ImportTypeID=%1").arg(ImportTypePassByResource))
                .toInt()
            + 1;
        // One reading of the clock serves both columns: 45000.75 is stored as the date 45000 and
        // as the full time stamp.
        const double now = vt::nowDayCount();
        db.exec(QStringLiteral("INSERT INTO tImport (ImportTypeID, SchemeParams, Number, Date, Name, DataFilePath, "
                               "TotalCount, _UserCode, _UserDateTime) VALUES (?, ?, ?, ?, ?, ?, 0, ?, ?)"),
            {ImportTypePassByResource, PassImportSchemeParams(scheme), number, std::floor(now),
                QStringLiteral("Импорт паролей по ресурсу ") + resourceName, params.FileName, params.UserCode, now});
        // Asked straight after the insert and inside its transaction; another insert on this
        // connection in between would change the answer.
        result.ImportID = db.scalar(db.dialect().newIdQuery()).toInt();
        db.commitTrans();
    } catch (...) {
        // Without a head row there is no import for a result to describe, so a failure here leaves
        // Load as an exception instead of ending in Error.
        db.rollbackTrans();
        throw;
    }
    result.Protocol.append(
        QStringLiteral("Загрузка файла %1 по схеме \"%2\" в импорт №%3").arg(params.FileName, schemeName).arg(number));

    const QString insert = QStringLiteral(
        "INSERT INTO tImportPass (ImportID, ImportStateID, ResourceID, AccessLevelID, Number, Resource, AccessLevel, "
        "UserCode, Password, PassDescription, BeginDate, EndDate, _UserCode, _UserDateTime) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    const QString setTotal = QStringLiteral("UPDATE tImport SET TotalCount=? WHERE ImportID=?");
    const TTargetSizes& sizes = targetSizes();
    TPassImportRecord record;
    int written = 0; // rows written, committed or not
    // The import's count is written with every batch: a loading killed midway leaves an import
    // that counts the rows it holds.
    vt::WriteBatch batch(db);
    // Captures written by reference, so each commit stores the count as it stands at that moment.
    batch.beforeCommit = [&] { db.exec(setTotal, {written, result.ImportID}); };
    try {
        while (reader.Next(record)) {
            // Encoded before the length check, because the column holds the encoded text: the
            // limit applies to that form and not to the password as typed.
            QString stored = EncodePassword(record.Password);
            QStringList dropped;
            // A value longer than its column is left out, never cut: a cut password or user
            // code would be applied as a wrong one.
            const std::pair<QString*, const char*> texts[] = {{&record.Resource, "Resource"},
                {&record.AccessLevel, "AccessLevel"}, {&record.UserCode, "UserCode"}, {&stored, "Password"},
                {&record.PassDescription, "PassDescription"}};
            for (const auto& [value, name] : texts) {
                const int size = sizes.Of(QString::fromLatin1(name));
                if (size > 0 && value->size() > size) {
                    // Finds the caption shown to the user for the target column, such as "Пароль"
                    // for Password.
                    const auto column = std::find_if(ImportValueColumns().begin(), ImportValueColumns().end(),
                        [&](const TImportValueColumn& c) { return c.Target == QLatin1String(name); });
                    dropped.append(
                        QStringLiteral("Учетная запись №%1 (строка %2 файла): значение \"%3\" длиннее %4 символов "
                                       "и не загружено")
                            .arg(record.Number)
                            .arg(record.Line)
                            .arg(column->Caption)
                            .arg(size));
                    // Only this value is emptied. The record is still inserted with its other
                    // values, and its protocol line waits in dropped until the row is ended.
                    value->clear();
                }
            }
            batch.beginRow(vt::WriteBatch::Writes::One);
            try {
                db.exec(insert,
                    {result.ImportID, ImportStateLoaded, params.ResourceID, params.AccessLevelID, record.Number,
                        record.Resource, record.AccessLevel, record.UserCode, stored, record.PassDescription,
                        dateOrNull(record.BeginDate), dateOrNull(record.EndDate), params.UserCode, vt::nowDayCount()});
            } catch (...) {
                // A row begun must be either failed or ended. The rethrow takes the error to the
                // outer handlers, which turn it into Error.
                batch.failRow();
                throw;
            }
            // Raised after the insert succeeded, so a failed row is not counted, and before
            // endRow, so that a commit made there stores a total that includes this row.
            ++written;
            // The callback takes its own copy of dropped, since that list ends with this turn of
            // the loop. TotalCount is raised here, apart from written, which runs ahead with the
            // inserts.
            batch.endRow([&result, dropped] {
                ++result.TotalCount;
                result.Protocol.append(dropped);
            });
            if (OnProgress && !OnProgress(written, reader.BytesRead(), reader.FileSize())) {
                // Committed before Cancelled is set: if the commit throws, the loading is reported
                // as failed and not as stopped by the user.
                batch.commit();
                result.Cancelled = true;
                result.Protocol.append(
                    QStringLiteral("Загрузка прервана пользователем после учетной записи №%1").arg(record.Number));
                break;
            }
        }
        batch.commit();
        if (reader.StoppedAtEmptyRecord())
            result.Protocol.append(
                QStringLiteral("Загрузка остановлена на пустой учетной записи №%1 (строка %2 файла): дальнейший "
                               "текст файла не загружен")
                    .arg(reader.StopNumber())
                    .arg(reader.StopLine()));
    } catch (const Exception& e) {
        result.Error = e.Message();
    } catch (const std::exception& e) {
        result.Error = QString::fromUtf8(e.what());
    }
    if (!result.Error.isEmpty()) {
        // The rows before the failure stay, and the import counts just those.
        try {
            // Rows inserted before the failing one may still be waiting in the open batch; this
            // saves them together with their count.
            batch.commit();
        } catch (const std::exception&) {
            // That batch is lost; the import still counts the rows committed before it.
        }
        // Record numbers run from 1 and each record gives one row, so the count of kept rows is
        // also the number of the last kept record.
        result.Protocol.append(QStringLiteral("Загрузка остановлена ошибкой после учетной записи №%1: %2")
                                   .arg(result.TotalCount)
                                   .arg(result.Error));
    }
    result.Protocol.append(QStringLiteral("Загружено учетных записей: %1").arg(result.TotalCount));
    return result;
}
