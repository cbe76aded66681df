#include "base/text_codec.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>

#include "base/byte_words.h"
#include "base/cp936_tables.h"

namespace base {
namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kUnassigned = 0x110000;  // past every code point

// One character read from a byte string: its code point and how many bytes it took.
struct Decoded {
    char32_t codePoint;
    std::size_t length;
};

std::uint8_t ByteAt(std::string_view bytes, std::size_t pos) {
    return static_cast<std::uint8_t>(bytes[pos]);
}

bool InRange(std::uint8_t byte, std::uint8_t first, std::uint8_t last) {
    return byte >= first && byte <= last;
}

// ---- UTF-8 ----

// The longest form of one character in UTF-8 or code page 936.
constexpr std::size_t kMaxCharBytes = 4;

// Puts the UTF-8 form of cp at out; returns its length.
std::size_t PutUtf8(char* out, char32_t cp) {
    if (cp < 0x80) {
        out[0] = static_cast<char>(cp);
        return 1;
    }
    if (cp < 0x800) {
        out[0] = static_cast<char>(0xC0 | (cp >> 6));
        out[1] = static_cast<char>(0x80 | (cp & 0x3F));
        return 2;
    }
    if (cp < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (cp >> 12));
        out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (cp & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (cp >> 18));
    out[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (cp & 0x3F));
    return 4;
}

void AppendUtf8(std::string& out, char32_t cp) {
    char bytes[kMaxCharBytes];
    out.append(bytes, PutUtf8(bytes, cp));
}

// The first byte at or after pos that is not ASCII, or the end. ASCII reads and writes
// the same in UTF-8 and code page 936, and it is most of a typical file, so runs of it
// are found eight bytes a step and copied whole.
std::size_t SkipAscii(std::string_view bytes, std::size_t pos) {
    for (; pos + words::kWordBytes <= bytes.size(); pos += words::kWordBytes) {
        if (const std::uint64_t high = words::Load(bytes.data() + pos) & words::kHighBits) {
            return pos + words::FirstMarked(high);
        }
    }
    while (pos < bytes.size() && ByteAt(bytes, pos) < 0x80) {
        ++pos;
    }
    return pos;
}

// Reads one UTF-8 character; an overlong form, a surrogate, a code point past U+10FFFF
// or a broken sequence reads as U+FFFD for its first byte.
Decoded NextUtf8(std::string_view text, std::size_t pos) {
    const std::uint8_t lead = ByteAt(text, pos);
    if (lead < 0x80) {
        return {lead, 1};
    }
    std::size_t length = 0;
    char32_t cp = 0;
    char32_t minimum = 0;
    if (InRange(lead, 0xC2, 0xDF)) {
        length = 2, cp = lead & 0x1F, minimum = 0x80;
    } else if (InRange(lead, 0xE0, 0xEF)) {
        length = 3, cp = lead & 0x0F, minimum = 0x800;
    } else if (InRange(lead, 0xF0, 0xF4)) {
        length = 4, cp = lead & 0x07, minimum = 0x10000;
    } else {
        return {kReplacement, 1};
    }
    if (pos + length > text.size()) {
        return {kReplacement, 1};
    }
    for (std::size_t i = 1; i < length; ++i) {
        const std::uint8_t next = ByteAt(text, pos + i);
        if ((next & 0xC0) != 0x80) {
            return {kReplacement, 1};
        }
        cp = (cp << 6) | (next & 0x3F);
    }
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        return {kReplacement, 1};
    }
    return {cp, length};
}

// ---- code page 936 (GB18030) ----

const cp936::FourByteRange* RangesEnd() {
    return cp936::kFourByteRanges + cp936::kFourByteRangeCount;
}

std::size_t TrailPosition(std::uint8_t trail) {
    return trail < 0x80 ? trail - 0x40u : trail - 0x41u;
}

bool IsTrail(std::uint8_t byte) {
    return InRange(byte, 0x40, 0x7E) || InRange(byte, 0x80, 0xFE);
}

char32_t FourByteToUnicode(std::uint32_t linear) {
    if (linear >= cp936::kFourByteSupplementaryStart) {
        const std::uint32_t cp = 0x10000 + (linear - cp936::kFourByteSupplementaryStart);
        return cp <= 0x10FFFF ? cp : kUnassigned;
    }
    if (linear >= cp936::kFourByteBmpCount) {
        return kUnassigned;
    }
    const auto* r = std::upper_bound(cp936::kFourByteRanges, RangesEnd(), linear,
                                     [](std::uint32_t value, const cp936::FourByteRange& range) {
                                         return value < range.linearStart;
                                     }) -
                    1;
    return r->unicodeStart + (linear - r->linearStart);
}

// Reads one GB18030 character. A byte that does not start a valid sequence reads as
// U+FFFD on its own, so the bytes after it (a line end, say) are read as themselves.
Decoded NextCp936(std::string_view bytes, std::size_t pos) {
    const std::uint8_t lead = ByteAt(bytes, pos);
    if (lead < 0x80) {
        return {lead, 1};
    }
    if (!InRange(lead, cp936::kLeadFirst, cp936::kLeadLast) || pos + 1 >= bytes.size()) {
        return {kReplacement, 1};
    }
    const std::uint8_t second = ByteAt(bytes, pos + 1);
    if (IsTrail(second)) {
        const char32_t cp =
            cp936::kTwoByteToUnicode[(lead - cp936::kLeadFirst) * cp936::kTrailCount +
                                     TrailPosition(second)];
        return cp != 0 ? Decoded{cp, 2} : Decoded{kReplacement, 1};
    }
    if (!InRange(second, 0x30, 0x39) || pos + 3 >= bytes.size()) {
        return {kReplacement, 1};
    }
    const std::uint8_t third = ByteAt(bytes, pos + 2);
    const std::uint8_t fourth = ByteAt(bytes, pos + 3);
    if (!InRange(third, 0x81, 0xFE) || !InRange(fourth, 0x30, 0x39)) {
        return {kReplacement, 1};
    }
    const std::uint32_t linear =
        (((lead - 0x81u) * 10 + (second - 0x30u)) * 126 + (third - 0x81u)) * 10 + (fourth - 0x30u);
    const char32_t cp = FourByteToUnicode(linear);
    return cp != kUnassigned ? Decoded{cp, 4} : Decoded{kReplacement, 1};
}

// The two-byte code of every BMP character that has one (0 when it has none), built
// once from the decoding table.
const std::array<std::uint16_t, 0x10000>& TwoByteCodes() {
    static const auto table = [] {
        auto codes = std::make_unique<std::array<std::uint16_t, 0x10000>>();
        codes->fill(0);
        for (std::size_t i = 0; i < cp936::kTwoByteCount; ++i) {
            const std::size_t lead = cp936::kLeadFirst + i / cp936::kTrailCount;
            const std::size_t position = i % cp936::kTrailCount;
            const std::size_t trail = position < 0x3F ? 0x40 + position : 0x41 + position;
            (*codes)[cp936::kTwoByteToUnicode[i]] = static_cast<std::uint16_t>(lead << 8 | trail);
        }
        (*codes)[0] = 0;
        return codes;
    }();
    return *table;
}

// Linear four-byte number of a character that has no one- or two-byte code.
std::uint32_t FourByteLinear(char32_t cp) {
    if (cp >= 0x10000) {
        return cp936::kFourByteSupplementaryStart + (cp - 0x10000);
    }
    const auto* r = std::upper_bound(cp936::kFourByteRanges, RangesEnd(), cp,
                                     [](char32_t value, const cp936::FourByteRange& range) {
                                         return value < range.unicodeStart;
                                     }) -
                    1;
    return r->linearStart + (cp - r->unicodeStart);
}

// Puts the code page 936 form of cp at out; returns its length.
std::size_t PutCp936(char* out, char32_t cp) {
    if (cp < 0x80) {
        out[0] = static_cast<char>(cp);
        return 1;
    }
    if (cp < 0x10000) {
        if (const std::uint16_t code = TwoByteCodes()[cp]; code != 0) {
            out[0] = static_cast<char>(code >> 8);
            out[1] = static_cast<char>(code & 0xFF);
            return 2;
        }
    }
    std::uint32_t linear = FourByteLinear(cp);
    out[3] = static_cast<char>(0x30 + linear % 10), linear /= 10;
    out[2] = static_cast<char>(0x81 + linear % 126), linear /= 126;
    out[1] = static_cast<char>(0x30 + linear % 10), linear /= 10;
    out[0] = static_cast<char>(0x81 + linear);
    return 4;
}

std::size_t Cp936CharLength(char32_t cp) {
    if (cp < 0x80) {
        return 1;
    }
    return cp < 0x10000 && TwoByteCodes()[cp] != 0 ? 2 : 4;
}

// Converts text character by character between UTF-8 and code page 936, appending to out;
// runs of ASCII, the same in both, are copied whole. The characters of a run of others are
// put through a pointer into a small buffer and appended together: an append per character
// costs more than the conversion itself, and room made ahead in the string would be filled
// with zeros first. Unless atEnd, it stops before a character that may go on past the end
// of in; gives where it stopped.
template <typename ReadNext, typename Put>
std::size_t TranscodeInto(std::string& out, std::string_view in, bool atEnd, ReadNext readNext,
                          Put put) {
    // A character whose first byte lies before this has all its bytes in view.
    const std::size_t wholeEnd =
        atEnd ? in.size() : in.size() - std::min(in.size(), kMaxCharBytes - 1);
    std::size_t pos = 0;
    while (pos < in.size()) {
        const std::size_t asciiEnd = SkipAscii(in, pos);
        out.append(in.substr(pos, asciiEnd - pos));
        char run[64];
        std::size_t used = 0;
        for (pos = asciiEnd;
             pos < wholeEnd && ByteAt(in, pos) >= 0x80 && used + kMaxCharBytes <= sizeof run;) {
            const Decoded next = readNext(in, pos);
            used += put(run + used, next.codePoint);
            pos += next.length;
        }
        out.append(run, used);
        if (pos < in.size() && pos >= wholeEnd && ByteAt(in, pos) >= 0x80) {
            break;  // the rest of this character is still to come
        }
    }
    return pos;
}

// ---- UTF-16LE ----

char16_t UnitAt(std::string_view bytes, std::size_t pos) {
    return static_cast<char16_t>(ByteAt(bytes, pos) | ByteAt(bytes, pos + 1) << 8);
}

}  // namespace

// The steps are passed as lambdas, not function pointers, so that they are inlined.
std::size_t AppendDecodedCp936(std::string& out, std::string_view bytes, bool atEnd) {
    return TranscodeInto(
        out, bytes, atEnd, [](std::string_view in, std::size_t pos) { return NextCp936(in, pos); },
        [](char* out, char32_t cp) { return PutUtf8(out, cp); });
}

std::string DecodeCp936(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 2);
    AppendDecodedCp936(out, bytes, true);
    return out;
}

std::string EncodeCp936(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    TranscodeInto(
        out, utf8, true, [](std::string_view in, std::size_t pos) { return NextUtf8(in, pos); },
        [](char* out, char32_t cp) { return PutCp936(out, cp); });
    return out;
}

bool IsUtf8(std::string_view text) {
    for (std::size_t pos = 0; pos < text.size();) {
        const Decoded next = NextUtf8(text, pos);
        if (next.length == 1 && ByteAt(text, pos) >= 0x80) {
            return false;  // a broken sequence reads as one replaced byte
        }
        pos += next.length;
    }
    return true;
}

std::size_t Cp936Length(std::string_view utf8) {
    std::size_t total = 0;
    for (std::size_t pos = 0; pos < utf8.size();) {
        const Decoded next = NextUtf8(utf8, pos);
        total += Cp936CharLength(next.codePoint);
        pos += next.length;
    }
    return total;
}

std::size_t AppendDecodedUtf16Le(std::string& out, std::string_view bytes, bool atEnd) {
    std::size_t pos = 0;
    for (; pos + 1 < bytes.size(); pos += 2) {
        const char16_t unit = UnitAt(bytes, pos);
        const bool high = unit >= 0xD800 && unit <= 0xDBFF;
        if (high && pos + 3 >= bytes.size() && !atEnd) {
            return pos;  // its low half may come next
        }
        const char16_t low = pos + 3 < bytes.size() ? UnitAt(bytes, pos + 2) : 0;
        if (high && low >= 0xDC00 && low <= 0xDFFF) {
            AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
            pos += 2;
        } else {
            AppendUtf8(out, unit >= 0xD800 && unit <= 0xDFFF ? kReplacement : unit);
        }
    }
    if (pos < bytes.size() && atEnd) {
        AppendUtf8(out, kReplacement);  // an odd last byte
        ++pos;
    }
    return pos;
}

std::string DecodeUtf16Le(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    AppendDecodedUtf16Le(out, bytes, true);
    return out;
}

}  // namespace base
