#pragma once
// The document wizard's run of 500 password cards through its progress window, with a timer of the
// event loop beside it: the largest gap between the timer's ticks in which the office was called
// is how long the window stood unpainted while the office worked (the largest of all is printed
// too). Prints the figures; false over 250 ms or when the run fails.
#include <QTextStream>

class TfBuiltDocMaster;
namespace vt {
class Database;
}

bool ReportProgressGap(QTextStream& out, vt::Database& db, TfBuiltDocMaster& wizard);
