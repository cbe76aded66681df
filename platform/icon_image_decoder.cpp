#include "platform/icon_image_decoder.h"

#include <QByteArrayView>
#include <QPainter>

#include <array>

namespace platform {

namespace {

constexpr std::array<std::uint8_t, 8> kPngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::uint32_t kMinInfoHeaderBytes = 40;
constexpr std::uint32_t kUncompressed = 0;  // BI_RGB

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

// The layout of a bitmap icon image, read from its BITMAPINFOHEADER.
struct DibLayout {
    int width = 0;
    int height = 0;  // the header counts the colour rows and the mask rows together
    int bitsPerPixel = 0;
    ByteView palette;
    ByteView colours;  // bottom-up rows, each padded to four bytes
    ByteView mask;     // bottom-up rows of one bit per pixel, 1 = transparent
};

std::uint64_t RowBytes(std::uint64_t width, std::uint64_t bitsPerPixel) {
    return (width * bitsPerPixel + 31) / 32 * 4;
}

std::optional<DibLayout> ReadDibLayout(ByteView dib) {
    const auto headerBytes = dib.U32(0);
    const auto width = dib.U32(4);
    const auto doubleHeight = dib.U32(8);
    const auto bits = dib.U16(14);
    const auto compression = dib.U32(16);
    const auto coloursUsed = dib.U32(32);
    if (!headerBytes || !width || !doubleHeight || !bits || !compression || !coloursUsed ||
        *headerBytes < kMinInfoHeaderBytes || *compression != kUncompressed) {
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
    std::uint64_t paletteCount = *coloursUsed;
    if (bpp <= 8 && (paletteCount == 0 || paletteCount > (1u << bpp))) {
        paletteCount = 1u << bpp;
    }
    const std::uint64_t colourBytes = RowBytes(layout.width, bpp) * layout.height;
    const std::uint64_t maskBytes = RowBytes(layout.width, 1) * layout.height;
    const auto palette = dib.Slice(*headerBytes, paletteCount * 4);
    const auto colours = dib.Slice(*headerBytes + paletteCount * 4, colourBytes);
    const auto mask = dib.Slice(*headerBytes + paletteCount * 4 + colourBytes, maskBytes);
    if (!palette || !colours || !mask) {
        return std::nullopt;
    }
    layout.palette = *palette;
    layout.colours = *colours;
    layout.mask = *mask;
    return layout;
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

std::optional<QImage> DecodeDib(ByteView bytes) {
    const auto dib = ReadDibLayout(bytes);
    if (!dib) {
        return std::nullopt;
    }
    QImage image(dib->width, dib->height, QImage::Format_ARGB32);
    const std::uint64_t colourRow = RowBytes(dib->width, dib->bitsPerPixel);
    const std::uint64_t maskRow = RowBytes(dib->width, 1);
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
    const bool useMask = dib->bitsPerPixel != 32 || !AnyAlpha(image);
    for (int y = 0; useMask && y < dib->height; ++y) {
        const std::uint8_t* mask = dib->mask.data() + (dib->height - 1 - y) * maskRow;
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < dib->width; ++x) {
            const bool transparent = ((mask[x / 8] >> (7 - x % 8)) & 1) != 0;
            line[x] = transparent ? qRgba(0, 0, 0, 0) : (line[x] | 0xFF000000u);
        }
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

}  // namespace platform
