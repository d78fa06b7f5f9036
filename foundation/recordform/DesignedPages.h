#pragma once
// Moves the sheets of a form's designed tab widget into the record form's own page control;
// the designed first sheet replaces the base form's empty one.
class QTabWidget;
class TRFormEditRec;

void AdoptDesignedPages(TRFormEditRec& form, QTabWidget* designed);
