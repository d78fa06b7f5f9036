#pragma once
// TemplateMaker: makes a document template workbook from its readable description (JSON):
//   {"columns": [12, 30, ...],             body column widths (characters), from column B
//    "rows": [{"marker": "<ТД>",            column A of the row (section markers)
//              "cells": ["<ПорНом>", ...], texts from column B
//              "merge": [[1, 3]],           body columns merged in this row
//              "bold": true, "border": true, "center": true, "wrap": true, "height": 30}],
//    "pageTexts": ["left header", "centre header", "right header", "left footer", ...]}
// A1 gets the size tag "<columns:rows>".
#include <QJsonObject>
#include <QString>

namespace vt {
class SpreadsheetApp;
}

class TemplateMaker {
public:
    explicit TemplateMaker(vt::SpreadsheetApp& app) : m_app(app) { }
    // Throws vt::SpreadsheetError, or std::runtime_error for a description that does not parse.
    void Make(const QJsonObject& description, const QString& fileName);
    void MakeFromFile(const QString& jsonFile, const QString& fileName);

private:
    vt::SpreadsheetApp& m_app;
};
