#pragma once
// The nginx of the web tests: an echo of the request's header fields, cookie setters, a
// header of a chosen length, and files (the page list, pages) under Root().

#include "support/loopback_nginx.h"

#include <filesystem>
#include <fstream>
#include <string>

// /echo answers with one "name=value" line per field of the request; /post hands a POST on
// to /echo through nginx's proxy, which reads the body so that the log shows it.
// /cookie/* set cookies (/cookie/suffix one for the public suffix com.cn and one for
// example.com.cn); /hop sets a cookie and redirects to /land on 127.0.0.1, which sets
// another; /pad sets a cookie and a header "X-Pad: -" + the query's fill; /box, the panel's
// fallback page, is HTML. Hosts of other names reach the server with it as their proxy.
inline constexpr const char* kWebLocations = R"(
    location = /echo {
      default_type text/plain;
      return 200 "method=$request_method\nuri=$request_uri\naccept=$http_accept\nreferer=$http_referer\nlanguage=$http_accept_language\ncookie=$http_cookie\ntype=$content_type\nlength=$content_length\nagent=$http_user_agent\nextra=$http_x_extra\n";
    }
    location = /post { proxy_pass http://127.0.0.1:PORT/echo; }
    location = /cookie/session { add_header Set-Cookie "session=1; Path=/"; return 200 "set"; }
    location = /cookie/lasting {
      add_header Set-Cookie "lasting=2; Expires=Fri, 01 Jan 2100 00:00:00 GMT; Path=/";
      return 200 "set";
    }
    location = /cookie/nameless { add_header Set-Cookie "flag"; return 200 "set"; }
    location = /cookie/suffix {
      add_header Set-Cookie "wide=1; Domain=com.cn; Path=/";
      add_header Set-Cookie "site=2; Domain=.example.com.cn; Path=/";
      return 200 "set";
    }
    location = /hop {
      add_header Set-Cookie "hop=1; Path=/";
      return 302 http://127.0.0.1:PORT/land;
    }
    location = /land { add_header Set-Cookie "land=2; Path=/"; return 200 "landed"; }
    location = /box { default_type text/html; }
    location = /pad { add_header Set-Cookie "padded=1"; add_header X-Pad "-$arg_fill"; return 200 "padded"; }
)";

// Each request as "request line|status|body".
inline constexpr const char* kWebLogFormat = "$request|$status|$request_body";

struct WebTestServer : LoopbackNginx {
    WebTestServer() : LoopbackNginx(kWebLocations, kWebLogFormat) {}

    // "127.0.0.1:PORT", for requests to hosts of other names.
    std::string Proxy() const { return Url("").substr(std::string("http://").size()); }

    // Writes a file under the served root.
    void serve(const std::string& path, const std::string& bytes) const {
        const std::filesystem::path file = Root() + path;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << bytes;
    }
};
