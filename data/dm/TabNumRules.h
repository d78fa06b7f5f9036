#pragma once
class TTableEdit;
struct TParamCommon;

// The tab-number uniqueness rules of the settings on an employee definition: its rules on
// TabNum are removed, then with CheckTabNum on the organisation rule (CheckTabNumByOrg) and the
// division rule (CheckTabNumByDivision) are added, both stopping (severity 5).
void SetTabNumUniqueRules(TTableEdit& employer, const TParamCommon& settings);
