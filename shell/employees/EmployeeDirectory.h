#pragma once
// Registers the employee directory: its list window (with its execute menu), its pick form and
// its record form.
void RegisterEmployeeDirectory();
// "Нормализация табельных номеров": pads every employee's tab number, with progress; the report
// is shown when there is one.
class QWidget;
void NormalizeTabNums(QWidget* window);
