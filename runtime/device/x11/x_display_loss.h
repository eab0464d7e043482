// The X server going away (killed, its session ended) breaks every connection of the
// process for good. Xlib's own handler then calls exit(1), whose exit handlers tear the
// runtime down, and SDL's teardown waits on the dead connection for ever at full speed.
// Ours ends the process at once, quietly and with exit code 0, as a close request does.
#pragma once

namespace qj {

// Makes the loss of any X connection of the process end it: the farewell is said, the
// standard streams are flushed and the process exits with 0, running no teardown that
// would speak to the dead server. Xlib keeps one such handler for the whole process, so
// this is called again after a library that sets its own (GDK) has started.
void endQuietlyOnDisplayLoss();

// What is said on that way out (the QJ_STATS line); nullptr: nothing.
void setDisplayLossFarewell(void (*farewell)(void* context), void* context);

}  // namespace qj
