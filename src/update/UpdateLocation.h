#pragma once

#include <QString>

// The web folder the settings and language files are fetched from. It is built into the program
// (FAROVIA_UPDATE_LOCATION at configure time): a settings file fetched from it cannot move it.
QString FixedUpdateLocation();
