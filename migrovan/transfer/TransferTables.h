#pragma once

// The seven kinds of records the transfer copies, in the order of the destination tables.
enum TTransferKind { tkDivision, tkPost, tkEmployer, tkResource, tkAccessLevel, tkAccessLevelName, tkAccount, tkCount };
