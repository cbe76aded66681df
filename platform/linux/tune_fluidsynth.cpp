/*
 * Plays and renders MIDI tunes through FluidSynth, loaded with dlopen at run time, so a system
 * without the library or a sound font just has no tunes. PlayTune, StopTune and TunePlaying share
 * one lazily made TunePlayer: its mutex serialises them, each play stops the previous player
 * first, and its synthesizer and audio driver are kept for the process. RenderTune makes its own
 * synthesizer on each call, on the "sample" timing source, and drives the file renderer block by
 * block until the player stops, then frees it all.
 */
#include "platform/tune.h"

#include <fluidsynth.h>

#include <dlfcn.h>

#include <array>
#include <filesystem>
#include <mutex>

namespace platform {
namespace {

// The synthesizer library's functions, looked up when the first tune plays: linking it
// would load it and its sound libraries at every start.
struct FluidSynth {
// Each member is a pointer of the exact type of the library function it names, null until looked
// up.
#define FLUID_FUNCTION(name) decltype(&::name) name = nullptr
    FLUID_FUNCTION(fluid_set_log_function);
    FLUID_FUNCTION(new_fluid_settings);
    FLUID_FUNCTION(delete_fluid_settings);
    FLUID_FUNCTION(fluid_settings_setstr);
    FLUID_FUNCTION(fluid_settings_setint);
    FLUID_FUNCTION(new_fluid_synth);
    FLUID_FUNCTION(delete_fluid_synth);
    FLUID_FUNCTION(fluid_synth_sfload);
    FLUID_FUNCTION(fluid_synth_system_reset);
    FLUID_FUNCTION(new_fluid_audio_driver);
    FLUID_FUNCTION(new_fluid_player);
    FLUID_FUNCTION(delete_fluid_player);
    FLUID_FUNCTION(fluid_player_add_mem);
    FLUID_FUNCTION(fluid_player_play);
    FLUID_FUNCTION(fluid_player_stop);
    FLUID_FUNCTION(fluid_player_join);
    FLUID_FUNCTION(fluid_player_get_status);
    FLUID_FUNCTION(new_fluid_file_renderer);
    FLUID_FUNCTION(delete_fluid_file_renderer);
    FLUID_FUNCTION(fluid_file_renderer_process_block);
#undef FLUID_FUNCTION
};

template <typename Function>
bool lookUp(void* library, const char* name, Function& function) {
    // dlsym gives a void pointer, and the cast gives it the type of the function; false when the
    // library lacks the name.
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

// The library, or null when it is not installed. Its log goes nowhere: a missing sound
// device is silence, not a message.
const FluidSynth* fluidSynth() {
    // The lambda runs once, under the rules for static initialisation, and a failure is kept as
    // null, so later calls never retry dlopen.
    static const FluidSynth* loaded = []() -> const FluidSynth* {
        // RTLD_NOW resolves every symbol at once, so a broken install fails here rather than
        // during a tune.
        void* library = dlopen("libfluidsynth.so.3", RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr)
            return nullptr;
        // Static, so the returned pointer outlives the lambda.
        static FluidSynth f;
#define LOOK_UP(name) lookUp(library, #name, f.name)
        // The && chain stops at the first missing name; any one missing makes the whole library
        // count as absent.
        const bool found = LOOK_UP(fluid_set_log_function) && LOOK_UP(new_fluid_settings) &&
                           LOOK_UP(delete_fluid_settings) && LOOK_UP(fluid_settings_setstr) &&
                           LOOK_UP(fluid_settings_setint) && LOOK_UP(new_fluid_synth) &&
                           LOOK_UP(delete_fluid_synth) && LOOK_UP(fluid_synth_sfload) &&
                           LOOK_UP(fluid_synth_system_reset) && LOOK_UP(new_fluid_audio_driver) &&
                           LOOK_UP(new_fluid_player) && LOOK_UP(delete_fluid_player) &&
                           LOOK_UP(fluid_player_add_mem) && LOOK_UP(fluid_player_play) &&
                           LOOK_UP(fluid_player_stop) && LOOK_UP(fluid_player_join) &&
                           LOOK_UP(fluid_player_get_status) && LOOK_UP(new_fluid_file_renderer) &&
                           LOOK_UP(delete_fluid_file_renderer) &&
                           LOOK_UP(fluid_file_renderer_process_block);
#undef LOOK_UP
        if (!found)
            return nullptr;
        // A null log function for each level drops that level's messages.
        for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
            f.fluid_set_log_function(level, nullptr, nullptr);
        return &f;
    }();
    return loaded;
}

// The General MIDI sound fonts of the system, the small one first.
std::string soundFontPath() {
    constexpr std::array kSoundFonts = {"/usr/share/sounds/sf2/TimGM6mb.sf2",
                                        "/usr/share/sounds/sf2/default-GM.sf2",
                                        "/usr/share/sounds/sf2/FluidR3_GM.sf2"};
    // The first regular file found wins; the error_code keeps is_regular_file from throwing, and
    // no font gives an empty string, which makeSynth takes as no synthesizer.
    for (const char* path : kSoundFonts)
        if (std::error_code error; std::filesystem::is_regular_file(path, error))
            return path;
    return {};
}

// A synthesizer with the sound font loaded, on settings of its own.
struct Synth {
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
};

// Returns two nulls on any failure, after freeing what it made; on success the caller owns both
// and deletes the synth before the settings.
Synth makeSynth(const FluidSynth& f, const char* timingSource) {
    const std::string soundFont = soundFontPath();
    if (soundFont.empty())
        return {};
    Synth made{f.new_fluid_settings(), nullptr};
    // The player follows the clock, so a tune plays through (in silence) without a device.
    f.fluid_settings_setstr(made.settings, "player.timing-source", timingSource);
    f.fluid_settings_setint(made.settings, "synth.lock-memory", 0);
    made.synth = f.new_fluid_synth(made.settings);
    // sfload returns a negative id on failure; the 1 asks for the presets to be updated to the new
    // font.
    if (made.synth == nullptr || f.fluid_synth_sfload(made.synth, soundFont.c_str(), 1) < 0) {
        if (made.synth != nullptr)
            f.delete_fluid_synth(made.synth);
        f.delete_fluid_settings(made.settings);
        return {};
    }
    return made;
}

// On failure the player is deleted and null returned; on success the caller stops, joins and
// deletes it.
fluid_player_t* startPlayer(const FluidSynth& f, fluid_synth_t* synth, std::string_view bytes) {
    fluid_player_t* player = f.new_fluid_player(synth);
    if (player == nullptr)
        return nullptr;
    if (f.fluid_player_add_mem(player, bytes.data(), bytes.size()) != FLUID_OK ||
        f.fluid_player_play(player) != FLUID_OK) {
        f.delete_fluid_player(player);
        return nullptr;
    }
    return player;
}

// The one synthesizer that plays tunes: made on the first tune and kept, with its sound
// device, for the later ones. At most one player at a time.
class TunePlayer {
public:
    void play(std::string_view bytes) {
        std::lock_guard lock(mutex_);
        // Stopped before anything else, so a failed start leaves nothing playing.
        stopLocked();
        const FluidSynth* f = fluidSynth();
        if (f == nullptr || !ready(*f))
            return;
        player_ = startPlayer(*f, synth_.synth, bytes);
    }
    void stop() {
        std::lock_guard lock(mutex_);
        stopLocked();
    }
    bool playing() {
        std::lock_guard lock(mutex_);
        // player_ is set only after fluidSynth() gave the library, so the call cannot be on null.
        return player_ != nullptr &&
               fluidSynth()->fluid_player_get_status(player_) == FLUID_PLAYER_PLAYING;
    }

private:
    bool ready(const FluidSynth& f) {
        // tried_ stops a failed synthesizer from being made again for each tune.
        if (synth_.synth == nullptr && !tried_) {
            tried_ = true;
            synth_ = makeSynth(f, "system");
            if (synth_.synth != nullptr)
                f.new_fluid_audio_driver(synth_.settings, synth_.synth);  // null: silence
        }
        return synth_.synth != nullptr;
    }
    void stopLocked() {
        if (player_ == nullptr)
            return;
        const FluidSynth& f = *fluidSynth();
        f.fluid_player_stop(player_);
        // join waits for the player's thread to finish before the player is deleted.
        f.fluid_player_join(player_);
        f.delete_fluid_player(player_);
        f.fluid_synth_system_reset(synth_.synth);  // no note keeps sounding
        player_ = nullptr;
    }

    std::mutex mutex_;
    Synth synth_;
    bool tried_ = false;
    fluid_player_t* player_ = nullptr;
};

// Never destroyed: the synthesizer's threads may still run while the process ends.
TunePlayer& tunePlayer() {
    static TunePlayer* player = new TunePlayer;
    return *player;
}

}  // namespace

void PlayTune(std::string_view midiBytes) {
    tunePlayer().play(midiBytes);
}

void StopTune() {
    tunePlayer().stop();
}

bool TunePlaying() {
    return tunePlayer().playing();
}

bool RenderTune(std::string_view midiBytes, const std::string& wavPath) {
    const FluidSynth* f = fluidSynth();
    if (f == nullptr)
        return false;
    // On "sample" timing the player advances by the samples rendered, so the file is written as
    // fast as blocks are processed.
    Synth synth = makeSynth(*f, "sample");
    if (synth.synth == nullptr)
        return false;
    // Set before the renderer is made, since the renderer takes the file name from the settings.
    f->fluid_settings_setstr(synth.settings, "audio.file.name", wavPath.c_str());
    bool rendered = false;
    if (fluid_file_renderer_t* renderer = f->new_fluid_file_renderer(synth.synth)) {
        if (fluid_player_t* player = startPlayer(*f, synth.synth, midiBytes)) {
            rendered = true;
            // Ends when the tune ends or a block fails; a failed block returns false even though
            // part of the file may be written.
            while (rendered && f->fluid_player_get_status(player) == FLUID_PLAYER_PLAYING)
                rendered = f->fluid_file_renderer_process_block(renderer) == FLUID_OK;
            f->delete_fluid_player(player);
        }
        f->delete_fluid_file_renderer(renderer);
    }
    f->delete_fluid_synth(synth.synth);
    f->delete_fluid_settings(synth.settings);
    // Also false when the renderer or the player could not be made.
    return rendered;
}

}  // namespace platform
