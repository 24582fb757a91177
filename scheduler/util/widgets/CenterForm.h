#pragma once

class QWidget;

// Moves ThisForm to the middle of the screen. With a ParentForm that is a window and not minimised, it is
// centred on the parent's size instead, measured from the screen's corner: the parent's own position is not
// added, as the classic routine did. Traced under "COMMON".
void CenterForm(QWidget* ThisForm, QWidget* ParentForm = nullptr);
