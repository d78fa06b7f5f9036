#pragma once
// Fills a new Vortelin database with realistic, deterministic data at a chosen scale: the same
// sizes and seed give the same rows, so every benchmark measures the same database.
#include <QString>
#include <QtGlobal>

namespace vt {

struct GenerateSizes {
    int divisions = 2000;
    int departments = 10000;
    int employees = 100000;
    int resources = 60;
    int accessLevels = 600;
    int accounts = 400000;
    int keys = 50000;

    static GenerateSizes large() { return {}; }
    // The large sizes times factor, each at least 1 (at least 2 resources and one level per resource).
    static GenerateSizes scaled(double factor);
};

struct GenerateCounts {
    qint64 rows = 0; // rows written in all tables
    double seconds = 0.0; // time taken
};

// Makes a new database at path (never replacing an existing file) and fills it in one transaction.
// Throws vt::SchemaError when the file exists or a statement fails.
GenerateCounts generateDatabase(const QString& path, const GenerateSizes& sizes, quint64 seed = 20110218);

// Makes a new database of the older Zandor program (the scheme of its fixture) at path with the
// given numbers of employees and accounts, in one transaction: untidy spaces and letter case in
// the names, a few blank user codes, resources and access levels that the accounts refer to.
GenerateCounts generateZandorDatabase(const QString& path, int employees, int accounts, quint64 seed = 20110218);

}
