#pragma once
// The registry operations of the launcher on one-text paths (a root name, "\", the key path
// and the value name; base::SplitRegistryPath). A path whose root is not one of the five
// root names, or that has no "\", touches nothing and gives false.
//
// On Linux the registry's only values are the programs started with the session: a value
// under a key whose last part is "Run" is the user's XDG autostart entry named after the
// value name ("[OlvadiII]" is "$XDG_CONFIG_HOME/autostart/OlvadiII.desktop"), and its text is
// the program that entry starts. Any other value does not exist and cannot be written.

#include <string>

namespace platform {

[[nodiscard]] bool RegistryValueExists(const std::string& path);
// Writes the value (makes the entry, with the program quoted so that any path works).
[[nodiscard]] bool WriteRegistryText(const std::string& path, const std::string& text);
// Deletes the value; false when there was none.
[[nodiscard]] bool DeleteRegistryValue(const std::string& path);

}  // namespace platform
