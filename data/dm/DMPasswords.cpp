#include "data/dm/DM.h"

#include "data/constants/CodeTables.h"
#include "data/constants/PassEndDate.h"
#include "data/dm/PassModify.h"
#include "data/passgen/PassGenerator.h"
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

// The value itself is never named: it may be the password.
QString ExportValueWarning(const QString& caption, bool lineBreak)
{
    return QStringLiteral("    Внимание: значение поля \"") + caption
        + (lineBreak ? QStringLiteral("\" содержит перевод строки") : QStringLiteral("\" содержит символ-разделитель"));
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

bool TDM::ExportPasswords(const QString& fieldList, const TIntValues& accountIDs, const QString& fileName,
    QChar separator, QStringList* protocol, int* linesWritten)
{
    QFile file(fileName);
    int written = 0;
    // Where each line written ends: on a disk that fills, lines taken into the file's buffer never
    // reach the disk, and only the file's size tells how many did.
    QVector<qint64> lineEnds;
    bool complete = false;
    // Counted on every way out, the failed ones included: the caller reports what the file holds.
    struct Count {
        int& n;
        int* out;
        const bool& complete;
        const QVector<qint64>& ends;
        QFile& file;
        ~Count()
        {
            if (!complete && !ends.isEmpty()) {
                file.close();
                n = int(
                    std::upper_bound(ends.cbegin(), ends.cend(), QFileInfo(file.fileName()).size()) - ends.cbegin());
            }
            if (out)
                *out = n;
        }
    } count{written, linesWritten, complete, lineEnds, file};
    try {
        RequireConnection();
        QStringList fields;
        for (const QString& name : fieldList.split(u';', Qt::SkipEmptyParts))
            fields << name.trimmed();
        TTableEdit& view = Model(vAccountExport);
        // Only the columns the lines and the protocol need: the view's other joins cost the
        // most of a read otherwise.
        QStringList columns;
        for (const QString& name : fields + QStringList{"AccountID", "EmployerTabNum", "EmployerFIO", "ResourceName"}) {
            const QString column = u'[' + view.FieldByName(name)->Name + u']';
            if (!columns.contains(column))
                columns << column;
        }
        const QString columnList = columns.join(QStringLiteral(", "));
        // The file holds plain passwords: readable by its owner only, also when it existed.
        const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner;
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate, ownerOnly) || !file.setPermissions(ownerOnly))
            return false;
        // Looked up once: the loop runs for every account.
        struct Column {
            const TTableEditField* field;
            bool password;
            QString caption;
        };
        QVector<Column> lineColumns;
        for (const QString& name : fields) {
            const TTableEditField* f = view.FieldByName(name);
            lineColumns.append(
                {f, SameText1251(f->Name, QStringLiteral("Password")), f->Caption.isEmpty() ? f->Name : f->Caption});
        }
        const TTableEditField* idField = view.FieldByName(QStringLiteral("AccountID"));
        const TTableEditField* tabNumField = view.FieldByName(QStringLiteral("EmployerTabNum"));
        const TTableEditField* fioField = view.FieldByName(QStringLiteral("EmployerFIO"));
        const TTableEditField* resourceField = view.FieldByName(QStringLiteral("ResourceName"));
        int done = 0;
        int shownPercent = -1;
        QString line;
        QStringList warnings;
        for (const TIntValues& batch : SplitIDBatches(accountIDs)) {
            // The batch as one IN list: the same rows as the chain of OR terms, which SQLite
            // plans over the view several times slower.
            QStringList idTexts;
            for (int id : batch)
                idTexts << IntToSQL(id);
            const QString condition =
                QStringLiteral("([AccountID] IN (") + idTexts.join(QStringLiteral(", ")) + QStringLiteral("))");
            for (bool row = view.LoadFieldsWhere(columnList, condition); row; row = view.NextRecord()) {
                ++done;
                const int percent = int(qint64(done) * 100 / accountIDs.size());
                if (percent != shownPercent)
                    Progress(shownPercent = percent, QString());
                line.clear();
                warnings.clear();
                for (qsizetype c = 0; c < lineColumns.size(); ++c) {
                    const Column& column = lineColumns[c];
                    const QString text =
                        column.password ? DecodePassword(column.field->Value.toString()) : column.field->DisplayValue();
                    if (c > 0)
                        line += separator;
                    line += text;
                    // The format has no quoting: such a value splits its line when read back.
                    if (protocol && text.contains(separator))
                        warnings << ExportValueWarning(column.caption, false);
                    if (protocol && (text.contains(u'\r') || text.contains(u'\n')))
                        warnings << ExportValueWarning(column.caption, true);
                }
                line += QLatin1String("\r\n");
                const QByteArray bytes = vt::toCp1251(line);
                if (file.write(bytes) != bytes.size())
                    return false;
                ++written;
                lineEnds.append((lineEnds.isEmpty() ? 0 : lineEnds.last()) + bytes.size());
                if (protocol) {
                    protocol->append(QStringLiteral("ID: ") % idField->Value.toString()
                        % QStringLiteral(" - Пароль экспортирован (сотрудник: ") % tabNumField->Value.toString()
                        % QStringLiteral(", ") % fioField->Value.toString() % QStringLiteral("; ресурс: ")
                        % resourceField->Value.toString() % u')');
                    protocol->append(warnings);
                }
            }
        }
        file.close();
        complete = file.error() == QFileDevice::NoError;
        return complete;
    } catch (const std::exception&) {
        return false; // what was written stays; the file closes with the object
    }
}
