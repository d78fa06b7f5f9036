#pragma once
// One password from one generator record, by the record's method.

#include "foundation/core/RTypes.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

// The settings of one password generator, named as the columns of tPassGenerator.
struct TPassData {
    qint32 PassGeneratorTypeID = 0;
    qint32 PasswordLengthFrom = 0;
    qint32 PasswordLengthTo = 0;
    QString UserSet;
    bool NotRepeat = false;
    bool ExcludeSimilar = false;
    qint32 RandomLetters = 0;
    qint32 RandomDigits = 0;
    qint32 RandomSpecial = 0;
    qint32 RandomUpper = 0;
    qint32 RandomLatin = 0;
    QString Template;
    QString TemplateSet1, TemplateSet2, TemplateSet3;
    bool MergeUpperLower = false;
    bool MergeLatinKiril = false;
    qint32 PhraseWordCount = 0;
    qint32 PhraseLetterCount = 0;
    bool PhraseUpper = false;
    QString MainDictionaryPath;
    QString VerbDictionaryPath;
};

// The columns of tPassGenerator that hold the settings, one for each member of TPassData.
const QStringList& PassDataColumns();

// The settings of a generator row, each read by its column name: value(name) gives the
// column's value, a null one for NULL.
TPassData PassDataFromRow(const std::function<QVariant(const QString& column)>& value);

// An empty or short password for an unusable record; a dictionary that exists
// but cannot be read throws Exception.
QString GeneratePassword(const TPassData& data);

// The words of the pass phrase made by the last GeneratePassword call, in small
// letters; empty after the other methods.
const QString& PhraseWords();

// Accusative ending of the third word of a three-word phrase: А -> У, Я -> Ю.
QString ChangeWordEnding(const QString& word);

// count characters drawn from set; with notRepeat the characters of used are kept out.
QString RandomCharsFromSet(
    const TCharSet& charSet, int count, bool notRepeat, bool excludeSimilar, const QString& used);
