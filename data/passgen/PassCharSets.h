#pragma once
// The character classes passwords are drawn from (Windows-1251 byte values).

#include "data/passgen/PassCharClass.h"

struct TPassCharSets {
    TPassCharClass LatinUpper, LatinLower, KirilUpper, KirilLower, Digits, Special;
    // The same classes without the characters that are easy to mistake for others.
    TPassCharClass DistinctLatinUpper, DistinctLatinLower, DistinctKirilUpper, DistinctKirilLower, DistinctDigits,
        DistinctSpecial;
    TPassCharClass LatinLetters, KirilLetters, Letters, UpperLetters, LowerLetters;
    TPassCharClass AnyChars, DistinctChars, SimilarChars;
};

// The letters that may follow "%" in a generator template.
extern const QString TemplateClassLetters;

// Builds the classes; later calls keep the classes built first.
void InitPassCharSets();
// The classes (built on first use if InitPassCharSets has not run yet).
const TPassCharSets& PassCharSets();

// The union of the classes named by the letters: Z z Я я 9 # and 0 (similar characters).
TCharSet PassClassCharSet(const QString& classLetters);
