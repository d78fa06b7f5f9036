// bench_generate: makes a large deterministic Vortelin database for the benchmarks.
//   bench_generate OUTPUT.db [--scale F] [--seed N]     F = 1 is the large case (100,000 employees)
#include "bench/generate/Generator.h"
#include "data/schema/SchemaBuilder.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    QString output;
    double scale = 1.0;
    quint64 seed = 20110218;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--scale") && i + 1 < args.size())
            scale = args[++i].toDouble();
        else if (args[i] == QLatin1String("--seed") && i + 1 < args.size())
            seed = args[++i].toULongLong();
        else if (!args[i].startsWith(QLatin1String("--")) && output.isEmpty())
            output = args[i];
        else
            output.clear(), i = int(args.size());
    }
    QTextStream out(stdout);
    if (output.isEmpty() || scale <= 0) {
        QTextStream(stderr) << "usage: bench_generate OUTPUT.db [--scale F] [--seed N]\n";
        return 2;
    }
    const vt::GenerateSizes sizes = vt::GenerateSizes::scaled(scale);
    try {
        const vt::GenerateCounts counts = vt::generateDatabase(output, sizes, seed);
        out << "divisions " << sizes.divisions << ", departments " << sizes.departments << ", employees "
            << sizes.employees << ", resources " << sizes.resources << ", access levels " << sizes.accessLevels
            << ", accounts " << sizes.accounts << ", keys " << sizes.keys << "\n";
        out << "rows " << counts.rows << " in " << QString::number(counts.seconds, 'f', 2) << " s ("
            << QString::number(counts.rows / std::max(counts.seconds, 1e-6), 'f', 0) << " rows/s)\n";
    } catch (const vt::SchemaError& e) {
        QTextStream(stderr) << "bench_generate: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
