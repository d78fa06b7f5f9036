#pragma once
// BuildDocuments: every document of one template for the chosen records of its main data type,
// between StartExcel and QuitExcel.
#include "documents/scheme/DocTemplate.h"
#include "foundation/core/RTypes.h"

#include <QStringList>

#include <functional>

struct TDocContext;

// tDoc keys of the first and the last document registered by the latest run; 0 when none.
extern int FirstDocID;
extern int LastDocID;

// Uses the program's connection, scheme, spreadsheet, settings and logged-in user; protocol
// lines are appended to protocol (may be nullptr).
void BuildDocuments(const TDocTemplate& tmpl, const TIntValues& sourceIDs, QStringList* protocol, double docDate);
// The same run on what context names (context.Protocol receives the lines).
void BuildDocuments(TDocContext context, const TDocTemplate& tmpl, const TIntValues& sourceIDs, double docDate,
    const QString& templateFolder);

// Position (0..100, -1 keeps it) and text of the run; the wizard points it at its progress window.
std::function<void(int position, const QString& text)>& DocumentProgress();

// Whether the system has a printer; tests replace the answer (an empty function restores it).
bool SystemHasPrinter();
void SetPrinterCheck(std::function<bool()> check);

void SetCurrentProtocol(QStringList* protocol);
