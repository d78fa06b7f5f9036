#pragma once
// The end of a password's validity from the resource's change period.

// Day counts in and out; 0 means no end date. With byEndMonth the period ends
// with the calendar period that holds beginDate, and the time of day is dropped.
double CalcPassEndDate(int periodTypeID, bool byEndMonth, double beginDate);
