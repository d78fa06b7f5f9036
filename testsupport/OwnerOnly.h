#pragma once
// Whether a file or folder is its owner's alone, as everything the program writes must be: the
// group and others may neither read, write nor enter it.
#include <QFile>
#include <QString>

namespace vttest {

inline bool ownerOnly(const QString& path)
{
    const QFile::Permissions others =
        QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    return QFile::exists(path) && (QFile::permissions(path) & others) == QFile::Permissions();
}

} // namespace vttest
