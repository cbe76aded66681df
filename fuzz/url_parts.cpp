// The URL rules on any address: host, path and port of a web request.

#include <string>

#include "base/url_parts.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view address = fuzz::AsText(data, size);
    // The host is read without and with its port, so the check below can require the first to be a
    // leading part of the second.
    const std::string host = base::UrlHost(address, false);
    const std::string hostWithPort = base::UrlHost(address, true);
    fuzz::Require(host.find('/') == std::string::npos, "a host holds no slash");
    fuzz::Require(hostWithPort.compare(0, host.size(), host) == 0,
                  "the host is the start of the host with its port");
    const std::string path = base::UrlPath(address);
    // Any address, even an empty one, must give a path of at least one slash.
    fuzz::Require(!path.empty() && path.front() == '/', "a path starts with a slash");
    (void)base::UrlPort(address);
    return 0;
}
