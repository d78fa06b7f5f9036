#pragma once
// What the generator record form keeps consistent while a generator is edited, without widgets:
// the three character shares, the merged letter classes of a template, the lengths that a
// template or a pass phrase fixes, and the descriptive name.
#include "data/passgen/PassGenerator.h"

#include <QString>

class TTableEdit;

// Shares of letters, digits and special characters, in percent.
struct TRandomShares {
    int Letters = 0;
    int Digits = 0;
    int Special = 0;
    bool operator==(const TRandomShares&) const = default;
};

enum class TRandomShare { Letters, Digits, Special };

// The changed share stays; its partner (digits for letters and special characters, special
// characters for digits) takes up the difference to 100, with a fallback share when the partner
// is empty and the other two already fill 100. Every share ends within 0..100, total 100.
TRandomShares BalanceRandomShares(TRandomShares shares, TRandomShare changed);

// The template with its letter classes merged: both options make every letter class "Z"; upper
// and lower case alone make "z" "Z" and "я" "Я"; Latin and Cyrillic alone make "Я" "Z" and "я" "z".
QString MergeTemplateClasses(const QString& passTemplate, bool mergeUpperLower, bool mergeLatinKiril);

// The number of password positions a template makes (classes and literal characters).
int TemplatePositions(const QString& passTemplate);

// The descriptive name of a generator; empty for an unknown type.
QString PassGeneratorName(const TPassData& data);

// The generator settings held by a record of tPassGenerator.
TPassData PassDataFromRecord(const TTableEdit& record);
