#pragma once
// Plugs the view-setting editors into every table frame (keys, buttons and menus).

void InstallViewEditorHooks();
