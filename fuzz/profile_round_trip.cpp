// The profile engine's write-then-read: whatever values are set under names that a file can
// hold, the written file reads back every value exactly, and no other key.

#include <fuzzer/FuzzedDataProvider.h>

#include <map>
#include <string>
#include <utility>

#include "base/ascii_text.h"
#include "base/profile.h"
#include "base/text_codec.h"
#include "fuzz_support.h"

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\v';
}

// A name that reads back as itself: not empty, no blank at either end, no line break, and
// nothing that would make its line another kind of line or end the name early.
bool IsWritableName(std::string_view name, std::string_view forbidden) {
    return !name.empty() && !IsBlank(name.front()) && !IsBlank(name.back()) &&
           name.find_first_of("\r\n") == std::string_view::npos &&
           name.find_first_of(forbidden) == std::string_view::npos;
}
bool IsWritableSection(std::string_view name) {
    return IsWritableName(name, "]");
}
bool IsWritableKey(std::string_view name) {
    return IsWritableName(name, "=") && name.front() != '[' && name.front() != ';';
}

// Texts are UTF-8 in memory; what is not goes to the file as U+FFFD.
std::string AsStored(const std::string& text) {
    return base::DecodeCp936(base::EncodeCp936(text));
}

// Whether a text holds a byte kept from invalid code page 936 (U+FFFD and a selector).
bool HasKeptByte(std::string_view text) {
    return text.find("\xEF\xBF\xBD\xF3\xA0") != std::string_view::npos;
}

using Key = std::pair<std::string, std::string>;  // section and key, ASCII letters in lower case

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    base::ProfileWriter writer;
    std::map<Key, std::pair<Key, std::string>> written;  // -> the names as set, the value
    while (input.remaining_bytes() > 0) {
        const std::string section = AsStored(input.ConsumeRandomLengthString(24));
        const std::string key = AsStored(input.ConsumeRandomLengthString(24));
        const std::string value = AsStored(input.ConsumeRandomLengthString(200));
        if (!IsWritableSection(section) || !IsWritableKey(key))
            continue;
        // A kept lead byte joins a trail byte that the file puts after it: the ']' after a
        // section name, the '\' of a stored line break. It is then written as U+FFFD.
        if (HasKeptByte(section) ||
            (HasKeptByte(value) && value.find_first_of("\r\n") != value.npos))
            continue;
        writer.Set(section, key, value);
        written[{base::AsciiLower(section), base::AsciiLower(key)}] = {{section, key}, value};
    }

    const std::string bytes = writer.Bytes();
    const base::ProfileDocument document = base::ProfileDocument::FromBytes(bytes);
    std::map<std::string, std::pair<std::string, std::size_t>> keysOfSection;  // by lowered name
    for (const auto& [lowered, set] : written) {
        const auto found = document.Find(set.first.first, set.first.second);
        fuzz::Require(found && *found == set.second, "a written value reads back as itself");
        auto& [spelling, count] = keysOfSection[lowered.first];
        spelling = set.first.first;
        ++count;
    }
    const std::string text = base::DecodeProfileText(bytes);
    for (const auto& [lowered, counted] : keysOfSection) {
        const auto& [section, count] = counted;
        std::size_t visited = 0;
        base::ForEachProfileKey(text, section,
                                [&](std::string_view, std::string_view) { ++visited; });
        fuzz::Require(visited == count, "a written section holds the keys written, no more");
    }
    return 0;
}
