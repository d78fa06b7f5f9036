/*
 * Turns command line arguments into benchmark settings, either laid over a set of defaults or as
 * one number picked out by name.
 */
#include "bench/common/BenchOptions.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>

namespace vt::bench {

FolderOptions folderOptions(const QStringList& args, FolderOptions options, const QTemporaryDir& temp)
{
    for (qsizetype i = 0; i < args.size(); ++i) {
        const bool hasValue = i + 1 < args.size();
        if (args[i] == QLatin1String("--count") && hasValue)
            options.count = args[++i].toInt();
        else if (args[i] == QLatin1String("--scale") && hasValue)
            options.scale = args[++i].toDouble();
        else if (args[i] == QLatin1String("--tmpfs") && hasValue)
            options.tmpfs = args[++i];
        else
            options.folder = args[i];
    }
    // The temporary folder is deleted with temp, so temp must outlive the use of this path.
    options.folder = QFileInfo(options.folder.isEmpty() ? temp.path() : options.folder).absoluteFilePath();
    return options;
}

int countOption(const QStringList& args, const QString& name, int fallback)
{
    const qsizetype at = args.indexOf(name);
    // Zero, negative numbers and text that is no number all become 1; the fallback serves only
    // when the name is absent or stands last.
    return at >= 0 && at + 1 < args.size() ? std::max(1, args[at + 1].toInt()) : fallback;
}

}
