#pragma once
// Start with the system: on Linux an XDG autostart entry of the user, named after the
// value name that the launcher uses for it.

#include <string>

namespace platform {

// Path of the autostart entry for a value name ("[OlvadiII]" gives
// "$XDG_CONFIG_HOME/autostart/OlvadiII.desktop").
std::string AutoStartEntryPath(const std::string& valueName);

bool AutoStartEntryExists(const std::string& valueName);

}  // namespace platform
