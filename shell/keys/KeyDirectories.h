#pragma once
// Registers the key-type and key directories: list windows, pick forms and record forms.
void RegisterKeyDirectories();
