#pragma once
// The stop signals (SIGTERM, SIGINT) of a program that handles them in its main loop. They reach
// no signal handler: blocked in the calling thread before any other starts (every thread
// inherits the mask), they wait in a signalfd the main loop watches. The database client would
// otherwise install handlers of its own that end its attachments from a thread of its own.

namespace plat {

// Blocks both signals in the calling thread and answers the signalfd that receives them
// (close-on-exec, non-blocking), or -1 with errno set. Call first thing in main.
int BlockStopSignals();
// Reads every stop signal waiting in fd; true when there was at least one.
bool TakeStopSignals(int fd);

} // namespace plat
