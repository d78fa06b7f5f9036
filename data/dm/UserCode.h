#pragma once
// User codes from a template such as "<Фам_ИО><ПорНом>" or "u<ТабНом:4>": the template is cut at
// every "<" and ">", each part is a token (with an optional ":" spec) or literal text, and a
// counter token grows until the code is not among the codes already used on the resource.
#include <QList>
#include <QSet>
#include <QString>

struct TUserCodePart {
    QString Name;
    QString Spec; // empty when the part had none or it was not a number >= 0
    int N = 1;
};
QList<TUserCodePart> SplitUserCodeTemplate(const QString& codeTemplate);

// What the tokens stand for.
struct TUserCodeData {
    QString TabNum, Fam, Name, Otch;
    QString OrgCode, OrgCodeEx;
    QString DivisionCode, DivisionCodeEx;
    QString DepCode, DepCodeEx;
};

struct TUserCodeResult {
    QString Code; // the code made (also when it could not be used)
    bool Unique = false; // Code is not empty and not among the existing codes
};
// Exact (case-sensitive) comparison with the existing codes.
TUserCodeResult MakeUserCode(const QString& codeTemplate, const TUserCodeData& data, const QSet<QString>& existing);
