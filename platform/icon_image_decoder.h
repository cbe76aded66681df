#pragma once
// Decodes one image of an icon as program files and .ico files store it: a device-
// independent bitmap (1, 4, 8, 24 or 32 bits per pixel, bottom-up, followed by its AND
// mask) or a PNG file. Images larger than 256 x 256 pixels are refused before anything is
// allocated, so a damaged header cannot ask for a huge buffer.

#include <QImage>

#include <optional>

#include "platform/byte_view.h"

namespace platform {

inline constexpr int kMaxIconImageSide = 256;

// The image as ARGB32 with the mask turned into transparency; nullopt when damaged.
std::optional<QImage> DecodeIconImage(ByteView image);

// The image scaled to fit a size x size square (aspect kept, centred on transparency).
QImage FitToIconSize(const QImage& image, int size);

}  // namespace platform
