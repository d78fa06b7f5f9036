#pragma once
// Registers the commands of the service windows: "ParamOrg", "Archive", "Statistic", "About".
void RegisterServiceWindows();
