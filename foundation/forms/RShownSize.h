#pragma once
// A window keeps the size it was shown with while its content changes: a longer text or a panel
// opened inside no longer widens or heightens it; only the user resizes it. Its layout keeps
// the least size it had when shown. Shown again, it opens at the size it had, grown only where
// its content of then needs more.
//
//   void showEvent(QShowEvent* e) override { QDialog::showEvent(e); HoldShownSize(this); }
//   void hideEvent(QHideEvent* e) override { ReleaseShownSize(this); QDialog::hideEvent(e); }
class QWidget;

// While shown, the window's layout no longer raises its least size.
void HoldShownSize(QWidget* window);
// The next showing lays the window out afresh (other pages or sheets may be shown then).
void ReleaseShownSize(QWidget* window);
