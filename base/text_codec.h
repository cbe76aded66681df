#pragma once
// Text held in memory is UTF-8; text on disk and on the wire is code page 936.
// Decoding reads GB18030 (a superset that reads every GBK sequence the same);
// encoding writes GBK and falls back to GB18030's form for characters that GBK
// lacks, so no character is lost: the four-byte form for most, the two-byte code
// for the few that GB18030 added to the two-byte area (the euro sign is A2 E3).
//
// A byte that starts no valid character (0x80, 0xFF, a lead byte whose next bytes complete no
// character) is a kept byte: it decodes to U+FFFD followed by the variation selector U+E0100
// + (byte - 0x80), which shows as one replacement character, and encodes back to the byte.
// So a decoded text encodes to the bytes it was decoded from, whatever they were.

#include <cstddef>
#include <string>
#include <string_view>

namespace base {

// Decodes code page 936 bytes to UTF-8. Never fails: every invalid byte is a kept byte.
std::string DecodeCp936(std::string_view bytes);

// Decodes a text that comes in pieces: appends the UTF-8 form of bytes to out and gives how
// many of them it took. Unless atEnd, it stops before the last few bytes (three at most)
// when they may begin a character whose other bytes are still to come; those go in front
// of the next piece. The pieces then decode as the whole text would.
std::size_t AppendDecodedCp936(std::string& out, std::string_view bytes, bool atEnd);

// Encodes UTF-8 text to code page 936. Invalid UTF-8 bytes are encoded as U+FFFD. A kept
// byte is written as the byte, unless it would join the bytes after it into a character
// (after an edit of the text next to it): then it is written as U+FFFD.
std::string EncodeCp936(std::string_view utf8);

// Number of code page 936 bytes that EncodeCp936(utf8) gives.
std::size_t Cp936Length(std::string_view utf8);

// Whether text is well-formed UTF-8: no broken or overlong sequence, no surrogate, nothing
// past U+10FFFF.
bool IsUtf8(std::string_view text);

// UTF-16LE to UTF-8, for profile files that start with the FF FE byte order mark (the
// mark itself is not expected here).
std::string DecodeUtf16Le(std::string_view bytes);
// The same for a text in pieces, as AppendDecodedCp936 does.
std::size_t AppendDecodedUtf16Le(std::string& out, std::string_view bytes, bool atEnd);

}  // namespace base
