// The cookie file on any text (it lives in the user's folder and may be edited or damaged):
// what it reads as writes back in a form that reads the same.

#include <string>

#include "base/cookie_jar.h"
#include "fuzz_support.h"

namespace {

// A run's clock: fixed, so that a finding repeats; the file's expiry dates lie around it.
constexpr std::int64_t kNow = 1'700'000'000;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    base::CookieJar jar;
    jar.ReadPersistentText(fuzz::AsText(data, size), kNow);
    const std::string kept = jar.PersistentText(kNow);
    base::CookieJar reread;
    reread.ReadPersistentText(kept, kNow);
    fuzz::Require(reread.PersistentText(kNow) == kept, "the cookie file reads back as written");
    for (const base::Cookie& cookie : jar.Cookies())
        (void)jar.CookieLine(cookie.domain, cookie.path, cookie.secure, kNow);
    return 0;
}
