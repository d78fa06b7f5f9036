#include "foundation/griddata/GridTypes.h"

void InitGridField(TGridField& field) { field = TGridField(); }
