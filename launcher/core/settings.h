#pragma once
// The launcher's preferences: the file "data/set.data" and the record that holds its
// values while the launcher runs.

#include "launcher/core/window_size.h"
#include "platform/os_result.h"

#include <cstdint>
#include <optional>
#include <string>

namespace base {
class ProfileDocument;
}

struct Settings {
    bool AutoStart = false;
    bool Diaphaneity = false;
    bool Ctrl = false;
    bool Alt = false;
    bool Shift = false;
    std::int32_t Key = 0;
    std::string ClassFont;
    bool ClassFontBold = false;
    std::int32_t ClassFontColor = 0;
    std::int32_t ClassBgColor = 0;
    std::string ItemFont;
    bool ItemFontBold = false;
    std::int32_t ItemFontColor = 0;
    std::int32_t WidthMargin = 0;
    std::int32_t HeightMargin = 0;
};

// The registry value that makes the launcher start with the system.
inline constexpr const char* AutostartPath =
    "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run\\[OlvadiII]";

// The fixed text under "Author" that marks a settings file as the launcher's own.
inline constexpr const char* SettingsMarker = "OlvadiII";

// The bytes written as the whole file when it does not exist (code page 936, CR LF).
std::string SettingsDefaultText();

// The three kinds of key reader of section "data": "1" exactly is true; a number is read
// like atof and cut towards zero (0 when missing); a text is the value (empty when missing).
bool ReadBooleanKey(const base::ProfileDocument& file, const char* key);
std::int32_t ReadNumberKey(const base::ProfileDocument& file, const char* key);
std::string ReadTextKey(const base::ProfileDocument& file, const char* key);

// What the read of the settings file found.
struct [[nodiscard]] SettingsFileRead {
    enum class Outcome {
        Loaded,       // values holds the file's values
        NotOurs,      // the file fails the marker test: it is damaged or somebody else's
        Unavailable,  // the folder or the default file could not be made, or the file read
    };
    Outcome outcome = Outcome::Loaded;
    Settings values;
    platform::OsResult failure;  // why, when Unavailable

    bool ok() const { return outcome == Outcome::Loaded; }
};

// Makes the data folder and the default file when missing, then applies the marker test.
// Loaded gives the values of the file (without AutoStart and the margins).
SettingsFileRead LoadSettingsFile(const std::string& settingsPath);

// The start-up read: the file's values, with AutoStart from the autostart entry and the
// margins of current (they are measured, not stored).
SettingsFileRead ReadSettings(const std::string& settingsPath, const Settings& current);

// The message shown when the marker test fails.
std::string SettingsFileErrorText(const std::string& settingsPath);

// The message shown when the settings file cannot be made or read, naming it and the reason.
std::string SettingsUnavailableText(const std::string& settingsPath,
                                    const platform::OsResult& failure);

// The window's outer size that the file keeps ("Width", "Height"), as numbers are read.
WindowSize ReadSavedWindowSize(const base::ProfileDocument& file);

// The bytes of the settings file as the save writes it: fifteen keys in a fixed order.
std::string SettingsFileBytes(const Settings& values, int windowWidth, int windowHeight);
