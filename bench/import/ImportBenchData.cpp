/*
 * Builds the two halves of the benchmark's input, the accounts in the database and the lines of
 * the password file, and stores the scheme by which those lines are read. Both halves are computed
 * from the row number alone, so they fit together only when addResource and writeFile get the same
 * count. The field order in writeFile and the positions in insertScheme must change together too.
 */
#include "bench/import/ImportBenchData.h"

#include "data/constants/PassEndDate.h"
#include "data/importscheme/ImportScheme.h"
#include "data/passgen/StoredPassword.h"
#include "platform/database/Database.h"
#include "platform/dates/DayCount.h"
#include "platform/text/Cp1251.h"

#include <QFile>

namespace importbench {

namespace {

QString storedPassword(int i) { return QStringLiteral("Пароль%1").arg(i); }
QString filePassword(int i) { return isChanged(i) ? QStringLiteral("Новый%1").arg(i) : storedPassword(i); }

}

void addResource(const QString& dbPath, int count)
{
    auto db = vt::Database::openFile(dbPath);
    db->beginTrans();
    db->exec(QStringLiteral("INSERT INTO tResource (ResourceID, Code, Name, PeriodTypeID, PeriodByEndMonth) "
                            "VALUES (?, 'IMPBENCH', 'Импорт: нагрузка', ?, 0)"),
        {kResource, kPeriodType});
    db->exec(QStringLiteral("INSERT INTO tAccessLevel (AccessLevelID, ResourceID, Name) VALUES (?, ?, 'Пользователь')"),
        {kLevel, kResource});
    const QString insert = QStringLiteral("INSERT INTO tAccount (ResourceID, AccessLevelID, AccountStateID, UserCode, "
                                          "Password, PassVersion, ChangeNumber) VALUES (?, ?, 10, ?, ?, 1, 1)");
    // Numbers 10, 20 and so on get no account, so a count of 25 adds 23.
    for (int i = 1; i <= count; ++i)
        if (!isMissing(i))
            db->exec(insert, {kResource, kLevel, QStringLiteral("bench%1").arg(i), EncodePassword(storedPassword(i))});
    db->commitTrans();
}

void writeFile(const QString& path, int count)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(path));
    const double today = vt::todayDayCount();
    const QString begin = vt::dateFromDayCount(today).toString(QStringLiteral("dd.MM.yyyy"));
    const QString end =
        vt::dateFromDayCount(CalcPassEndDate(kPeriodType, false, today)).toString(QStringLiteral("dd.MM.yyyy"));
    QByteArray chunk;
    for (int i = 1; i <= count; ++i) {
        chunk += vt::toCp1251(QStringLiteral("bench%1;%2;учетная запись %1;%3;%4\r\n")
                                  .arg(QString::number(i), filePassword(i), begin, end));
        // Encoded lines gather to just over 1 MiB before a write; the rest goes out after the
        // loop, and a short file is written there whole.
        if (chunk.size() > (1 << 20)) {
            f.write(chunk);
            chunk.clear();
        }
    }
    f.write(chunk);
}

int insertScheme(vt::Database& db)
{
    TImportSchemePass pass;
    pass.AccountRowCount = 1;
    const TImportSchemePassTexts texts = EncodeImportSchemePass(pass);
    // Positions count the fields of a line from 1 in writeFile's order: user code, password,
    // description, begin date, end date.
    const auto value = [](quint8 position, quint8 kind) {
        TImportSchemePassValue v;
        v.Position = position;
        v.Kind = kind;
        v.FindMode = 1;
        v.FixedSep = QStringLiteral(";");
        return EncodeImportSchemePassValue(v);
    };
    db.exec(QStringLiteral("INSERT INTO tImportSchemePass (Name, DataBeginValue, AccountValue, UserCodeValue, "
                           "PasswordValue, PassDescriptionValue, BeginDateValue, EndDateValue, DateFormat) "
                           "VALUES (?,?,?,?,?,?,?,?,?)"),
        {QStringLiteral("Нагрузка"), texts.DataBeginValue, texts.AccountValue, value(1, 8), value(2, 9), value(3, 10),
            value(4, 11), value(5, 12), QStringLiteral("дд.мм.гггг")});
    return db.scalar(db.dialect().newIdQuery()).toInt();
}

}
