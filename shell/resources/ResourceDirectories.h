#pragma once
// Registers the account directory: its list window and the account record form that the main
// window's account table, the employee form and the key form open.
void RegisterResourceDirectories();
