/*
 * Loads and saves the organisation's values, held as rows of tParam, and generates a user code for
 * an account from a template. Loading and saving walk one table that pairs each ParamID with a
 * member of TParamOrg, so the two stay in step. GenerateUserCode first settles the template from
 * the resource and access level, then gathers the employee, division, DepID and organisation
 * values. It passes these to MakeUserCode together with the codes other accounts of the resource
 * already hold. An empty string returned from it means that no code was made and the user has been
 * told why.
 */
#include "data/dm/DM.h"

#include "data/dm/UserCode.h"
#include "foundation/core/RStrUtils.h"
#include "foundation/message/RMessage.h"
#include "foundation/sql/RSql.h"

namespace {

struct TOrgField {
    // Matched against ParamID in tParam, so renaming an entry orphans the row stored under the old
    // name.
    const char* Name;
    // A pointer to member lets one loop read or write the fields; a new entry in the table below
    // is both loaded and saved with no other change here.
    QString TParamOrg::*Field;
};
const TOrgField OrgFields[] = {
    {"OrgName", &TParamOrg::OrgName},
    {"OrgAddress", &TParamOrg::OrgAddress},
    {"OrgCode", &TParamOrg::OrgCode},
    {"OrgCodeEx", &TParamOrg::OrgCodeEx},
};

// NULL and absent values both come out as a null QString, so callers need only one test for
// emptiness.
QString text(const QVariant& v) { return v.isValid() && !v.isNull() ? v.toString() : QString(); }

}

TParamOrg TDM::LoadParamOrg()
{
    TParamOrg org;
    // Without a connection the caller gets default values and no exception, unlike
    // GenerateUserCode, which requires the connection.
    if (!IsConnected())
        return org;
    for (const TOrgField& f : OrgFields)
        org.*f.Field = text(SelectValue(QStringLiteral("tParam"), QStringLiteral("ParamValue"),
            QStringLiteral("ParamID=") + QuotedSQL(QString::fromLatin1(f.Name))));
    return org;
}

void TDM::SaveParamOrg(const TParamOrg& org)
{
    if (!IsConnected())
        return;
    // A database whose row of a requisite is missing gets it, so nothing typed is lost; the four
    // values are written together or not at all.
    vt::Database& db = *m_connection;
    db.beginTrans();
    try {
        for (const TOrgField& f : OrgFields) {
            const QString id = QuotedSQL(QString::fromLatin1(f.Name));
            // Quoted once here because both branches below place it in SQL text as a finished
            // literal.
            const QString value = QuotedSQL(org.*f.Field);
            if (RecCountWhere(QStringLiteral("tParam"), QStringLiteral("ParamID=") + id) > 0)
                SetFieldValue(
                    QStringLiteral("tParam"), QStringLiteral("ParamValue"), value, QStringLiteral("ParamID=") + id);
            else
                db.exec(QStringLiteral("INSERT INTO tParam (ParamID, ParamValue) VALUES (") + id + QStringLiteral(", ")
                    + value + QStringLiteral(")"));
        }
        db.commitTrans();
    } catch (...) {
        // The rollback comes before the rethrow, so the caller sees the error with the transaction
        // already closed and none of the values half saved.
        db.rollbackTrans();
        throw;
    }
}

QString TDM::GenerateUserCode(int employerID, int resourceID, int accessLevelID, int accountID)
{
    RequireConnection();
    vt::Database& db = *m_connection;
    const vt::Rows employee =
        db.query(QStringLiteral("SELECT TabNum, Fam, Name, Otch, DivisionID, DepID FROM tEmployer "
                                "WHERE EmployerID=")
            + IntToSQL(employerID));
    // Takes the first row only; a query that found nothing gives an empty text, so an unknown
    // employee or division leaves blanks in the data instead of failing.
    const auto field = [](const vt::Rows& rows, const char* column) {
        return rows.isEmpty() ? QString() : text(rows.value(0, QString::fromLatin1(column)));
    };

    QString codeTemplate = text(SelectValue(QStringLiteral("tResource"), QStringLiteral("UserCodeTemplate"),
        QStringLiteral("ResourceID=") + IntToSQL(resourceID)));
    // An access level below 1 leaves the resource's template alone. With resource template "A" and
    // level template "B", a nonzero merge flag gives "AB" and a zero flag gives "B"; a zero flag
    // with a blank level template keeps "A".
    if (accessLevelID >= 1) {
        const vt::Rows level =
            db.query(QStringLiteral("SELECT UserCodeTemplate, MergeUserCodeTemplate FROM tAccessLevel "
                                    "WHERE AccessLevelID=")
                + IntToSQL(accessLevelID));
        const QString levelTemplate = field(level, "UserCodeTemplate");
        if (!level.isEmpty() && level.value(0, QStringLiteral("MergeUserCodeTemplate")).toInt() != 0)
            codeTemplate += levelTemplate;
        else if (!IsBlank(levelTemplate))
            codeTemplate = levelTemplate;
    }
    if (IsBlank(codeTemplate)) {
        ShowMessageBox(QStringLiteral("Невозможно сгенерировать код пользователя.\nШаблон кода пользователя пуст."),
            mkInformation, mbsOK);
        return {};
    }

    TUserCodeData data;
    data.TabNum = field(employee, "TabNum");
    data.Fam = field(employee, "Fam");
    data.Name = field(employee, "Name");
    data.Otch = field(employee, "Otch");
    const TParamOrg org = LoadParamOrg();
    data.OrgCode = org.OrgCode;
    data.OrgCodeEx = org.OrgCodeEx;
    // Zero stands in for a missing employee, and a NULL column also converts to 0, so the queries
    // below always get a valid number.
    const QString divisionID =
        IntToSQL(employee.isEmpty() ? 0 : employee.value(0, QStringLiteral("DivisionID")).toInt());
    const QString depID = IntToSQL(employee.isEmpty() ? 0 : employee.value(0, QStringLiteral("DepID")).toInt());
    const vt::Rows division =
        db.query(QStringLiteral("SELECT Code, CodeEx FROM tDivision WHERE DivisionID=") + divisionID);
    data.DivisionCode = field(division, "Code");
    data.DivisionCodeEx = field(division, "CodeEx");
    const vt::Rows dep = db.query(QStringLiteral("SELECT Code, CodeEx FROM vDep WHERE DepID=") + depID);
    data.DepCode = field(dep, "Code");
    data.DepCodeEx = field(dep, "CodeEx");

    // Codes compare exactly: DISTINCT by the column's case-blind collation could hide one of
    // two codes that differ in case only.
    QSet<QString> existing;
    // The account's own code is left out of the comparison, so generating again for the same
    // account may return the code it already has.
    const vt::Rows codes =
        db.query(QStringLiteral("SELECT DISTINCT UserCode COLLATE BINARY FROM tAccount WHERE (ResourceID=")
            + IntToSQL(resourceID) + QStringLiteral(") AND (AccountID<>") + IntToSQL(accountID) + QStringLiteral(")"));
    for (int r = 0; r < codes.rowCount(); ++r) {
        const QString code = text(codes.value(r, 0));
        // Accounts without a code do not count as holding one.
        if (!code.isEmpty())
            existing.insert(code);
    }

    const TUserCodeResult result = MakeUserCode(codeTemplate, data, existing);
    // A code that is not unique is shown to the user for diagnosis but never returned.
    if (result.Unique)
        return result.Code;
    ShowMessageEx(QStringLiteral("По заданному шаблону невозможно сгенерировать уникальный код пользователя"),
        QStringLiteral("Шаблон кода пользователя: ") + codeTemplate + QStringLiteral("\nСгенерированный код: ")
            + result.Code
            + QStringLiteral("\n\nДля устранения этой проблемы необходимо изменить шаблон в параметрах ресурса."),
        mkInformation, mbsOK);
    return {};
}
