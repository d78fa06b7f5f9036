#pragma once
// A window's place on the screen.
class QWidget;

// Centres the window in the work area of its screen (the primary screen's while it has none).
void CentreOnScreen(QWidget* window);
