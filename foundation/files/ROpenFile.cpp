/*
 * Hands a file to the desktop's opener and supplies the message box for when that fails.
 */
#include "RUtils.h"

#include "foundation/message/RMessage.h"
#include "platform/desktop/DesktopOpen.h"

#include <QDir>

QString OpenFileFailedText(const QString& fileName)
{
    return QStringLiteral("Не удалось открыть файл \"") + QDir::toNativeSeparators(fileName) + u'"';
}

void OpenFileWithDesktop(const QString& fileName)
{
    // The name is captured by value, so the callback does not depend on the caller's string
    // staying alive.
    OpenWithDesktop(fileName, [fileName] {
        ShowMessageEx(OpenFileFailedText(fileName), QStringLiteral("Нет программы, открывающей файлы этого типа"),
            mkInformation, mbsOK);
    });
}
