#pragma once
// Showing a window modally: the call returns when the window is closed. The
// suite's modal windows run their own message loop inside the call that
// opened them; Qt widgets that are not dialogs need that loop supplied.

class QWidget;

namespace forms {

// Shows window application-modal and runs a local event loop until it is
// hidden (closed) or destroyed.
void showModal(QWidget& window);

} // namespace forms
