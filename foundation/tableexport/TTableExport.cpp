#include "foundation/tableexport/TTableExport.h"

#include "foundation/files/RUtils.h"
#include "foundation/forms/RForms.h"
#include "foundation/frame/RFrameEditTable.h"
#include "foundation/message/RMessage.h"
#include "foundation/progress/RProgress.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

TTableExportSettings TableExportSettings;

QStringList TableExportFilters()
{
    return {QStringLiteral("Файлы формата Excel (*.xls)"),
        QStringLiteral("Текстовый файл (разделитель - пробел) (*.txt)"),
        QStringLiteral("Текстовый файл (разделитель - вертикальная линия) (*.txt)"),
        QStringLiteral("Текстовый файл (разделитель - точка с запятой) (*.txt)")};
}

QString TableExportFileName(const QString& chosen, int type)
{
    const QFileInfo info(chosen);
    QString base = info.fileName();
    const qsizetype dot = base.lastIndexOf(u'.');
    if (dot > 0)
        base.truncate(dot);
    const QString extension = type == tetExcel ? QStringLiteral(".xls") : QStringLiteral(".txt");
    const QString folder = info.path();
    return (folder == QStringLiteral(".") && !chosen.startsWith(u'.') ? QString() : folder + u'/') + base + extension;
}

QString TableExportSeparator(int type)
{
    switch (type) {
    case tetTextBar:
        return QStringLiteral(" | ");
    case tetTextSemicolon:
        return QStringLiteral(" ; ");
    default:
        return QStringLiteral("  ");
    }
}

QVector<int> TableExportWidths(const TGridState& grid)
{
    QVector<int> widths(grid.FieldCount(), 0);
    for (int i = 0; i < grid.RecordCount(); ++i) {
        const TGridValues& values = grid.GetRecord(i).Values;
        const int n = qMin(int(values.size()), int(widths.size()));
        for (int c = 0; c < n; ++c)
            widths[c] = qMax(widths[c], int(values.Text(c).size()));
    }
    return widths;
}

namespace {

// The folder of the last table saved in this run of the program.
QString& lastFolder()
{
    static QString folder;
    return folder;
}

// Where the save dialog starts: the folder last saved into, else the export folder (made when it
// is not there yet).
QString startFolder()
{
    if (!lastFolder().isEmpty() && QFileInfo(lastFolder()).isDir())
        return lastFolder();
    const QString folder = TableExportSettings.ExportFolder;
    if (!folder.isEmpty() && (QFileInfo(folder).isDir() || ForceDirectoryPath(folder)))
        return folder;
    return QString();
}

// The chosen file and type; false when the dialog was cancelled.
bool chooseFile(QWidget* parent, QString& fileName, int& type)
{
    QFileDialog dialog(parent);
    if (const QString folder = startFolder(); !folder.isEmpty())
        dialog.setDirectory(folder);
    dialog.setObjectName(QStringLiteral("SaveDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The replace question is the export's own, with its own buttons.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    const QStringList filters = TableExportFilters();
    dialog.setNameFilters(filters);
    dialog.selectNameFilter(filters.first());
    if (ExecModal(&dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    type = int(filters.indexOf(dialog.selectedNameFilter())) + 1;
    if (type < tetExcel)
        type = tetExcel;
    fileName = TableExportFileName(dialog.selectedFiles().first(), type);
    lastFolder() = QFileInfo(fileName).absolutePath();
    return true;
}

void openFile(const QString& fileName)
{
    if (TableExportSettings.OpenFile)
        TableExportSettings.OpenFile(fileName);
    else
        OpenFileWithDesktop(fileName);
}

} // namespace

void ExportFrameTable(TRFrameEditTable& frame)
{
    // A long list may still be arriving: the file holds all its rows, not those read so far.
    frame.grdData->FinishLoad();
    const TGridState& grid = *frame.grdData;
    if (grid.RecordCount() == 0) {
        ShowMessageBox(QStringLiteral("В таблице нет данных для сохранения"), mkInformation, mbsOK);
        return;
    }
    QString fileName;
    int type = tetExcel;
    if (!chooseFile(frame.window(), fileName, type))
        return;
    // A table the file cannot hold is refused before the user is asked anything about the file.
    if (const QString refusal = TableExportSizeError(grid, type); !refusal.isEmpty()) {
        ShowMessageBox(refusal, mkError, mbsOK);
        return;
    }
    if (QFileInfo::exists(fileName)) {
        if (ShowMessageEx(QStringLiteral("Файл уже существует"), QStringLiteral("Заменить?"), mkWarning,
                TMessageButtons((1u << mbYes) | (1u << mbCancel)))
            != mrYes)
            return;
        // The old file goes only when the new one is put in its place: it must be a file whose
        // folder lets it be replaced.
        if (!QFileInfo(fileName).isFile() || !QFileInfo(QFileInfo(fileName).path()).isWritable()) {
            ShowMessageBox(QStringLiteral("Ошибка удаления файла ") + fileName, mkInformation, mbsOK);
            return;
        }
    }

    const TTableViewFont font = frame.TableView() ? frame.TableView()->Font : TTableViewFont();
    frame.setEnabled(false);
    TfProgress* progress = fProgress();
    progress->Start(QStringLiteral("Сохранение табличных данных"), 100, QString());
    TTableExportProgress p;
    p.Progress = [progress](const QString& info, double percent) { progress->SetProgress(info, percent); };
    p.Stopped = [progress] { return progress->Stopped; };
    TTableExportResult result;
    try {
        result = ExportTable(grid, font, type, fileName, TableExportSettings.SaveDataTableFormat, p);
    } catch (...) {
        progress->Finish();
        frame.setEnabled(true);
        throw;
    }
    progress->Finish();
    frame.setEnabled(true);
    if (!result.Written) {
        ShowMessageBox(result.Error, mkError, mbsOK);
        return;
    }
    if (TableExportSettings.ViewFileAfterUnload)
        openFile(fileName);
}

void InstallTableExportHook()
{
    FrameEditorHooks().Export = [](TRFrameEditTable& frame) { ExportFrameTable(frame); };
}
