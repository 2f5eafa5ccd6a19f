// SIGTERM and SIGINT as the saver's quit message, until the platform's message queue posts the
// quit message for them itself.
#pragma once

// From now on SIGTERM and SIGINT ask the saver's message loop to end; a request that comes
// before the loop runs is kept for it. The entry point calls this first thing.
void ListenForQuitSignals();
