#include "platform/registry.h"

#include "base/registry_path.h"
#include "platform/windows/wide_text.h"

#include <windows.h>

#include <optional>

namespace platform {
namespace {

// Programs start with the user's session from the Run key of HKEY_CURRENT_USER, which the
// user may write without an administrator: every Run value lives there.
constexpr wchar_t kUserRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";

// The Run value's name when path names one; empty otherwise (the key's unnamed value is
// none of ours).
std::wstring runValue(const std::string& path) {
    const std::optional<std::string> valueName = base::RunValueName(path);
    return valueName ? WideFromUtf8(*valueName) : std::wstring();
}

}  // namespace

bool RegistryValueExists(const std::string& path) {
    const std::wstring name = runValue(path);
    return !name.empty() && RegGetValueW(HKEY_CURRENT_USER, kUserRunKey, name.c_str(), RRF_RT_ANY,
                                         nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

bool WriteRegistryText(const std::string& path, const std::string& text) {
    const std::wstring name = runValue(path);
    const std::wstring program = WideFromUtf8(text);
    if (name.empty() || program.empty())
        return false;
    // Quoted, so that a folder with blanks never makes Windows start another program.
    const std::wstring command = L"\"" + program + L"\"";
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kUserRunKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return false;
    const auto bytes = static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t));
    const bool written =
        RegSetValueExW(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(command.c_str()),
                       bytes) == ERROR_SUCCESS;
    RegCloseKey(key);
    return written;
}

bool DeleteRegistryValue(const std::string& path) {
    const std::wstring name = runValue(path);
    return !name.empty() &&
           RegDeleteKeyValueW(HKEY_CURRENT_USER, kUserRunKey, name.c_str()) == ERROR_SUCCESS;
}

}  // namespace platform
