/*
 * Splits a launcher registry path into root, key path and value name, and picks out the value name
 * of an entry under a Run key.
 */
#include "base/registry_path.h"

#include <array>

namespace base {

std::optional<RegistryPath> SplitRegistryPath(std::string_view path) {
    static constexpr std::array<std::string_view, 5> kRoots = {
        "HKEY_CLASSES_ROOT", "HKEY_CURRENT_CONFIG", "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE",
        "HKEY_USERS"};
    const std::size_t first = path.find('\\');
    if (first == std::string_view::npos)
        return std::nullopt;
    const std::string_view root = path.substr(0, first);
    bool known = false;
    for (const std::string_view name : kRoots)
        known = known || name == root;
    if (!known)
        return std::nullopt;
    const std::string_view rest = path.substr(first + 1);
    const std::size_t last = rest.rfind('\\');
    // With no second "\", the whole rest is the value name and the key path stays empty:
    // "HKEY_USERS\Name" gives value name "Name".
    RegistryPath split{std::string(root), {}, std::string(rest)};
    if (last != std::string_view::npos) {
        split.keyPath = std::string(rest.substr(0, last));
        split.valueName = std::string(rest.substr(last + 1));
    }
    return split;
}

std::optional<std::string> RunValueName(std::string_view path) {
    const std::optional<RegistryPath> split = SplitRegistryPath(path);
    if (!split)
        return std::nullopt;
    const std::size_t last = split->keyPath.rfind('\\');
    // Only the last part of the key path counts, in exact case: "Software\Run" and plain "Run"
    // pass, "software\run" does not.
    const std::string key =
        last == std::string::npos ? split->keyPath : split->keyPath.substr(last + 1);
    if (key != "Run")
        return std::nullopt;
    return split->valueName;
}

}  // namespace base
