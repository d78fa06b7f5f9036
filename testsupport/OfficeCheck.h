#pragma once

// Checks on the office from outside the layer: a separate soffice converts a saved file to CSV,
// and processes are looked up by their id.

#include <QString>
#include <QStringList>

namespace vt::test {

// The rows of a CSV conversion of file made by its own headless office (own profile).
QList<QStringList> convertToCsv(const QString& file, QString* error = nullptr);

// True once every thread of the process is stopped (a stop signal takes effect only when the
// process is next scheduled, which on a busy machine can be well after kill() returned).
bool processStopped(qint64 pid, int waitMs);

// True once the process has ended (a zombie whose parent is gone counts as ended).
bool processGone(qint64 pid, int waitMs);

} // namespace vt::test
