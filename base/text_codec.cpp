#include "base/text_codec.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/byte_words.h"
#include "base/cp936_tables.h"

namespace base {
namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kUnassigned = 0x110000;  // past every code point
constexpr std::string_view kReplacementUtf8 = "\xEF\xBF\xBD";
constexpr std::string_view kReplacementCp936 = "\x84\x31\xA4\x37";

// ---- kept bytes ----
//
// A byte of code page 936 text that starts no valid character (0x80, 0xFF, a lead byte whose
// next bytes complete no character) is kept in memory as two code points: U+FFFD, then the
// variation selector that names the byte, U+E0100 (VS17) for 0x80 up to U+E017F (VS144) for
// 0xFF. The pair is valid UTF-8, so it passes through QString unchanged; a variation selector
// is invisible and joins the character before it, so the pair shows as one replacement
// character that the cursor and the delete key take whole. The encoder writes the pair back
// as the byte, so the text comes back byte for byte.
//
// No valid text reads as a kept byte: a U+FFFD of the text followed by a selector of that
// range, or by U+E01EF (VS256), is decoded with a U+E01EF between them, and the encoder drops
// a U+E01EF that follows a U+FFFD. A kept byte that would join the bytes written after it into
// a character (a lead byte before a trail byte, after an edit say) is written as U+FFFD's form
// instead, so it never changes what follows it.
constexpr char32_t kFirstByteMark = 0xE0100;  // names byte 0x80
constexpr char32_t kLastByteMark = 0xE017F;   // names byte 0xFF
constexpr char32_t kLiteralMark = 0xE01EF;
constexpr std::uint8_t kFirstKeptByte = 0x80;
// A kept byte between reading it and writing it: this plus the byte, past every code point.
constexpr char32_t kKeptByte = 0x120000;

char32_t KeptByte(std::uint8_t byte) {
    return kKeptByte + byte;
}
bool IsKeptByte(char32_t unit) {
    return unit >= kKeptByte;
}
bool IsByteMark(char32_t cp) {
    return cp >= kFirstByteMark && cp <= kLastByteMark;
}

// One character read from a byte string: its code point (or a kept byte) and how many bytes
// it took.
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
// The longest UTF-8 form of what one character of code page 936 or UTF-16 decodes to: a
// selector with the U+E01EF in front of it.
constexpr std::size_t kMaxDecodedBytes = 2 * kMaxCharBytes;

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

// Puts the UTF-8 form of a decoded unit (a code point or a kept byte) at out; before is the
// text decoded so far, which ends just before out. Returns its length.
std::size_t PutDecoded(char* out, std::string_view before, char32_t unit) {
    if (IsKeptByte(unit)) {
        const std::size_t length = PutUtf8(out, kReplacement);
        return length + PutUtf8(out + length, kFirstByteMark + (unit - KeptByte(kFirstKeptByte)));
    }
    if ((IsByteMark(unit) || unit == kLiteralMark) && before.ends_with(kReplacementUtf8)) {
        const std::size_t length = PutUtf8(out, kLiteralMark);
        return length + PutUtf8(out + length, unit);
    }
    return PutUtf8(out, unit);
}

void AppendDecoded(std::string& out, char32_t unit) {
    char bytes[kMaxDecodedBytes];
    out.append(bytes, PutDecoded(bytes, out, unit));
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

// Reads one unit of UTF-8 text to encode: a character; a kept byte (U+FFFD and its mark); or
// U+FFFD together with the U+E01EF after it.
Decoded NextToEncode(std::string_view text, std::size_t pos) {
    const Decoded first = NextUtf8(text, pos);
    if (first.codePoint != kReplacement || first.length != kReplacementUtf8.size() ||
        pos + first.length == text.size()) {
        return first;
    }
    const Decoded mark = NextUtf8(text, pos + first.length);
    if (IsByteMark(mark.codePoint)) {
        const auto byte =
            static_cast<std::uint8_t>(kFirstKeptByte + (mark.codePoint - kFirstByteMark));
        return {KeptByte(byte), first.length + mark.length};
    }
    if (mark.codePoint == kLiteralMark) {
        return {kReplacement, first.length + mark.length};
    }
    return first;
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

// Reads one GB18030 character. A byte that does not start a valid sequence reads as a
// kept byte on its own, so the bytes after it (a line end, say) are read as themselves.
Decoded NextCp936(std::string_view bytes, std::size_t pos) {
    const std::uint8_t lead = ByteAt(bytes, pos);
    if (lead < 0x80) {
        return {lead, 1};
    }
    const Decoded kept{KeptByte(lead), 1};
    if (!InRange(lead, cp936::kLeadFirst, cp936::kLeadLast) || pos + 1 >= bytes.size()) {
        return kept;
    }
    const std::uint8_t second = ByteAt(bytes, pos + 1);
    if (IsTrail(second)) {
        const char32_t cp =
            cp936::kTwoByteToUnicode[(lead - cp936::kLeadFirst) * cp936::kTrailCount +
                                     TrailPosition(second)];
        return cp != 0 ? Decoded{cp, 2} : kept;
    }
    if (!InRange(second, 0x30, 0x39) || pos + 3 >= bytes.size()) {
        return kept;
    }
    const std::uint8_t third = ByteAt(bytes, pos + 2);
    const std::uint8_t fourth = ByteAt(bytes, pos + 3);
    if (!InRange(third, 0x81, 0xFE) || !InRange(fourth, 0x30, 0x39)) {
        return kept;
    }
    const std::uint32_t linear =
        (((lead - 0x81u) * 10 + (second - 0x30u)) * 126 + (third - 0x81u)) * 10 + (fourth - 0x30u);
    const char32_t cp = FourByteToUnicode(linear);
    return cp != kUnassigned ? Decoded{cp, 4} : kept;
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

// Puts the code page 936 form of a unit (a code point or a kept byte) at out; returns its
// length.
std::size_t PutCp936(char* out, char32_t cp) {
    if (cp < 0x80 || IsKeptByte(cp)) {
        out[0] = static_cast<char>(cp < 0x80 ? cp : cp - kKeptByte);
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
    if (cp < 0x80 || IsKeptByte(cp)) {
        return 1;
    }
    return cp < 0x10000 && TwoByteCodes()[cp] != 0 ? 2 : 4;
}

// Converts text character by character between UTF-8 and code page 936, appending to out;
// runs of ASCII, the same in both, are copied whole. The characters of a run of others are
// put through a pointer into a small buffer and appended together: an append per character
// costs more than the conversion itself, and room made ahead in the string would be filled
// with zeros first. put(at, out, run, unit) puts a unit at at, which follows out and then the
// run so far. Unless atEnd, it stops before a character that may go on past the end of in;
// gives where it stopped.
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
             pos < wholeEnd && ByteAt(in, pos) >= 0x80 && used + kMaxDecodedBytes <= sizeof run;) {
            const Decoded next = readNext(in, pos);
            used += put(run + used, out, std::string_view(run, used), next.codePoint);
            pos += next.length;
        }
        out.append(run, used);
        if (pos < in.size() && pos >= wholeEnd && ByteAt(in, pos) >= 0x80) {
            break;  // the rest of this character is still to come
        }
    }
    return pos;
}

// Whether kept byte k of out (at position kept[k]) reads back as a kept byte, when the kept
// bytes after it are written as U+FFFD's form where replaced says.
bool ReadsAlone(const std::string& out, const std::vector<std::size_t>& kept,
                const std::vector<bool>& replaced, std::size_t k) {
    std::string ahead(1, out[kept[k]]);  // the byte and the next ones as they will be written
    std::size_t next = k + 1;
    for (std::size_t at = kept[k] + 1; ahead.size() < kMaxCharBytes && at < out.size(); ++at) {
        const bool isKept = next < kept.size() && kept[next] == at;
        ahead += isKept && replaced[next] ? kReplacementCp936 : std::string_view(&out[at], 1);
        next += isKept ? 1 : 0;
    }
    return IsKeptByte(NextCp936(ahead, 0).codePoint);
}

// Writes U+FFFD's form in place of each kept byte of out (at the positions kept, in order)
// that would not read back as itself but join the bytes after it. Whether a byte does depends
// on the bytes after it only, so they are settled from the last.
void SettleKeptBytes(std::string& out, const std::vector<std::size_t>& kept) {
    std::vector<bool> replaced(kept.size());
    bool any = false;
    for (std::size_t k = kept.size(); k-- > 0;) {
        replaced[k] = !ReadsAlone(out, kept, replaced, k);
        any = any || replaced[k];
    }
    if (!any) {
        return;
    }
    std::string settled;
    settled.reserve(out.size() + kept.size() * (kReplacementCp936.size() - 1));
    std::size_t from = 0;
    for (std::size_t k = 0; k < kept.size(); ++k) {
        if (replaced[k]) {
            settled.append(out, from, kept[k] - from).append(kReplacementCp936);
            from = kept[k] + 1;
        }
    }
    out = std::move(settled.append(out, from));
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
        [](char* at, const std::string& before, std::string_view run, char32_t unit) {
            return PutDecoded(at, run.empty() ? std::string_view(before) : run, unit);
        });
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
    std::vector<std::size_t> kept;  // where kept bytes were written
    TranscodeInto(
        out, utf8, true, [](std::string_view in, std::size_t pos) { return NextToEncode(in, pos); },
        [&kept](char* at, const std::string& before, std::string_view run, char32_t unit) {
            if (IsKeptByte(unit)) {
                kept.push_back(before.size() + run.size());
            }
            return PutCp936(at, unit);
        });
    if (!kept.empty()) {
        SettleKeptBytes(out, kept);
    }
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
        const Decoded next = NextToEncode(utf8, pos);
        if (IsKeptByte(next.codePoint)) {
            return EncodeCp936(utf8).size();  // a kept byte may be written as U+FFFD's form
        }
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
            AppendDecoded(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
            pos += 2;
        } else {
            AppendDecoded(out, unit >= 0xD800 && unit <= 0xDFFF ? kReplacement : unit);
        }
    }
    if (pos < bytes.size() && atEnd) {
        AppendDecoded(out, kReplacement);  // an odd last byte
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
