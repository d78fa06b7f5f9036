#pragma once
// Registers the template directory (command "DocTemplateEdit", record form "DocTemplate") and the
// tag reference (command "DocDataEdit").
void RegisterDocTemplateDirectory();
