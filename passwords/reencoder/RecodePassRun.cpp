/*
 * Rewrites stored passwords group by group, re-encoding them or, for the program's users,
 * replacing them with hashes, and logs the outcome of each row. Run drives everything: it resets
 * the counters, makes the optional backup, calls RunGroup for each chosen group, then writes
 * totals and saves the log. RunGroup reads rows in slices inside write batches and hands them to
 * RecodeRow, which converts columns through RecodeStoredValue and adds a history row for accounts.
 * The helpers share the protocol, stop flag and counters through members that Run sets first, so
 * they depend on being called from within it.
 */
#include "passwords/reencoder/RecodePassRun.h"

#include "data/constants/Constants.h"
#include "data/dm/DM.h"
#include "data/dm/DatabaseBackup.h"
#include "data/passgen/StoredPassword.h"
#include "data/passgen/UserPasswordHash.h"
#include "data/tables/uTableData.h"
#include "foundation/codec/RCodec.h"
#include "foundation/message/RMessage.h"
#include "foundation/protocol/Protocol.h"
#include "foundation/protocol/WizardRun.h"
#include "foundation/sql/RSql.h"
#include "foundation/tablemodel/RDB.h"
#include "platform/database/SliceReads.h"
#include "platform/database/WriteBatch.h"
#include "platform/dates/DayCount.h"

#include <QElapsedTimer>

#include <algorithm>
#include <exception>

namespace {

// Indexed by group number, so the order has to match the rpg constants. Each entry must start with
// the four characters ">>> ", because GroupCaption cuts exactly that many.
const char* const kHeadings[RecodePassGroupCount] = {
    ">>> Пароли учетных записей",
    ">>> Пароли администратора и PIN-коды электронных ключей",
    ">>> Импортированные пароли",
    ">>> Пароли пользователей программы",
};

QString text(const char* s) { return QString::fromUtf8(s); }

void setValue(TTableEdit& table, const char* field, const QVariant& value)
{
    table.FieldByName(QString::fromLatin1(field))->SetValue(value);
}

} // namespace

// ---------------------------------------------------------------- one value

bool IsWellFormedEncodedPassword(const QString& stored)
{
    if (!IsEncodedPassword(stored))
        return false;
    // The codec's padding and tags follow from the text itself, so a value it wrote comes back
    // symbol for symbol; anything else was never written by it.
    const QString symbols = stored.mid(1);
    // Symbols come in fours after the version character: 8 symbols go on to decoding, 9 are
    // refused here.
    if (symbols.isEmpty() || symbols.size() % 4 != 0)
        return false;
    const QString bytes = DecodeText128(symbols);
    if (stored.at(0).unicode() == 1 && bytes.isEmpty())
        return false;
    return EncodeText128(bytes) == symbols;
}

// With Ok false the caller must not write Value, which may already hold the rejected text; Problem
// then says why. Unchanged means there is nothing to write. A maxSize of zero or less switches the
// length check off.
TRecodedValue RecodeStoredValue(const QString& stored, bool forUser, int maxSize)
{
    TRecodedValue r;
    if (IsUserPasswordHash(stored)) {
        // No reversible form to come back from: kept, and already final for a login.
        r.Value = stored;
        r.Unchanged = true;
        return r;
    }
    // Refused before decoding, since the result would otherwise be encoded again and replace the
    // stored original with something else. Text without a version mark is not stopped here.
    if (IsEncodedPassword(stored) && !IsWellFormedEncodedPassword(stored)) {
        r.Ok = false;
        r.Problem = QStringLiteral("значение начинается с символа версии, но не является зашифрованным паролем");
        return r;
    }
    const QString plain = DecodePassword(stored);
    if (forUser) {
        // The login compares the password as typed, blanks included: hashed untrimmed.
        r.Value = MakeUserPasswordHash(plain);
    } else {
        r.Value = EncodePassword(plain);
        // The new value is decoded again to prove nothing was lost. If encoding trims blanks, "
        // ab" comes back as "ab", differs from the plain text, and the old value is kept.
        if (DecodePassword(r.Value) != plain) {
            r.Ok = false;
            r.Problem = QStringLiteral("пробелы в начале или в конце пароля были бы удалены");
            return r;
        }
    }
    // Checked after conversion, as the new form can be longer than the old one. With a limit of
    // 50, 50 characters pass and 51 are refused rather than cut.
    if (maxSize > 0 && r.Value.size() > maxSize) {
        r.Ok = false;
        r.Problem = QStringLiteral("преобразованное значение длиннее ") + QString::number(maxSize)
            + QStringLiteral(" символов");
    }
    return r;
}

// ---------------------------------------------------------------- the run

TRecodePassRun::TRecodePassRun(TDM& dm) : m_dm(dm) { }

TRecodePassRun::~TRecodePassRun() = default;

QString TRecodePassRun::GroupCaption(int group) { return text(kHeadings[group]).mid(4); }

// RunGroup keeps the returned reference while AddHistory asks for another model, so a later call
// must not invalidate the earlier ones.
TTableEdit& TRecodePassRun::Model(const TTableEdit* shared) { return m_models.Get(shared, m_dm.Connection()); }

// The column order here is also the order in the SELECT, and RecodeRow finds values by that
// position. A new group needs its own case, or it falls into the default and the users table is
// processed.
TRecodePassRun::TGroup TRecodePassRun::GroupOf(int group) const
{
    switch (group) {
    case rpgAccount:
        return {tAccount, {{"Password", "Пароль"}}};
    case rpgKey:
        return {tKey, {{"AdminPass", "Пароль администратора"}, {"PIN", "PIN-код"}}};
    case rpgImport:
        return {tImportPass, {{"Password", "Пароль"}}};
    default:
        return {tUser, {{"Password", "Пароль"}}};
    }
}

// The lines are handed back instead of being written at once, because the protocol's heading is
// not there yet. On false nothing is appended and Run ends before touching a password.
bool TRecodePassRun::Backup(QStringList& lines, const TStopFlag& stop, TRunProgress& progress)
{
    QStringList told;
    if (!BackupDatabaseInRun(Connection, BackupPattern(PathDatabase, BackupFileMask), CompressBackup, stop, progress,
            QStringLiteral(".\r\rПродолжить генерацию паролей без создания резервной копии?"), told))
        return false;
    lines << QString() << told;
    return true;
}

TRecodePassRun::TResult TRecodePassRun::Run(TProtocol& protocol, const TStopFlag& stop, TRunProgress& progress)
{
    m_protocol = &protocol;
    m_stop = &stop;
    m_stopped = false;
    const auto Add = [&](const QString& line) { protocol.Add(line); };
    m_rewritten.fill(0);
    m_total.fill(0);
    m_error.clear();
    m_savedLog.clear();
    protocol.Clear();

    if (std::find(Groups.begin(), Groups.end(), true) == Groups.end()) {
        ShowMessageBox(QStringLiteral("Необходимо выбрать хотя бы одну группу паролей"), mkWarning, mbsOK);
        return TResult::NoGroup;
    }

    QStringList backupLines;
    if (BackupDatabase && !Backup(backupLines, stop, progress))
        return TResult::BackupDeclined;

    Add(TProtocol::Banner(QStringLiteral("Преобразование паролей")));
    Add(QString());
    if (!CurrentUserText.trimmed().isEmpty())
        Add(TProtocol::UserLine());
    Add(TProtocol::DateLine());
    Add(QString());
    Add(QStringLiteral("Версия преобразования паролей: ") + QString::number(CurrentPassVersion));
    for (const QString& line : backupLines)
        Add(line);

    // Started after the backup, so the reported duration covers only the conversion.
    QElapsedTimer elapsed;
    elapsed.start();
    bool stopWritten = false;
    // Declared outside the try block so that the handler knows which group failed.
    int group = 0;
    try {
        // A stop does not leave the loop: later chosen groups still get their heading and their
        // total, while the latched stop flag tells their batches to end. The stop message is
        // written once.
        for (; group < RecodePassGroupCount; ++group) {
            if (!Groups[group])
                continue;
            Add(QString());
            Add(text(kHeadings[group]));
            Add(QString());
            RunGroup(group, progress);
            m_stopped = m_stopped || stop.Requested();
            if (m_stopped && !stopWritten) {
                Add(QString());
                Add(QStringLiteral("Процесс остановлен пользователем"));
                stopWritten = true;
            }
        }
    } catch (const std::exception& e) {
        // The rows before the failing one stay rewritten; the protocol says where the run ended.
        m_error = QString::fromUtf8(e.what());
        Add(QString());
        Add(QStringLiteral("Ошибка базы данных: ") + m_error);
        Add(QStringLiteral("Процесс прерван из-за ошибки базы данных"));
        // The totals of the groups not reached, as far as the database still answers.
        for (int rest = group + 1; rest < RecodePassGroupCount; ++rest) {
            if (!Groups[rest])
                continue;
            try {
                TIntValues ids;
                Model(GroupOf(rest).shared).SelectIDs(QString(), ids);
                m_total[rest] = int(ids.size());
            } catch (const std::exception&) {
                break;
            }
        }
    }

    Add(QString());
    Add(QString());
    Add(QStringLiteral("Итоги"));
    Add(QString());
    for (int g = 0; g < RecodePassGroupCount; ++g)
        if (Groups[g])
            Add(GroupCaption(g) + QStringLiteral(": ") + QString::number(m_rewritten[g]) + QStringLiteral(" из ")
                + QString::number(m_total[g]));
    protocol.AddElapsed(QStringLiteral("Время выполнения операции: "), elapsed.elapsed());
    Add(TProtocol::ClosingLine());

    QString logError;
    // Failing to save the log is shown to the user but does not change the result of the run.
    m_savedLog = SaveProtocolLog(PathLog, RecodeLogMask, protocol.Lines(), &logError);
    if (m_savedLog.isEmpty())
        ShowMessageEx(QStringLiteral("Ошибка создания лог-файла"), logError, mkError, mbsOK);
    m_protocol = nullptr;
    m_stop = nullptr;
    // An error outranks a stop: a run that was stopped and then failed reports Failed.
    if (!m_error.isEmpty())
        return TResult::Failed;
    return stopWritten ? TResult::Stopped : TResult::Done;
}

void TRecodePassRun::RunGroup(int group, TRunProgress& progress)
{
    const TGroup g = GroupOf(group);
    TTableEdit& table = Model(g.shared);
    TIntValues ids;
    table.SelectIDs(QString(), ids);
    // Stored before the rows are processed, so the closing totals are right even when a row
    // throws.
    m_total[group] = int(ids.size());
    const QString caption = GroupCaption(group);
    progress.Start(caption, int(ids.size()));
    // Only the columns the rows are rewritten from, a slice of rows at a time.
    QString columns = u'[' + table.KeyField + u']';
    for (const TColumn& c : g.columns)
        columns += QStringLiteral(", [") + QString::fromLatin1(c.name) + u']';
    if (group == rpgAccount)
        columns += QStringLiteral(", [AccountStateID], [ChangeNumber]");
    vt::SliceReads reads(*m_dm.Connection(),
        QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM [") + table.TableName + QStringLiteral("] WHERE [")
            + table.KeyField + QStringLiteral("] IN "),
        ids);
    // Rows are committed in batches, an account's new value and its history row together or not
    // at all (vt::WriteBatch::runRows). A row is read inside its batch, under the write lock, so
    // that a password changed meanwhile by another program is never overwritten with the old one;
    // its protocol line waits for the batch's commit. A failing row ends the run: the rows before
    // it stay rewritten, and are told.
    vt::WriteBatch batch(*m_dm.Connection());
    QElapsedTimer shown;
    vt::WriteBatch::RowHooks hooks;
    // Latches the request in m_stopped, so a stop once seen stays in force for the remaining
    // groups and Run can report it.
    hooks.stop = [this] { return m_stopped = m_stopped || m_stop->Requested(); };
    // A slice may have been read during the previous batch, before this one took its lock;
    // dropping it forces a fresh read.
    hooks.opened = [&reads] { reads.drop(); };
    batch.runRows(
        ids.size(),
        [&](qsizetype i) -> vt::WriteBatch::Told {
            const int row = reads.row(i); // reads the row's slice when it is not read yet
            const TRowOutcome outcome = RecodeRow(group, g, table, ids[i], reads.rows(), row);
            if (OnRow)
                OnRow();
            // A row costs far less than a repaint: the window is told a few times a second.
            if (!shown.isValid() || shown.hasExpired(200) || i + 1 == ids.size()) {
                // Reached for the first row, while the timer is still invalid, and for the last,
                // so the display ends on the full count.
                progress.SetProgress(caption + QStringLiteral(": обработано ") + QString::number(i + 1)
                        + QStringLiteral(" из ") + QString::number(ids.size()),
                    double(i + 1));
                shown.start();
            }
            // The outcome is captured by value because this function runs after the row's own call
            // has returned.
            return [this, group, outcome] {
                m_protocol->Add(outcome.Line);
                // Rows that needed no rewriting are counted too, such as users whose password is
                // already a hash.
                if (outcome.Counted)
                    ++m_rewritten[group];
            };
        },
        hooks);
}

// Columns are converted independently. If a key's AdminPass converts and its PIN does not,
// AdminPass is still written, yet the row is logged as a problem and not counted.
TRecodePassRun::TRowOutcome TRecodePassRun::RecodeRow(
    int group, const TGroup& g, TTableEdit& table, int id, const vt::Rows& rows, int row)
{
    const QString head = QStringLiteral(" ID: ") + QString::number(id) + QStringLiteral(" --- ");
    // A negative index means the row was not found, for instance because it was deleted after the
    // IDs were collected.
    if (row < 0)
        return {QStringLiteral("[ ! ]") + head + QStringLiteral("Запись не найдена"), false};
    table.ClearValues(); // nothing set: the update writes only the columns set below
    QStringList problems;
    bool anyWritten = false;
    bool allUnchanged = true;
    for (int c = 0; c < g.columns.size(); ++c) {
        const TColumn& column = g.columns[c];
        TTableEditField* field = table.FieldByName(QString::fromLatin1(column.name));
        // Position 0 holds the key, hence the shift by one: for keys AdminPass is read at 1 and
        // PIN at 2. The field's size is the limit for the new value.
        const TRecodedValue r = RecodeStoredValue(rows.at(row, 1 + c).toString(), group == rpgUser, field->Size);
        if (!r.Ok) {
            problems << text(column.caption) + QStringLiteral(" не преобразован: ") + r.Problem;
            continue;
        }
        allUnchanged = allUnchanged && r.Unchanged;
        if (!r.Unchanged) {
            field->SetValue(r.Value);
            anyWritten = true;
        }
    }
    if (anyWritten) {
        if (group == rpgAccount) {
            // Must be set before UpdateRow so that the version changes in the same update as the
            // password.
            setValue(table, "PassVersion", CurrentPassVersion);
            m_now = vt::nowDayCount();
        }
        table.UpdateRow(id);
        if (group == rpgAccount) {
            // The state follows the key and the password columns: with one password column it is
            // at 2 and the change number at 3.
            const int state = 1 + int(g.columns.size());
            AddHistory(id, rows.at(row, state).toInt(), rows.at(row, state + 1).toInt());
        }
    }
    if (!problems.isEmpty())
        return {QStringLiteral("[ ! ]") + head + problems.join(QStringLiteral("; ")), false};
    if (group == rpgUser && allUnchanged)
        return {QStringLiteral("[ > ]") + head + QStringLiteral("Пароль уже хранится в виде хэша"), true};
    return {QStringLiteral("[ > ]") + head
            + (group == rpgKey ? QStringLiteral("Пароли преобразованы") : QStringLiteral("Пароль преобразован")),
        true};
}

// Runs in the same batch as the account's update and relies on RecodeRow having just set m_now.
// State and change number are those read with the row, so the entry records them as they stood.
void TRecodePassRun::AddHistory(int id, int accountState, int changeNumber)
{
    TTableEdit& history = Model(tAccountHistory);
    // Comes first so that the values set below replace the defaults and nothing remains from the
    // previous account's entry.
    history.SetDefaults();
    setValue(history, "AccountID", id);
    setValue(history, "AccountStateID", accountState);
    setValue(history, "ChangeNumber", changeNumber);
    setValue(
        history, "Description", QStringLiteral("Преобразование пароля ver.") + QString::number(CurrentPassVersion));
    setValue(history, "_UserCode", UserCode);
    setValue(history, "_UserDateTime", m_now);
    history.InsertRow();
}
