#pragma once
// The password modification language: a template that builds a new password from the old one.
// The template is read into operations first; they are then applied to an empty result while
// the old password is consumed from its front (literals overlay it position by position).
//   "%=2X%^1%=3" on "abcdef" -> "abXef";  "1a1%(1>5)" -> "5a5";  "ab12%-(9)" -> "ab"
#include <QList>
#include <QString>

struct TPassModifyOp {
    enum Kind {
        Literal, // Text: append it, drop one character of the old password
        ClassChar, // Text: one class letter; append one character of that class
        RestOfOld, // the result becomes what is left of the old password
        Take, // Count: append the first Count characters of the old password and drop them
        Skip, // Count: drop Count characters of the old password
        Replace, // Text by NewText everywhere in the result (case-sensitive)
        AddClasses, // Count characters of the classes named by Text
        AddSet, // Count characters of the set Text (similar characters allowed)
        RemoveClasses, // remove from the result every character of the classes named by Text
        RemoveSet, // remove from the result every character of Text
    };
    Kind Op = Literal;
    QString Text;
    QString NewText;
    int Count = 0;
    bool operator==(const TPassModifyOp&) const = default;
};
using TPassModifyOps = QList<TPassModifyOp>;

TPassModifyOps ParsePassModifyTemplate(const QString& passTemplate);
QString ApplyPassModifyOps(const TPassModifyOps& ops, const QString& oldPassword);
// Both steps; random characters come from the program's password random source.
QString ModifyPassword(const QString& passTemplate, const QString& oldPassword);
