#pragma once
// TDocTemplate: one row of tDocTemplate as the template list loads it, plus the run's
// document date.
#include <QString>
#include <QVector>

namespace vt {
class Rows;
}

struct TDocTemplate {
    int DocTemplateID = 0;
    double DocDate = 0; // not a column: set for the run
    QString Code;
    QString Name, NameDescription;
    int Priority = 0;
    int LastNumber = 0;
    QString LastNumberFull;
    double LastDateTime = 0;
    QString FileTemplate; // relative to the template folder; the run makes it a full path
    QString FileNameFormat, DocNameFormat, DocNumberFormat;
    quint8 MainDataType = 0, FileDataType = 0, DocDataType = 0, GroupDataType = 0, SubGroupDataType = 0,
           TableDataType = 0;
    int FileDataSort = 0, DocDataSort = 0, GroupDataSort = 0, SubGroupDataSort = 0, TableDataSort = 0;
    int DocColumnCount = 1;
    bool DocBreak = true;
};
using TDocTemplates = QVector<TDocTemplate>;

// The template of one row of a result holding tDocTemplate's columns.
TDocTemplate DocTemplateFromRow(const vt::Rows& rows, int row);
