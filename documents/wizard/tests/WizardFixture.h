#pragma once
// The document wizard on a copy of the sample database: the directories, the template directory
// and the wizard registered, document, template and log folders of a temporary folder, and the
// files the wizard opens recorded instead of opened.
#include "documents/templates/DocTemplateDirectory.h"
#include "documents/templates/TDocList.h"
#include "documents/wizard/TfBuiltDocMaster.h"
#include "foundation/files/RUtils.h"
#include "foundation/frame/RFrameEditTable.h"
#include "passwords/filtercolumn/TFilterColumn.h"
#include "shell/directory/Commands.h"
#include "testsupport/DirectoryFixture.h"
#include "documents/generator/DocBuild.h"

#include <QDir>
#include <QPushButton>

namespace wiztest {

struct Fixture : dirtest::Fixture {
    QStringList opened;

    Fixture()
    {
        SetProgramDir(dir.path());
        Param.Common.PathDoc = dir.filePath(QStringLiteral("Документы")) + QLatin1Char('/');
        Param.Common.PathDocTemplate = dir.filePath(QStringLiteral("Шаблоны")) + QLatin1Char('/');
        Param.Common.PathLog = dir.filePath(QStringLiteral("Лог")) + QLatin1Char('/');
        QDir(dir.path()).mkpath(QStringLiteral("Шаблоны"));
        Param.User.Code = QStringLiteral("Администратор");
        SetPrinterCheck([] { return true; });
        RegisterDocTemplateDirectory();
        RegisterBuiltDocMaster();
    }
    ~Fixture()
    {
        SetPrinterCheck({});
        SetProgramDir({});
    }

    TfBuiltDocMaster* wizard()
    {
        TfBuiltDocMaster* w = EnsureBuiltDocMasterForm();
        w->OpenFile = [this](const QString& path) {
            opened << QFileInfo(path).fileName();
            return true;
        };
        return w;
    }
    static TDocListItem* card(TDocList& list, const QString& code)
    {
        for (TDocListItem* item : list.Items)
            if (item->Template.Code == code)
                return item;
        qFatal("no card %s", qPrintable(code));
    }
    // Checks a card as a double click does.
    static void check(TDocList& list, const QString& code)
    {
        TDocListItem* item = card(list, code);
        item->SetChecked(!item->Checked);
        list.OnCheck();
    }
    QStringList logs() const
    {
        return QDir(Param.Common.PathLog).entryList({QStringLiteral("DOC_*.log")}, QDir::Files);
    }
};

} // namespace wiztest
