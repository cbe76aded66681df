/*
 * Builds a web request's header text by appending the default and post lines the caller's text
 * lacks, splits a header text into lines, and fits raw response headers into their fixed room.
 */
#include "base/request_headers.h"

#include "base/ascii_text.h"

namespace base {
namespace {

constexpr std::string_view kLineEnd = "\r\n";

void AppendUnlessNamed(std::string& headers, std::string_view name, std::string_view line) {
    // The name with its ": " is sought anywhere in the text, so a field such as "X-Referer: "
    // already counts as a Referer.
    if (!ContainsIgnoringCase(headers, name))
        headers.append(line).append(kLineEnd);
}

// The lines of a text split at CR LF, the last one included even without its line end.
std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find(kLineEnd);
        lines.push_back(text.substr(0, end));
        // A last line without CR LF is kept whole. "a\r\n\r\nb" yields an empty middle line, which
        // HeaderLines drops.
        text = end == std::string_view::npos ? "" : text.substr(end + kLineEnd.size());
    }
    return lines;
}

}  // namespace

std::string CompleteRequestHeaders(std::string headers, std::string_view address) {
    AppendUnlessNamed(headers, "Accept: ",
                      "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, "
                      "application/x-shockwave-flash, application/vnd.ms-excel, "
                      "application/vnd.ms-powerpoint, application/msword, */*");
    AppendUnlessNamed(headers, "Referer: ", "Referer: " + std::string(address));
    AppendUnlessNamed(headers, "Accept-Language: ", "Accept-Language: zh-cn");
    return headers;
}

std::string AddPostHeaders(std::string headers, std::string_view postData) {
    if (postData.empty())
        return headers;
    AppendUnlessNamed(headers, "Content-Type: ", "Content-Type: application/x-www-form-urlencoded");
    // The length is appended whatever the text holds: 11 bytes of data add "Content-Length: 11".
    return headers.append("Content-Length: ")
        .append(std::to_string(postData.size()))
        .append(kLineEnd);
}

std::vector<std::string> HeaderLines(std::string_view headerText) {
    std::vector<std::string> lines;
    for (const std::string_view line : SplitLines(headerText))
        if (!line.empty())
            lines.emplace_back(line);
    return lines;
}

std::string FitRawHeaders(std::string rawHeaders) {
    // The size plus the zero byte must fit 1024, so 1023 bytes are kept and 1024 become blanks.
    if (rawHeaders.size() + 1 > kRawHeaderRoom)
        return std::string(kRawHeaderRoom, ' ');
    return rawHeaders;
}

}  // namespace base
