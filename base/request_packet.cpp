/*
 * Writes zero-terminated texts and length-prefixed byte runs at the packet's end and reads them
 * back in order from one read position.
 */
#include "base/request_packet.h"

#include <algorithm>
#include <cstdint>

namespace base {

void RequestPacket::WriteText(std::string_view text) {
    // Only the part before the first zero byte is written, so ReadText gets back exactly this
    // text.
    bytes_.append(text.substr(0, text.find('\0')));
    bytes_.push_back('\0');
}

void RequestPacket::WriteBytes(std::string_view bytes) {
    const auto length = static_cast<std::uint32_t>(bytes.size());
    // The length goes first as four bytes, lowest first: 300 bytes are prefixed 2C 01 00 00.
    for (int shift = 0; shift < 32; shift += 8)
        bytes_.push_back(static_cast<char>((length >> shift) & 0xFF));
    bytes_.append(bytes);
}

std::string RequestPacket::ReadText() {
    const std::size_t end = std::min(bytes_.find('\0', readAt_), bytes_.size());
    std::string text = bytes_.substr(readAt_, end - readAt_);
    readAt_ = std::min(end + 1, bytes_.size());
    return text;
}

std::string RequestPacket::ReadBytes() {
    // A short prefix or a length past the end moves the read position to the end, so later reads
    // find nothing until more is written.
    if (bytes_.size() - readAt_ < 4) {
        readAt_ = bytes_.size();
        return {};
    }
    std::uint32_t length = 0;
    for (int index = 0; index < 4; ++index)
        length |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes_[readAt_ + index]))
                  << (8 * index);
    readAt_ += 4;
    if (bytes_.size() - readAt_ < length) {
        readAt_ = bytes_.size();
        return {};
    }
    std::string bytes = bytes_.substr(readAt_, length);
    readAt_ += length;
    return bytes;
}

void RequestPacket::Clear() {
    bytes_.clear();
    readAt_ = 0;
}

}  // namespace base
