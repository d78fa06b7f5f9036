/*
 * Decides whether a planned import row may be applied, and builds the Russian text saying why not.
 * Applicable goes by the row's state and the mode, TooLong holds the values against the sizes of
 * the table fields, and Errors joins its own findings with the text TooLong returned, so TooLong
 * has to run first. Writable and Refusal look only at the account found for the row.
 */
#include "passwords/importanalysis/ImportRowCheck.h"

#include "data/tables/uTableData.h"
#include "foundation/files/RUtils.h"
#include "passwords/importanalysis/PassImportTypes.h"
#include "platform/dates/DayCount.h"

namespace {
// A value that is no valid date is shown as a bare number, so the message still tells what was
// read.
QString dateText(double d)
{
    return IsValidDate(d) ? vt::dateFromDayCount(d).toString(QStringLiteral("dd.MM.yyyy")) : QString::number(d);
}
}

TImportRowCheck::TImportRowCheck(const TPassImportOptions& options, const QSet<int>& kinds)
    : m_options(options), m_hasLevel(kinds.contains(ivkAccessLevel)), m_hasPassword(kinds.contains(ivkPassword)),
      m_hasDescription(kinds.contains(ivkPassDescription))
{
}

bool TImportRowCheck::Applicable(int state) const
{
    // Synchronizing never applies isReadyImport rows, and a plain import applies nothing else.
    // Rows to delete also need DeleteAccounts.
    return m_options.Synchronize
        ? state == isReadySync || state == isReadySyncNew || (state == isToDelete && m_options.DeleteAccounts)
        : state == isReadyImport;
}

QString TImportRowCheck::TooLong(const TImportRowPlan& plan) const
{
    QString tooLong;
    // A deletion writes none of the row's values, so their lengths do not matter.
    if (plan.Row.ImportStateID == isToDelete)
        return tooLong;
    const auto check = [&tooLong](const TTableEdit* t, const char* field, const QString& value) {
        const TTableEditField* f = t->FieldByName(QString::fromLatin1(field));
        // A Size of 0 means no limit. With Size 20, a value of 20 characters passes and one of 21
        // is reported.
        if (f->Size > 0 && value.size() > f->Size)
            tooLong += QStringLiteral("Значение поля \"") + f->Caption + QStringLiteral("\" длиннее ")
                + QString::number(f->Size) + QStringLiteral(" символов. ");
    };
    check(tAccount, "UserCode", plan.Row.UserCode);
    if (m_hasPassword)
        check(tAccount, "Password", plan.Stored);
    if (m_hasDescription)
        check(tAccount, "PassDescription", plan.Row.PassDescription);
    // The file's level name matters only when the row has no level ID, because only then does the
    // writer look it up or create it.
    if (m_hasLevel && plan.Row.AccessLevelID == 0)
        check(tAccessLevel, "Name", plan.Row.AccessLevel);
    return tooLong;
}

QString TImportRowCheck::Errors(const TImportRowPlan& plan, const QString& tooLong)
{
    const double begin = plan.Begin;
    const double end = plan.End;
    // An end of 0 means no end date: begin 45000 with end 0 passes, while begin 45000 with end
    // 44999 fails.
    const bool failed = plan.Row.UserCode.isEmpty() || !plan.ResourceFound || begin <= 0 || (end != 0 && begin > end)
        || !tooLong.isEmpty();
    if (!failed)
        return {};
    QString line = QStringLiteral("Ошибка импорта. ");
    if (begin <= 0)
        line += QStringLiteral("Нет даты начала периода. ");
    if (begin > 0 && end != 0 && begin > end)
        line += QStringLiteral("Периода задан неверно (начало: ") + dateText(begin) + QStringLiteral("; конец: ")
            + dateText(end) + QStringLiteral("). ");
    if (!plan.ResourceFound)
        line += QStringLiteral("Ресурс не найден. ");
    if (plan.Row.UserCode.isEmpty())
        line += QStringLiteral("Нет кода пользователя. ");
    return line + tooLong;
}

bool TImportRowCheck::Writable(const TImportRowPlan& plan) const
{
    const TImportSliceReads::TAccount& a = plan.Account;
    return (a.ID > 0 && a.AccountStateID == 10) || (a.ID == 0 && m_options.CreateAccounts);
}

QString TImportRowCheck::Refusal(const TImportRowPlan& plan)
{
    // State 20 has to be tested before the general case, which would otherwise take every existing
    // account.
    if (plan.Account.ID > 0 && plan.Account.AccountStateID == 20)
        return QStringLiteral("Учетная запись заблокирована. ");
    if (plan.Account.ID > 0)
        return QStringLiteral("Ошибка состояния учетной записи. ");
    return QStringLiteral("Учетная запись не найдена. ");
}
