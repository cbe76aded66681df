#pragma once
// The icons of item rows: each item view keeps an image list of 32 x 32 images, and a row
// shows the image at its index (-1 = no image). An item's icon is the associated icon of
// its icon file when its index is -1, otherwise icon number Index of that file.

#include <QIcon>
#include <QImage>
#include <QObject>
#include <QRgb>

#include <optional>
#include <vector>

class QTreeWidget;
struct LaunchItem;
namespace platform {
struct IconLookUp;
}

// The images of one item view, by index from 0. Identical images share their pixels, so
// that thousands of rows of one file type cost one image.
class ItemImageList : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Adds a picture whose pixels of the transparent colour become transparent; without a
    // colour, the colour of its top-left pixel is the transparent one. Gives the new index.
    int AddPicture(const QImage& picture, std::optional<QRgb> transparentColour);
    // Adds an icon with its own transparency. Gives the new index.
    int AddIcon(const QImage& icon);
    // Adds the image at index once more, for another row that shows it. Gives the new index;
    // -1 for -1 and indexes that the list lacks.
    int AddAgain(int index);
    // The image at index, or a null icon for -1 and indexes that the list lacks.
    QIcon Image(int index) const;
    int Count() const { return static_cast<int>(images_.size()); }

private:
    int add(const QIcon& image);

    std::vector<QIcon> images_;
};

// The view's image list; one is made when the view has none.
ItemImageList& ImageListOf(QTreeWidget* view);
// Gives the view a fresh, empty image list in place of its old one.
void SetFreshImageList(QTreeWidget* view);

// The associated icon of path, drawn on a cleared (white) 32 x 32 canvas.
QImage AssociatedIconPicture(const QString& path);

// How the transparent colour of an associated picture is found when it is added.
enum class PictureTransparency { White, TopLeftPixel };

// Adds the item's icon to the view's image list. Gives its index, or -1 when the icon file
// holds no icon with the item's number.
int AddItemIcon(QTreeWidget* view, const LaunchItem& item, PictureTransparency transparency);

// Adds the icon of a finished look-up (platform::LookUpIcon of the item's icon file and
// number) as AddItemIcon adds it with white as the transparent colour.
int AddLookedUpIcon(QTreeWidget* view, const platform::IconLookUp& lookUp);

// Adds the generic file icon, as an associated icon: what a row shows while its own icon is
// looked up.
int AddGenericIcon(QTreeWidget* view);
