/*
 * Builds a map from view name to the column names that must be present in that view. Each list is
 * written as one string with blanks between the names and split into a QStringList at the end, and
 * groups of columns that several views share are joined in as text before the split. The map is
 * built anew on each call and holds no state. The names have to match the views' column names, so
 * renaming a column in a view means changing its entry here too.
 */
#pragma once
// The columns that the grid views, the table definitions, the document generator and the other
// readers take from each saved query. A view may offer more; it must offer these.
#include <QMap>
#include <QString>
#include <QStringList>

inline QMap<QString, QStringList> requiredViewColumns()
{
    // Empty parts are skipped because the shared pieces bring blanks at their ends, and a doubled
    // blank would otherwise add an empty column name. A name that contains a blank cannot be
    // listed this way.
    auto cols = [](const char* text) { return QString::fromLatin1(text).split(QLatin1Char(' '), Qt::SkipEmptyParts); };
    // Opens with a blank because it is appended to text that ends without one. Without it
    // "Description" and "_GroupIndex" would become one name.
    const char* const audit3 = " _GroupIndex _UserCode _UserDateTime";
    // Shared by the two employer views: 22 columns of the employer and the three audit columns. It
    // ends without a blank, so what is appended must begin with one.
    const QString employer =
        QStringLiteral(
            "EmployerID DivisionID DepID PostID EmployerStateID EmployerStateName TabNum FIO Fam Name Otch PostName "
            "DivisionName DepName EmployerStatusName PhoneOrg PhoneMobile PhoneWork PhoneHome BirthDate Address "
            "Description")
        + QLatin1String(audit3);
    // The resource's fields as seen from a record below it. Most carry the prefix Resource to keep
    // them apart from that record's own Code, Name and Description. The closing blank lets more
    // names follow directly.
    const QString resourceTags = QStringLiteral(
        "ResourceCode ResourceName ResourcePriority ResourceUserCodeTemplate PeriodByEndMonth ResourceIsMain "
        "AccessLevelTemplateVersion ResourceServerName ResourceServerIP ResourcePlace ResourceDescription "
        "PassGeneratorName PassGeneratorTypeName PasswordLength PeriodTypeName ");
    // The division's seven fields under the prefix Division, for records that belong to a
    // division. It ends with a blank, like resourceTags.
    const QString divisionTags = QStringLiteral(
        "DivisionCode DivisionCodeEx DivisionCodeComplex DivisionShortName DivisionFullName DivisionPriority "
        "DivisionDescription ");
    // QMap keeps its keys sorted, so a reader that loops over it meets the views by name and not
    // in the order below. Assigning to a name a second time would replace its first list.
    QMap<QString, QStringList> m;
    // The byte array from toLatin1 is a temporary that lives until the end of the statement, long
    // enough for cols to copy the names out of it. The list comes to 29 names: 25 from employer
    // and four of its own.
    m["vEmployer"] = cols((employer + " ResourceCode ResourceName AccessLevelName UserCode").toLatin1());
    m["vEmployerAccount"] =
        cols((employer + " ResourceName AccessLevelName ResourceID AccessLevelID ResourceCode UserCode").toLatin1());
    // The identifiers at the end link the row to its employer, resource, access level, division,
    // department and key, beside the readable names of most of them.
    m["vAccount"] =
        cols("AccountID AccountStateName EmployerTabNum EmployerFIO ResourceName AccessLevelName UserCode "
             "Password PassVersion PassDescription BeginDate EndDate ChangeNumber PrintInDoc LockGen AccessReason "
             "AuthenTypeName DivisionName DepName KeyTypeName KeySerialNumber _GroupIndex _UserCode _UserDateTime "
             "EmployerID ResourceID AccessLevelID DivisionID DepID KeyID");
    // Gives the employer's name both whole, as EmployerFIO, and in its three parts, and the codes
    // of division and department beside their names. The audit columns are not asked for.
    m["vAccountExport"] = cols(
        "AccountID EmployerID ResourceID AccessLevelID ResourceCode ResourceName AccessLevelName "
        "UserCode Password BeginDate EndDate ResourceServerName EmployerTabNum EmployerFam EmployerName EmployerOtch "
        "EmployerFIO DivisionCode DivisionShortName DivisionFullName DepCode DepShortName DepFullName PostShortName "
        "PostFullName");
    m["vKey"] = cols("KeyID KeyTypeName SerialNumber KeyStateName EmployerTabNum EmployerFIO DivisionName DepName PIN "
                     "AdminPass IsMain Description _GroupIndex _UserCode _UserDateTime EmployerID DivisionID");
    // The three history views ask for the user and the time of an entry but not for _GroupIndex,
    // so audit3 does not fit them.
    m["vEmployerHistory"] = cols("EmployerHistoryID EmployerID EmployerStateName _UserCode _UserDateTime");
    m["vAccountHistory"] =
        cols("AccountHistoryID AccountID AccountStateName ChangeNumber Description _UserCode _UserDateTime");
    m["vKeyHistory"] = cols(
        "KeyID KeyHistoryID KeyStateName EmployerTabNum EmployerFIO DivisionName Description _UserCode _UserDateTime");
    // UpResourceID sits beside ResourceID as UpDivisionID does beside DivisionID in vDivision.
    m["vResource"] = cols("ResourceID UpResourceID Code Name Description PeriodTypeName PassGeneratorName "
                          "PassGeneratorTypeName PasswordLength UserCodeTemplate IsMain PrintInDoc LockGen _GroupIndex "
                          "_UserCode _UserDateTime");
    m["vAccessLevel"] = cols("AccessLevelID ResourceID ResourceCode ResourceName Name UserCodeTemplate "
                             "MergeUserCodeTemplate Description _GroupIndex _UserCode _UserDateTime");
    m["vDivision"] = cols("DivisionID UpDivisionID DivisionTypeID CodeComplex ShortName FullName Description Priority");
    m["vDep"] = cols("DepID DivisionID CodeComplex Code CodeEx ShortName FullName Description");
    m["vDepName"] = cols("DepNameID CodeComplex ShortName FullName");
    m["vPerson"] = cols("PersonID DivisionID DivisionName DataTemplate FIO Post Description");
    m["vKeyType"] = cols("KeyTypeID Name PassGeneratorName PassGeneratorTypeName PasswordLength Description");
    m["vPassGenerator"] = cols("PassGeneratorID Name PassGeneratorTypeName PasswordLength Description");
    m["vImport"] = cols("ImportID ImportTypeID ImportTypeName Number Date Name CountInfo TotalCount DataFilePath "
                        "Description _UserCode _UserDateTime");
    // Both ResourceName and Resource are required, and both AccessLevelName and AccessLevel. They
    // are separate columns, and one does not stand in for the other.
    m["vImportPass"] = cols(
        "ImportPassID ImportID ImportStateID Number ImportStateName ErrorCount WarningCount "
        "ResourceCode ResourceName AccessLevelName Resource AccessLevel UserCode Password PassDescription BeginDate "
        "EndDate _UserCode _UserDateTime");
    m["vDocTemplate"] = cols(
        "DocTemplateID Code Name NameDescription DocTypeName Priority IsMain IncludeInList LastNumber "
        "LastNumberFull LastDateTime FileTemplate FileNameFormat NumberFormat MainDataType FileDataType DocDataType "
        "GroupDataType SubGroupDataType TableDataType Description");
    m["vDoc"] = cols("DocID DateTime DocTemplateCode DocTemplateName DocTemplateNameDescription Number NumberFull "
                     "DocTypeName FileName _UserCode _UserDateTime DataTypeID DataID");
    m["vUser"] = cols("UserID Code UserTypeName FIO Description");
    // Document data: key, link fields and the field of every main and additional tag of the type.
    m["vDocDivision"] =
        cols("DivisionID Code CodeEx CodeComplex ShortName FullName Priority DivisionTypeName Description");
    // Nine fields of the department and the seven of divisionTags make 16. The prefix keeps the
    // department's Code apart from DivisionCode in the same row.
    m["vDocDep"] =
        cols(("DepID DivisionID Code CodeEx CodeComplex ShortName FullName Priority Description " + divisionTags)
                 .toLatin1());
    // divisionTags stands in the middle here and needs its closing blank: without it the list
    // would hold "DivisionDescriptionDepCode" in place of two columns.
    m["vDocEmployer"] =
        cols(("EmployerID DivisionID DepID TabNum Fam Name Otch FIO EmployerStatusName "
              "EmployerStateName BirthDate PhoneWork PhoneOrg PhoneMobile PhoneHome Address Description "
            + divisionTags
            + "DepCode DepCodeEx DepCodeComplex DepShortName DepFullName DepPriority DepDescription PostShortName "
              "PostFullName PostDescription")
                 .toLatin1());
    // Names two divisions: the fields of divisionTags and, under the prefix EmployerDivision,
    // those reached through the employer. Both sets are needed, so neither can replace the other.
    m["vDocKey"] = cols(("KeyID DivisionID EmployerID SerialNumber AdminPass PIN IsMain Description KeyStateName "
                         "KeyTypeName "
        + divisionTags
        + "EmployerTabNum EmployerFam EmployerName EmployerOtch EmployerFIO "
          "EmployerStatusName EmployerStateName EmployerPostName EmployerDivisionName EmployerDivisionCode "
          "EmployerDivisionCodeEx EmployerDepName EmployerDepCode EmployerDepCodeEx EmployerDescription")
                            .toLatin1());
    // The resource is the record itself here, so its fields stand without the prefix: Code and
    // ServerName, where resourceTags has ResourceCode and ResourceServerName.
    m["vDocResource"] =
        cols("ResourceID Code Name Priority UserCodeTemplate PeriodByEndMonth IsMain ServerName ServerIP "
             "Place ResourceTypeName Description AccessLevelTemplateVersion PassGeneratorName PassGeneratorTypeName "
             "PasswordLength PeriodTypeName PrintInDoc");
    // Seven own fields and the 15 of resourceTags make 22. UserCodeTemplate and
    // ResourceUserCodeTemplate are different columns of the same row.
    m["vDocAccessLevel"] = cols(("AccessLevelID ResourceID Name Priority UserCodeTemplate MergeUserCodeTemplate "
                                 "Description "
        + resourceTags)
                                    .toLatin1());
    // The widest list: one row joins the account with its employer, resource, access level and
    // key. The prefixes keep equal names apart, as in PrintInDoc and ResourcePrintInDoc, or
    // Description and KeyDescription. divisionTags is not used, since the divisions here appear as
    // EmployerDivision and KeyDivision.
    m["vDocAccount"] = cols(
        ("AccountID EmployerID ResourceID AccessLevelID UserCode Password PassDescription "
         "PassVersion BeginDate EndDate ChangeNumber Number AccessReason Description AuthenTypeName AccountStateName "
         "EmployerTabNum EmployerFam EmployerName EmployerOtch EmployerFIO EmployerStatusName EmployerStateName "
         "EmployerPostName EmployerDivisionName EmployerDivisionCode EmployerDivisionCodeEx EmployerDivisionPriority "
         "EmployerDepName EmployerDepCode EmployerDepCodeEx EmployerDepPriority EmployerDescription "
            + resourceTags
            + "AccessLevelName AccessLevelPriority AccessLevelUserCodeTemplate MergeUserCodeTemplate "
              "AccessLevelDescription KeySerialNumber KeyAdminPass KeyPIN KeyIsMain KeyDescription KeyStateName "
              "KeyTypeName KeyDivisionName KeyDivisionCode KeyDivisionCodeEx KeyDivisionPriority PrintInDoc "
              "ResourcePrintInDoc")
            .toLatin1());
    return m;
}
