// The installed font that stands in for a font name, as the system's font matching finds it,
// with the fonts of this machine.

#include "platform/font_match.h"

#include <QFontDatabase>
#include <QList>
#include <QStringList>

#include <gtest/gtest.h>

namespace platform {
namespace {

bool CoversChinese(const std::string& family) {
    return QFontDatabase::writingSystems(QString::fromStdString(family))
        .contains(QFontDatabase::SimplifiedChinese);
}

TEST(FontMatch, AnInstalledNameIsItselfAndAnyOtherAChineseFont) {
    EXPECT_EQ(MatchFontFamily("DejaVu Serif"), "DejaVu Serif");
    EXPECT_EQ(MatchFontFamily("dejavu serif"), "DejaVu Serif");
    // Windows names, a name nothing knows, no name: a font that shows the lists' Chinese.
    for (const std::string name : {"宋体", "微软雅黑", "No Such Font 字体", ""}) {
        const std::string family = MatchFontFamily(name);
        EXPECT_TRUE(CoversChinese(family)) << name << " gives " << family;
        EXPECT_TRUE(QFontDatabase::families().contains(QString::fromStdString(family))) << name;
    }
}

}  // namespace
}  // namespace platform
