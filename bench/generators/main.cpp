// One keystroke in the password-generator record form: the field change, its consistency rules
// and the five live examples, for each generator type, beside the five bare GeneratePassword
// calls the examples need. The pass phrase draws from a dictionary of 100,000 words, loaded
// before the timing starts. Exit code 1 when a keystroke takes longer than one frame (16 ms).
//
//   bench_generators [keystrokes]      (default 200)

#include "bench/common/BenchCommon.h"
#include "data/passgen/PassGenerator.h"
#include "data/schema/SchemaBuilder.h"
#include "data/tables/uTableData.h"
#include "platform/database/Database.h"
#include "platform/text/Cp1251.h"
#include "shell/generators/PassGeneratorRules.h"
#include "shell/generators/TfPassGeneratorEditRec.h"
#include "ui_TfPassGeneratorEditRec.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Held against the average keystroke of each type; the slowest single one is printed but does not
// decide the exit code.
const double kFrameMs = 16.0;

// Writes a heading line and then one word per line, in code page 1251. Each word is its index
// written as five base-12 digits, lowest first, with a syllable for each digit. Five digits give
// 248,832 combinations, so 100,000 words are all different.
QString writeDictionary(const QTemporaryDir& dir, const QString& name, int words)
{
    const QStringList syllables{"КА", "РО", "МИ", "ТУ", "ЛЕ", "НО", "ВА", "ДЫ", "ЖЕ", "ПО", "СЯ", "БЁ"};
    QByteArray text = vt::toCp1251(QStringLiteral("Словарь\r\n"));
    for (int i = 0; i < words; ++i) {
        QString w;
        // For i = 14 the digits are 2, 1, 0, 0, 0, which gives МИРОКАКАКА.
        for (int k = 0, v = i; k < 5; ++k, v /= 12)
            w += syllables[v % 12];
        text += vt::toCp1251(w) + "\r\n";
    }
    const QString path = dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

} // namespace

int main(int argc, char** argv)
{
    // Has to run before the QApplication is constructed, because Qt picks its platform plugin
    // there.
    vt::bench::preferOffscreenPlatform();
    QApplication app(argc, argv);
    const int strokes = argc > 1 ? QString(argv[1]).toInt() : 200;
    QTemporaryDir dir;
    if (!dir.isValid())
        qFatal("no temporary folder");
    const QString dbPath = dir.filePath("vortelin.db");
    vt::makeFixtureDatabase(vt::DatabaseKind::Sample, dbPath);
    auto db = vt::Database::openFile(dbPath);
    InitTables(db.get());
    const QString nouns = writeDictionary(dir, "nouns.txt", 100000);
    const QString verbs = writeDictionary(dir, "verbs.txt", 100000);

    // set is the text of an SQL SET clause, pasted as it is into the UPDATE below.
    struct Type {
        const char* name;
        QString set;
    };
    const Type types[] = {
        {"10 character set", "PassGeneratorTypeID=10, UserSet='abcdefghijkmnpqrstuvwxyz23456789'"},
        {"20 random", "PassGeneratorTypeID=20, RandomLetters=60, RandomDigits=30, RandomSpecial=10"},
        {"30 template", "PassGeneratorTypeID=30, Template='%Z%z%z%z%9%9%#%*'"},
        {"40 pass phrase",
            QStringLiteral("PassGeneratorTypeID=40, PhraseWordCount=3, PhraseLetterCount=4, MainDictionaryPath='%1', "
                           "VerbDictionaryPath='%2'")
                .arg(nouns, verbs)},
    };

    std::printf("%d keystrokes per type; limit %.0f ms per keystroke\n", strokes, kFrameMs);
    std::printf("%-18s %16s %18s %8s\n", "type", "keystroke, ms", "5 bare calls, ms", "ratio");
    bool over = false;
    TfPassGeneratorEditRec form;
    for (const Type& t : types) {
        // The row is inserted with its name only, then found as the highest ID; that works because
        // this temporary database has no other writer.
        db->exec(QStringLiteral("INSERT INTO tPassGenerator (Name) VALUES ('%1')").arg(QString::fromUtf8(t.name)));
        const int id = db->scalar("SELECT Max(PassGeneratorID) FROM tPassGenerator").toInt();
        // The order of the two arg calls matters. The template's own %9 looks like a place marker
        // once it is pasted in, but arg replaces the lowest-numbered marker, so the ID goes to %2
        // and %9 stays.
        db->exec(QStringLiteral("UPDATE tPassGenerator SET %1 WHERE PassGeneratorID=%2").arg(t.set).arg(id));
        form.AssignTableEdit(*tPassGenerator);
        form.PrepareEdit(id); // loads the dictionaries
        auto& ui = form.ui();
        // A keystroke in a field every type reads: the "не повторять" box, toggled.
        double worst = 0;
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < strokes; ++i) {
            QElapsedTimer one;
            one.start();
            // click() emits its signals before it returns, so the work of directly connected slots
            // falls inside the timed span.
            ui.edtNotRepeat->click();
            worst = std::max(worst, one.nsecsElapsed() / 1e6);
        }
        const double perStroke = timer.nsecsElapsed() / 1e6 / strokes;
        // Taken from the form's record after the strokes, so the bare calls run with the settings
        // the form ended on.
        const TPassData data = PassDataFromRecord(form.TableEdit());
        // With 200 strokes one pass makes 1,000 calls; dividing by strokes leaves the cost of the
        // five examples of one keystroke, comparable with perStroke.
        const double bare = vt::bench::best(5, [&data, strokes] {
            for (int i = 0; i < strokes; ++i)
                for (int k = 0; k < 5; ++k)
                    GeneratePassword(data);
        }) / strokes;
        std::printf("%-18s %9.3f (max %6.3f) %11.3f %7.1fx\n", t.name, perStroke, worst, bare,
            bare > 0 ? perStroke / bare : 0.0);
        // Once set it stays set, so a single slow type fails the whole run while the remaining
        // types are still measured.
        over = over || perStroke > kFrameMs;
    }
    std::printf(over ? "over the limit\n" : "within the limit\n");
    return over ? 1 : 0;
}
