#pragma once
// The one-text registry paths of the launcher: a root name, "\", the key path and the
// value name, as "HKEY_CURRENT_USER\Software\Run\[Name]".

#include <optional>
#include <string>
#include <string_view>

namespace base {

struct RegistryPath {
    std::string root;       // one of the five root names
    std::string keyPath;    // between the root and the last "\"
    std::string valueName;  // after the last "\"
};

// Splits at the first "\" into the root and the rest, and the rest at its last "\" into the
// key path and the value name. nullopt without a "\" or when the root is not one of
// "HKEY_CLASSES_ROOT", "HKEY_CURRENT_CONFIG", "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE",
// "HKEY_USERS", compared exactly.
std::optional<RegistryPath> SplitRegistryPath(std::string_view path);

// The value name when path names a value under a key whose last part is "Run" (the programs
// started with the session), nullopt for any other path.
std::optional<std::string> RunValueName(std::string_view path);

}  // namespace base
