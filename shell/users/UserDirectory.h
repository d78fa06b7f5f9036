#pragma once
// Registers the program users' list window and record form; the built-in administrator keeps
// its code and cannot be deleted.
void RegisterUserDirectory();

// The identifier of the built-in administrator, the first user a new database holds.
inline constexpr int kBuiltInAdministratorID = 101;
