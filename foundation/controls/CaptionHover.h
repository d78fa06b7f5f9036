#pragma once

class QWidget;

// The look of a clickable panel caption: underlined in dark blue while the mouse is over it, plain
// black otherwise (a disabled caption never lights up).
void SetCaptionHoverLook(QWidget* caption, bool hover);

// Makes caption follow the mouse with that look from now on.
void InstallCaptionHover(QWidget* caption);
