#pragma once
// The about box and its tune.

#include <string>
#include <string_view>

// The five lines of the about box, CR LF between them.
std::string AboutText();

// The tune of the about box: a Standard MIDI File carried inside the program.
std::string_view AboutTune();

// Stops any tune that is playing, then plays AboutTune once from its start.
void PlayAboutTune();

// Plays the tune from a thread of its own and shows the about box; the tune goes on after
// the box is closed.
void ShowAboutBox();
