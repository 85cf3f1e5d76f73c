#pragma once

// Long host responses arrive in bursts of similar size (a ticket display, a PNR, a ticket
// list, again and again). Keeping freed memory in the process lets the next response reuse it
// instead of mapping and touching fresh pages from the system each time.
void KeepFreedMemoryForReuse();
