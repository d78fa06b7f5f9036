/*
 * Runs one template over the chosen records and reports through callbacks. The program's overload
 * collects connection, scheme, settings and user into a TDocContext, points the shared protocol at
 * the caller's list and calls the other one. That one resolves the template path, asks whether to
 * go on when there is no printer, then has a TDoc load the template, load the data and write the
 * documents, in that order. FirstDocID and LastDocID start at 0 and are set as documents are
 * registered.
 */
#include "DocBuild.h"

#include "Doc.h"
#include "data/dm/DM.h"
#include "data/params/Params.h"
#include "foundation/core/RStrUtils.h"
#include "foundation/files/RUtils.h"
#include "foundation/message/RMessage.h"
#include "platform/dates/DayCount.h"
#include "platform/spreadsheet/ExcelAutomation.h"

#include <QFileInfo>
#include <QPrinterInfo>

int FirstDocID = 0;
int LastDocID = 0;

namespace {

std::function<bool()>& printerCheck()
{
    static std::function<bool()> check;
    return check;
}

} // namespace

std::function<void(int, const QString&)>& DocumentProgress()
{
    static std::function<void(int, const QString&)> progress;
    return progress;
}

bool SystemHasPrinter()
{
    if (printerCheck())
        return printerCheck()();
    return !QPrinterInfo::availablePrinterNames().isEmpty();
}

void SetPrinterCheck(std::function<bool()> check) { printerCheck() = std::move(check); }

void BuildDocuments(TDocContext context, const TDocTemplate& tmpl, const TIntValues& sourceIDs, double docDate,
    const QString& templateFolder)
{
    FirstDocID = 0;
    LastDocID = 0;
    // Lines go to the context's callback when it has one, otherwise to the list set by
    // SetCurrentProtocol.
    const auto protocol = [&](const QString& line) {
        if (context.Protocol)
            context.Protocol(line);
        else
            AddProtocolLine(line);
    };
    QString folder = ReplaceText(templateFolder, ProgramDirTemplate, ProgramDir(), 1);
    folder = IncludeBackslash(ResolveProgramPath(folder));
    const QString path = ResolveProgramPath(ExpandFileNameTemplate(folder + tmpl.FileTemplate, vt::nowDayCount()));
    if (tmpl.FileTemplate.trimmed().isEmpty() || !QFileInfo(path).isFile()) {
        protocol(QStringLiteral("Файл шаблона не найден: ") + path);
        return;
    }
    context.HasPrinter = SystemHasPrinter();
    if (!context.HasPrinter) {
        protocol(QStringLiteral(">>> Предупреждение: ни одного принтера не найдено. Документы будут формироваться "
                                "без разбиения на страницы."));
        if (ShowMessageEx(QStringLiteral("Ни одного принтера не найдено"),
                QStringLiteral("Документы будут формироваться без разбиения на страницы"), mkWarning, mbsYesNo)
            != mrYes)
            return;
    }
    // TDoc works on its own copy, so the number counter it raises does not reach the caller's
    // template.
    TDocTemplate run = tmpl;
    run.FileTemplate = path;
    run.DocDate = docDate;
    TDoc doc(context, run, sourceIDs);
    // LoadData matches the tags that ExcelDoc holds, so the template has to be read before it.
    doc.ExcelDoc().LoadTemplate(*context.Excel, path);
    if (context.Progress)
        context.Progress(0, QStringLiteral("Формирование блока данных"));
    doc.LoadData();
    doc.BuildAll();
}

void BuildDocuments(const TDocTemplate& tmpl, const TIntValues& sourceIDs, QStringList* protocol, double docDate)
{
    static TDBScheme fallbackScheme;
    TDocContext context;
    context.Db = DM ? DM->Connection() : nullptr;
    context.Scheme = DBScheme ? DBScheme : &fallbackScheme;
    context.Excel = &Excel();
    context.PathDoc = Param.Common.PathDoc;
    context.UserCode = Param.User.Code;
    context.UserFIO = Param.User.FIO;
    context.Progress = DocumentProgress();
    context.Protocol = [protocol](const QString& line) {
        if (protocol)
            protocol->append(line);
    };
    if (!context.Db)
        throw Exception(QStringLiteral("Нет соединения с базой данных"));
    // Set for the run so that the free AddProtocolLine reaches the same list. It is cleared on
    // both ways out, because the list belongs to the caller and may be gone afterwards.
    SetCurrentProtocol(protocol);
    try {
        BuildDocuments(context, tmpl, sourceIDs, docDate, Param.Common.PathDocTemplate);
    } catch (...) {
        SetCurrentProtocol(nullptr);
        throw;
    }
    SetCurrentProtocol(nullptr);
}
