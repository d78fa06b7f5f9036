#pragma once
// The application exception handler: every exception that reaches the main program's event
// loop is shown as an error box, and the program goes on.
//
//   TRApplication app(argc, argv);      // its notify() hands escaping exceptions to the handler
//
// Layers with exceptions of their own kind (database, spreadsheet automation) register a
// describer so that the handler tells them apart without depending on those layers.
#include "RTypes.h"
#include "platform/locale/ProgramLocale.h"

#include <QApplication>

#include <exception>
#include <functional>
#include <optional>

// An error of the spreadsheet automation, with its error code.
class EOleException : public Exception {
public:
    EOleException(const QString& message, quint32 code) : Exception(message), ErrorCode(code) { }
    quint32 ErrorCode;
};

struct TExceptionInfo {
    enum Kind { Runtime, Database, Automation };
    Kind kind = Runtime;
    QString className;
    QString message;
    quint32 code = 0;
};

using TExceptionDescriber = std::function<std::optional<TExceptionInfo>(const std::exception&)>;

class THandleException {
public:
    // The first describer that knows the exception wins; later registrations are asked first.
    static void RegisterDescriber(TExceptionDescriber describer);
    static TExceptionInfo Describe(std::exception_ptr error);
    // The box's main text and detail for an exception.
    static void Texts(const TExceptionInfo& info, QString& mainText, QString& detail);

    void HandleException(QObject* sender, std::exception_ptr error);
};

// The class name of an exception as the handler shows it.
QString ExceptionClassName(const std::exception& e);

// The application object of the three programs: besides the handler, it makes them speak
// Russian whatever the environment says (platform/locale).
class TRApplication : private TRussianSystemLocale, public QApplication {
public:
    TRApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;

private:
    THandleException m_handler;
};
