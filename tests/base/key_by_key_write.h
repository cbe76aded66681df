#pragma once
// The key-by-key write of profile files: one key written into a file's bytes, every other
// line kept byte for byte. ProfileWriter must build what a run of these makes of an empty
// file; the tests hold it to that.

#include <string>
#include <string_view>

namespace base_test {

// The bytes of a profile file (code page 936, or UTF-16LE after FF FE) once key in section
// holds value; the file keeps its encoding.
std::string WriteKey(std::string_view fileBytes, std::string_view section, std::string_view key,
                     std::string_view value);

}  // namespace base_test
