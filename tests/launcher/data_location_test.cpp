// Where the data lives: the rule that picks the program's own folder or the user's, the
// folders it makes, and the faults it names, on real folders (a small file system of the
// test's own where a read-only or full disk is wanted).

#include "launcher/core/data_location.h"
#include "launcher/core/app_state.h"
#include "support/small_disk.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>

namespace {

namespace fs = std::filesystem;

// A program folder, a home folder and a folder for XDG_DATA_HOME, in a temporary folder.
struct Folders {
    test_support::TempFolder root;
    std::string program = root.path() + "/program/";
    std::string home = root.path() + "/home";
    std::string xdg = root.path() + "/xdg";
    std::unique_ptr<SmallDisk> disk;

    Folders() {
        fs::create_directories(program);
        fs::create_directories(home);
    }
    static void writeFile(const std::string& path) { std::ofstream(path) << "x"; }
    // The user's folder for the launcher under ~/.local/share.
    std::string homeShare() const { return home + "/.local/share/" + kAppId + "/"; }
    std::string xdgShare() const { return xdg + "/" + kAppId + "/"; }
    // Puts a small file system of its own on folder; false where mounting is refused.
    bool mountSmallDisk(const std::string& folder) {
        disk = std::make_unique<SmallDisk>(folder);
        return disk->mounted();
    }
};

unsigned modeOf(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

struct Case {
    const char* name;
    std::function<bool(Folders&)> arrange;  // false: this machine cannot arrange it
    std::function<std::string(const Folders&)> xdgDataHome;
    DataKind kind;
    std::function<std::string(const Folders&)> root;  // holds "data/" and "backup/"
    int error;                                        // 0: the data folder is usable
    std::function<std::string(const Folders&)> faultFolder;
};

auto none = [](const Folders&) { return std::string(); };
auto program = [](const Folders& f) { return f.program; };
auto homeShare = [](const Folders& f) { return f.homeShare(); };
auto xdgShare = [](const Folders& f) { return f.xdgShare(); };
auto noArrangement = [](Folders&) { return true; };
auto marker = [](Folders& f) {
    Folders::writeFile(f.program + kPortableMarkerName);
    return true;
};

TEST(DataLocation, TheRuleAsATable) {
    const Case cases[] = {
        {"marker", marker, none, DataKind::Portable, program, 0, none},
        {"existing data folder",
         [](Folders& f) { return fs::create_directory(f.program + "data"); }, none,
         DataKind::Portable, program, 0, none},
        {"neither", noArrangement, none, DataKind::Installed, homeShare, 0, none},
        {"read-only program folder with marker and data",
         [](Folders& f) {
             if (!f.mountSmallDisk(f.program))
                 return false;
             fs::create_directory(f.program + "data");
             Folders::writeFile(f.program + kPortableMarkerName);
             return f.disk->SetReadOnly(true);
         },
         none, DataKind::Installed, homeShare, 0, none},
        {"absolute XDG_DATA_HOME", noArrangement, [](const Folders& f) { return f.xdg; },
         DataKind::Installed, xdgShare, 0, none},
        {"relative XDG_DATA_HOME is ignored", noArrangement,
         [](const Folders&) { return std::string("relative/share"); }, DataKind::Installed,
         homeShare, 0, none},
        {"portable data folder that is a file",
         [](Folders& f) {
             Folders::writeFile(f.program + "data");
             return marker(f);
         },
         none, DataKind::Portable, program, ENOTDIR,
         [](const Folders& f) { return f.program + "data"; }},
        {"installed data folder that is a file",
         [](Folders& f) {
             fs::create_directories(f.xdgShare());
             Folders::writeFile(f.xdgShare() + "data");
             return true;
         },
         [](const Folders& f) { return f.xdg; }, DataKind::Installed, xdgShare, ENOTDIR,
         [](const Folders& f) { return f.xdgShare() + "data"; }},
        {"installed folder on a read-only file system",
         [](Folders& f) {
             fs::create_directories(f.xdg);
             return f.mountSmallDisk(f.xdg) && f.disk->SetReadOnly(true);
         },
         [](const Folders& f) { return f.xdg; }, DataKind::Installed, xdgShare, EROFS,
         [](const Folders& f) { return f.xdg + "/" + kAppId; }},
        {"portable data folder on a full disk",
         [](Folders& f) {
             if (!f.mountSmallDisk(f.program))
                 return false;
             fs::create_directory(f.program + "data");
             return f.disk->Fill();
         },
         none, DataKind::Portable, program, ENOSPC,
         [](const Folders& f) { return f.program + "data/"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Folders folders;
        if (!c.arrange(folders)) {
            std::cout << "[ SKIPPED  ] " << c.name << ": " << folders.disk->whyNot() << "\n";
            continue;
        }
        const DataLocation location =
            LocateData(folders.program, {c.xdgDataHome(folders), folders.home});

        EXPECT_EQ(location.kind, c.kind);
        EXPECT_EQ(location.dataFolder, c.root(folders) + "data/");
        EXPECT_EQ(location.backupFolder, c.root(folders) + "backup/");
        EXPECT_EQ(location.fault ? location.fault->error : 0, c.error);
        if (location.fault) {
            EXPECT_EQ(location.fault->folder, c.faultFolder(folders));
            continue;
        }
        // Nothing is left of the check in the data folder.
        EXPECT_TRUE(fs::is_directory(location.dataFolder) && fs::is_empty(location.dataFolder));
        if (c.kind == DataKind::Installed) {
            EXPECT_EQ(modeOf(c.root(folders)), 0700u);
        }
    }
}

// The XDG folders that the installed kind makes are private; those that exist keep their
// mode.
TEST(DataLocation, MakesMissingUserFoldersPrivateAndLeavesExistingOnesAlone) {
    Folders folders;
    fs::create_directories(folders.home + "/.local");
    fs::permissions(folders.home + "/.local", fs::perms(0755));

    const DataLocation location = LocateData(folders.program, {"", folders.home});

    ASSERT_FALSE(location.fault);
    EXPECT_EQ(modeOf(folders.home + "/.local"), 0755u);
    EXPECT_EQ(modeOf(folders.home + "/.local/share"), 0700u);
    EXPECT_EQ(modeOf(folders.homeShare()), 0700u);
}

TEST(DataLocation, FaultTextNamesTheFolderAndTheReason) {
    EXPECT_EQ(DataFolderFaultText({"/home/u/.local/share/x/data", EROFS}),
              "无法使用数据文件夹“/home/u/.local/share/x/data”：所在的文件系统是只读的。"
              "程序无法保存数据，已退出。");
    EXPECT_EQ(platform::FolderFaultReason(EACCES), "没有读写权限");
    EXPECT_EQ(platform::FolderFaultReason(ENOSPC), "磁盘已满");
}

// An installed launcher starts with the session through its command on PATH, when that
// command is the running program; any other launcher through the program itself.
TEST(DataLocation, AutostartNamesTheInstalledCommand) {
    test_support::TempFolder root;
    const std::string prefix = root.path() + "/usr/";
    const std::string programFolder = prefix + "lib/" + kAppId + "/";
    fs::create_directories(programFolder);
    fs::create_directories(prefix + "bin");
    Folders::writeFile(programFolder + "launcher");
    AppState state;
    state.ProgramFolder = programFolder;
    state.ExeName = "launcher";

    state.Data = DataKind::Portable;
    fs::create_symlink("../lib/" + std::string(kAppId) + "/launcher",
                       prefix + "bin/" + kCommandName);
    EXPECT_EQ(AutostartProgram(state), programFolder + "launcher");
    state.Data = DataKind::Installed;
    EXPECT_EQ(AutostartProgram(state), prefix + "bin/" + kCommandName);
    fs::remove(prefix + "bin/" + kCommandName);
    Folders::writeFile(prefix + "bin/" + kCommandName);  // another program of that name
    EXPECT_EQ(AutostartProgram(state), programFolder + "launcher");
}

}  // namespace
