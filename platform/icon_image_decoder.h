#pragma once
// Decodes one image of an icon as program files and .ico files store it: a device-
// independent bitmap (1, 4, 8, 24 or 32 bits per pixel, bottom-up, followed by its AND
// mask; a 32-bit one may be stored with bit fields and may lack the mask) or a PNG file.
// A bitmap of any size whose pixels lie within its bytes is read, up to kMaxIconImageSide
// a side: a damaged header cannot ask for a huge buffer.

#include <QImage>

#include <optional>

#include "platform/byte_view.h"

namespace platform {

inline constexpr int kMaxIconImageSide = 2048;

// The image as ARGB32 with the mask turned into transparency; nullopt when damaged.
std::optional<QImage> DecodeIconImage(ByteView image);

// The image scaled to fit a size x size square (aspect kept, centred on transparency).
QImage FitToIconSize(const QImage& image, int size);

// The image stretched to size x size, as Windows draws an icon image of another size.
QImage StretchToIconSize(const QImage& image, int size);

}  // namespace platform
