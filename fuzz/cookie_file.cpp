// The cookie file on any text (it lives in the user's folder and may be edited or damaged):
// what it reads as, handed to the cookie engine and written back, reads the same again; no
// engine line it gives can break into more lines or fields.

#include <algorithm>
#include <string>

#include "base/cookie_file.h"
#include "fuzz_support.h"

namespace {

// A run's clock: fixed, so that a finding repeats; the file's expiry dates lie around it.
constexpr std::int64_t kNow = 1'700'000'000;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::string> lines = base::EngineCookieLines(fuzz::AsText(data, size), kNow);
    for (const std::string& line : lines) {
        fuzz::Require(std::count(line.begin(), line.end(), '\t') == 6 &&
                          line.find_first_of("\r\n") == std::string::npos && !line.starts_with('#'),
                      "an engine line is one cookie of seven fields");
    }
    const std::string kept = base::CookieFileText(lines, kNow);
    fuzz::Require(base::CookieFileText(base::EngineCookieLines(kept, kNow), kNow) == kept,
                  "the cookie file reads back as written");
    return 0;
}
