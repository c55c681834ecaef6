#pragma once
// What the two sides of the seam share for the ending signals: the registered
// temporary names and the holds. Every call here may be made from a signal
// handler: no allocation, no lock.

namespace mirelant::detail {

// Removes every registered name with remove (a call a signal handler may
// make); a name being registered or unregistered at that moment is passed
// over only when it is not yet, or no longer, the name of a file.
void RemoveRegisteredNames(int (*remove)(const char* path));

// Whether a hold lasts; while one does, signal is kept, and the side's
// EndBySignal is called with it when the last hold ends.
bool KeepWhileHeld(int signal);
bool HoldLasts();

// The side's end of the process by signal, its temporary names removed.
void EndBySignal(int signal);

}  // namespace mirelant::detail
