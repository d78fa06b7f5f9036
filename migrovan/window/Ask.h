#pragma once

#include <QString>

// The window's few kinds of question and notice, over the shared message box.
namespace Ask {
void warning(const QString& text);
void error(const QString& text);
void errorEx(const QString& main, const QString& detail);
void information(const QString& text);
bool confirm(const QString& text);
bool yesNo(const QString& main, const QString& detail);
bool warningYesNo(const QString& main, const QString& detail);
}
