#include "bench/common/BenchCommon.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextStream>

#include <algorithm>

namespace vt::bench {

double best(int runs, const std::function<void()>& fn)
{
    double result = 1e100;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        fn();
        result = std::min(result, t.nsecsElapsed() / 1e6);
    }
    return result;
}

int bareRead(const QSqlDatabase& db, const QString& sql)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.exec(sql);
    const int n = q.record().count();
    int rows = 0;
    while (q.next()) {
        for (int i = 0; i < n; ++i)
            q.value(i);
        ++rows;
    }
    return rows;
}

void warmFileCache(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return;
    QByteArray chunk(1 << 20, Qt::Uninitialized);
    while (f.read(chunk.data(), chunk.size()) > 0) {
    }
}

QString benchDatabase(int argc, char** argv, const QString& fileName, const vt::GenerateSizes& sizes)
{
    const QString path = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::temp().filePath(fileName);
    if (!QFile::exists(path)) {
        QTextStream out(stdout);
        out << "generating " << path << " ..." << Qt::endl;
        const vt::GenerateCounts c = vt::generateDatabase(path, sizes);
        out << "  " << c.rows << " rows in " << c.seconds << " s" << Qt::endl;
    }
    return path;
}

}
