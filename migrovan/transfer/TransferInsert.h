#pragma once
// The insert of one destination table, the same for every record of a stage: its "?" text made
// once, and a record's values bound as they are instead of written out as literals to be read
// back. The values bound are the ones BoundInsert reads from the literals of SQLLiteral.

#include "TransferDb.h"
#include "TransferText.h"

#include <initializer_list>

class TInsert {
public:
    TInsert(const char* table, std::initializer_list<const char*> columns);

    // The record's values in column order: texts (QString), whole numbers (qlonglong) and day
    // counts (double); an invalid value leaves its column out. withText: the statement's shown
    // text is InsertSQL's, for ODBC and traces.
    vt::BoundStatement statement(QVariantList values, bool withText) const;
    // Runs the insert of the record's values on db: bound straight onto its kept statement where
    // db keeps statements, is not traced and every column has its value, else as statement gives it.
    // Texts are bound from texts, the caller's buffers kept from record to record.
    // Throws vt::DatabaseError as the insert fails.
    void run(TTransferDb& db, QVariantList values, QVector<QByteArray>& texts) const;

private:
    QString Table;
    QStringList Columns;
    QString Sql;
};
