// vt_makedb: makes a new Vortelin database file, never replacing an existing one.
//   vt_makedb [--if-missing] [--kind NAME] OUTPUT        database of a built-in kind (default: shipped)
//   vt_makedb [--if-missing] OUTPUT SCRIPT.sql [...]     database from script files, in the order given
#include "data/schema/SchemaBuilder.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace {

// Returns the exit code 2, so that main can end with it directly and a calling script can tell a
// wrong command line from a failed build, which gives 1.
int usage()
{
    QTextStream(stderr) << "usage: vt_makedb [--if-missing] [--kind NAME] OUTPUT [SCRIPT.sql ...]\n"
                        << "kinds: " << vt::databaseKindNames().join(QStringLiteral(", ")) << "\n";
    return 2;
}

// Reads the file as UTF-8, the encoding that embedded scripts are read in too. A file that cannot
// be opened throws SchemaError, which main reports.
QString readScript(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw vt::SchemaError(QStringLiteral("Cannot read ") + path);
    return QString::fromUtf8(file.readAll());
}

}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    bool ifMissing = false;
    vt::DatabaseKind kind = vt::DatabaseKind::Shipped;
    QStringList positional;
    // Options may stand before, between or after the file names, because everything that is no
    // option is collected in order and sorted out after the loop.
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args.at(i);
        if (a == QLatin1String("--if-missing")) {
            ifMissing = true;
        } else if (a == QLatin1String("--kind") && i + 1 < args.size()) {
            // The increment takes the name along with the option, so it is not read as an output
            // path on the next pass. If --kind is given twice, the last one counts.
            const auto k = vt::databaseKindFromName(args.at(++i));
            if (!k)
                return usage();
            // A --kind at the very end has no name after it, fails the condition above and falls
            // to the next branch, which prints the usage.
            kind = *k;
        } else if (a.startsWith(QLatin1String("--"))) {
            return usage();
        } else {
            positional << a;
        }
    }
    if (positional.isEmpty())
        return usage();
    // The first name is the output and is taken out of the list, so what stays in positional is
    // the scripts alone.
    const QString output = positional.takeFirst();
    // Checked before any script is read: with --if-missing an existing output ends with 0 even
    // when a script file is gone, which lets a build repeat the call.
    if (QFileInfo::exists(output)) {
        if (ifMissing)
            return 0;
        QTextStream(stderr) << "vt_makedb: " << output << " exists and is left as it is\n";
        return 1;
    }
    try {
        // The kind matters only in this branch. When scripts are named, they alone make up the
        // database.
        if (positional.isEmpty()) {
            vt::makeFixtureDatabase(kind, output);
        } else {
            QStringList texts;
            // All scripts are read before the database is begun, so an unreadable one leaves no
            // file behind.
            for (const QString& script : positional)
                texts << readScript(script);
            vt::makeDatabaseFromScripts(output, texts);
        }
    } catch (const vt::SchemaError& e) {
        QTextStream(stderr) << "vt_makedb: " << e.what() << "\n";
        return 1;
    }
    QTextStream(stdout) << "vt_makedb: made " << output << "\n";
    return 0;
}
