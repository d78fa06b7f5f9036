#include "data/passgen/PassDictionary.h"

#include "data/passgen/TrimBlanks.h"
#include "foundation/core/RTypes.h"
#include "foundation/files/RUtils.h"
#include "platform/text/Cp1251.h"

#include <QFile>
#include <QFileInfo>

#include <chrono>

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
    // A run over many accounts asks for the same two files with every password: a file seen a
    // moment ago is taken as still there, so that the disk is not asked each time.
    using Clock = std::chrono::steady_clock;
    struct Seen {
        QString path;
        Clock::time_point until;
    };
    static Seen seen[2];
    static int nextSlot = 0;
    const Clock::time_point now = Clock::now();
    for (const Seen& s : seen)
        if (now < s.until && s.path == path)
            return true;
    const QFileInfo info(fsPath(path));
    if (!info.exists() || !info.isFile())
        return false;
    seen[nextSlot] = {path, now + std::chrono::seconds(1)};
    nextSlot = 1 - nextSlot;
    return true;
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
