#pragma once
// The file that keeps the cookies of the web requests from run to run: the cookie engine of
// the process (platform/http_exchange.h) is filled from it before the first request, and
// after each request the engine's cookies that carry an expiry are written to it (replaced
// whole, crash-safe) when they changed. A write that fails leaves the old file whole; the
// cookies stay in the engine and the next request writes the file again. A file that is
// there but cannot be read is never written over.

#include <string>

// The file that keeps the cookies from run to run; the engine forgets what it holds and
// takes that file's cookies before the next request. Until a file is named, cookies last
// for the run only.
void UseCookieFile(std::string path);

// Before a request: the engine holds the file's cookies (read once after UseCookieFile).
void LoadCookieFile();

// After a request: the file holds the engine's cookies that carry an expiry.
void SaveCookieFile();

// The name of the cookie file in the launcher's data folder. It does not end in ".data",
// so that the store's save, which replaces every "*.data" file, leaves it alone.
inline constexpr const char* kCookieFileName = "cookies.txt";
