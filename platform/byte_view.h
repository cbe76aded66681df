#pragma once
// A read-only window onto bytes of an outside file (an icon or program file) that checks
// every offset and length against the bytes it holds. Reads outside the window give
// std::nullopt, never undefined behaviour, so parsers of hostile files stay simple.

#include <cstdint>
#include <optional>
#include <span>

namespace platform {

class ByteView {
public:
    ByteView() = default;
    explicit ByteView(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::uint64_t size() const { return bytes_.size(); }
    const std::uint8_t* data() const { return bytes_.data(); }

    // The bytes [offset, offset + length), when they all lie inside this view.
    std::optional<ByteView> Slice(std::uint64_t offset, std::uint64_t length) const;
    // The bytes from offset to the end, when offset lies inside this view (or at its end).
    std::optional<ByteView> From(std::uint64_t offset) const;

    // Little-endian numbers at offset.
    std::optional<std::uint8_t> U8(std::uint64_t offset) const;
    std::optional<std::uint16_t> U16(std::uint64_t offset) const;
    std::optional<std::uint32_t> U32(std::uint64_t offset) const;

    bool StartsWith(std::span<const std::uint8_t> prefix) const;

private:
    std::span<const std::uint8_t> bytes_;
};

}  // namespace platform
