#pragma once
// The update flow and the downloads run on threads of their own, but widgets and message
// boxes belong to the window thread: these calls carry the work over and wait for it, so the
// window keeps repainting while a download runs.

#include <functional>
#include <string>

// Runs work on the window thread and waits until it is done (directly when called there).
void RunOnWindowThread(const std::function<void()>& work);

// Shows a message box without owner, modal for the whole program, on the window thread,
// and returns the answer (see platform/message_box.h).
int ShowUpdaterMessage(const std::string& text, int flags, const std::string& title);

// Ends the updater's event loop; main then ends the process.
void QuitUpdater();
