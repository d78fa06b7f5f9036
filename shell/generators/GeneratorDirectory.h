#pragma once
// Registers the password-generator directory: its list window, pick form and record form.
void RegisterGeneratorDirectory();
