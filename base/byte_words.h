#pragma once
// Eight bytes at a time: the hot scans of the text codec and the profile reader test a
// word of eight bytes per step with plain integer arithmetic instead of one byte per step.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace base::words {

inline constexpr std::size_t kWordBytes = 8;
inline constexpr std::uint64_t kOnes = 0x0101010101010101ull;
inline constexpr std::uint64_t kHighBits = 0x8080808080808080ull;

// sizeof(Word) bytes from p, the first in the lowest byte whatever the machine's byte order.
template <typename Word>
Word LoadLowFirst(const char* p) {
    Word word = 0;
    std::memcpy(&word, p, sizeof word);
    if constexpr (std::endian::native == std::endian::big) {
        Word swapped = 0;
        for (std::size_t i = 0; i < sizeof word; ++i) {
            swapped = static_cast<Word>(swapped << 8 | (word >> (8 * i) & 0xFF));
        }
        word = swapped;
    }
    return word;
}

inline std::uint64_t Load(const char* p) {
    return LoadLowFirst<std::uint64_t>(p);
}

// The first count (fewer than eight) bytes from p in the same order, the rest zero. Two
// overlapping loads (or three single bytes) rather than a loop, since names are short.
inline std::uint64_t LoadPartial(const char* p, std::size_t count) {
    if (count >= 4) {
        const std::uint64_t low = LoadLowFirst<std::uint32_t>(p);
        const std::uint64_t high = LoadLowFirst<std::uint32_t>(p + count - 4);
        return low | high << (8 * (count - 4));
    }
    if (count == 0) {
        return 0;
    }
    const auto byteAt = [p](std::size_t i) {
        return std::uint64_t{static_cast<unsigned char>(p[i])} << (8 * i);
    };
    return byteAt(0) | byteAt(count / 2) | byteAt(count - 1);
}

// The high bit of every byte of word that equals c, exact up to the first such byte (a
// borrow may mark bytes above it), so only the lowest mark may be used.
inline std::uint64_t MarkFirstEqual(std::uint64_t word, unsigned char c) {
    const std::uint64_t x = word ^ (kOnes * c);
    return (x - kOnes) & ~x & kHighBits;
}

// The position in its word of the lowest marked byte of a non-zero mark.
inline std::size_t FirstMarked(std::uint64_t marks) {
    return static_cast<std::size_t>(std::countr_zero(marks)) / 8;
}

// The first byte at or after pos that is a or b, or the end of text.
inline std::size_t FindEither(std::string_view text, std::size_t pos, char a, char b) {
    for (; pos + kWordBytes <= text.size(); pos += kWordBytes) {
        const std::uint64_t word = Load(text.data() + pos);
        const std::uint64_t marks = MarkFirstEqual(word, static_cast<unsigned char>(a)) |
                                    MarkFirstEqual(word, static_cast<unsigned char>(b));
        if (marks != 0) {
            return pos + FirstMarked(marks);
        }
    }
    while (pos < text.size() && text[pos] != a && text[pos] != b) {
        ++pos;
    }
    return pos;
}

// How many bytes of text equal c.
inline std::size_t Count(std::string_view text, char c) {
    constexpr std::uint64_t kLow7 = ~kHighBits;
    std::size_t count = 0;
    std::size_t pos = 0;
    for (; pos + kWordBytes <= text.size(); pos += kWordBytes) {
        const std::uint64_t x = Load(text.data() + pos) ^ (kOnes * static_cast<unsigned char>(c));
        // The high bit of every byte of x that is zero, exactly.
        const std::uint64_t zeros = ~(((x & kLow7) + kLow7) | x) & kHighBits;
        // One per marked byte, summed into the top byte by the multiplication.
        count += static_cast<std::size_t>(((zeros >> 7) * kOnes) >> 56);
    }
    for (; pos < text.size(); ++pos) {
        count += text[pos] == c;
    }
    return count;
}

// ASCII capitals of all eight bytes turned to small letters; other bytes kept.
inline std::uint64_t FoldAsciiCase(std::uint64_t word) {
    const std::uint64_t low7 = word & ~kHighBits;
    const std::uint64_t fromA = low7 + kOnes * (0x80 - 'A');      // high bit: >= 'A'
    const std::uint64_t pastZ = low7 + kOnes * (0x80 - 'Z' - 1);  // high bit: > 'Z'
    const std::uint64_t capitals = fromA & ~pastZ & ~word & kHighBits;
    return word | (capitals >> 2);  // 0x80 >> 2 is 0x20, the case bit
}

}  // namespace base::words
