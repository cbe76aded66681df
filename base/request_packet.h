#pragma once
// The byte stream that carries a web request to its worker thread and the reply back: a
// sequence of values, written and read from the start. A text value is its bytes and one
// zero byte; a byte-string value is its length (32 bits, little-endian) and its bytes.

#include <string>
#include <string_view>

namespace base {

class RequestPacket {
public:
    // Appends a text; it ends at its first zero byte, as a zero-terminated text does.
    void WriteText(std::string_view text);
    void WriteBytes(std::string_view bytes);

    // The next value. A stream that ends before the value does gives what is left of it
    // for a text and the empty string for a byte string, and leaves the reader at the end.
    std::string ReadText();
    std::string ReadBytes();

    // Reading starts again at the beginning.
    void Rewind() { readAt_ = 0; }
    // Empties the stream; writing and reading start again at its beginning.
    void Clear();
    bool Empty() const { return bytes_.empty(); }

private:
    std::string bytes_;
    std::size_t readAt_ = 0;
};

}  // namespace base
