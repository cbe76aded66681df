#include "platform/autostart.h"

#include <QFileInfo>
#include <QStandardPaths>

#include <cctype>

namespace platform {

std::string AutoStartEntryPath(const std::string& valueName) {
    std::string fileName;
    for (char c : valueName)
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.')
            fileName += c;
    const QString configFolder =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return (configFolder + "/autostart/" + QString::fromStdString(fileName) + ".desktop")
        .toStdString();
}

bool AutoStartEntryExists(const std::string& valueName) {
    return QFileInfo::exists(QString::fromStdString(AutoStartEntryPath(valueName)));
}

}  // namespace platform
