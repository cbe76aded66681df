// Windows shell links (.lnk) read through liblnk behind the layout check: real link files,
// made by the test builder, in a temporary folder; damaged and cut-short ones too.

#include "platform/linux/lnk_layout.h"
#include "platform/lnk_test_files.h"
#include "platform/shortcut.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <span>
#include <tuple>
#include <vector>

namespace platform {

bool operator==(const ShortcutInfo& a, const ShortcutInfo& b) {
    const auto fields = [](const ShortcutInfo& i) {
        return std::tie(i.Target, i.Arguments, i.WorkingFolder, i.IconLocation, i.ShowCommand,
                        i.Hotkey, i.Description);
    };
    return fields(a) == fields(b);
}

void PrintTo(const ShortcutInfo& i, std::ostream* out) {
    *out << "{Target=" << i.Target << " Arguments=" << i.Arguments
         << " WorkingFolder=" << i.WorkingFolder << " IconLocation=" << i.IconLocation
         << " ShowCommand=" << i.ShowCommand << " Hotkey=" << i.Hotkey
         << " Description=" << i.Description << "}";
}

namespace {

using lnktest::BuildLink;
using lnktest::FullLinkFields;
using lnktest::LinkFields;

// What a caller had in the record before: a failed read leaves it as it is.
ShortcutInfo Before() {
    return {"before", "b-args", "b-folder", "b.ico,1", 5, "77", "b-text"};
}

ShortcutInfo FullInfo() {
    return {"C:\\Tools\\app.exe",
            "--open \"a b.txt\"",
            "C:\\Tools",
            "C:\\Tools\\icons.dll,2",
            3,
            "1620",
            "The app"};
}

class LnkShortcutTest : public ::testing::Test {
protected:
    std::string Write(const std::string& name, const std::string& bytes) const {
        const std::string path = folder_ + name;
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        return path;
    }
    // Resolves the bytes as a file; the record starts as Before().
    std::pair<bool, ShortcutInfo> Resolve(const std::string& bytes) const {
        ShortcutInfo info = Before();
        const bool ok = ResolveShortcut(Write("link.lnk", bytes), info);
        return {ok, info};
    }

    QTemporaryDir temp_;
    std::string folder_ = temp_.path().toStdString() + "/";
};

TEST_F(LnkShortcutTest, ReadsEveryFieldOfALink) {
    const auto [ok, info] = Resolve(BuildLink(FullLinkFields()).bytes);
    EXPECT_TRUE(ok);
    EXPECT_EQ(info, FullInfo());
}

TEST_F(LnkShortcutTest, ALinkWithOnlyATargetLeavesTheRestEmpty) {
    LinkFields fields;
    fields.localBasePath = "D:\\Games\\game.exe";
    const auto [ok, info] = Resolve(BuildLink(fields).bytes);
    EXPECT_TRUE(ok);
    EXPECT_EQ(info, (ShortcutInfo{"D:\\Games\\game.exe", "", "", "", 1, "", ""}));
}

TEST_F(LnkShortcutTest, ReadsUnicodeTextInTargetAndStrings) {
    LinkFields fields;
    fields.localBasePath = "C:\\??\\??.exe";  // what an ANSI reader of the name would see
    fields.localBasePathUnicode = "C:\\程序\\应用 ü.exe";
    fields.arguments = "--标题 \"文件.txt\"";
    fields.workingDir = "C:\\程序";
    fields.name = "说明";
    fields.iconLocation = "C:\\程序\\图标.ico";
    const auto [ok, info] = Resolve(BuildLink(fields).bytes);
    EXPECT_TRUE(ok);
    EXPECT_EQ(info, (ShortcutInfo{"C:\\程序\\应用 ü.exe", "--标题 \"文件.txt\"", "C:\\程序",
                                  "C:\\程序\\图标.ico,0", 1, "", "说明"}));
}

// Characters outside the Basic Multilingual Plane (UTF-16 surrogate pairs), which liblnk
// itself decodes wrongly.
TEST_F(LnkShortcutTest, ReadsCharactersBeyondTheBasicPlane) {
    LinkFields fields;
    fields.localBasePath = "C:\\x";
    fields.localBasePathUnicode = "C:\\𠮷野家\\";
    fields.commonPathSuffix = "app.exe";
    fields.arguments = "--emoji 😀 \U0010FFFF";
    fields.workingDir = "C:\\𠮷";
    fields.name = "😀 and ü";
    fields.iconLocation = "C:\\😀.ico";
    const auto [ok, info] = Resolve(BuildLink(fields).bytes);
    EXPECT_TRUE(ok);
    EXPECT_EQ(info, (ShortcutInfo{"C:\\𠮷野家\\app.exe", "--emoji 😀 \U0010FFFF", "C:\\𠮷",
                                  "C:\\😀.ico,0", 1, "", "😀 and ü"}));

    LinkFields network;
    network.networkShare = "\\\\server\\share";
    network.localBasePathUnicode = "Z:\\";
    network.commonPathSuffix = "dir";  // the Unicode suffix is the same text
    fields.localBasePath = "Z:\\";
    EXPECT_EQ(Resolve(BuildLink(network).bytes).second.Target, "\\\\server\\share\\dir");
}

// Links that once read wrongly: strings whose count includes their terminator (as Wine's
// writer stores them) holding characters beyond the Basic Multilingual Plane, and
// environment blocks that lack a terminator or that the link's flags do not announce.
TEST_F(LnkShortcutTest, EveryStringEndsAtItsFirstZeroAndDamagedBlocksAreRefused) {
    LinkFields counted;
    counted.countsTerminator = true;
    counted.localBasePath = "C:\\x.exe";
    counted.arguments = "--emoji 😀";
    counted.workingDir = "C:\\𠮷";
    counted.name = "😀 and ü";
    counted.iconLocation = "C:\\😀.ico";
    LinkFields countedPlain = counted;  // no surrogate: liblnk's own reading
    countedPlain.arguments = "--plain";
    LinkFields environment;
    environment.idList = true;
    environment.environmentTarget = "%windir%\\notepad.exe";
    const lnktest::LinkFile env = BuildLink(environment);
    // The block's ANSI target (260 bytes) or Unicode target (260 units) filled with a
    // character that is not zero.
    const auto filled = [&env](std::size_t field, const std::string& unit) {
        std::string bytes = env.bytes;
        for (std::size_t i = 0; i < 260; ++i)
            bytes.replace(env.extraData + field + i * unit.size(), unit.size(), unit);
        return bytes;
    };
    std::string unflagged = env.bytes;
    unflagged[0x15] = static_cast<char>(unflagged[0x15] & ~0x02);  // kHasExpString cleared
    struct Case {
        const char* what;
        std::string bytes;
        bool ok;
        ShortcutInfo info;
    };
    const std::vector<Case> cases = {
        {"strings counted with their terminator, beyond the plane",
         BuildLink(counted).bytes,
         true,
         {"C:\\x.exe", "--emoji 😀", "C:\\𠮷", "C:\\😀.ico,0", 1, "", "😀 and ü"}},
        {"strings counted with their terminator",
         BuildLink(countedPlain).bytes,
         true,
         {"C:\\x.exe", "--plain", "C:\\𠮷", "C:\\😀.ico,0", 1, "", "😀 and ü"}},
        {"a terminated environment block",
         env.bytes,
         true,
         {"%windir%\\notepad.exe", "", "", "", 1, "", ""}},
        {"an ANSI target without its terminator", filled(8, "A"), false, Before()},
        {"a Unicode target without its terminator", filled(8 + 260, std::string("B\0", 2)), false,
         Before()},
        {"a block that the flags do not announce", unflagged, false, {"", "", "", "", 1, "", ""}},
    };
    for (const Case& c : cases) {
        const auto [ok, info] = Resolve(c.bytes);
        EXPECT_EQ(ok, c.ok) << c.what;
        EXPECT_EQ(info, c.info) << c.what;
    }
}

TEST_F(LnkShortcutTest, ReadsAnsiTextAsCodePage936) {
    LinkFields fields;
    fields.unicode = false;
    fields.localBasePath = "C:\\\xB3\xCC\xD0\xF2.exe";  // 程序 in GBK
    fields.arguments = "\xB2\xCE\xCA\xFD";              // 参数
    fields.name = "\xCB\xB5\xC3\xF7";                   // 说明
    const auto [ok, info] = Resolve(BuildLink(fields).bytes);
    EXPECT_TRUE(ok);
    EXPECT_EQ(info.Target, "C:\\程序.exe");
    EXPECT_EQ(info.Arguments, "参数");
    EXPECT_EQ(info.Description, "说明");
}

TEST_F(LnkShortcutTest, PrefersTheNetworkPath) {
    LinkFields fields;
    fields.localBasePath = "Z:\\";
    fields.networkShare = "\\\\server\\share";
    fields.commonPathSuffix = "tools\\app.exe";
    EXPECT_EQ(Resolve(BuildLink(fields).bytes).second.Target, "\\\\server\\share\\tools\\app.exe");

    LinkFields networkOnly;
    networkOnly.networkShare = "\\\\nas\\\xB9\xAB\xB9\xB2";  // 公共 in GBK (an ANSI string)
    networkOnly.commonPathSuffix = "readme.txt";
    const auto [ok, info] = Resolve(BuildLink(networkOnly).bytes);
    EXPECT_TRUE(ok);
    EXPECT_EQ(info.Target, "\\\\nas\\公共\\readme.txt");
}

TEST_F(LnkShortcutTest, FallsBackToTheEnvironmentTarget) {
    LinkFields fields;
    fields.environmentTarget = "%windir%\\notepad.exe";
    fields.arguments = "x.txt";
    const auto [ok, info] = Resolve(BuildLink(fields).bytes);
    EXPECT_TRUE(ok);
    EXPECT_EQ(info.Target, "%windir%\\notepad.exe");
    EXPECT_EQ(info.Arguments, "x.txt");
}

TEST_F(LnkShortcutTest, ALinkWithoutAnyPathReadsButHasNoTarget) {
    LinkFields fields;
    fields.idList = true;  // the target named by shell items only
    fields.arguments = "-x";
    const auto [ok, info] = Resolve(BuildLink(fields).bytes);
    EXPECT_FALSE(ok);
    EXPECT_EQ(info, (ShortcutInfo{"", "-x", "", "", 1, "", ""}));
}

TEST_F(LnkShortcutTest, ShowCommandHotKeyAndIconNumber) {
    struct Case {
        std::uint32_t show;
        std::int32_t expectedShow;
        std::uint16_t hotKey;
        const char* expectedHotKey;
        std::int32_t iconIndex;
        const char* expectedIcon;
    };
    const Case cases[] = {
        {1, 1, 0, "", 0, "i.dll,0"},
        {3, 3, 0x0654, "1620", 5, "i.dll,5"},
        {7, 2, 0x0170, "368", -3, "i.dll,-3"},
        {2, 2, 0xFFFF, "65535", 2147483647, "i.dll,2147483647"},
        {0, 1, 0x0041, "65", -2147483647 - 1, "i.dll,-2147483648"},
        {99, 1, 0x0100, "256", 1, "i.dll,1"},
    };
    for (const Case& c : cases) {
        LinkFields fields;
        fields.localBasePath = "C:\\a.exe";
        fields.iconLocation = "i.dll";
        fields.showCommand = c.show;
        fields.hotKey = c.hotKey;
        fields.iconIndex = c.iconIndex;
        const auto [ok, info] = Resolve(BuildLink(fields).bytes);
        EXPECT_TRUE(ok);
        EXPECT_EQ(info.ShowCommand, c.expectedShow) << c.show;
        EXPECT_EQ(info.Hotkey, c.expectedHotKey) << c.hotKey;
        EXPECT_EQ(info.IconLocation, c.expectedIcon) << c.iconIndex;
    }
}

TEST_F(LnkShortcutTest, AFileThatIsNoLinkLeavesTheRecordAlone) {
    const std::string link = BuildLink(FullLinkFields()).bytes;
    std::string wrongClsid = link;
    wrongClsid[4] ^= 1;
    std::string wrongHeaderSize = link;
    wrongHeaderSize[0] = 0x4D;
    std::string tooLarge = link;  // a valid link followed by more than 1 MiB of nothing
    tooLarge.resize(kMaxShortcutFileBytes + 1, '\0');
    const std::string cases[] = {
        "",      "plain text, not a link\n", std::string(76, '\0'), wrongClsid, wrongHeaderSize,
        tooLarge};
    for (const std::string& bytes : cases) {
        const auto [ok, info] = Resolve(bytes);
        EXPECT_FALSE(ok) << bytes.size();
        EXPECT_EQ(info, Before()) << bytes.size();
    }
    // At the limit itself a link still reads: what follows its terminal block is ignored.
    std::string atLimit = link;
    atLimit.resize(kMaxShortcutFileBytes, '\0');
    EXPECT_EQ(Resolve(atLimit).second, FullInfo());
}

TEST_F(LnkShortcutTest, WhatCannotBeReadLeavesTheRecordAlone) {
    const std::string fifo = folder_ + "pipe.lnk";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);  // no writer: opening it must not wait
    const std::string folder = folder_ + "folder.lnk";
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    std::vector<std::string> paths = {folder_ + "missing.lnk", fifo, folder, std::string()};
    // Without permission to read (root reads any file, so only for other users).
    const std::string unreadable = Write("unreadable.lnk", BuildLink(FullLinkFields()).bytes);
    ASSERT_EQ(chmod(unreadable.c_str(), 0), 0);
    if (geteuid() != 0)
        paths.push_back(unreadable);
    for (const std::string& path : paths) {
        ShortcutInfo info = Before();
        EXPECT_FALSE(ResolveShortcut(path, info)) << path;
        EXPECT_EQ(info, Before()) << path;
    }
}

// Cut short at every length: up to the end of the StringData nothing is read, from there on
// only the terminal block is missing and the link reads whole.
TEST_F(LnkShortcutTest, ACutShortLinkIsRefusedOrReadWhole) {
    LinkFields fields = FullLinkFields();
    fields.idList = true;
    fields.localBasePathUnicode = "C:\\Tools\\app.exe";
    fields.environmentTarget = "%ProgramFiles%\\app.exe";
    const lnktest::LinkFile link = BuildLink(fields);
    for (std::size_t length = 0; length < link.bytes.size(); ++length) {
        const auto [ok, info] = Resolve(link.bytes.substr(0, length));
        if (length < link.extraData) {
            EXPECT_FALSE(ok) << length;
            EXPECT_EQ(info, Before()) << length;
        } else {
            EXPECT_TRUE(ok) << length;
            EXPECT_EQ(info, FullInfo()) << length;
        }
    }
}

// Every bit of a link flipped, and every byte set to values that make sizes and offsets
// large: never a crash (the ASan build checks the reads too); a record that changes gets
// the link's text or nothing in each field, and true only with a target.
TEST_F(LnkShortcutTest, ADamagedLinkNeverCrashes) {
    LinkFields fields = FullLinkFields();
    fields.idList = true;
    fields.localBasePathUnicode = "C:\\Tools\\app.exe";
    fields.networkShare = "\\\\server\\share";
    fields.environmentTarget = "%ProgramFiles%\\app.exe";
    const std::string link = BuildLink(fields).bytes;
    int read = 0;
    const auto check = [&](const std::string& bytes, std::size_t at) {
        const auto [ok, info] = Resolve(bytes);
        if (!(info == Before())) {
            EXPECT_EQ(ok, !info.Target.empty()) << at;
            ++read;
            EXPECT_LE(info.Target.size(), 600u) << at;
            EXPECT_LE(info.Arguments.size() + info.WorkingFolder.size() + info.Description.size() +
                          info.IconLocation.size(),
                      bytes.size() * 3)
                << at;
            EXPECT_TRUE(info.ShowCommand >= 1 && info.ShowCommand <= 3) << at;
        }
    };
    for (std::size_t at = 0; at < link.size(); ++at) {
        for (int bit = 0; bit < 8; ++bit) {
            std::string damaged = link;
            damaged[at] = static_cast<char>(damaged[at] ^ (1 << bit));
            check(damaged, at);
        }
        for (const char value : {'\0', '\x7F', '\x80', '\xFF'}) {
            std::string damaged = link;
            damaged[at] = value;
            check(damaged, at);
        }
    }
    EXPECT_GT(read, 0);  // flips in unchecked places (times, text) still read
}

TEST_F(LnkShortcutTest, HugeSizesInsideTheLinkAreRefusedBeforeAnythingIsAllocated) {
    const lnktest::LinkFile link = BuildLink(FullLinkFields());
    for (const std::uint32_t size : {0xFFFFFF00u, 0x7FFFFFFFu, 0x10000u}) {
        std::string damaged = link.bytes;
        lnktest::PutU32(damaged, link.linkInfo, size);  // LinkInfoSize
        const auto [ok, info] = Resolve(damaged);
        EXPECT_FALSE(ok);
        EXPECT_EQ(info, Before());
    }
    std::string longString = link.bytes;
    lnktest::PutU16(longString, link.stringData, 0xFFFF);  // the description's length
    EXPECT_EQ(Resolve(longString).second, Before());
}

TEST(LnkLayout, TheCheckedLinkKeepsOnlyWhatIsRead) {
    LinkFields fields = FullLinkFields();
    fields.idList = true;
    fields.environmentTarget = "%windir%\\x.exe";
    const lnktest::LinkFile link = BuildLink(fields);
    std::string withUnknownBlock = link.bytes;
    withUnknownBlock.insert(link.extraData, std::string("\x0C\0\0\0\x05\0\0\xA0\1\2\3\4", 12));
    const auto view = [](const std::string& bytes) {
        return ByteView(
            std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    };
    const auto checked = CheckLinkLayout(view(withUnknownBlock));
    ASSERT_TRUE(checked);
    const auto flags = view(checked->bytes).U32(0x14);
    EXPECT_EQ(*flags & lnktest::kHasLinkTargetIdList, 0u);
    EXPECT_NE(*flags & lnktest::kHasLinkInfo, 0u);
    EXPECT_NE(*flags & lnktest::kHasExpString, 0u);
    // The header, the LinkInfo and StringData, the environment block and a terminal block.
    EXPECT_EQ(checked->bytes.size(), link.bytes.size() - (link.linkInfo - link.idList));
    EXPECT_EQ(checked->showCommand, 3u);
    EXPECT_EQ(checked->hotKey, 0x0654);
    EXPECT_EQ(checked->iconIndex, 2);
}

}  // namespace
}  // namespace platform
