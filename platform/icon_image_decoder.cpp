#include "platform/icon_image_decoder.h"

#include <QByteArrayView>
#include <QPainter>

#include <array>
#include <bit>

namespace platform {

namespace {

constexpr std::array<std::uint8_t, 8> kPngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::uint32_t kMinInfoHeaderBytes = 40;
constexpr std::uint32_t kUncompressed = 0;  // BI_RGB
constexpr std::uint32_t kBitFields = 3;     // BI_BITFIELDS

bool IsIconSide(std::int64_t side) {
    return side >= 1 && side <= kMaxIconImageSide;
}

std::uint32_t BigEndian32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           p[3];
}

std::optional<QImage> DecodePng(ByteView png) {
    // IHDR is the first chunk; its width and height follow the signature and chunk header.
    const auto header = png.Slice(16, 8);
    if (!header || !IsIconSide(BigEndian32(header->data())) ||
        !IsIconSide(BigEndian32(header->data() + 4))) {
        return std::nullopt;
    }
    const QImage image = QImage::fromData(QByteArrayView(reinterpret_cast<const char*>(png.data()),
                                                         static_cast<qsizetype>(png.size())),
                                          "PNG");
    if (image.isNull() || !IsIconSide(image.width()) || !IsIconSide(image.height())) {
        return std::nullopt;
    }
    return image.convertToFormat(QImage::Format_ARGB32);
}

// The three colour masks and the alpha mask of a bitmap stored with bit fields.
struct BitFields {
    std::uint32_t red = 0;
    std::uint32_t green = 0;
    std::uint32_t blue = 0;
    std::uint32_t alpha = 0;
};

// The layout of a bitmap icon image, read from its BITMAPINFOHEADER (or a later header).
struct DibLayout {
    int width = 0;
    int height = 0;  // the header counts the colour rows and the mask rows together
    int bitsPerPixel = 0;
    std::optional<BitFields> bitFields;
    std::uint64_t dataOffset = 0;  // where the palette (or the colours) begin
    ByteView palette;
    ByteView colours;  // bottom-up rows, each padded to four bytes
    ByteView mask;     // bottom-up rows of one bit per pixel, 1 = transparent; may be empty
};

std::uint64_t RowBytes(std::uint64_t width, std::uint64_t bitsPerPixel) {
    return (width * bitsPerPixel + 31) / 32 * 4;
}

// The masks of a 32-bit bitmap with bit fields: inside a header of 52 bytes or more, else
// in the 12 bytes after it. Without an alpha mask in the header, the byte that no colour
// uses holds alpha, as in the usual layout.
std::optional<BitFields> ReadBitFields(ByteView dib, std::uint32_t headerBytes) {
    const std::uint64_t at =
        headerBytes >= kMinInfoHeaderBytes + 12 ? kMinInfoHeaderBytes : headerBytes;
    const auto red = dib.U32(at);
    const auto green = dib.U32(at + 4);
    const auto blue = dib.U32(at + 8);
    if (!red || !green || !blue) {
        return std::nullopt;
    }
    const auto alpha = headerBytes >= kMinInfoHeaderBytes + 16 ? dib.U32(kMinInfoHeaderBytes + 12)
                                                               : std::optional<std::uint32_t>();
    return BitFields{*red, *green, *blue, alpha.value_or(0xFF000000u & ~(*red | *green | *blue))};
}

std::optional<DibLayout> ReadDibHeader(ByteView dib) {
    const auto headerBytes = dib.U32(0);
    const auto width = dib.U32(4);
    const auto doubleHeight = dib.U32(8);
    const auto bits = dib.U16(14);
    const auto compression = dib.U32(16);
    if (!headerBytes || !width || !doubleHeight || !bits || !compression ||
        *headerBytes < kMinInfoHeaderBytes) {
        return std::nullopt;
    }
    DibLayout layout;
    layout.width = static_cast<std::int32_t>(*width);
    layout.height = static_cast<std::int32_t>(*doubleHeight) / 2;
    layout.bitsPerPixel = *bits;
    const int bpp = layout.bitsPerPixel;
    if (!IsIconSide(layout.width) || !IsIconSide(layout.height) ||
        (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32)) {
        return std::nullopt;
    }
    layout.dataOffset = *headerBytes;
    if (*compression == kBitFields && bpp == 32) {
        layout.bitFields = ReadBitFields(dib, *headerBytes);
        layout.dataOffset += *headerBytes >= kMinInfoHeaderBytes + 12 ? 0 : 12;
        return layout.bitFields ? std::optional(layout) : std::nullopt;
    }
    return *compression == kUncompressed ? std::optional(layout) : std::nullopt;
}

std::optional<DibLayout> ReadDibLayout(ByteView dib) {
    auto layout = ReadDibHeader(dib);
    const auto coloursUsed = dib.U32(32);
    if (!layout || !coloursUsed) {
        return std::nullopt;
    }
    const int bpp = layout->bitsPerPixel;
    std::uint64_t paletteCount = *coloursUsed;
    if (bpp <= 8 && (paletteCount == 0 || paletteCount > (1u << bpp))) {
        paletteCount = 1u << bpp;
    }
    const std::uint64_t colourBytes = RowBytes(layout->width, bpp) * layout->height;
    const std::uint64_t maskBytes = RowBytes(layout->width, 1) * layout->height;
    const std::uint64_t offset = layout->dataOffset;
    const auto palette = dib.Slice(offset, paletteCount * 4);
    const auto colours = dib.Slice(offset + paletteCount * 4, colourBytes);
    const auto mask = dib.Slice(offset + paletteCount * 4 + colourBytes, maskBytes);
    // A 32-bit image takes its transparency from its alpha channel: its mask may be missing.
    if (!palette || !colours || (!mask && bpp != 32)) {
        return std::nullopt;
    }
    layout->palette = *palette;
    layout->colours = *colours;
    layout->mask = mask.value_or(ByteView());
    return layout;
}

// The value of one bit field of a pixel, scaled to 8 bits; 0 for an empty mask.
int FieldValue(std::uint32_t pixel, std::uint32_t mask) {
    if (mask == 0) {
        return 0;
    }
    const int shift = std::countr_zero(mask);
    const std::uint32_t field = mask >> shift;
    const std::uint32_t value = (pixel & mask) >> shift;
    const int width = std::bit_width(field);
    return width >= 8 ? static_cast<int>(value >> (width - 8))
                      : static_cast<int>(value * 255 / field);
}

QRgb BitFieldPixel(const BitFields& fields, const std::uint8_t* bytes) {
    const std::uint32_t pixel = std::uint32_t{bytes[0]} | (std::uint32_t{bytes[1]} << 8) |
                                (std::uint32_t{bytes[2]} << 16) | (std::uint32_t{bytes[3]} << 24);
    return qRgba(FieldValue(pixel, fields.red), FieldValue(pixel, fields.green),
                 FieldValue(pixel, fields.blue), FieldValue(pixel, fields.alpha));
}

// The colour of pixel x in a row of colour data, as ARGB with full alpha except for 32 bits.
QRgb DibPixel(const DibLayout& dib, const std::uint8_t* row, int x) {
    int index = 0;
    switch (dib.bitsPerPixel) {
        case 1:
            index = (row[x / 8] >> (7 - x % 8)) & 1;
            break;
        case 4:
            index = (row[x / 2] >> (x % 2 == 0 ? 4 : 0)) & 0x0F;
            break;
        case 8:
            index = row[x];
            break;
        case 24:
            return qRgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
        default:
            if (dib.bitFields) {
                return BitFieldPixel(*dib.bitFields, row + 4 * x);
            }
            return qRgba(row[4 * x + 2], row[4 * x + 1], row[4 * x], row[4 * x + 3]);
    }
    const std::uint64_t entry = static_cast<std::uint64_t>(index) * 4;
    if (entry + 4 > dib.palette.size()) {
        return qRgb(0, 0, 0);  // an index past a short palette
    }
    const std::uint8_t* colour = dib.palette.data() + entry;
    return qRgb(colour[2], colour[1], colour[0]);
}

bool AnyAlpha(const QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(line[x]) != 0) {
                return true;
            }
        }
    }
    return false;
}

// Takes the transparency from the AND mask; without a mask, every pixel is opaque.
void ApplyMask(const DibLayout& dib, QImage& image) {
    const std::uint64_t maskRow = RowBytes(dib.width, 1);
    const bool hasMask = dib.mask.size() != 0;
    for (int y = 0; y < dib.height; ++y) {
        const std::uint8_t* mask =
            hasMask ? dib.mask.data() + (dib.height - 1 - y) * maskRow : nullptr;
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < dib.width; ++x) {
            const bool transparent = hasMask && ((mask[x / 8] >> (7 - x % 8)) & 1) != 0;
            line[x] = transparent ? qRgba(0, 0, 0, 0) : (line[x] | 0xFF000000u);
        }
    }
}

std::optional<QImage> DecodeDib(ByteView bytes) {
    const auto dib = ReadDibLayout(bytes);
    if (!dib) {
        return std::nullopt;
    }
    QImage image(dib->width, dib->height, QImage::Format_ARGB32);
    const std::uint64_t colourRow = RowBytes(dib->width, dib->bitsPerPixel);
    for (int y = 0; y < dib->height; ++y) {
        const int sourceRow = dib->height - 1 - y;
        const std::uint8_t* colours = dib->colours.data() + sourceRow * colourRow;
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < dib->width; ++x) {
            line[x] = DibPixel(*dib, colours, x);
        }
    }
    // A 32-bit image carries its own alpha; older ones (and 32-bit images whose alpha is
    // all zero) take their transparency from the AND mask.
    if (dib->bitsPerPixel != 32 || !AnyAlpha(image)) {
        ApplyMask(*dib, image);
    }
    return image;
}

}  // namespace

std::optional<QImage> DecodeIconImage(ByteView image) {
    if (image.StartsWith(kPngSignature)) {
        return DecodePng(image);
    }
    return DecodeDib(image);
}

QImage FitToIconSize(const QImage& image, int size) {
    if (image.width() == size && image.height() == size) {
        return image.convertToFormat(QImage::Format_ARGB32);
    }
    const QImage scaled = image.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QImage square(size, size, QImage::Format_ARGB32);
    square.fill(Qt::transparent);
    QPainter painter(&square);
    painter.drawImage((size - scaled.width()) / 2, (size - scaled.height()) / 2, scaled);
    return square;
}

QImage StretchToIconSize(const QImage& image, int size) {
    return image.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_ARGB32);
}

}  // namespace platform
