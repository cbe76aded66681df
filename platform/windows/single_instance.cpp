#include "platform/single_instance.h"

#include "platform/os_result.h"
#include "platform/windows/error_number.h"
#include "platform/windows/wide_text.h"

#include <windows.h>
// After windows.h, which it needs.
#include <sddl.h>

#include <string>

namespace platform {
namespace {

// The user's security identifier as text ("S-1-5-21-..."); empty when it cannot be read.
std::wstring userSid() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return {};
    alignas(TOKEN_USER) unsigned char buffer[256];
    DWORD size = 0;
    std::wstring sid;
    wchar_t* text = nullptr;
    if (GetTokenInformation(token, TokenUser, buffer, sizeof buffer, &size) &&
        ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid, &text)) {
        sid = text;
        LocalFree(text);
    }
    CloseHandle(token);
    return sid;
}

}  // namespace

// A mutex named after the class name and the user, in the session's namespace, so that
// neither another user nor another session can hold or take it. Windows releases it when
// the holder ends, even by a crash.
InstanceLockResult AcquireInstanceLock(const std::string& className) {
    const std::wstring name = WideFromUtf8(className);
    const std::wstring sid = userSid();
    if (name.empty() || name.find_first_of(L"/\\") != std::wstring::npos)
        return {InstanceLock::kUnavailable, className + "：不是可用的锁名"};
    if (sid.empty())
        return {InstanceLock::kUnavailable, "无法读取当前用户的安全标识符"};
    const std::wstring mutexName = L"Local\\" + name + L"-" + sid;
    const HANDLE mutex = CreateMutexW(nullptr, FALSE, mutexName.c_str());
    if (!mutex) {
        const DWORD error = GetLastError();
        if (error == ERROR_ACCESS_DENIED)
            return {InstanceLock::kHeldByOther, {}};
        return {InstanceLock::kUnavailable,
                className + "：" + ErrorReasonText(ErrnoOfWindowsError(error))};
    }
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(mutex);
        return {InstanceLock::kHeldByOther, {}};
    }
    return {InstanceLock::kTaken, {}};  // the handle stays open: closing it would release
}

}  // namespace platform
