#pragma once

#include <QString>

// The seven kinds of records the transfer copies, in the order of the destination tables.
enum TTransferKind { tkDivision, tkPost, tkEmployer, tkResource, tkAccessLevel, tkAccessLevelName, tkAccount, tkCount };

struct TTransferTable {
    const char* Table; // destination table
    const char* Caption; // "Подразделения", as the protocol names the table
    const char* SourceSQL; // the source count query
};

const TTransferTable& TransferTable(int kind);
