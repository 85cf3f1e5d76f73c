#pragma once

class QWidget;

// SIGTERM and SIGINT close the window in order (host released, log saved), as a logoff would.
void CloseOnTerminationSignals(QWidget* window);
