#pragma once
// Plays a Standard MIDI File through a General MIDI synthesizer. The synthesizer library is
// loaded on the first tune only, so a launcher that plays none starts and runs without it.
// No sound device, no synthesizer or no sound font means silence, never an error.

#include <string>
#include <string_view>

namespace platform {

// Stops any tune that is playing, then plays midiBytes once from its start on a thread of
// the synthesizer's own; returns at once.
void PlayTune(std::string_view midiBytes);

// Ends the tune that is playing, if any.
void StopTune();

// Whether a tune is playing now.
bool TunePlaying();

// Renders midiBytes as fast as it can into the WAV file wavPath, with the same synthesizer
// and sound font as PlayTune. False when the synthesizer or the sound font is missing or
// the file cannot be written.
[[nodiscard]] bool RenderTune(std::string_view midiBytes, const std::string& wavPath);

}  // namespace platform
