#pragma once

class QWidget;

// Moves ThisForm so that it is centred on the screen: left = (screen width - window width) / 2 and
// top = (screen height - window height) / 2, remainders dropped. With a ParentForm that is a window and
// not minimised, the parent's width and height take the screen's place; the parent's own position is
// not added. Traced under "COMMON".
void CenterForm(QWidget* ThisForm, QWidget* ParentForm = nullptr);
