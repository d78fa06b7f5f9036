/*
 * Each call raises the shared message box with a fixed icon and button set; the three that return
 * bool are true only for mrYes, so any other result of the box counts as a refusal.
 */
#include "Ask.h"

#include "foundation/message/RMessage.h"

namespace Ask {

void warning(const QString& text) { ShowMessageBox(text, mkWarning, mbsOK); }

void error(const QString& text) { ShowMessageBox(text, mkError, mbsOK); }

void errorEx(const QString& main, const QString& detail) { ShowMessageEx(main, detail, mkError, mbsOK); }

void information(const QString& text) { ShowMessageBox(text, mkInformation, mbsOK); }

bool confirm(const QString& text) { return ShowMessageBox(text, mkConfirmation, mbsYesNo) == mrYes; }

bool yesNo(const QString& main, const QString& detail)
{
    return ShowMessageEx(main, detail, mkConfirmation, mbsYesNo) == mrYes;
}

bool warningYesNo(const QString& main, const QString& detail)
{
    return ShowMessageEx(main, detail, mkWarning, mbsYesNo) == mrYes;
}

}
