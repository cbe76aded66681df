#pragma once
// The launcher's preferences: the file "data/set.data" and the record that holds its
// values while the launcher runs.

#include "launcher/core/window_size.h"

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

Settings& settings();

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

// Makes the data folder and the default file when missing, then applies the marker test.
// Gives the values of the file (without AutoStart and the margins), or nothing when the
// file is not the launcher's own or cannot be read or made.
std::optional<Settings> LoadSettingsFile(const std::string& settingsPath);

// The message shown when the marker test fails.
std::string SettingsFileErrorText(const std::string& settingsPath);

// Fills settings() from the file, or shows the file error and ends the process with exit
// code 0 when the file is not valid.
void ReadSettings();

// The window's outer size that the file keeps ("Width", "Height"), as numbers are read.
WindowSize ReadSavedWindowSize(const base::ProfileDocument& file);

// The bytes of the settings file as the save writes it: fifteen keys in a fixed order.
std::string SettingsFileBytes(const Settings& values, int windowWidth, int windowHeight);
