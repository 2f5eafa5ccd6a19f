// Quit signals inside the layer: the descriptor the queue's idle wait watches, and the taking of
// the signals that came. RouteQuitSignalsToQueue (modal_loop.h) starts the routing.
#pragma once

namespace driftglow::win32 {

// Readable once a quit signal has come; -1 while signals are not routed.
int QuitSignalDescriptor();
// Whether a quit signal came since the last call.
bool TakeQuitSignals();

}  // namespace driftglow::win32
