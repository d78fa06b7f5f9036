#include "data/passgen/PassDictionary.h"

#include "data/passgen/TrimBlanks.h"
#include "foundation/core/RTypes.h"
#include "foundation/files/RUtils.h"
#include "platform/text/Cp1251.h"

#include <QFile>
#include <QFileInfo>

namespace {

TPassDictionary mainDictionary;
TPassDictionary verbDictionary;

// Stored paths may use "\\"; a relative one lies in the program folder.
QString fsPath(const QString& path) { return ResolveProgramPath(path); }

void loadInto(TPassDictionary& dict, const QString& path)
{
    if (!dict.Path.isNull() && dict.Path == path)
        return;
    dict.Words = LoadDictionary(path);
    dict.Path = path;
}

} // namespace

bool PassDictionaryExists(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(fsPath(path));
    return info.exists() && info.isFile();
}

QStringList LoadDictionary(const QString& fileName)
{
    QStringList words;
    if (!PassDictionaryExists(fileName))
        return words;
    QFile file(fsPath(fileName));
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Не удается открыть файл \"%1\": %2").arg(fileName, file.errorString()));
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw Exception(QStringLiteral("Ошибка чтения файла \"%1\": %2").arg(fileName, file.errorString()));
    // Lines end with CR LF, LF or CR.
    qsizetype start = 0;
    bool first = true;
    const qsizetype n = data.size();
    while (start <= n) {
        qsizetype end = start;
        while (end < n && data[end] != '\r' && data[end] != '\n')
            ++end;
        if (start == n)
            break;
        if (!first) {
            const QString word = TrimBlanks(vt::fromCp1251(data.mid(start, end - start)));
            if (!word.isEmpty())
                words.append(word);
        }
        first = false;
        if (end < n && data[end] == '\r' && end + 1 < n && data[end + 1] == '\n')
            ++end;
        start = end + 1;
    }
    return words;
}

void LoadMainDictionary(const QString& path) { loadInto(mainDictionary, path); }
void LoadVerbDictionary(const QString& path) { loadInto(verbDictionary, path); }
const TPassDictionary& MainDictionary() { return mainDictionary; }
const TPassDictionary& VerbDictionary() { return verbDictionary; }
