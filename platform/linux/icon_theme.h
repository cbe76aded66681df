#pragma once
// Icons by name from the desktop icon theme.
//
// Without a desktop session (or on Qt's offscreen platform) Qt names no theme and searches
// only its resources. So before the first lookup the XDG icon folders (the "icons" folder
// of each XDG data folder, and ~/.icons) are added to the search path; a theme that the
// session chose and that is installed is kept, except the bare "hicolor"; otherwise
// "Adwaita" is used when installed, else "hicolor". "hicolor" is always the fallback theme.

#include <QImage>
#include <QStringList>

#include <optional>

namespace platform {

// The first of the names that the theme has, as a size x size image.
std::optional<QImage> ThemeIcon(const QStringList& names, int size);

}  // namespace platform
