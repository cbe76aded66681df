// Ranking of items against what the user typed: names in Latin and Chinese, pinyin
// initials, and paths.

#include "base/item_search.h"
#include "base/pinyin_initials.h"

#include <gtest/gtest.h>

namespace base {
namespace {

TEST(PinyinInitials, CommonCharactersGiveTheirInitials) {
    EXPECT_EQ(PinyinInitials("微信"), "wx");
    EXPECT_EQ(PinyinInitials("QQ音频 2024"), "qqyp2024");
    EXPECT_EQ(PinyinInitials("记事本.exe"), "jsbexe");
    EXPECT_EQ(PinyinInitials("中文—输入法"), "zwsrf");                     // the dash is left out
    EXPECT_EQ(PinyinInitial(U'𠀀'), 0);                                    // beyond the table
    EXPECT_EQ(PinyinInitials(std::string("\xE5\xBE", 2) + "a\xFF"), "a");  // broken UTF-8
}

TEST(ItemSearch, RanksTheMatchesOfEachKind) {
    struct Case {
        const char* name;
        const char* path;
        const char* query;
        MatchRank rank;
    };
    const Case cases[] = {
        {"Firefox", "/usr/bin/firefox", "firefox", MatchRank::Exact},
        {"Firefox", "/usr/bin/firefox", "FIRE", MatchRank::Prefix},
        {"Mozilla Firefox", "/usr/bin/firefox", "fire", MatchRank::WordStart},
        {"web-browser", "/x", "brow", MatchRank::WordStart},
        {"Afire Fire", "/x", "fire", MatchRank::WordStart},  // only the second one starts a word
        {"微信xwx", "/x", "wx", MatchRank::Prefix},          // the initials start with it
        {"Notes", "/usr/bin/notes", "notes", MatchRank::Exact},
        {"Notes", "/usr/bin/notes-app", "app", MatchRank::Path},
        {"QQ音乐", "/x", "音乐", MatchRank::WordStart},
        {"Thunderbird", "/usr/bin/thunderbird", "bird", MatchRank::Substring},
        {"Mail", "/usr/bin/thunderbird", "thunder", MatchRank::Path},
        {"Mail", "/opt/thunder/", "thunder", MatchRank::Path},  // a folder's own name
        {"Mail", "/opt/thunder/bin", "opt", MatchRank::None},   // only the last part counts
        {"微信", "/opt/wechat", "wx", MatchRank::Exact},
        {"微信输入法", "/x", "WX", MatchRank::Prefix},
        {"腾讯微信", "/x", "wx", MatchRank::Substring},
        {"记事本", "/x", "事本", MatchRank::Substring},
        {"Notes", "/x", "", MatchRank::None},
        {"Notes", "/x", "xyz", MatchRank::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RankMatch(MakeSearchKey(c.name, c.path), LowerAscii(c.query)), c.rank)
            << c.name << " / " << c.query;
}

}  // namespace
}  // namespace base
