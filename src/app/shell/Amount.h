#pragma once

// The exact amount type lives with the host layer, so that the training host sums its amounts
// with it too; the forms include it from here.
#include "host/Amount.h"
