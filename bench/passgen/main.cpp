// Passwords per second of each generator method beside `pwgen -s` making the same
// number of passwords of the same length: in this process, and as whole processes that print
// their passwords, one a line (this program started again with --print). Exit code 1 when a
// method makes fewer than 10 times pwgen's passwords a second.
//
//   bench_passgen [count]      (default 1000000)
//   bench_passgen --print METHOD COUNT DIR   (prints COUNT passwords of the METHOD-th method)

#include "data/passgen/PassGenerator.h"
#include "platform/text/Cp1251.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QDir>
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
QString writeDictionary(const QString& dir, const QString& name, int words, int seed)
{
    const QStringList syllables{"КА", "РО", "МИ", "ТУ", "ЛЕ", "НО", "ВА", "ДЫ", "ЖЕ", "ПО", "СЯ", "БЁ"};
    QByteArray text = vt::toCp1251(QStringLiteral("Словарь\r\n"));
    for (int i = 0; i < words; ++i) {
        QString w;
        for (int k = 0, v = i * 7 + seed; k < 3; ++k, v /= 12)
            w += syllables[v % 12];
        text += vt::toCp1251(w) + "\r\n";
    }
    const QString path = QDir(dir).filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

QList<Method> methods(const QString& dir)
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

// Passwords a second of a whole process that prints them to a null device.
double processRate(const QString& program, const QStringList& args, int count)
{
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    p.start(program, args);
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return 0;
    return count / (timer.nsecsElapsed() / 1e9);
}

double pwgenRate(const QString& pwgen, int length, int count)
{
    return processRate(pwgen, {"-s", "-1", QString::number(length), QString::number(count)}, count);
}

// The printing process: one password a line, written as the program's own output would be.
int printPasswords(int method, int count, const QString& dirPath)
{
    const QList<Method> all = methods(dirPath);
    if (method < 0 || method >= all.size())
        return 2;
    const TPassData& data = all[method].data;
    QByteArray buffer;
    buffer.reserve(1 << 16);
    for (int i = 0; i < count; ++i) {
        buffer += GeneratePassword(data).toUtf8();
        buffer += '\n';
        if (buffer.size() >= (1 << 16) - 64) {
            std::fwrite(buffer.constData(), 1, size_t(buffer.size()), stdout);
            buffer.clear();
        }
    }
    std::fwrite(buffer.constData(), 1, size_t(buffer.size()), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 5 && args[1] == QLatin1String("--print"))
        return printPasswords(args[2].toInt(), args[3].toInt(), args[4]);
    const int count = args.size() > 1 ? args[1].toInt() : 1000000;
    const QString pwgen = QStandardPaths::findExecutable("pwgen");
    QTemporaryDir dir;
    if (!dir.isValid())
        qFatal("no temporary folder");

    constexpr double Limit = 10.0;
    bool within = true;
    std::printf("%d passwords per method (limit: at least %.0fx pwgen -s)\n", count, Limit);
    std::printf("%-18s %14s %14s %7s %14s %14s %7s\n", "method", "in process/s", "pwgen -s /s", "ratio", "printed /s",
        "pwgen -s /s", "ratio");
    const QList<Method> all = methods(dir.path());
    for (int k = 0; k < all.size(); ++k) {
        const Method& m = all[k];
        qint64 chars = 0;
        const double ours = ourRate(m.data, count, chars);
        if (chars != qint64(count) * m.length)
            std::printf("  (made %lld characters, expected %lld)\n", chars, qint64(count) * m.length);
        const double printed = processRate(
            app.applicationFilePath(), {"--print", QString::number(k), QString::number(count), dir.path()}, count);
        // pwgen beside each figure right after it, so that both meet the same load of the machine
        const double base = pwgen.isEmpty() ? 0 : pwgenRate(pwgen, m.length, count);
        const double printedBase = pwgen.isEmpty() ? 0 : pwgenRate(pwgen, m.length, count);
        if (base > 0 && printedBase > 0) {
            std::printf("%-18s %14.0f %14.0f %6.1fx %14.0f %14.0f %6.1fx\n", m.name, ours, base, ours / base, printed,
                printedBase, printed / printedBase);
            within = within && ours / base >= Limit && printed / printedBase >= Limit;
        } else {
            std::printf("%-18s %14.0f %14s %7s %14.0f\n", m.name, ours, "(no pwgen)", "-", printed);
        }
    }
    return within ? 0 : 1;
}
