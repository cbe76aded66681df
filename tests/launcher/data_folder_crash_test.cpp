// A save killed at any moment: the next start (after recovery) finds the complete old set
// or the complete new set of "*.data" files, nothing else.
//
// This test program runs itself again as the saving child: the disabled test below, started
// with the data folder and the store to save in the environment. It tells the parent
// through descriptor 3 when the save starts ('S') and when it has ended ('D').

#include "launcher/core/data_folder.h"
#include "launcher/core/store.h"
#include "launcher/core/store_files.h"
#include "platform/files.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

constexpr const char* kFolderVariable = "LAUNCHER_TEST_SAVE_FOLDER";
constexpr const char* kVariantVariable = "LAUNCHER_TEST_SAVE_VARIANT";
constexpr int kSignalDescriptor = 3;

using FileSet = std::map<std::string, std::string>;
using Clock = std::chrono::steady_clock;

// Two stores that differ in every file and in the number of item files.
std::vector<DataFile> storeFilesOf(char variant) {
    const int categories = variant == 'A' ? 40 : 28;
    const int itemsEach = variant == 'A' ? 50 : 70;
    const std::string tag(1, variant);
    Store store;
    for (int c = 1; c <= categories; ++c) {
        const std::int32_t slot = store.AddCategory("分类 " + tag + std::to_string(c));
        for (int i = 1; i <= itemsEach; ++i) {
            const std::string path = "/opt/" + tag + "/tool" + std::to_string(i);
            store.AddItem(slot, {"项目 " + tag + std::to_string(i), path, "--run " + tag,
                                 "echo " + tag + "\r\nexit 0", path, i % 3 - 1});
        }
    }
    return StoreFiles(store, "[data]\r\nAuthor=" + tag + "\r\n");
}

FileSet asFileSet(const std::vector<DataFile>& files) {
    FileSet set;
    for (const DataFile& file : files)
        set[file.Name] = file.Bytes;
    return set;
}

FileSet dataSetOf(const std::string& folder) {
    FileSet set;
    for (const std::string& path : FindFiles(folder, "*.data"))
        set[path.substr(folder.size())] = platform::ReadWholeFile(path).value_or("?");
    return set;
}

void tellParent(char signal) {
    ASSERT_EQ(write(kSignalDescriptor, &signal, 1), 1);
}

TEST(DataFolderCrash, DISABLED_SaveToBeKilled) {
    const char* folder = std::getenv(kFolderVariable);
    const char* variant = std::getenv(kVariantVariable);
    ASSERT_TRUE(folder && variant);
    const std::vector<DataFile> files = storeFilesOf(*variant);
    tellParent('S');
    ASSERT_TRUE(ReplaceDataFiles(folder, files));
    tellParent('D');
}

// A running saving child and the read end of its signal pipe.
class SavingChild {
public:
    SavingChild(const std::string& folder, char variant) {
        int pipeEnds[2];
        if (pipe2(pipeEnds, O_CLOEXEC) != 0)
            return;
        signals_ = pipeEnds[0];
        const std::string exe = ownExecutable();
        std::vector<std::string> environment = {std::string(kFolderVariable) + "=" + folder,
                                                std::string(kVariantVariable) + "=" + variant,
                                                "QT_QPA_PLATFORM=offscreen"};
        for (char** entry = environ; *entry; ++entry)
            environment.emplace_back(*entry);
        std::vector<std::string> arguments = {exe,
                                              "--gtest_filter=DataFolderCrash.DISABLED_*",
                                              "--gtest_also_run_disabled_tests"};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], kSignalDescriptor);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        if (posix_spawn(&pid_, exe.c_str(), &actions, nullptr, pointers(arguments).data(),
                        pointers(environment).data()) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(pipeEnds[1]);
    }
    ~SavingChild() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (signals_ >= 0)
            close(signals_);
    }

    // The child's next signal, or 0 when it ended without one.
    char NextSignal() {
        char signal = 0;
        return signals_ >= 0 && read(signals_, &signal, 1) == 1 ? signal : 0;
    }
    void Kill() {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    static std::string ownExecutable() {
        char path[4096];
        const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
        return length > 0 ? std::string(path, static_cast<std::size_t>(length)) : std::string();
    }
    static std::vector<char*> pointers(std::vector<std::string>& texts) {
        std::vector<char*> list;
        for (std::string& text : texts)
            list.push_back(text.data());
        list.push_back(nullptr);
        return list;
    }

    pid_t pid_ = -1;
    int signals_ = -1;
};

TEST(DataFolderCrash, SaveKilledAtAnyMomentLeavesTheOldOrTheNewSet) {
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const std::string folder = temp.path().toStdString() + "/data/";
    ASSERT_TRUE(platform::MakeFolder(folder));
    ASSERT_TRUE(platform::WriteFileSynced(folder + "readme.txt", "kept"));
    const std::map<char, FileSet> sets = {{'A', asFileSet(storeFilesOf('A'))},
                                          {'B', asFileSet(storeFilesOf('B'))}};
    ASSERT_TRUE(ReplaceDataFiles(folder, storeFilesOf('A')));
    char current = 'A';

    // How long a whole save takes, from its start signal to its end signal.
    Clock::duration saveTime{};
    for (int run = 0; run < 3; ++run) {
        current = current == 'A' ? 'B' : 'A';
        SavingChild child(folder, current);
        ASSERT_EQ(child.NextSignal(), 'S');
        const Clock::time_point started = Clock::now();
        ASSERT_EQ(child.NextSignal(), 'D');
        saveTime = std::max(saveTime, Clock::now() - started);
        ASSERT_EQ(dataSetOf(folder), sets.at(current));
    }

    // Kill moments spread evenly from the start of the save to a little past its end.
    constexpr int kKills = 150;
    std::map<bool, int> newSetFound;
    for (int k = 0; k < kKills; ++k) {
        const char target = current == 'A' ? 'B' : 'A';
        SavingChild child(folder, target);
        ASSERT_EQ(child.NextSignal(), 'S');
        std::this_thread::sleep_for(saveTime * 6 / 5 * k / kKills);
        child.Kill();

        ASSERT_TRUE(RecoverDataFolder(folder));
        const FileSet found = dataSetOf(folder);
        ASSERT_TRUE(found == sets.at(current) || found == sets.at(target))
            << "kill " << k << ": " << found.size() << " files, neither set";
        current = found == sets.at(target) ? target : current;
        fprintf(stderr, "DBG %d %d\n", k, current == target);
        newSetFound[current == target]++;
        ASSERT_FALSE(platform::ListFolder(folder + ".store-save"));
        ASSERT_EQ(platform::ReadWholeFile(folder + "readme.txt"), "kept");
    }
    Store loaded;
    LoadStoreFiles(loaded, folder);
    EXPECT_EQ(loaded.Categories.Count(), current == 'A' ? 40 : 28);
    EXPECT_GT(newSetFound[false], 0);
    EXPECT_GT(newSetFound[true], 0);
    std::printf("save time %lld us; kills that left the old set: %d, the new set: %d\n",
                static_cast<long long>(
                    std::chrono::duration_cast<std::chrono::microseconds>(saveTime).count()),
                newSetFound[false], newSetFound[true]);
}

}  // namespace
