// Passwords per second of each generator method beside `pwgen -s` making the same
// number of passwords of the same length.
//
//   bench_passgen [count]      (default 1000000)

#include "data/passgen/PassGenerator.h"
#include "platform/text/Cp1251.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>

namespace {

struct Method {
    const char* name;
    TPassData data;
    int length; // of every password it makes
};

// A dictionary of made-up Cyrillic words, Windows-1251, first line a title.
QString writeDictionary(const QTemporaryDir& dir, const QString& name, int words, int seed)
{
    const QStringList syllables{"КА", "РО", "МИ", "ТУ", "ЛЕ", "НО", "ВА", "ДЫ", "ЖЕ", "ПО", "СЯ", "БЁ"};
    QByteArray text = vt::toCp1251(QStringLiteral("Словарь\r\n"));
    for (int i = 0; i < words; ++i) {
        QString w;
        for (int k = 0, v = i * 7 + seed; k < 3; ++k, v /= 12)
            w += syllables[v % 12];
        text += vt::toCp1251(w) + "\r\n";
    }
    const QString path = dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

QList<Method> methods(const QTemporaryDir& dir)
{
    TPassData userSet;
    userSet.PassGeneratorTypeID = 10;
    userSet.PasswordLengthFrom = userSet.PasswordLengthTo = 8;
    userSet.UserSet = "abcdefghijkmnpqrstuvwxyz23456789";
    userSet.NotRepeat = true;

    TPassData random;
    random.PassGeneratorTypeID = 20;
    random.PasswordLengthFrom = random.PasswordLengthTo = 8;
    random.NotRepeat = true;
    random.ExcludeSimilar = true;
    random.RandomLetters = 60;
    random.RandomDigits = 30;
    random.RandomUpper = 50;
    random.RandomLatin = 70;

    TPassData templ;
    templ.PassGeneratorTypeID = 30;
    templ.Template = "%Z%z%z%z%9%9%#%*";
    templ.NotRepeat = true;
    templ.ExcludeSimilar = true;

    TPassData phrase;
    phrase.PassGeneratorTypeID = 40;
    phrase.PhraseWordCount = 3;
    phrase.PhraseLetterCount = 3;
    phrase.MainDictionaryPath = writeDictionary(dir, "nouns.txt", 5000, 1);
    phrase.VerbDictionaryPath = writeDictionary(dir, "verbs.txt", 1000, 5);

    return {{"10 character set", userSet, 8}, {"20 random", random, 8}, {"30 template", templ, 8},
        {"40 pass phrase", phrase, 9}};
}

double ourRate(const TPassData& data, int count, qint64& chars)
{
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < count; ++i)
        chars += GeneratePassword(data).size();
    return count / (timer.nsecsElapsed() / 1e9);
}

double pwgenRate(const QString& pwgen, int length, int count)
{
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    p.start(pwgen, {"-s", "-1", QString::number(length), QString::number(count)});
    if (!p.waitForFinished(-1) || p.exitCode() != 0)
        return 0;
    return count / (timer.nsecsElapsed() / 1e9);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? QString(argv[1]).toInt() : 1000000;
    const QString pwgen = QStandardPaths::findExecutable("pwgen");
    QTemporaryDir dir;
    if (!dir.isValid())
        qFatal("no temporary folder");

    std::printf("%d passwords per method\n", count);
    std::printf("%-18s %14s %16s %8s\n", "method", "passwords/s", "pwgen -s /s", "ratio");
    for (const Method& m : methods(dir)) {
        qint64 chars = 0;
        const double ours = ourRate(m.data, count, chars);
        if (chars != qint64(count) * m.length)
            std::printf("  (made %lld characters, expected %lld)\n", chars, qint64(count) * m.length);
        const double base = pwgen.isEmpty() ? 0 : pwgenRate(pwgen, m.length, count);
        if (base > 0)
            std::printf("%-18s %14.0f %16.0f %7.1fx\n", m.name, ours, base, ours / base);
        else
            std::printf("%-18s %14.0f %16s %8s\n", m.name, ours, "(no pwgen)", "-");
    }
    return 0;
}
