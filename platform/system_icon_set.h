#pragma once
// The system icon set that SystemIconFile() names, provided by each operating system.

#include <QImage>
#include <QString>

#include <optional>

namespace platform {

bool IsSystemIconFile(const QString& path);
int SystemIconCount();
// Icon `index` of the set; nullopt outside the set or when the system lacks that icon.
std::optional<QImage> SystemIcon(int index, int size);

}  // namespace platform
