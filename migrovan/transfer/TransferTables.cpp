/*
 * Gives each transfer kind its destination table, its title and the source query for its record
 * count.
 */
#include "TransferTables.h"

// The kind is the index, so rows keep the order of TTransferKind.
static const TTransferTable Tables[tkCount] = {
    {"tDivision", "Подразделения", "SELECT Count(*) AS RecCount FROM [Deps]"},
    {"tPost", "Должности", "SELECT Count(*) AS RecCount FROM [Posts]"},
    {"tEmployer", "Сотрудники", "SELECT Count(*) AS RecCount FROM [Users]"},
    {"tResource", "Ресурсы", "SELECT Count(*) AS RecCount FROM [Resurses]"},
    {"tAccessLevel", "Уровни доступа", "SELECT DISTINCT Resurs, AccessLevel FROM [UserResurses]"},
    {"tAccessLevelName", "Наименования уровней доступа", "SELECT Count(*) AS RecCount FROM [AccessLevels]"},
    {"tAccount", "Учетные записи", "SELECT Count(*) AS RecCount FROM [UserResurses]"},
};

// kind must lie from 0 to tkCount - 1.
const TTransferTable& TransferTable(int kind) { return Tables[kind]; }
