#pragma once

class QWidget;

// SIGTERM and SIGINT close the window in order (host released, log saved), as a logoff would; on
// Windows the logoff itself does.
void CloseOnTerminationSignals(QWidget* window);

// Takes SIGTERM and SIGINT from the program's first moment, before any file is read: one that
// comes while the window is still being built is kept, and closes the window in order as soon as
// CloseOnTerminationSignals has given it one. Called again, it does nothing.
void CatchTerminationSignals();
