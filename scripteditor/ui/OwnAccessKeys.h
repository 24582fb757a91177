#pragma once

// A tool window belongs to the main window, so Qt lets the main window's menu and button letters answer
// Alt+letter while the tool window is active, and those win over the tool window's own buttons. This
// hands Alt+letter to the active window's own button of that letter first (or to the field its label of
// that letter names); letters it does not use still reach the main window.

class QWidget;

// Installs the rule for `window` for as long as it exists.
void keepOwnAccessKeys(QWidget* window);
