// Finding and deleting the "*.data" files of a folder.

#include "launcher/core/data_folder.h"
#include "platform/files.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Paths = std::vector<std::string>;

class DataFolderFind : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(temp_.isValid());
        folder_ = temp_.path().toStdString();
        for (const char* name :
             {"a.data", ".hidden.data", "B.DATA", "x.data.bak", "data", "c.txt", "z.data"})
            ASSERT_TRUE(platform::WriteFile(folder_ + "/" + name, "x"));
        ASSERT_TRUE(platform::MakeFolder(folder_ + "/sub.data"));
        ASSERT_TRUE(platform::WriteFile(folder_ + "/sub.data/inner.data", "x"));
    }

    QTemporaryDir temp_;
    std::string folder_;  // without a trailing separator
};

TEST_F(DataFolderFind, FindsMatchingFilesButNoFoldersAndReportsEachEntry) {
    int reported = 0;
    const Paths found = FindFiles(folder_, "*.data", [&] { ++reported; });

    const std::string prefix = folder_ + "/";
    EXPECT_EQ(found, (Paths{prefix + ".hidden.data", prefix + "B.DATA", prefix + "a.data",
                            prefix + "z.data"}));
    EXPECT_EQ(reported, 5);  // the folder "sub.data" matches too
    EXPECT_EQ(FindFiles(prefix, "?.data"),
              (Paths{prefix + "B.DATA", prefix + "a.data", prefix + "z.data"}));
    EXPECT_EQ(FindFiles(prefix, "*a*.b?k"), (Paths{prefix + "x.data.bak"}));
    EXPECT_TRUE(FindFiles(folder_ + "/missing", "*.data").empty());
}

// Names match as names do here: letter case counts. A save deletes stray "*.data" files,
// but a name that differs only in case from a file of the store is another file, which the
// load never read: it stays.
TEST_F(DataFolderFind, DeleteDataFilesLeavesOtherFilesCaseVariantsAndSubfolders) {
    const std::string prefix = folder_ + "/";
    for (const char* name : {"count.data", "set.data", "data2.data", "data02.data", "COUNT.DATA",
                             "Data2.DATA", "Data2.data", "SET.data", "Notes.data", "NOTES.DATA"})
        ASSERT_TRUE(platform::WriteFile(prefix + name, "x"));

    DeleteDataFiles(folder_);

    EXPECT_EQ(FindFiles(folder_, "*"),
              (Paths{prefix + "B.DATA", prefix + "COUNT.DATA", prefix + "Data2.DATA",
                     prefix + "Data2.data", prefix + "NOTES.DATA", prefix + "SET.data",
                     prefix + "c.txt", prefix + "data", prefix + "x.data.bak"}));
    EXPECT_TRUE(platform::FileExists(prefix + "sub.data/inner.data"));
}

}  // namespace
