#include "platform/byte_view.h"

#include <algorithm>

namespace platform {

std::optional<ByteView> ByteView::Slice(std::uint64_t offset, std::uint64_t length) const {
    if (offset > bytes_.size() || length > bytes_.size() - offset) {
        return std::nullopt;
    }
    return ByteView(bytes_.subspan(offset, length));
}

std::optional<ByteView> ByteView::From(std::uint64_t offset) const {
    if (offset > bytes_.size()) {
        return std::nullopt;
    }
    return ByteView(bytes_.subspan(offset));
}

std::optional<std::uint8_t> ByteView::U8(std::uint64_t offset) const {
    if (offset >= bytes_.size()) {
        return std::nullopt;
    }
    return bytes_[offset];
}

std::optional<std::uint16_t> ByteView::U16(std::uint64_t offset) const {
    const auto bytes = Slice(offset, 2);
    if (!bytes) {
        return std::nullopt;
    }
    const std::uint8_t* p = bytes->data();
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::optional<std::uint32_t> ByteView::U32(std::uint64_t offset) const {
    const auto bytes = Slice(offset, 4);
    if (!bytes) {
        return std::nullopt;
    }
    const std::uint8_t* p = bytes->data();
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

bool ByteView::StartsWith(std::span<const std::uint8_t> prefix) const {
    return prefix.size() <= bytes_.size() &&
           std::equal(prefix.begin(), prefix.end(), bytes_.begin());
}

}  // namespace platform
