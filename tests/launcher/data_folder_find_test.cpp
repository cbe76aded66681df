// Finding and deleting the "*.data" files of a folder.

#include "launcher/core/data_folder.h"
#include "platform/files.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Paths = std::vector<std::string>;

class DataFolderFind : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(temp_.isValid());
        folder_ = temp_.path();
        for (const char* name :
             {"a.data", ".hidden.data", "B.DATA", "x.data.bak", "data", "c.txt", "z.data"})
            ASSERT_TRUE(platform::WriteFile(folder_ + "/" + name, "x"));
        ASSERT_TRUE(platform::MakeFolder(folder_ + "/sub.data"));
        ASSERT_TRUE(platform::WriteFile(folder_ + "/sub.data/inner.data", "x"));
    }

    test_support::TempFolder temp_;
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

// On a file system where letter case counts (Windows' does not: its case variants are the
// same file). Names match as names do here: letter case counts. A save replaces stray
// "*.data" files, but a name that differs only in case from a file of the store is another
// file, which the load never read: it stays, as do other files and folders.
#ifndef _WIN32
TEST_F(DataFolderFind, ASaveReplacesStrayDataFilesButNotCaseVariantsOrOtherFiles) {
    const std::string prefix = folder_ + "/";
    for (const char* name : {"count.data", "set.data", "data2.data", "data02.data", "COUNT.DATA",
                             "Data2.DATA", "Data2.data", "SET.data", "Notes.data", "NOTES.DATA"})
        ASSERT_TRUE(platform::WriteFile(prefix + name, "x"));

    EXPECT_EQ(ReplacedDataFiles(folder_),
              (std::vector<std::string>{".hidden.data", "Notes.data", "a.data", "count.data",
                                        "data02.data", "data2.data", "set.data", "z.data"}));
}
#endif

}  // namespace
