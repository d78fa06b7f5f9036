#pragma once
// Registers the directories of the organisation structure (posts, department names,
// departments, employee statuses, divisions, responsible persons): their list windows, pick
// forms and record forms.
void RegisterOrganisationDirectories();
