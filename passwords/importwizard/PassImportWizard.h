#pragma once
// The password import wizard's place in the program: its one form and its command.
class TfPassImportMaster;

// Creates the one form on first use (the data module's connection), places it and binds its
// frames to their views.
TfPassImportMaster* EnsurePassImportMasterForm();
// Registers "PassImportMaster" (menu item "Импорт паролей ...").
void RegisterPassImportWizard();
