#include "data/dm/DM.h"

#include "data/constants/CodeTables.h"
#include "data/constants/PassEndDate.h"
#include "data/dm/PassModify.h"
#include "data/passgen/PassGenerator.h"
#include "data/passgen/StoredPassword.h"
#include "data/tables/uTableData.h"
#include "foundation/core/RStrUtils.h"
#include "foundation/sql/RSql.h"
#include "foundation/tablemodel/RDB.h"
#include "platform/database/WriteBatch.h"
#include "platform/dates/DayCount.h"
#include "platform/text/Cp1251.h"

#include <QFile>
#include <QFileInfo>
#include <QStringBuilder>

#include <algorithm>

namespace {

QVariant value(const TTableEdit& t, const char* field) { return t.FieldByName(QString::fromLatin1(field))->Value; }

bool isValidEndDate(double date) { return date > 0 && date < 1000000; }

// RefreshDisplayValue, or the text it gave for the same value while nothing was written.
void refreshDisplay(TTableEdit& t, TTableEditField* f, TPassReadMemo& memo)
{
    // As read, a reference holds an int: its key is taken without Qt's conversion.
    if (f->Value.typeId() != QMetaType::Int || f->Value.isNull()) {
        t.RefreshDisplayValue(f);
        return;
    }
    const qlonglong key = *static_cast<const int*>(f->Value.constData());
    if (const QString* known = memo.display(f->Name, key)) {
        f->SetDisplayValue(*known);
        return;
    }
    t.RefreshDisplayValue(f);
    memo.keepDisplay(f->Name, key, f->DisplayValue());
}

}

TPassData TDM::LoadPassGenerator(int passGeneratorID)
{
    RequireConnection();
    const QString select = QStringLiteral("SELECT ") + PassDataColumns().join(QStringLiteral(", "))
        + QStringLiteral(" FROM tPassGenerator WHERE PassGeneratorID=");
    // Bound: a run reads it for every account, with one kept statement.
    const vt::Rows rows = m_connection->query(
        vt::BoundStatement{select + u'?', {QVariant(passGeneratorID)}, select + IntToSQL(passGeneratorID)});
    if (rows.isEmpty())
        return {};
    return PassDataFromRow([&rows](const QString& column) { return rows.value(0, column); });
}

bool TDM::GenerateAccountPassword(int accountID, double beginDate, double endDate, QString& logLine)
{
    return ChangeAccountPassword({PassAction::Generate, QString(), beginDate, endDate, {}}, accountID, logLine);
}

bool TDM::ModifyAccountPassword(
    int accountID, const QString& passTemplate, double beginDate, double endDate, QString& logLine)
{
    return ChangeAccountPassword({PassAction::Modify, passTemplate, beginDate, endDate, {}}, accountID, logLine);
}

void TDM::GenerateAccountPasswords(
    const TIntValues& accountIDs, double beginDate, double endDate, const TPassRunHooks& hooks)
{
    ChangeAccountPasswords({PassAction::Generate, QString(), beginDate, endDate, {}}, accountIDs, hooks);
}

void TDM::ModifyAccountPasswords(const TIntValues& accountIDs, const QString& passTemplate, double beginDate,
    double endDate, const TPassRunHooks& hooks)
{
    ChangeAccountPasswords({PassAction::Modify, passTemplate, beginDate, endDate, {}}, accountIDs, hooks);
}

void TDM::FindPassFields()
{
    TTableEdit& account = Model(tAccount);
    const auto field = [&](const char* name) { return account.FieldByName(QString::fromLatin1(name)); };
    m_passFields = {.EmployerID = field("EmployerID"),
        .ResourceID = field("ResourceID"),
        .AccessLevelID = field("AccessLevelID"),
        .Password = field("Password"),
        .PassVersion = field("PassVersion"),
        .PassDescription = field("PassDescription"),
        .BeginDate = field("BeginDate"),
        .EndDate = field("EndDate"),
        .ChangeNumber = field("ChangeNumber"),
        .LockGen = field("LockGen"),
        .UserCode = field("_UserCode"),
        .UserDateTime = field("_UserDateTime")};
}

bool TDM::ChangeAccountPassword(const TPassRequest& request, int accountID, QString& logLine)
{
    RequireConnection();
    FindPassFields();
    TTableEdit& account = Model(tAccount);
    account.ClearValues(); // no texts of an account loaded before
    TPassOutcome outcome;
    try {
        // Kept reads serve only an outermost transaction: a rollback of an outer one would
        // take back writes that the marks do not see.
        const bool outermost = account.BeginTrans() == 1;
        if (outermost)
            m_passReads.check(*m_connection);
        else
            m_passReads.forget();
        try {
            outcome = WritePassword(request, accountID);
            account.CommitTrans();
            if (outermost)
                m_passReads.settle(*m_connection);
        } catch (...) {
            m_passReads.forget();
            try {
                account.RollbackTrans();
            } catch (...) {
            }
            throw;
        }
    } catch (const std::exception& e) {
        // Rolled back; the status names the cause (a lock held too long among them).
        outcome = {};
        outcome.Failure = QString::fromUtf8(e.what());
    }
    logLine = PassLogLine(request.Action, accountID, outcome);
    return outcome.Written;
}

void TDM::ChangeAccountPasswords(const TPassRequest& request, const TIntValues& accountIDs, const TPassRunHooks& hooks)
{
    RequireConnection();
    FindPassFields();
    TTableEdit& account = Model(tAccount);
    const qsizetype count = accountIDs.size();
    qsizetype next = 0; // the first account not told yet
    qsizetype reached = -1; // the last account whose work began
    const auto tell = [&](qsizetype i, bool written, const QString& line) {
        next = i + 1;
        if (hooks.Told)
            hooks.Told(i, written, line);
    };
    const auto failedLine = [&](qsizetype i, const std::exception& e) {
        TPassOutcome failed;
        failed.Failure = QString::fromUtf8(e.what());
        return PassLogLine(request.Action, accountIDs[i], failed);
    };

    vt::WriteBatch batch(*m_connection);
    // What is kept of resources, generators and names holds while no other program committed:
    // checked as each batch takes the write lock, and marked again after the batch's own commit.
    batch.afterCommit = [this] { m_passReads.settle(*m_connection); };
    vt::WriteBatch::RowHooks rowHooks;
    rowHooks.stop = hooks.Stop;
    rowHooks.opened = [this] { m_passReads.check(*m_connection); };
    while (next < count) {
        const qsizetype from = next;
        rowHooks.failed = [&, from](qsizetype k) -> vt::WriteBatch::Told {
            // The account was taken back alone; its line says why, in its turn.
            m_passReads.forget();
            QString line;
            try {
                throw;
            } catch (const std::exception& e) {
                line = failedLine(from + k, e);
            }
            return [&tell, i = from + k, line] { tell(i, false, line); };
        };
        try {
            batch.runRows(
                count - from,
                [&, from](qsizetype k) -> vt::WriteBatch::Told {
                    const qsizetype i = from + k;
                    reached = std::max(reached, i);
                    const TPassOutcome outcome = WritePassword(request, accountIDs[i]);
                    const QString line = PassLogLine(request.Action, accountIDs[i], outcome);
                    if (hooks.Progress)
                        hooks.Progress(i + 1);
                    return [&tell, i, written = outcome.Written, line] { tell(i, written, line); };
                },
                rowHooks);
            return; // all done, or stopped with what was done committed and told
        } catch (const std::exception& e) {
            // The batch could not be opened or committed (a lock held too long, a full disk): its
            // accounts are not written, each is told so with the cause, and the run goes on.
            m_passReads.forget();
            const qsizetype last = std::max(next, reached);
            for (qsizetype i = next; i <= last && i < count; ++i) {
                account.ClearValues();
                tell(i, false, failedLine(i, e));
            }
        }
    }
}

bool TDM::LoadPassAccount(int accountID)
{
    TTableEdit& account = Model(tAccount);
    account.ClearValues(); // no texts of an account loaded before
    // Only the columns the operation reads: the row is loaded once per account of a run.
    const bool found = account.LoadFieldsByID(
        QStringLiteral("[AccountID], [EmployerID], [ResourceID], [AccessLevelID], [Password], [ChangeNumber], [LockGen]"),
        accountID);
    account.EndRead(); // the row is in the fields: the update that follows need not read ahead
    if (!found)
        account.ClearValues();
    for (TTableEditField* f : {m_passFields.EmployerID, m_passFields.ResourceID, m_passFields.AccessLevelID})
        refreshDisplay(account, f, m_passReads);
    return found;
}

TPassResource TDM::PassResource(int resourceID)
{
    const auto known = m_passReads.resources.constFind(resourceID);
    if (known != m_passReads.resources.constEnd())
        return *known;
    TTableEdit& resource = Model(tResource);
    TPassResource res;
    res.found = resource.LoadFieldsByID(
        QStringLiteral("[ResourceID], [PassGeneratorID], [PeriodTypeID], [PeriodByEndMonth], [LockGen]"), resourceID);
    resource.EndRead();
    if (res.found) {
        res.passGeneratorID = value(resource, "PassGeneratorID").toInt();
        res.periodTypeID = value(resource, "PeriodTypeID").toInt();
        res.periodByEndMonth = value(resource, "PeriodByEndMonth").toInt() != 0;
        res.locked = value(resource, "LockGen").toInt() != 0;
    }
    m_passReads.resources.insert(resourceID, res);
    return res;
}

const TPassData& TDM::PassGenerator(int passGeneratorID)
{
    auto known = m_passReads.generators.constFind(passGeneratorID);
    if (known == m_passReads.generators.constEnd())
        known = m_passReads.generators.insert(passGeneratorID, LoadPassGenerator(passGeneratorID));
    return *known;
}

TDM::TPassOutcome TDM::WritePassword(const TPassRequest& request, int accountID)
{
    TTableEdit& account = Model(tAccount);
    TPassOutcome outcome;
    // The row is read inside the write transaction: two administrators changing one account at
    // once each count their own change, and neither overwrites the other unseen.
    if (!LoadPassAccount(accountID))
        return outcome;
    const TPassFields& f = m_passFields;
    const TPassResource res = PassResource(f.ResourceID->Value.toInt());
    outcome.AccountLocked = f.LockGen->Value.toInt() != 0;
    outcome.ResourceLocked = res.locked;
    if (outcome.AccountLocked || outcome.ResourceLocked)
        return outcome;

    QString password;
    QString phrase;
    bool phraseMethod = false;
    if (request.Action == PassAction::Generate) {
        const TPassData& generator = PassGenerator(res.found ? res.passGeneratorID : 0);
        password = GeneratePassword(generator);
        phraseMethod = generator.PassGeneratorTypeID == pgtPhrase;
        phrase = PhraseWords();
    } else {
        password = ModifyPassword(request.PassTemplate, DecodePassword(f.Password->Value.toString()));
    }
    // An empty result would blank the account's password: never written.
    outcome.Blank = IsBlank(password);
    const QString stored = EncodePassword(password);
    outcome.TooLong = !outcome.Blank && f.Password->Size > 0 && stored.size() > f.Password->Size;
    if (outcome.Blank || outcome.TooLong)
        return outcome;

    double end = request.EndDate;
    if (!isValidEndDate(end)) {
        const int period = res.periodTypeID * 2 + (res.periodByEndMonth ? 1 : 0);
        auto known = request.PeriodEnds.constFind(period);
        if (known == request.PeriodEnds.constEnd())
            known = request.PeriodEnds.insert(
                period, CalcPassEndDate(res.periodTypeID, res.periodByEndMonth, request.BeginDate));
        end = *known;
    }
    const int changeNumber = f.ChangeNumber->Value.toInt() + 1;
    account.SetAssigned(false);
    f.Password->SetValue(stored);
    f.PassVersion->SetValue(CurrentPassVersion);
    if (phraseMethod)
        f.PassDescription->SetValue(phrase);
    f.BeginDate->SetValue(request.BeginDate);
    f.EndDate->SetValue(end);
    f.ChangeNumber->SetValue(changeNumber);
    f.UserCode->SetValue(Param.User.Code);
    f.UserDateTime->SetValue(vt::nowDayCount());
    account.UpdateRow(accountID); // the bound statement kept for the run: no text made per account
    outcome.Written = true;
    return outcome;
}

QString TDM::PassLogLine(PassAction action, int accountID, const TPassOutcome& outcome)
{
    const bool generate = action == PassAction::Generate;
    QString status;
    if (!outcome.Failure.isEmpty())
        status = QStringLiteral("Ошибка изменения учетной записи: ") + outcome.Failure;
    else if (outcome.AccountLocked)
        status = QStringLiteral("Генерация пароля запрещена (по учетной записи)");
    else if (outcome.ResourceLocked)
        status = QStringLiteral("Генерация пароля запрещена (по ресурсу)");
    else if (outcome.Blank)
        status = generate ? QStringLiteral("Пароль пустой: недостаточно данных для генерации")
                          : QStringLiteral("Пароль пустой: шаблон модификации не дал ни одного символа");
    else if (outcome.TooLong)
        status = QStringLiteral("Пароль слишком длинный: он не помещается в базе данных целиком и не сохранен");
    else if (outcome.Written)
        status = generate ? QStringLiteral("Пароль сгенерирован") : QStringLiteral("Пароль установлен");
    else
        status = QStringLiteral("Ошибка изменения учетной записи");

    // One allocation for the line (QStringBuilder): a run makes one for every account.
    const TPassFields& f = m_passFields;
    const QString iteration = outcome.Written
        ? QStringLiteral("; № итерации: ") % QString::number(f.ChangeNumber->Value.toInt())
        : QString();
    return QStringLiteral("ID: ") % QString::number(accountID) % QStringLiteral(" - ") % status
        % QStringLiteral(" (сотрудник: ") % f.EmployerID->DisplayValue() % QStringLiteral("; ресурс: ")
        % f.ResourceID->DisplayValue() % QStringLiteral(", ") % f.AccessLevelID->DisplayValue() % iteration % u')';
}
