#pragma once
// The command line of the benchmarks that work in a folder:
//   FOLDER [--count N] [--scale F] [--tmpfs DIR]
// An option not given keeps its default; FOLDER becomes absolute, the temporary folder when none is named.

#include <QString>
#include <QStringList>

class QTemporaryDir;

namespace vt::bench {

struct FolderOptions {
    QString folder;
    int count = 0;
    double scale = 0;
    QString tmpfs;
};

FolderOptions folderOptions(const QStringList& args, FolderOptions defaults, const QTemporaryDir& temp);

// The count given after name on the command line (at least 1), or fallback when there is none.
int countOption(const QStringList& args, const QString& name, int fallback);

}
