#pragma once
// The cookie file of the web requests, which keeps the cookies that carry an expiry from
// run to run, and its translation to and from the lines of the cookie engine.
//
// The file holds one cookie a line (LF or CR LF), seven fields separated by tabs: the domain
// (lower-case, no leading dot), "1" when only that host gets the cookie ("0": the hosts below it
// too), the path, "1" when the cookie goes over https only, the expiry (seconds since 1970 UTC),
// the name and the value. "%", tabs and line breaks inside a field are written %25, %09,
// %0A and %0D.
//
// The engine's lines are the Netscape cookie-file format: the domain (with a leading dot
// when the hosts below it share the cookie; "#HttpOnly_" before it for an HTTP-only
// cookie), "TRUE" or "FALSE" for those hosts, the path, "TRUE" or "FALSE" for secure, the
// expiry (0: a session cookie), the name and the value, separated by tabs, unescaped.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace base {

// The engine's lines of the file's cookies that read whole and have not expired at now.
// A cookie that no engine line can hold (no name, a tab, a line break or another control
// character in a field) is left out.
std::vector<std::string> EngineCookieLines(std::string_view fileText, std::int64_t now);

// The file's text of the engine's cookies that carry an expiry that has not passed at now;
// session cookies and lines that do not read are left out.
std::string CookieFileText(const std::vector<std::string>& engineLines, std::int64_t now);

}  // namespace base
