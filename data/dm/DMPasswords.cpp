#include "data/dm/DM.h"

#include "data/constants/CodeTables.h"
#include "data/constants/PassEndDate.h"
#include "data/dm/PassModify.h"
#include "data/passgen/StoredPassword.h"
#include "data/tables/uTableData.h"
#include "foundation/core/RStrUtils.h"
#include "foundation/sql/RSql.h"
#include "foundation/sql/RVariant.h"
#include "foundation/tablemodel/RDB.h"
#include "platform/dates/DayCount.h"
#include "platform/text/Cp1251.h"

#include <QFile>
#include <QFileInfo>
#include <QStringBuilder>

#include <algorithm>

namespace {

QVariant value(const TTableEdit& t, const char* field) { return t.FieldByName(QString::fromLatin1(field))->Value; }

void set(TTableEdit& t, const char* field, const QVariant& v)
{
    t.FieldByName(QString::fromLatin1(field))->SetValue(v);
}

bool isValidEndDate(double date) { return date > 0 && date < 1000000; }

// RefreshDisplayValue, or the text it gave for the same value while nothing was written.
void refreshDisplay(TTableEdit& t, const char* field, TPassReadMemo& memo)
{
    TTableEditField* f = t.FieldByName(QString::fromLatin1(field));
    if (!VarIsInteger(f->Value)) {
        t.RefreshDisplayValue(f->Name);
        return;
    }
    const qlonglong key = f->Value.toLongLong();
    if (const QString* known = memo.display(f->Name, key)) {
        f->SetDisplayValue(*known);
        return;
    }
    t.RefreshDisplayValue(f->Name);
    memo.keepDisplay(f->Name, key, f->DisplayValue());
}

}

TPassData TDM::LoadPassGenerator(int passGeneratorID)
{
    RequireConnection();
    // The columns in the order of TPassData.
    const QString select = QStringLiteral(
        "SELECT PassGeneratorTypeID, PasswordLengthFrom, PasswordLengthTo, UserSet, NotRepeat, ExcludeSimilar, "
        "RandomLetters, RandomDigits, RandomSpecial, RandomUpper, RandomLatin, Template, TemplateSet1, "
        "TemplateSet2, "
        "TemplateSet3, MergeUpperLower, MergeLatinKiril, PhraseWordCount, PhraseLetterCount, PhraseUpper, "
        "MainDictionaryPath, VerbDictionaryPath FROM tPassGenerator WHERE PassGeneratorID=");
    // Bound: a run reads it for every account, with one kept statement.
    const vt::Rows rows = m_connection->query(
        vt::BoundStatement{select + u'?', {QVariant(passGeneratorID)}, select + IntToSQL(passGeneratorID)});
    TPassData d;
    if (rows.isEmpty())
        return d;
    int c = 0;
    const auto i = [&] { return rows.value(0, c++).toInt(); };
    const auto b = [&] { return rows.value(0, c++).toInt() != 0; };
    const auto s = [&] {
        const QVariant v = rows.value(0, c++);
        return v.isNull() ? QString() : v.toString();
    };
    d.PassGeneratorTypeID = i();
    d.PasswordLengthFrom = i();
    d.PasswordLengthTo = i();
    d.UserSet = s();
    d.NotRepeat = b();
    d.ExcludeSimilar = b();
    d.RandomLetters = i();
    d.RandomDigits = i();
    d.RandomSpecial = i();
    d.RandomUpper = i();
    d.RandomLatin = i();
    d.Template = s();
    d.TemplateSet1 = s();
    d.TemplateSet2 = s();
    d.TemplateSet3 = s();
    d.MergeUpperLower = b();
    d.MergeLatinKiril = b();
    d.PhraseWordCount = i();
    d.PhraseLetterCount = i();
    d.PhraseUpper = b();
    d.MainDictionaryPath = s();
    d.VerbDictionaryPath = s();
    return d;
}

bool TDM::GenerateAccountPassword(int accountID, double beginDate, double endDate, QString& logLine)
{
    return ChangeAccountPassword(PassAction::Generate, accountID, QString(), beginDate, endDate, logLine);
}

bool TDM::ModifyAccountPassword(
    int accountID, const QString& passTemplate, double beginDate, double endDate, QString& logLine)
{
    return ChangeAccountPassword(PassAction::Modify, accountID, passTemplate, beginDate, endDate, logLine);
}

bool TDM::ChangeAccountPassword(
    PassAction action, int accountID, const QString& passTemplate, double beginDate, double endDate, QString& logLine)
{
    RequireConnection();
    TTableEdit& account = Model(tAccount);
    TTableEdit& resource = Model(tResource);
    account.ClearValues(); // no texts of an account loaded before
    bool found = false;
    bool accountLocked = false;
    bool resourceLocked = false;
    bool written = false;
    bool blank = false;
    bool tooLong = false;
    QString failure;
    try {
        // The row is read inside the write transaction: two administrators changing one account
        // at once each count their own change, and neither overwrites the other unseen.
        // Kept reads serve only an outermost transaction: a rollback of an outer one would
        // take back writes that the marks do not see.
        const bool outermost = account.BeginTrans() == 1;
        if (outermost)
            m_passReads.check(*m_connection);
        else
            m_passReads.forget();
        try {
            // Only the columns the operation reads: the row is loaded once per account of a run.
            found = account.LoadFieldsByID(
                QStringLiteral(
                    "[AccountID], [EmployerID], [ResourceID], [AccessLevelID], [Password], [ChangeNumber], [LockGen]"),
                accountID);
            if (!found)
                account.ClearValues();
            for (const char* f : {"EmployerID", "ResourceID", "AccessLevelID"})
                refreshDisplay(account, f, m_passReads);
            TPassResource res;
            if (found) {
                const int resourceID = value(account, "ResourceID").toInt();
                const auto known = m_passReads.resources.constFind(resourceID);
                if (known != m_passReads.resources.constEnd()) {
                    res = *known;
                } else {
                    res.found = resource.LoadFieldsByID(
                        QStringLiteral(
                            "[ResourceID], [PassGeneratorID], [PeriodTypeID], [PeriodByEndMonth], [LockGen]"),
                        resourceID);
                    if (res.found) {
                        res.passGeneratorID = value(resource, "PassGeneratorID").toInt();
                        res.periodTypeID = value(resource, "PeriodTypeID").toInt();
                        res.periodByEndMonth = value(resource, "PeriodByEndMonth").toInt() != 0;
                        res.locked = value(resource, "LockGen").toInt() != 0;
                    }
                    m_passReads.resources.insert(resourceID, res);
                }
            }
            accountLocked = found && value(account, "LockGen").toInt() != 0;
            resourceLocked = res.locked;
            if (found && !accountLocked && !resourceLocked) {
                QString password;
                QString phrase;
                bool phraseMethod = false;
                if (action == PassAction::Generate) {
                    const int generatorID = res.found ? res.passGeneratorID : 0;
                    auto known = m_passReads.generators.constFind(generatorID);
                    if (known == m_passReads.generators.constEnd())
                        known = m_passReads.generators.insert(generatorID, LoadPassGenerator(generatorID));
                    const TPassData& generator = *known;
                    password = GeneratePassword(generator);
                    phraseMethod = generator.PassGeneratorTypeID == pgtPhrase;
                    phrase = PhraseWords();
                } else {
                    password = ModifyPassword(passTemplate, DecodePassword(value(account, "Password").toString()));
                }
                // An empty result would blank the account's password: never written.
                blank = IsBlank(password);
                const QString stored = EncodePassword(password);
                TTableEditField* storedField = account.FieldByName(QStringLiteral("Password"));
                tooLong = !blank && storedField->Size > 0 && stored.size() > storedField->Size;
                if (!blank && !tooLong) {
                    const double end = isValidEndDate(endDate)
                        ? endDate
                        : CalcPassEndDate(res.periodTypeID, res.periodByEndMonth, beginDate);
                    const int changeNumber = value(account, "ChangeNumber").toInt() + 1;
                    account.SetAssigned(false);
                    set(account, "Password", stored);
                    set(account, "PassVersion", CurrentPassVersion);
                    if (phraseMethod)
                        set(account, "PassDescription", phrase);
                    set(account, "BeginDate", beginDate);
                    set(account, "EndDate", end);
                    set(account, "ChangeNumber", changeNumber);
                    set(account, "_UserCode", Param.User.Code);
                    set(account, "_UserDateTime", vt::nowDayCount());
                    account.Update(accountID);
                    written = true;
                }
            }
            account.CommitTrans();
            if (outermost)
                m_passReads.settle(*m_connection);
        } catch (...) {
            m_passReads.forget();
            written = false;
            try {
                account.RollbackTrans();
            } catch (...) {
            }
            throw;
        }
    } catch (const std::exception& e) {
        // Rolled back; the status names the cause (a lock held too long among them) and the
        // run goes on with the next account.
        failure = QString::fromUtf8(e.what());
    }

    QString status;
    if (!failure.isEmpty())
        status = QStringLiteral("Ошибка изменения учетной записи: ") + failure;
    else if (accountLocked)
        status = QStringLiteral("Генерация пароля запрещена (по учетной записи)");
    else if (resourceLocked)
        status = QStringLiteral("Генерация пароля запрещена (по ресурсу)");
    else if (blank)
        status = action == PassAction::Generate
            ? QStringLiteral("Пароль пустой: недостаточно данных для генерации")
            : QStringLiteral("Пароль пустой: шаблон модификации не дал ни одного символа");
    else if (tooLong)
        status = QStringLiteral("Пароль слишком длинный: он не помещается в базе данных целиком и не сохранен");
    else if (written)
        status = action == PassAction::Generate ? QStringLiteral("Пароль сгенерирован")
                                                : QStringLiteral("Пароль установлен");
    else
        status = QStringLiteral("Ошибка изменения учетной записи");

    const auto display = [&](const char* f) { return account.FieldByName(QString::fromLatin1(f))->DisplayValue(); };
    logLine = QStringLiteral("ID: ") + QString::number(accountID) + QStringLiteral(" - ") + status
        + QStringLiteral(" (сотрудник: ") + display("EmployerID") + QStringLiteral("; ресурс: ") + display("ResourceID")
        + QStringLiteral(", ") + display("AccessLevelID");
    if (written)
        logLine += QStringLiteral("; № итерации: ") + QString::number(value(account, "ChangeNumber").toInt());
    logLine += QStringLiteral(")");
    return written;
}
