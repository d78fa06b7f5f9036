#pragma once
// Provisional message box until the shared one lands: answers come from a queue, boxes are recorded.
#include <QString>
#include <QStringList>
enum { MessageWarning = 0, MessageError = 1, MessageInformation = 2, MessageConfirmation = 3 };
enum { ButtonsOK = 4, ButtonsYesNo = 3 };
enum { ResultYes = 6, ResultNo = 7, ResultOK = 1 };
struct ProvisionalBoxes { static QList<int>& answers() { static QList<int> a; return a; } static QStringList& shown() { static QStringList s; return s; } };
inline int ShowMessageBox(const QString& text, int kind, int) { ProvisionalBoxes::shown() << QString::number(kind) + QLatin1Char('|') + text; return ProvisionalBoxes::answers().isEmpty() ? 1 : ProvisionalBoxes::answers().takeFirst(); }
inline int ShowMessageEx(const QString& m, const QString& d, int kind, int b) { return ShowMessageBox(d.isEmpty() ? m : m + QStringLiteral("$$") + d, kind, b); }
