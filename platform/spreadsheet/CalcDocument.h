#pragma once

// The UNO objects of one open workbook, shared by its workbook and sheet objects.

#include "CalcSession.h"

#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>

#include <memory>

namespace vt {

struct CalcDocument {
    std::shared_ptr<CalcSession> session;
    css::uno::Reference<css::sheet::XSpreadsheetDocument> document;
    css::uno::Reference<css::frame::XModel> model;
    css::uno::Reference<css::frame::XController> controller;
    css::uno::Reference<css::sheet::XSpreadsheet> sheet; // the active sheet
    bool open = false;

    template <class F> auto call(const char* what, F&& f) -> decltype(f())
    {
        if (!open)
            throw SpreadsheetError(QStringLiteral("The workbook is closed (%1)").arg(QLatin1String(what)));
        return session->call(what, std::forward<F>(f));
    }
};

} // namespace vt
