// The profile engine on any file's bytes: the decoder fed whole and in pieces, the one-pass
// document and the key-by-key visit, which must agree on every key they find.

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "base/ascii_text.h"
#include "base/profile.h"
#include "base/profile_syntax.h"
#include "fuzz_support.h"

namespace {

constexpr std::size_t kMaxSectionsChecked = 8;

// The names of the first few section headers of a text, as the reading rules take them.
std::vector<std::string> SectionNames(std::string_view text) {
    std::vector<std::string> names;
    base::profile::LineReader reader(text);
    base::profile::ParsedLine line;
    while (names.size() < kMaxSectionsChecked && reader.Next(line)) {
        if (line.kind == base::profile::ParsedLine::Kind::Section)
            names.emplace_back(line.name);
    }
    return names;
}

void CheckPieces(std::string_view bytes, std::size_t step, const std::string& whole) {
    base::ProfileTextDecoder decoder;
    decoder.Expect(bytes.size());
    for (std::size_t at = 0; at < bytes.size(); at += step)
        decoder.Append(bytes.substr(at, step));
    fuzz::Require(decoder.Finish() == whole, "a file decoded in pieces reads as decoded whole");
}

// Every key that the visit finds, the document finds with the value of its first line.
void CheckSection(const base::ProfileDocument& document, std::string_view text,
                  const std::string& section) {
    std::map<std::string, std::string> first;
    base::ForEachProfileKey(text, section, [&](std::string_view name, std::string_view value) {
        first.emplace(base::AsciiLower(name), value);
    });
    for (const auto& [name, value] : first) {
        const auto found = document.Find(section, name);
        fuzz::Require(found && *found == value, "the document and the visit agree on a key");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = fuzz::AsText(data, size);
    const std::string text = base::DecodeProfileText(bytes);
    fuzz::Require(fuzz::IsUtf8(text), "a decoded file is UTF-8");
    if (size > 0)
        CheckPieces(bytes, data[size - 1] % 5 + 1, text);
    (void)base::CountProfileLines(text);

    const base::ProfileDocument document = base::ProfileDocument::FromText(text);
    for (const std::string& section : SectionNames(text))
        CheckSection(document, text, section);
    (void)document.Read("data", "count", "0  ");
    return 0;
}
