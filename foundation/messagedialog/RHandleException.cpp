/*
 * Turns an exception that escapes an event handler into an error box and lets the program go on.
 * TRApplication::notify catches it and passes it to HandleException, which has Describe classify
 * it, Texts word it and ShowMessageEx show it. Describe rethrows the exception to learn its type
 * and asks the registered describers before it applies its own rules.
 */
#include "RHandleException.h"

#include "RMessage.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace {
QList<TExceptionDescriber>& describers()
{
    static QList<TExceptionDescriber> list;
    return list;
}
} // namespace

QString ExceptionClassName(const std::exception& e)
{
    const char* mangled = typeid(e).name();
    // The demangled name is a malloc buffer, hence std::free as the deleter; if demangling fails,
    // the raw type name is shown instead.
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> name(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), &std::free);
    return QString::fromUtf8(status == 0 && name ? name.get() : mangled);
}

// Prepending puts the newest describer first, so it can override an earlier one for the same
// exception.
void THandleException::RegisterDescriber(TExceptionDescriber describer) { describers().prepend(std::move(describer)); }

TExceptionInfo THandleException::Describe(std::exception_ptr error)
{
    TExceptionInfo info;
    try {
        // A null pointer cannot be rethrown; it gives class "Exception" with an empty message and
        // the Runtime kind.
        if (error)
            std::rethrow_exception(error);
        info.className = QStringLiteral("Exception");
    } catch (const std::exception& e) {
        // A describer's answer is taken whole: none of the class name, message or kind rules below
        // are applied to it.
        for (const TExceptionDescriber& d : describers())
            if (std::optional<TExceptionInfo> known = d(e))
                return *known;
        info.className = ExceptionClassName(e);
        if (const auto* ours = dynamic_cast<const Exception*>(&e))
            info.message = ours->Message();
        else
            info.message = QString::fromUtf8(e.what());
        // The database layer lies below this one and cannot register itself; its one error
        // class is known by name.
        if (info.className == QLatin1String("vt::DatabaseError"))
            info.kind = TExceptionInfo::Database;
        // The code is read only here, since no other class handled below carries one.
        if (const auto* ole = dynamic_cast<const EOleException*>(&e)) {
            info.kind = TExceptionInfo::Automation;
            info.code = ole->ErrorCode;
        }
    } catch (...) {
        // Reached by thrown values not derived from std::exception, such as an int, which offer no
        // text to show.
        info.className = QStringLiteral("unknown");
        info.message = QStringLiteral("Неизвестная ошибка");
    }
    return info;
}

// Each detail line ends in a carriage return, the last one included. An automation error puts its
// code first, as eight upper-case hex digits padded with zeros: 255 gives 000000FF.
void THandleException::Texts(const TExceptionInfo& info, QString& mainText, QString& detail)
{
    switch (info.kind) {
    case TExceptionInfo::Database:
        mainText = QStringLiteral("Ошибка базы данных");
        break;
    case TExceptionInfo::Automation:
        mainText = QStringLiteral("Ошибка OLE интерфейса");
        break;
    default:
        mainText = QStringLiteral("Ошибка выполнения");
        break;
    }
    detail.clear();
    if (info.kind == TExceptionInfo::Automation)
        detail += QStringLiteral("Код: ") + QStringLiteral("%1").arg(info.code, 8, 16, QLatin1Char('0')).toUpper()
            + QLatin1Char('\r');
    detail += QStringLiteral("Класс: ") + info.className + QLatin1Char('\r');
    detail += QStringLiteral("Сообщение: ") + info.message + QLatin1Char('\r');
}

// The button pressed is ignored, since OK is the only one offered.
void THandleException::HandleException(QObject*, std::exception_ptr error)
{
    QString mainText, detail;
    Texts(Describe(error), mainText, detail);
    ShowMessageEx(mainText, detail, mkError, mbsOK);
}

TRApplication::TRApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    // Russian dates and numbers, and Qt's own texts (file dialogs, the edit menu of text fields)
    // as the system's Qt translations give them; without those Qt's English texts stay.
    InstallProgramLocale();
}

bool TRApplication::notify(QObject* receiver, QEvent* event)
{
    // The exception must stop here, because Qt does not support exceptions passing through its
    // event loop. The box is shown inside the catch block, where current_exception still refers to
    // the error.
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        m_handler.HandleException(receiver, std::current_exception());
        return false;
    }
}
