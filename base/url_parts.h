#pragma once
// The parts of a web request's address: the host to connect to, the path to ask for and
// the port. The address's scheme is "http://"; anything before that text is skipped.

#include <cstdint>
#include <string>
#include <string_view>

namespace base {

// The host, lower-cased: from just after the first "http://" (or from the first character
// when there is none) to the next "/" or the end; without keepPort, a ":" and what follows
// it are cut off.
std::string UrlHost(std::string_view address, bool keepPort);

// Everything from the first "/" after the host to the end, query included; "/" when there
// is none.
std::string UrlPath(std::string_view address);

// The number after the first ":" of the host with its port, read like atoi (0 when it is
// not a number), or 80 when the host names no port.
std::int32_t UrlPort(std::string_view address);

}  // namespace base
