/*
 * Turns "theme:" names into icon images: the part after the prefix is read as an image file when
 * it is an absolute path and looked up with NamedThemeIcon otherwise. The system icon set's name
 * is excluded through IsSystemIconFile, so it never reaches these readers. ReadImageIcon reads a
 * regular file of at most 8 MiB into memory and checks the image size from its header before
 * decoding. SVG images are drawn at the wanted size, and FitToIconSize gets the decoded image.
 */
#include "platform/theme_icon.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>

#include "platform/icon_image_decoder.h"
#include "platform/regular_file.h"
#include "platform/system_icon_set.h"

namespace platform {

namespace {

const QString kThemePrefix = QStringLiteral("theme:");

// 8 << 20 is 8 MiB, the most that ReadRegularFile takes of an image file.
constexpr std::uint64_t kMaxImageFileBytes = std::uint64_t{8} << 20;
// Raster images larger than this are refused before they are decoded.
constexpr int kMaxImageSide = 4096;

// The image format of a file name, by its suffix; empty when it is no icon image.
QByteArray ImageFormatOf(const QString& file) {
    // The suffix is lowered first, so "Logo.PNG" gives the format "png".
    const QString suffix = QFileInfo(file).suffix().toLower();
    if (suffix == QLatin1String("png") || suffix == QLatin1String("xpm") ||
        suffix == QLatin1String("svg") || suffix == QLatin1String("svgz"))
        return suffix.toLatin1();
    return {};
}

}  // namespace

bool IsThemeIconFile(const QString& path) {
    // A bare "theme:" names nothing, so the length check refuses it.
    return path.startsWith(kThemePrefix) && path.size() > kThemePrefix.size() &&
           !IsSystemIconFile(path);
}

std::optional<QString> ImageIconFile(const QString& file) {
    if (ImageFormatOf(file).isEmpty())
        return std::nullopt;
    // absoluteFilePath turns a relative name into the absolute form that ReadThemeIconFile tells
    // apart from a theme name; the file need not exist yet.
    return kThemePrefix + QFileInfo(file).absoluteFilePath();
}

std::optional<QImage> ReadThemeIconFile(const QString& path, int size) {
    if (!IsThemeIconFile(path))
        return std::nullopt;
    const QString name = path.mid(kThemePrefix.size());
    return QDir::isAbsolutePath(name) ? ReadImageIcon(name, size) : NamedThemeIcon(name, size);
}

std::optional<QImage> ReadImageIcon(const QString& file, int size) {
    const QByteArray format = ImageFormatOf(file);
    // A zero or negative size is refused before the file is read.
    if (format.isEmpty() || size <= 0)
        return std::nullopt;
    const auto bytes = ReadRegularFile(file.toStdString(), kMaxImageFileBytes);
    if (!bytes)
        return std::nullopt;
    QByteArray data = QByteArray::fromStdString(*bytes);
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    // A 4096 x 4096 image at 4 bytes a pixel needs exactly 64 MiB.
    reader.setAllocationLimit(64);  // MiB
    // Only the header is read here; no pixels are decoded yet.
    const QSize natural = reader.size();
    const bool vector = format.startsWith("svg");
    if (!natural.isValid() || natural.isEmpty() ||
        (!vector && (natural.width() > kMaxImageSide || natural.height() > kMaxImageSide)))
        return std::nullopt;
    // For example, a natural size of 100 x 50 with size 32 is drawn at 32 x 16.
    if (vector)  // drawn at the size it is shown, not scaled from its own
        reader.setScaledSize(natural.scaled(size, size, Qt::KeepAspectRatio));
    const QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    return FitToIconSize(image, size);
}

}  // namespace platform
