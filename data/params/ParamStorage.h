#pragma once
// The parameters in the current user's settings store under "\Software\Vortelin".
// A missing key leaves its group as it is, a missing or malformed value keeps its field.

#include "data/params/Params.h"

void LoadParam(TParam& param);
void SaveParam(const TParam& param);

void LoadParamMSAccess(TParam& param);
void LoadParamControlTree(TParam& param);
void LoadParamUser(TParam& param);
void LoadParamColors(TParam& param);
void LoadParamCommon(TParam& param);
void LoadParamFilters(TParam& param);

void SaveParamMSAccess(const TParam& param);
void SaveParamControlTree(const TParam& param);
void SaveParamUser(const TParam& param);
void SaveParamColors(const TParam& param);
void SaveParamCommon(const TParam& param);
void SaveParamFilters(const TParam& param);

// The filter-set value: one byte per member 0 to 100, ascending.
QByteArray FilterKindsToBytes(const TFilterKinds& kinds);
// Every byte of 103 or less becomes a member; larger bytes are ignored.
TFilterKinds FilterKindsFromBytes(const QByteArray& bytes);
