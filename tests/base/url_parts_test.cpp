#include "base/url_parts.h"

#include <gtest/gtest.h>

namespace base {
namespace {

TEST(UrlParts, HostPathAndPortOfAddresses) {
    struct Case {
        const char* address;
        const char* host;
        const char* hostWithPort;
        const char* path;
        std::int32_t port;
    };
    const Case cases[] = {
        {"http://MyServer:8080/a/b?c=1", "myserver", "myserver:8080", "/a/b?c=1", 8080},
        {"http://MyServer", "myserver", "myserver", "/", 80},
        // Without "http://" the host starts at the first character.
        {"example.org/x", "example.org", "example.org", "/x", 80},
        {"ftp://files/x", "ftp", "ftp:", "//files/x", 0},
        // "http://" is found anywhere, in its own case only.
        {"see http://Host/p", "host", "host", "/p", 80},
        {"HTTP://Host/p", "http", "http:", "//Host/p", 0},
        // A host that also occurs in the scheme still gets its own path.
        {"http://t/x", "t", "t", "/x", 80},
        {"http://h:x/y", "h", "h:x", "/y", 0},
        {"http://h:81abc/", "h", "h:81abc", "/", 81},
        {"http://h:/", "h", "h:", "/", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(UrlHost(c.address, false), c.host);
        EXPECT_EQ(UrlHost(c.address, true), c.hostWithPort);
        EXPECT_EQ(UrlPath(c.address), c.path);
        EXPECT_EQ(UrlPort(c.address), c.port);
    }
}

}  // namespace
}  // namespace base
