#pragma once
// Registers the directory of password import schemes: its list window (the main window's menu
// item "Схемы импорта паролей"), its pick form (the import wizard's scheme choice) and the
// scheme record form.
void RegisterImportSchemeDirectory();
