#include "base/url_parts.h"

#include "base/ascii_text.h"
#include "base/numbers.h"

namespace base {
namespace {

constexpr std::string_view kScheme = "http://";

// Where the host starts: just after the first "http://" (case matters), or at the start.
std::size_t HostStart(std::string_view address) {
    const std::size_t scheme = address.find(kScheme);
    return scheme == std::string_view::npos ? 0 : scheme + kScheme.size();
}

}  // namespace

std::string UrlHost(std::string_view address, bool keepPort) {
    std::string_view host = address.substr(HostStart(address));
    host = host.substr(0, host.find('/'));
    if (!keepPort)
        host = host.substr(0, host.find(':'));
    return AsciiLower(host);
}

// The host is looked for where it starts, so that a host that also occurs in the scheme
// ("http://t/x") still finds its own path.
std::string UrlPath(std::string_view address) {
    const std::size_t host = FindIgnoringCase(address, UrlHost(address, false), HostStart(address));
    const std::size_t slash = address.find('/', host);
    return slash == std::string_view::npos ? "/" : std::string(address.substr(slash));
}

std::int32_t UrlPort(std::string_view address) {
    const std::string host = UrlHost(address, true);
    const std::size_t colon = host.find(':');
    if (colon == std::string::npos)
        return 80;
    return ReadWholeNumber(std::string_view(host).substr(colon + 1));
}

}  // namespace base
