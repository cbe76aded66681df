// The text codec on any bytes: decoding gives UTF-8 that reads the same in pieces and encodes
// back to the very bytes; encoding knows its length in advance and loses no character of a
// UTF-8 text.

#include <string>

#include "base/text_codec.h"
#include "fuzz_support.h"

namespace {

using Decoder = std::size_t (*)(std::string&, std::string_view, bool);

// The text decoded piece by piece, each piece step bytes long, as a file is read.
std::string DecodeInPieces(Decoder decode, std::string_view bytes, std::size_t step) {
    std::string out;
    std::string pending;
    for (std::size_t at = 0; at < bytes.size(); at += step) {
        pending.append(bytes.substr(at, step));
        const std::size_t taken = decode(out, pending, false);
        fuzz::Require(taken <= pending.size(), "a decoder takes no more than it is given");
        fuzz::Require(pending.size() - taken <= 3, "a decoder holds back three bytes at most");
        pending.erase(0, taken);
    }
    fuzz::Require(decode(out, pending, true) == pending.size(), "a decoder takes all at the end");
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = fuzz::AsText(data, size);
    const std::size_t step = size > 0 ? data[0] % 6 + 1 : 1;

    const std::string decoded = base::DecodeCp936(bytes);
    fuzz::Require(fuzz::IsUtf8(decoded), "decoded code page 936 is UTF-8");
    fuzz::Require(DecodeInPieces(base::AppendDecodedCp936, bytes, step) == decoded,
                  "code page 936 decoded in pieces reads as decoded whole");

    const std::string fromUtf16 = base::DecodeUtf16Le(bytes);
    fuzz::Require(fuzz::IsUtf8(fromUtf16), "decoded UTF-16LE is UTF-8");
    fuzz::Require(DecodeInPieces(base::AppendDecodedUtf16Le, bytes, step) == fromUtf16,
                  "UTF-16LE decoded in pieces reads as decoded whole");

    fuzz::Require(base::EncodeCp936(decoded) == bytes, "a decoded text encodes back to its bytes");

    const std::string encoded = base::EncodeCp936(bytes);
    fuzz::Require(base::Cp936Length(bytes) == encoded.size(), "the encoded length is exact");
    // U+FFFD before a selector of U+E0100 on is how a kept byte reads (or the mark of one
    // that is not): such a text may come back with fewer selectors.
    if (fuzz::IsUtf8(bytes) && bytes.find("\xEF\xBF\xBD\xF3\xA0") == std::string_view::npos)
        fuzz::Require(base::DecodeCp936(encoded) == bytes, "encoding loses no character");
    return 0;
}
