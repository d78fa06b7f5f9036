#pragma once
// Field couplings shared by the organisation record forms.
class QLineEdit;
class TRFormEditRec;

// Leaving the short name fills a blank full name with it.
void CopyShortNameOnLeave(TRFormEditRec& form, QLineEdit* shortName, QLineEdit* fullName);
// Code and CodeEx are written together: a change of either marks the other to be written.
void CoupleCodeFields(TRFormEditRec& form);
