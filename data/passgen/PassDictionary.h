#pragma once
// Word lists of the pass-phrase generator: Windows-1251 text files, one word a
// line after a first line that is skipped.

#include <QString>
#include <QStringList>

struct TPassDictionary {
    QString Path; // the path this list was loaded from
    QStringList Words;
    int count() const { return static_cast<int>(Words.size()); }
};

// The words of a dictionary file; an empty list when no file exists.
// Throws Exception when the file exists but cannot be read.
QStringList LoadDictionary(const QString& fileName);

// Load into the caches, only when the path differs from the one loaded last.
void LoadMainDictionary(const QString& path);
void LoadVerbDictionary(const QString& path);
const TPassDictionary& MainDictionary();
const TPassDictionary& VerbDictionary();

// True when a file lies at the stored path ("\" separators accepted).
bool PassDictionaryExists(const QString& path);
