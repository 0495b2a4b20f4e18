// The expansion stage's records that live for one run, and their reset.
#ifndef ZELK_EXPAND_EXPAND_STATE_H_
#define ZELK_EXPAND_EXPAND_STATE_H_

// Puts this room's per-run records back to the start of a run, and then the
// shared records below it (resetRunState()): the file information, the entry
// names' kept current directory and folder levels, the plug-in library (freed
// when loaded) and its last value, and the unknown-token warnings (stopped,
// nothing reported). Rooms above call this from their own reset, so that
// one call at the top reaches every room.
void resetExpandState();

#endif  // ZELK_EXPAND_EXPAND_STATE_H_
