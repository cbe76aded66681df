// A full disk and a read-only folder under the launcher's real paths: the save, the backup,
// the restore, the usage counts and the cookie file. Each failure is told, and nothing the
// user had is lost: the old files stand whole, and once the disk has room again the next
// save writes everything of this run.
//
// The faults are real: a small tmpfs mounted over the program folder, filled up or made
// read-only. Where mounting is refused, those cases skip and the write-limit seam (a full
// disk as the writes see it) still runs every operation.

#include "items_test_window.h"
#include "launcher/app/program_commands.h"
#include "launcher/core/data_folder.h"
#include "launcher/core/save_all.h"
#include "launcher/core/usage_counts.h"
#include "launcher/items/category_panel.h"
#include "launcher/items/launch/item_commands.h"
#include "launcher/items/lists/item_views.h"
#include "launcher/web/cookie_store.h"
#include "platform/files.h"
#include "platform/http_exchange.h"
#include "platform/message_box.h"
#include "support/small_disk.h"
#include "support/whole_store_load.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

enum class Fault { FullDisk, ReadOnlyFolder, WriteLimit };

const char* nameOf(Fault fault) {
    switch (fault) {
        case Fault::FullDisk:
            return "FullDisk";
        case Fault::ReadOnlyFolder:
            return "ReadOnlyFolder";
        case Fault::WriteLimit:
            return "WriteLimit";
    }
    return "";
}

void PrintTo(Fault fault, std::ostream* out) {
    *out << nameOf(fault);
}

// Files a cookie of example.com that lasts to 2100 in the cookie engine, as a response
// would, and then does what every request does after its response: saves the cookie file.
void FileCookie(const std::string& name, const std::string& value) {
    LoadCookieFile();
    std::vector<std::string> lines = platform::ExchangeCookies();
    lines.push_back("example.com\tFALSE\t/\tFALSE\t4102444800\t" + name + '\t' + value);
    platform::ReplaceExchangeCookies(lines);
    SaveCookieFile();
}

// The engine's cookies as "name=value".
std::set<std::string> EngineCookies() {
    std::set<std::string> cookies;
    for (const std::string& line : platform::ExchangeCookies()) {
        const std::size_t value = line.rfind('\t');
        const std::size_t name = line.rfind('\t', value - 1);
        cookies.insert(line.substr(name + 1, value - name - 1) + '=' + line.substr(value + 1));
    }
    return cookies;
}

const std::vector<TestCategory> kTwoCategories = {
    {"办公", {{"笔记", "/home/user/notes.txt", "", "第一行\r\n第二行", "", 0}}},
    {"工具", {{"工具", "/usr/bin/tool", "-x", "", "", -1}}}};

// A loaded launcher whose program folder lies on a small disk of its own (or, for the
// write-limit fault, on the ordinary one), with a backup made and the usage counts and the
// cookie file written before any fault.
class DiskFaults : public testing::TestWithParam<Fault> {
protected:
    void SetUp() override {
        if (GetParam() != Fault::WriteLimit) {
            disk_ = std::make_unique<SmallDisk>(launcher_.folders.programPath().toStdString());
            if (!disk_->mounted())
                GTEST_SKIP() << disk_->whyNot() << "; the write-limit case covers the writes";
            fs::create_directories(launcher_.dataFolder());
            launcher_.writeStore(kTwoCategories);
        }
        ::setenv("START_RECORD", (temp_.path() + "/record").toLocal8Bit().constData(), 1);
        window_ = &launcher_.start();
        launcher_.usage().RecordStart("/usr/bin/earlier", 1000);
        ASSERT_TRUE(launcher_.usage().Save());
        UseCookieFile(cookieFile());
        FileCookie("kept", "1");
        window_->programCommands().BackupOrRestore(DataCopy::Backup);
        ASSERT_EQ(boxes().size(), 0u);
        backupBefore_ = filesIn(backupFolder());
        dataBefore_ = filesIn(launcher_.dataFolder());
        ASSERT_FALSE(backupBefore_.empty());
    }
    void TearDown() override {
        platform::SetWriteLimitForTesting(std::nullopt);
        UseCookieFile("");
        if (window_ != nullptr)
            window_->destroyWindow();
    }

    void applyFault() {
        switch (GetParam()) {
            case Fault::FullDisk:
                ASSERT_TRUE(disk_->Fill());
                return;
            case Fault::ReadOnlyFolder:
                ASSERT_TRUE(disk_->SetReadOnly(true));
                return;
            case Fault::WriteLimit:
                platform::SetWriteLimitForTesting(0);
                return;
        }
    }
    void liftFault() {
        switch (GetParam()) {
            case Fault::FullDisk:
                return disk_->Free();
            case Fault::ReadOnlyFolder:
                ASSERT_TRUE(disk_->SetReadOnly(false));
                return;
            case Fault::WriteLimit:
                return platform::SetWriteLimitForTesting(std::nullopt);
        }
    }

    std::string backupFolder() const {
        return launcher_.folders.programPath().toStdString() + "backup/";
    }
    std::string cookieFile() const { return launcher_.dataFolder() + kCookieFileName; }
    std::string usageFile() const { return launcher_.dataFolder() + kUsageFileName; }

    // Every file directly in a folder with its bytes.
    static std::map<std::string, std::string> filesIn(const std::string& folder) {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.is_regular_file() && entry.path().filename() != ".filler")
                files[entry.path().filename().string()] =
                    platform::ReadWholeFile(entry.path().string(), 1 << 20).bytes;
        return files;
    }
    // The message boxes shown since the test began its work, as "title|flags|text".
    std::vector<std::string> boxes() const {
        std::vector<std::string> shown;
        const auto& all = platform::ShownMessageBoxes();
        for (std::size_t i = boxesAtStart_; i < all.size(); ++i)
            shown.push_back(all[i].title + "|" + std::to_string(all[i].flags) + "|" + all[i].text);
        return shown;
    }
    static std::string box(const std::string& title, int flags, const std::string& text) {
        return title + "|" + std::to_string(flags) + "|" + text;
    }
    // The system's reason that the fault gives every write.
    static int faultError() { return GetParam() == Fault::ReadOnlyFolder ? EROFS : ENOSPC; }
    platform::OsResult failure(const std::string& subject = {}) const {
        return platform::OsResult::Failure(faultError(), subject);
    }
    std::string saveFailed() const {
        return box("错误：", platform::kMbIconError,
                   SaveFailedText(launcher_.dataFolder(), failure()));
    }

    // After the fault is lifted, a save writes this run's whole store, and the backup and the
    // data folder hold no leftover.
    void expectNothingLost(const char* newCategory) {
        liftFault();
        const std::size_t before = boxes().size();
        window_->saveAll();
        EXPECT_EQ(boxes().size(), before);
        Store saved;
        LoadStoreFiles(saved, launcher_.dataFolder());
        ASSERT_EQ(saved.Categories.Count(), 3);
        EXPECT_EQ(saved.Categories.Names[2], newCategory);
        EXPECT_EQ(FinishLeftOverReplacement(launcher_.dataFolder()), LeftOverReplacement::None);
        EXPECT_EQ(FinishLeftOverReplacement(backupFolder()), LeftOverReplacement::None);
    }

    QTemporaryDir temp_;
    ItemsTestLauncher launcher_{kTwoCategories};
    std::unique_ptr<SmallDisk> disk_;
    MainWindow* window_ = nullptr;
    std::size_t boxesAtStart_ = platform::ShownMessageBoxes().size();
    std::map<std::string, std::string> backupBefore_, dataBefore_;
};

TEST_P(DiskFaults, ASaveThatFailsKeepsTheOldFilesAndSaysSo) {
    launcher_.store().AddCategory("新分类");
    applyFault();
    platform::SetNextMessageBoxAnswers({platform::kIdOk});
    window_->saveAll();
    EXPECT_EQ(boxes(), std::vector<std::string>{saveFailed()});
    EXPECT_EQ(filesIn(launcher_.dataFolder()), dataBefore_);
    expectNothingLost("新分类");
}

TEST_P(DiskFaults, ABackupThatFailsKeepsTheOldBackupAndSaysSo) {
    launcher_.store().AddCategory("新分类");
    applyFault();
    platform::SetNextMessageBoxAnswers({platform::kIdOk, platform::kIdOk});
    window_->programCommands().BackupOrRestore(DataCopy::Backup);
    EXPECT_EQ(boxes(),
              (std::vector<std::string>{
                  saveFailed(), box("错误：", platform::kMbIconError,
                                    platform::WithReason("备份未完成：有数据文件无法复制到“" +
                                                             backupFolder() + "”。",
                                                         faultError()))}));
    EXPECT_EQ(filesIn(backupFolder()), backupBefore_);
    EXPECT_EQ(filesIn(launcher_.dataFolder()), dataBefore_);
    expectNothingLost("新分类");
}

TEST_P(DiskFaults, ARestoreThatFailsKeepsTheDataAndTheRunAndSaysSo) {
    launcher_.store().AddCategory("新分类");
    window_->saveAll();  // the data now differ from the backup
    dataBefore_ = filesIn(launcher_.dataFolder());
    applyFault();
    platform::SetNextMessageBoxAnswers({platform::kIdOk, platform::kIdOk});
    window_->programCommands().BackupOrRestore(DataCopy::Restore);
    EXPECT_EQ(boxes(), (std::vector<std::string>{
                           saveFailed(),
                           box("错误：", platform::kMbIconError,
                               platform::WithReason("无法恢复备份：“" + launcher_.dataFolder() +
                                                        "”无法写入，数据没有改变。",
                                                    faultError()))}));
    EXPECT_FALSE(launcher_.state().RestartRequested);
    EXPECT_FALSE(launcher_.state().SkipSave);
    EXPECT_EQ(filesIn(launcher_.dataFolder()), dataBefore_);
    EXPECT_EQ(filesIn(backupFolder()), backupBefore_);
    expectNothingLost("新分类");
}

// Starting an item counts the start; the count that cannot be written is told once and
// kept, and written with the next start once the disk has room.
TEST_P(DiskFaults, UsageCountsThatCannotBeSavedAreToldOnceAndKept) {
    const std::string program = temp_.path().toStdString() + "/program";
    fs::copy_file(START_RECORDER, program);
    launcher_.store().ItemsOf(2).Paths[0] = program;
    OpenCategory& open = window_->panel().openCategory();
    open.Show(1);
    QTreeWidget* view = open.View();
    view->setCurrentItem(view->topLevelItem(0));
    const std::string usageBefore = platform::ReadWholeFile(usageFile(), 1 << 20).bytes;
    applyFault();
    platform::SetNextMessageBoxAnswers({platform::kIdOk});
    for (int start = 0; start < 2; ++start) {
        LaunchSelectedItem(open, launcher_.store(), launcher_.state(), launcher_.usage());
        waitFor([] { return false; }, 100);  // the counts are written after the start
    }
    EXPECT_EQ(boxes(), std::vector<std::string>{box("错误：", platform::kMbIconError,
                                                    UsageSaveFailedText(failure(usageFile())))});
    EXPECT_EQ(platform::ReadWholeFile(usageFile(), 1 << 20).bytes, usageBefore);
    liftFault();
    LaunchSelectedItem(open, launcher_.store(), launcher_.state(), launcher_.usage());
    waitFor([] { return false; }, 100);
    UsageCounts saved;
    ASSERT_TRUE(saved.Load(usageFile()));
    EXPECT_EQ(saved.Of(program).count, 3);
    EXPECT_EQ(saved.Of("/usr/bin/earlier").count, 1);
    EXPECT_EQ(boxes().size(), 1u);
}

// The cookie file is written on worker threads after each response: a failed write leaves
// the old file whole, the cookies stay in the engine, and the next request writes them all,
// even when its response changed no cookie.
TEST_P(DiskFaults, CookiesThatCannotBeWrittenStayInMemoryAndAreWrittenLater) {
    const std::string fileBefore = platform::ReadWholeFile(cookieFile(), 1 << 20).bytes;
    ASSERT_NE(fileBefore.find("kept"), std::string::npos);
    const std::set<std::string> both = {"kept=1", "added=2"};
    applyFault();
    FileCookie("added", "2");
    EXPECT_EQ(platform::ReadWholeFile(cookieFile(), 1 << 20).bytes, fileBefore);
    EXPECT_EQ(EngineCookies(), both);
    liftFault();
    FileCookie("added", "2");
    UseCookieFile(cookieFile());  // what the next run finds
    LoadCookieFile();
    EXPECT_EQ(EngineCookies(), both);
    EXPECT_TRUE(boxes().empty());
}

INSTANTIATE_TEST_SUITE_P(, DiskFaults,
                         testing::Values(Fault::FullDisk, Fault::ReadOnlyFolder, Fault::WriteLimit),
                         [](const testing::TestParamInfo<Fault>& info) {
                             return nameOf(info.param);
                         });

}  // namespace
