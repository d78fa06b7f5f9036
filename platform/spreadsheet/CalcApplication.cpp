/*
 * Drives LibreOffice Calc as the program's spreadsheet: it starts an office session, opens
 * workbooks in it and shuts it down. Work inside the office runs through the session's call(),
 * with a phrase naming the action. Each workbook's document shares ownership of the session it was
 * opened in, so when addWorkbook replaces a dead session, older workbooks still refer to their
 * own. Once quit() has been called, no new session is started.
 */
#include "CalcApplication.h"
#include "CalcWorkbook.h"

#include <com/sun/star/beans/NamedValue.hpp>
#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/configuration/theDefaultProvider.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/document/MacroExecMode.hpp>
#include <com/sun/star/document/UpdateDocMode.hpp>
#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/sheet/XSpreadsheetView.hpp>
#include <com/sun/star/sheet/XSpreadsheets.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/util/XCloseable.hpp>

#include <QDebug>
#include <QFileInfo>
#include <QUrl>

using namespace css;

namespace vt {

namespace {

beans::PropertyValue argument(const char* name, const uno::Any& value)
{
    beans::PropertyValue p;
    p.Name = OUString::createFromAscii(name);
    p.Value = value;
    return p;
}

// The user is told the cause in a sentence; the office's own words (its exit, the last lines it
// printed, a backtrace as the case may be) go to the program's log.
std::shared_ptr<CalcSession> startSession(const CalcOptions& options)
{
    // Only SpreadsheetError is translated; other exceptions pass through unchanged. The
    // constructor and a restart in addWorkbook both come this way, so both report a failed start
    // alike.
    try {
        return std::make_shared<CalcSession>(options);
    } catch (const SpreadsheetError& e) {
        qWarning().noquote() << "LibreOffice could not be started:" << e.text();
        throw SpreadsheetError(OfficeStartFailedText);
    }
}

} // namespace

CalcApplication::CalcApplication(const CalcOptions& options) : m_options(options), m_session(startSession(options)) { }

CalcApplication::CalcApplication() : CalcApplication(CalcOptions{}) { }

CalcApplication::~CalcApplication() = default;

QString CalcApplication::version()
{
    return m_session->call("read its version", [&] {
        const auto provider = configuration::theDefaultProvider::get(m_session->context());
        // The configuration view is rooted at this node, so the property below is read by its bare
        // name.
        beans::NamedValue path;
        path.Name = "nodepath";
        path.Value <<= OUString("/org.openoffice.Setup/Product");
        const uno::Reference<container::XNameAccess> product(
            provider->createInstanceWithArguments(
                "com.sun.star.configuration.ConfigurationAccess", sequenceOf({uno::Any(path)})),
            uno::UNO_QUERY_THROW);
        // Stays empty if the setting holds something other than a string, since the extraction
        // then leaves it untouched.
        OUString text;
        product->getByName("ooSetupVersionAboutBox") >>= text;
        return fromOu(text);
    });
}

std::unique_ptr<Workbook> CalcApplication::addWorkbook(const QString& templateFile)
{
    // Checked before the office is touched, so a wrong path neither restarts a dead office nor
    // depends on its error text.
    if (!templateFile.isEmpty() && !QFileInfo(templateFile).isFile())
        throw SpreadsheetError(QStringLiteral("Template not found: %1").arg(templateFile));
    // Either sign of death is enough to start a new office. After quit() the old session is kept,
    // and the call below goes to it.
    if (!m_quit && (!m_session->isRunning() || !m_session->processAlive()))
        m_session = startSession(m_options);
    auto doc = std::make_shared<CalcDocument>();
    doc->session = m_session;
    m_session->call("open a workbook", [&] {
        // The office is a separate process, so it gets an absolute path. Full encoding keeps
        // special characters part of the name: "a #1.xls" ends in "a%20%231.xls" and the "#" does
        // not begin a fragment.
        const QString url = templateFile.isEmpty()
            ? QStringLiteral("private:factory/scalc")
            : QUrl::fromLocalFile(QFileInfo(templateFile).absoluteFilePath()).toString(QUrl::FullyEncoded);
        // AsTemplate opens an untitled copy, so saving does not go back to the template. Macros
        // stay off and links are not updated, as nobody is there to answer a question in a hidden
        // window.
        const auto args = sequenceOf({
            argument("Hidden", uno::Any(true)),
            argument("AsTemplate", uno::Any(true)),
            argument("MacroExecutionMode", uno::Any(document::MacroExecMode::NEVER_EXECUTE)),
            argument("UpdateDocMode", uno::Any(document::UpdateDocMode::NO_UPDATE)),
        });
        const uno::Reference<frame::XComponentLoader> loader(m_session->desktop(), uno::UNO_QUERY_THROW);
        const auto component = loader->loadComponentFromURL(toOu(url), "_blank", 0, args);
        doc->document.set(component, uno::UNO_QUERY);
        // A file of another kind, such as a text document, loads but does not offer the
        // spreadsheet interface. It is closed before the error is thrown, or it would stay open
        // unseen in the office.
        if (!doc->document.is()) {
            if (const uno::Reference<util::XCloseable> other{component, uno::UNO_QUERY}; other.is())
                other->close(true);
            throw SpreadsheetError(QStringLiteral("not a spreadsheet: %1").arg(templateFile));
        }
        doc->open = true;
        // Nobody undoes in an office without a user; the undo records of row copies cost time and memory.
        uno::Reference<beans::XPropertySet>(component, uno::UNO_QUERY_THROW)
            ->setPropertyValue("IsUndoEnabled", uno::Any(false));
        doc->model.set(component, uno::UNO_QUERY_THROW);
        doc->controller = doc->model->getCurrentController();
        if (const uno::Reference<sheet::XSpreadsheetView> view{doc->controller, uno::UNO_QUERY}; view.is())
            doc->sheet = view->getActiveSheet();
        // Without a spreadsheet view there is no active sheet to ask for, and the first one is
        // used; UNO counts sheets from 0.
        if (!doc->sheet.is()) {
            const uno::Reference<container::XIndexAccess> sheets(doc->document->getSheets(), uno::UNO_QUERY_THROW);
            doc->sheet.set(sheets->getByIndex(0), uno::UNO_QUERY_THROW);
        }
    });
    // Built only after the active sheet is set, because removing the header and footer works on
    // that sheet through the document.
    auto workbook = std::make_unique<CalcWorkbook>(doc);
    // Like Excel's new workbooks, an empty one prints no page header or footer.
    if (templateFile.isEmpty())
        static_cast<CalcSheet&>(workbook->activeSheet()).removeHeaderAndFooter();
    return workbook;
}

void CalcApplication::quit()
{
    // Set first, so that even if the session's quit throws, a later addWorkbook does not start
    // another office.
    m_quit = true;
    m_session->quit();
}

bool CalcApplication::isRunning() const { return m_session->isRunning(); }

// Belongs to the current session, so a value kept by the caller goes stale when addWorkbook starts
// a new office.
qint64 CalcApplication::processId() const { return m_session->processId(); }

QString CalcApplication::profileDir() const { return m_session->profileDir(); }

} // namespace vt
