#pragma once
// The header rules of a web request: the lines every request carries unless the caller
// gave its own, the lines of a form post, and the room that the raw response headers have.
// A header text is a run of lines, each ended by CR LF.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace base {

// The caller's header text with each default line appended that it lacks (the field name
// looked for anywhere in the text, ignoring case): the long Accept list, a Referer of the
// address and "Accept-Language: zh-cn". A text that does not end in CR LF is joined to the
// first appended line, as the text is taken as it stands.
std::string CompleteRequestHeaders(std::string headers, std::string_view address);

// The header text of a POST: for post data that is not empty, the form content type
// (unless the text names a Content-Type) and the data's length in bytes.
std::string AddPostHeaders(std::string headers, std::string_view postData);

// The lines of a header text, split at CR LF, empty lines left out.
std::vector<std::string> HeaderLines(std::string_view headerText);

// The room for the raw response headers, their terminating zero byte included.
inline constexpr std::size_t kRawHeaderRoom = 1024;

// The raw response headers as the room receives them: whole when they fit, else the
// room's 1024 blanks.
std::string FitRawHeaders(std::string rawHeaders);

}  // namespace base
