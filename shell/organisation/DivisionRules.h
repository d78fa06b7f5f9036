#pragma once
// The rules and writes of divisions that the division record form runs, on its table models.
class TTableEdit;

// A group of divisions may not have a territorial division as its parent; reported on
// UpDivisionID. True when the write may go ahead.
bool CheckGroupParent(TTableEdit& division);
// An edited division may not become its own parent, nor the child of one of its descendants
// (such a loop would take the whole branch out of the tree); reported on UpDivisionID.
bool CheckParentLoop(TTableEdit& division, int divisionID);
// The two responsible persons every new division starts with, written on the division's connection.
void AddDefaultPersons(TTableEdit& division, int divisionID);
// Copies a responsible person into every territorial division except one, in one transaction.
// The number of copies; -1 when the person is gone or the write failed (then nothing is written).
int CopyPersonToTerritorialDivisions(const TTableEdit& personModel, int personID, int exceptDivisionID);
