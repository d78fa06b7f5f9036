#pragma once
// String routines shared by the whole system. Case-insensitive comparisons of names go
// through SameText1251 (Latin and Cyrillic letters with Ё/ё, never the locale's rules).
// Positions are 1-based, as in the stored formats and templates that use them.
#include "RTypes.h"

TStrValues SplitByChars(const QString& text, const TCharSet& separators);
QString IntToStrPad(qint64 number, int width, QChar pad);
QString PadString(const QString& text, int length, QChar pad);

QChar UpCase1251(QChar c);
QString UpperCase1251(const QString& text);
QString LowerCase1251(const QString& text);
bool SameText1251(const QString& a, const QString& b);

bool IsBlank(const QString& text);
QString CutRight(const QString& text, int n);
QString CutLeft(const QString& text, int n);

int IndexOfText(const QString& text, const TStrValues& values);
bool ContainsText(const QString& text, const TStrValues& values);

QString ReplaceText(const QString& text, const QString& oldText, const QString& newText, int start = 1);
QString ReplaceString(const QString& text, const QString& oldText, const QString& newText, int start = 1);

QString Translit(const QString& text);

bool IsDoubledChar(const QString& text, int position);
bool IsSingleCharInSet(const QString& text, int position, const TCharSet& set);
