#pragma once
#include <QString>

// The database file of the settings: name templates expanded at the current date and time
// ("<Программа Vortelin>" is the program folder), "\" separators accepted, relative paths taken
// inside the program folder.
QString ExpandDatabasePath(const QString& databasePath);
