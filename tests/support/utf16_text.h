#pragma once
// UTF-16LE bytes of valid UTF-8 text, for test files in that encoding; the programs only
// read such files.

#include <string>
#include <string_view>

namespace test_support {

inline std::string EncodeUtf16Le(std::string_view utf8) {
    std::string out;
    const auto unit = [&out](char32_t u) {
        out.push_back(static_cast<char>(u & 0xFF));
        out.push_back(static_cast<char>(u >> 8));
    };
    for (std::size_t pos = 0; pos < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[pos]);
        const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t code = length == 1 ? lead : lead & (0x7F >> length);
        for (int i = 1; i < length; ++i)
            code = code << 6 | (static_cast<unsigned char>(utf8[pos + i]) & 0x3F);
        pos += static_cast<std::size_t>(length);
        if (code >= 0x10000) {
            unit(0xD800 + ((code - 0x10000) >> 10));
            unit(0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            unit(code);
        }
    }
    return out;
}

}  // namespace test_support
