#pragma once
// Turns the system's request to end the program (SIGTERM, SIGINT, SIGHUP) into a call on
// the window thread, so the program ends through its normal path and saves.

#include <functional>

class QObject;

namespace platform {

// Calls onRequest on the thread of owner's event loop each time a termination signal
// arrives. Call once, from the window thread.
void OnTerminationRequest(QObject* owner, std::function<void()> onRequest);

}  // namespace platform
