/*
 * Builds the images that item rows show and keeps each view's image list as a child object of that
 * view. An item's icon goes in either as an associated picture, drawn on a white 32 x 32 canvas
 * with one colour then made transparent, or as a numbered icon that keeps its own alpha. Both
 * paths go through function-local caches keyed by the source image's cacheKey, shared by every
 * view, so a repeated source image is converted once. Each add appends to the list and returns the
 * new position, which is the index a row stores.
 */
#include "launcher/items/icons/item_icons.h"

#include "launcher/core/store.h"
#include "platform/icons.h"

#include <QCache>
#include <QPainter>
#include <QPixmap>
#include <QTreeWidget>

namespace {

// Images made from the same source image (same cache key) are made once; the least
// recently used are forgotten first (rows that show them keep them).
constexpr int kCachedImages = 4096;

// Only fully opaque pixels whose RGB equals the colour become 0 (transparent). For example, with
// white, 0xFFFFFFFF is cleared while a half-transparent white 0x80FFFFFF keeps its value.
QImage withTransparentColour(const QImage& picture, QRgb colour) {
    QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    // Forcing the alpha byte on both sides means the colour's own alpha never affects the match.
    const QRgb key = colour | 0xFF000000u;
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if ((line[x] | 0xFF000000u) == key && qAlpha(line[x]) == 0xFF)
                line[x] = 0;
    }
    return image;
}

QIcon iconOf(const QImage& image) {
    return QIcon(QPixmap::fromImage(image));
}

}  // namespace

int ItemImageList::AddPicture(const QImage& picture, std::optional<QRgb> transparentColour) {
    // The key pairs the source image with the transparent colour, because one picture keyed to
    // white and keyed to its top-left pixel gives two different images. QCache owns each inserted
    // QIcon and deletes it when evicted.
    static QCache<QPair<qint64, QRgb>, QIcon> made(kCachedImages);
    if (picture.isNull())
        return -1;
    // The top-left pixel is read only after the null check, from the picture before conversion.
    const QRgb colour = transparentColour.value_or(picture.pixel(0, 0));
    const QPair<qint64, QRgb> key(picture.cacheKey(), colour);
    // A cache hit still appends a new entry, so every call gives a new index.
    if (const QIcon* cached = made.object(key))
        return add(*cached);
    const QIcon image = iconOf(withTransparentColour(picture, colour));
    made.insert(key, new QIcon(image));
    return add(image);
}

int ItemImageList::AddIcon(const QImage& icon) {
    static QCache<qint64, QIcon> made(kCachedImages);
    if (icon.isNull())
        return -1;
    if (const QIcon* cached = made.object(icon.cacheKey()))
        return add(*cached);
    const QIcon image = iconOf(icon);
    made.insert(icon.cacheKey(), new QIcon(image));
    return add(image);
}

// Appends a copy so another row gets its own index. An out-of-range index adds nothing.
int ItemImageList::AddAgain(int index) {
    if (index < 0 || index >= Count())
        return -1;
    return add(images_[static_cast<std::size_t>(index)]);
}

QIcon ItemImageList::Image(int index) const {
    if (index < 0 || index >= Count())
        return {};
    return images_[static_cast<std::size_t>(index)];
}

// Entries are never removed, so an index stays valid for as long as the list lives.
int ItemImageList::add(const QIcon& image) {
    images_.push_back(image);
    return Count() - 1;
}

// The list is the view's direct child, so Qt deletes it with the view.
ItemImageList& ImageListOf(QTreeWidget* view) {
    if (auto* list = view->findChild<ItemImageList*>(QString(), Qt::FindDirectChildrenOnly))
        return *list;
    return *new ItemImageList(view);
}

// The old list is deleted first, so a later ImageListOf finds only the new list, with indexes
// starting again at 0.
void SetFreshImageList(QTreeWidget* view) {
    delete view->findChild<ItemImageList*>(QString(), Qt::FindDirectChildrenOnly);
    new ItemImageList(view);
}

namespace {

// The icon drawn on a cleared (white) 32 x 32 canvas.
QImage drawnOnWhite(const QImage& icon) {
    // The canvas has no alpha, so transparent parts of the icon come out white; the White
    // transparency then clears them again.
    static QCache<qint64, QImage> drawn(kCachedImages);
    if (const QImage* cached = drawn.object(icon.cacheKey()))
        return *cached;
    QImage canvas(platform::kIconSize, platform::kIconSize, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    painter.drawImage(QRect(0, 0, platform::kIconSize, platform::kIconSize), icon);
    painter.end();
    drawn.insert(icon.cacheKey(), new QImage(canvas));
    return canvas;
}

// Adds an item's icon: for icon number -1 the associated icon as a picture, otherwise the
// icon itself (none: -1).
int addItemImage(QTreeWidget* view, std::int32_t index, const std::optional<QImage>& icon,
                 PictureTransparency transparency) {
    ItemImageList& images = ImageListOf(view);
    if (index == -1) {
        const std::optional<QRgb> colour = transparency == PictureTransparency::White
                                               ? std::optional<QRgb>(qRgb(255, 255, 255))
                                               : std::nullopt;
        // A missing associated icon becomes a null image, which draws nothing, so this path still
        // adds a white canvas rather than giving -1.
        return images.AddPicture(drawnOnWhite(icon.value_or(QImage())), colour);
    }
    // A numbered icon that the file lacks adds nothing and gives -1.
    return icon ? images.AddIcon(*icon) : -1;
}

}  // namespace

QImage AssociatedIconPicture(const QString& path) {
    return drawnOnWhite(platform::AssociatedIcon(path));
}

// The icon file is read here, on the calling thread.
int AddItemIcon(QTreeWidget* view, const LaunchItem& item, PictureTransparency transparency) {
    const QString file = QString::fromStdString(item.Ico);
    return addItemImage(
        view, item.Index,
        item.Index == -1 ? platform::AssociatedIcon(file) : platform::FileIcon(file, item.Index),
        transparency);
}

int AddLookedUpIcon(QTreeWidget* view, const platform::IconLookUp& lookUp) {
    return addItemImage(view, lookUp.index, platform::IconOf(lookUp), PictureTransparency::White);
}

int AddGenericIcon(QTreeWidget* view) {
    return addItemImage(view, -1, platform::GenericFileIcon(), PictureTransparency::White);
}
