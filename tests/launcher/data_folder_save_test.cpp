// Replacing the "*.data" set of the data folder: all or nothing, on failures and after a
// death at any step.

#include "launcher/core/data_folder.h"
#include "platform/files.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

// The full Linux build brings a FUSE file system that cannot flush folders.
#ifdef NO_FOLDER_SYNC_FS
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#endif

#include <map>
#include <string>
#include <vector>

namespace {

using FileSet = std::map<std::string, std::string>;

const std::vector<DataFile> kOldSet = {{"set.data", "[data]\r\nAuthor=old\r\n"},
                                       {"count.data", "[data1]\r\ncount=3\r\n"},
                                       {"data1.data", "old one"},
                                       {"data2.data", "old two"},
                                       {"data3.data", "old three"},
                                       {"notes.data", "put there by hand"}};
const std::vector<DataFile> kNewSet = {{"set.data", "[data]\r\nAuthor=new\r\n"},
                                       {"count.data", "[data1]\r\ncount=1\r\n"},
                                       {"data1.data", std::string(70000, 'n')}};

#ifdef _WIN32
// Names that differ only in case are the same files here.
const std::vector<const char*> kCaseVariants;
#else
const std::vector<const char*> kCaseVariants = {"COUNT.DATA", "Data2.DATA", "Data1.data",
                                                "Set.data"};
#endif

FileSet asFileSet(const std::vector<DataFile>& files) {
    FileSet set;
    for (const DataFile& file : files)
        set[file.Name] = file.Bytes;
    return set;
}

class DataFolderSave : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(temp_.isValid());
        folder_ = temp_.path() + "/data/";
        ASSERT_TRUE(platform::MakeFolder(folder_));
        for (const DataFile& file : kOldSet)
            ASSERT_TRUE(platform::WriteFile(folder_ + file.Name, file.Bytes));
        ASSERT_TRUE(platform::WriteFile(folder_ + "readme.txt", "kept"));
        // Files whose names differ only in case from the store's are no part of it.
        for (const char* name : kCaseVariants)
            ASSERT_TRUE(platform::WriteFile(folder_ + name, name));
        ASSERT_TRUE(platform::MakeFolder(folder_ + "sub"));
        ASSERT_TRUE(platform::WriteFile(folder_ + "sub/keep.data", "kept"));
    }

    // The "*.data" files of the data folder that a save replaces, by name.
    FileSet dataSet() const {
        FileSet set;
        for (const std::string& name : ReplacedDataFiles(folder_))
            set[name] = platform::ReadWholeFile(folder_ + name, platform::kMaxDataFileBytes).bytes;
        return set;
    }

    void expectCleanFolderHolding(const std::vector<DataFile>& files) const {
        EXPECT_EQ(dataSet(), asFileSet(files));
        EXPECT_FALSE(platform::ListFolder(folder_ + ".store-save"));
        EXPECT_EQ(platform::ReadWholeFile(folder_ + "readme.txt", 100).bytes, "kept");
        EXPECT_EQ(platform::ReadWholeFile(folder_ + "sub/keep.data", 100).bytes, "kept");
        for (const char* name : kCaseVariants)
            EXPECT_EQ(platform::ReadWholeFile(folder_ + name, 100).bytes, name);
    }

    test_support::TempFolder temp_;
    std::string folder_;
};

TEST_F(DataFolderSave, SaveReplacesTheWholeSetAndLeavesEverythingElse) {
    EXPECT_TRUE(ReplaceDataFiles(folder_, kNewSet));
    expectCleanFolderHolding(kNewSet);

    EXPECT_TRUE(ReplaceDataFiles(folder_, {}));
    expectCleanFolderHolding({});
}

TEST_F(DataFolderSave, RefusedSetOrMissingFolderChangesNothing) {
    EXPECT_FALSE(ReplaceDataFiles(folder_, {{"../escape.data", "x"}}));
    EXPECT_FALSE(ReplaceDataFiles(folder_, {{"count.txt", "x"}}));
    EXPECT_FALSE(ReplaceDataFiles(folder_, {{"a.data", "x"}, {"a.data", "y"}}));
    EXPECT_FALSE(ReplaceDataFiles(temp_.path() + "/missing", kNewSet));
    expectCleanFolderHolding(kOldSet);
}

TEST_F(DataFolderSave, WriteFailureAtAnyByteKeepsTheOldSet) {
    std::uint64_t total = 0;
    for (const DataFile& file : kNewSet)
        total += file.Bytes.size();
    const std::uint64_t first = kNewSet[0].Bytes.size();
    // Full before the first byte, inside and at the end of a file, before the commit marker.
    for (std::uint64_t limit : {std::uint64_t{0}, std::uint64_t{1}, first, first + 1, total / 2,
                                total - 1, total, total + 3}) {
        SCOPED_TRACE("limit " + std::to_string(limit));
        platform::SetWriteLimitForTesting(limit);
        EXPECT_FALSE(ReplaceDataFiles(folder_, kNewSet));
        expectCleanFolderHolding(kOldSet);
    }
    platform::SetWriteLimitForTesting(std::nullopt);
    EXPECT_TRUE(ReplaceDataFiles(folder_, kNewSet));
    expectCleanFolderHolding(kNewSet);
}

// The steps a save had got through when the process died.
struct DeathPoint {
    const char* name;
    std::size_t staged;      // new files written into the staging folder
    const char* marker;      // "commit", "commit.tmp" or "" (none)
    std::string markerText;  // its content
    std::size_t moved;       // staged files already renamed into the data folder
    bool strayDeleted;       // old files that the new set lacks already deleted
    bool newSetCounts;
};

TEST_F(DataFolderSave, RecoveryFinishesACommittedSaveAndDropsAnUnfinishedOne) {
    const std::string names = "set.data\ncount.data\ndata1.data\n";
    const std::vector<DeathPoint> points = {
        {"staging made", 0, "", "", 0, false, false},
        {"some files staged", 2, "", "", 0, false, false},
        {"marker not yet renamed", 3, "commit.tmp", names + "end\n", 0, false, false},
        {"marker cut short", 3, "commit", names, 0, false, false},
        {"committed", 3, "commit", names + "end\n", 0, false, true},
        {"old files deleted", 3, "commit", names + "end\n", 0, true, true},
        {"half moved", 3, "commit", names + "end\n", 2, true, true},
        {"all moved", 3, "commit", names + "end\n", 3, true, true},
    };
    const std::string staging = folder_ + ".store-save/";
    for (const DeathPoint& point : points) {
        SCOPED_TRACE(point.name);
        ASSERT_TRUE(platform::MakeFolder(staging));
        for (std::size_t k = 0; k < point.staged; ++k)
            ASSERT_TRUE(platform::WriteFile(staging + kNewSet[k].Name, kNewSet[k].Bytes));
        if (*point.marker) {
            ASSERT_TRUE(platform::WriteFile(staging + point.marker, point.markerText));
        }
        if (point.strayDeleted) {
            for (const char* stray : {"data2.data", "data3.data", "notes.data"})
                ASSERT_TRUE(platform::RemoveFile(folder_ + stray));
        }
        for (std::size_t k = 0; k < point.moved; ++k)
            ASSERT_TRUE(platform::RenameFile(staging + kNewSet[k].Name, folder_ + kNewSet[k].Name));

        EXPECT_TRUE(RecoverDataFolder(folder_));
        expectCleanFolderHolding(point.newSetCounts ? kNewSet : kOldSet);
        EXPECT_TRUE(RecoverDataFolder(folder_));
        expectCleanFolderHolding(point.newSetCounts ? kNewSet : kOldSet);

        ASSERT_TRUE(ReplaceDataFiles(folder_, kOldSet));
    }
}

#ifdef NO_FOLDER_SYNC_FS
// A data folder on a file system that cannot flush a folder and says so (EINVAL, ENOTSUP:
// some shared and network folders): the flush counts as done, and the save goes through.
TEST(DataFolderOnFuse, FoldersThatCannotBeFlushedStillTakeASave) {
    if (access("/dev/fuse", R_OK | W_OK) != 0)
        GTEST_SKIP() << "no FUSE device here";
    for (const char* error : {"EINVAL", "ENOTSUP"}) {
        SCOPED_TRACE(error);
        test_support::TempFolder temp;
        const std::string backing = temp.path() + "/backing";
        const std::string mounted = temp.path() + "/mounted";
        ASSERT_TRUE(platform::MakeFolder(backing) && platform::MakeFolder(mounted));
        QProcess fileSystem;
        fileSystem.start(NO_FOLDER_SYNC_FS,
                         {QString::fromStdString(backing), QString::fromStdString(mounted), error});
        struct stat outside {
        }, inside{};
        stat(temp.path().c_str(), &outside);
        QElapsedTimer waited;
        waited.start();
        while (stat(mounted.c_str(), &inside) == 0 && inside.st_dev == outside.st_dev &&
               waited.elapsed() < 10000)
            QThread::msleep(20);
        ASSERT_NE(inside.st_dev, outside.st_dev) << fileSystem.readAllStandardError().toStdString();

        // The file system really refuses to flush a folder.
        const int folderFd = open(mounted.c_str(), O_RDONLY | O_DIRECTORY);
        EXPECT_NE(fsync(folderFd), 0);
        EXPECT_EQ(errno, std::string(error) == "EINVAL" ? EINVAL : ENOTSUP);
        close(folderFd);

        const std::string folder = mounted + "/data/";
        ASSERT_TRUE(platform::MakeFolder(folder));
        ASSERT_TRUE(platform::WriteFile(folder + "stray.data", "old"));
        EXPECT_TRUE(ReplaceDataFiles(folder, kNewSet));
        EXPECT_TRUE(platform::WriteWholeFile(folder + "set.data", "settings alone"));
        EXPECT_TRUE(RecoverDataFolder(folder));
        FileSet expected = asFileSet(kNewSet);
        expected["set.data"] = "settings alone";
        FileSet found;
        for (const std::string& name : ReplacedDataFiles(backing + "/data/"))
            found[name] = platform::ReadWholeFile(backing + "/data/" + name, 1 << 20).bytes;
        EXPECT_EQ(found, expected);

        QProcess::execute("fusermount3", {"-u", QString::fromStdString(mounted)});
        fileSystem.waitForFinished(10000);
    }
}
#endif

}  // namespace
