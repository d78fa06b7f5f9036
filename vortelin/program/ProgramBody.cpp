/*
 * Builds the program's windows and global objects, runs the event loop and takes everything down
 * again, returning the loop's exit code. Param links the steps: it is filled while TfMain is
 * created, copied into the export settings, and saved once the loop ends.
 */
#include "vortelin/program/ProgramBody.h"

#include "vortelin/main/TfMain.h"
#include "vortelin/startup/TfFirst.h"

#include "data/constants/Constants.h"
#include "data/dm/DM.h"
#include "data/dm/DMPath.h"
#include "data/params/ParamStorage.h"
#include "foundation/message/RMessage.h"
#include "foundation/progress/RProgress.h"
#include "foundation/tableexport/TTableExport.h"
#include "foundation/vieweditors/RViewEditorHooks.h"

#include <QApplication>

int RunProgramBody()
{
    QApplication::setApplicationName(ProgramName);
    SetMessageApplicationTitle(ProgramName + QLatin1Char(' ') + ProgramVersion);

    fFirst = new TfFirst;
    fFirst->show();
    // The event loop is not running yet, so the window is painted here at once instead of waiting
    // for a queued paint event.
    fFirst->repaint();
    fFirst->SetInfo(QStringLiteral("Инициализация компонентов"));
    InstallViewEditorHooks();
    InstallTableExportHook();

    auto* main = new TfMain;
    // The main window's creation has loaded the parameters.
    TableExportSettings.SaveDataTableFormat = Param.Common.SaveDataTableFormat;
    TableExportSettings.ViewFileAfterUnload = Param.Common.ViewFileAfterUnload;
    TableExportSettings.ExportFolder = ExpandDatabasePath(Param.Common.PathExport);
    DM = new TDM;
    fProgress();
    main->show();
    const int result = QApplication::exec();

    SaveParam(Param);
    delete main;
    // Deleting null does nothing, so whatever deletes the window earlier must also null fFirst, or
    // it would be deleted twice.
    delete fFirst; // only when the main window never reached its first activation
    fFirst = nullptr;
    // Comes after the main window's deletion, so DM is still set while TfMain's destructor runs.
    delete DM;
    DM = nullptr;
    return result;
}
