#pragma once
// The code page 936 mapping (GB18030 reading of GBK), generated into cp936_tables.cpp
// by scripts/gen-cp936-table.py.

#include <cstddef>
#include <cstdint>

namespace base::cp936 {

// Two-byte codes: lead byte 0x81-0xFE, trail byte 0x40-0x7E or 0x80-0xFE.
inline constexpr unsigned kLeadFirst = 0x81;
inline constexpr unsigned kLeadLast = 0xFE;
inline constexpr std::size_t kTrailCount = 190;
inline constexpr std::size_t kTwoByteCount = (kLeadLast - kLeadFirst + 1) * kTrailCount;

// Code point of each two-byte code, at (lead - 0x81) * 190 + trail position; 0 when
// the code is unassigned.
extern const std::uint16_t kTwoByteToUnicode[kTwoByteCount];

// Four-byte codes of the Basic Multilingual Plane, numbered linearly from 0x81308130.
// From linearStart on, code points count up from unicodeStart until the next range.
struct FourByteRange {
    std::uint16_t linearStart;
    std::uint16_t unicodeStart;
};
inline constexpr std::uint32_t kFourByteBmpCount = 39420;
extern const FourByteRange kFourByteRanges[];
extern const std::size_t kFourByteRangeCount;

// Four-byte codes of the supplementary planes are linear from 0x90308130 (U+10000).
inline constexpr std::uint32_t kFourByteSupplementaryStart = 189000;

}  // namespace base::cp936
