/*
 * Makes a database backup on a button press and reports how it went. The work is done by
 * BackupDatabase; CreateBackup passes it the current settings and turns the result into one
 * message. The dialog stays open afterwards, until it is closed.
 */
#include "vortelin/service/TfArchive.h"

#include "data/constants/Constants.h"
#include "data/dm/DatabaseBackup.h"
#include "data/params/Params.h"
#include "foundation/forms/EnsureForm.h"
#include "foundation/message/RMessage.h"

TfArchive::TfArchive(QWidget* parent) : QDialog(parent)
{
    setupUi(this);
    connect(btnCreateBackup, &QPushButton::clicked, this, &TfArchive::CreateBackup);
    connect(btnClose, &QPushButton::clicked, this, &TfArchive::reject);
}

void TfArchive::CreateBackup()
{
    const bool compress = Param.Common.CompressDataAfterArchive;
    const TDatabaseBackup b =
        BackupDatabase(Param.MSAccess, BackupPattern(Param.Common.PathDatabase, BackupFileMask), compress);
    if (!b.Made) {
        ShowMessageEx(QStringLiteral("Резервная копия базы данных не создана"), b.Error, mkError, mbsOK);
        return;
    }
    if (!compress) {
        ShowMessageBox(QStringLiteral("Резервная копия базы данных успешно создана"), mkInformation, mbsOK);
        return;
    }
    // A failed compression is a warning, not an error: the backup itself was made, and
    // b.CompressError only tells why it was not packed.
    if (b.Compressed)
        ShowMessageBox(QStringLiteral("Резервная копия базы данных успешно создана. Файл сжат."), mkInformation, mbsOK);
    else
        ShowMessageEx(QStringLiteral("Резервная копия базы данных успешно создана."),
            QStringLiteral("Ошибка сжатия файла: ") + b.CompressError, mkWarning, mbsOK);
}

TfArchive* EnsureArchiveForm() { return EnsureForm<TfArchive>(); }
