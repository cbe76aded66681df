#pragma once
// Icons that items name by "theme:", as desktop entries name theirs: "theme:<name>" is the
// icon of that name in the desktop icon theme, "theme:<absolute path>" an image file
// (.png, .svg, .svgz or .xpm). "theme:system-icons" is not one of them: it names the
// system icon set (system_icon_set.h).

#include <QImage>
#include <QString>

#include <optional>

namespace platform {

// Whether path names a theme icon or an image file in this way.
bool IsThemeIconFile(const QString& path);

// The name under which an image file of the suffixes above is an icon of its own,
// "theme:" + its absolute path; nullopt for a file of any other kind.
std::optional<QString> ImageIconFile(const QString& file);

// The icon that such a path names, as a size x size image; nullopt when the theme lacks the
// name or the image cannot be read.
std::optional<QImage> ReadThemeIconFile(const QString& path, int size);

// An image file (of the suffixes above, at most 8 MiB, a regular file) scaled to fit a size x
// size square; nullopt when it cannot be read.
std::optional<QImage> ReadImageIcon(const QString& file, int size);

// The icon named `name` in the desktop icon theme (or where the system keeps icons outside
// any theme), provided by each operating system.
std::optional<QImage> NamedThemeIcon(const QString& name, int size);

}  // namespace platform
