// A save, a backup or a restore killed at any moment: the next start (after recovery) finds
// in each folder the complete old set or the complete new set of "*.data" files, nothing
// else.
//
// The work runs in a forked child that does nothing but it and tells the parent through a
// pipe when it starts ('S') and when it has ended ('D'); the parent kills it with SIGKILL at
// a chosen moment.

#include "launcher/core/backup.h"
#include "launcher/core/data_folder.h"
#include "launcher/core/store.h"
#include "launcher/core/store_files.h"
#include "platform/files.h"
#include "support/whole_store_load.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kCategoriesA = 24;
constexpr int kCategoriesB = 16;

using FileSet = std::map<std::string, std::string>;
using Clock = std::chrono::steady_clock;

// Two stores that differ in every file and in the number of item files; a scale below 1
// makes both smaller.
std::vector<DataFile> storeFilesOf(char variant, double scale = 1) {
    const int categories =
        std::max(2, static_cast<int>((variant == 'A' ? kCategoriesA : kCategoriesB) * scale));
    const int itemsEach = static_cast<int>((variant == 'A' ? 120 : 160) * scale);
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
        set[path.substr(folder.size())] =
            platform::ReadWholeFile(path, platform::kMaxDataFileBytes).bytes;
    return set;
}

// A forked child that runs work, and the read end of its signal pipe.
class WorkingChild {
public:
    explicit WorkingChild(const std::function<bool()>& work) {
        int pipeEnds[2];
        if (pipe2(pipeEnds, O_CLOEXEC) != 0)
            return;
        pid_ = fork();
        if (pid_ == 0) {
            close(pipeEnds[0]);
            tellParent(pipeEnds[1], 'S');
            if (work())
                tellParent(pipeEnds[1], 'D');
            _exit(0);  // nothing of the parent's may run here: no destructors, no atexit
        }
        close(pipeEnds[1]);
        signals_ = pipeEnds[0];
    }
    ~WorkingChild() {
        Kill();
        if (signals_ >= 0)
            close(signals_);
    }

    // The child's next signal, or 0 when it ended without one or the time ran out first.
    char NextSignal(Clock::duration timeout = std::chrono::seconds(60)) {
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(timeout);
        const timespec wait = {static_cast<time_t>(seconds.count()),
                               static_cast<long>((timeout - seconds).count())};
        pollfd ready = {signals_, POLLIN, 0};
        char signal = 0;
        if (signals_ < 0 || ppoll(&ready, 1, &wait, nullptr) != 1)
            return 0;
        return read(signals_, &signal, 1) == 1 ? signal : 0;
    }
    void Kill() {
        if (pid_ <= 0)
            return;
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    static void tellParent(int pipe, char signal) {
        if (write(pipe, &signal, 1) != 1)
            _exit(1);
    }

    pid_t pid_ = -1;
    int signals_ = -1;
};

TEST(DataFolderCrash, SaveKilledAtAnyMomentLeavesTheOldOrTheNewSet) {
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const std::string folder = temp.path().toStdString() + "/data/";
    ASSERT_TRUE(platform::MakeFolder(folder));
    ASSERT_TRUE(platform::WriteFile(folder + "readme.txt", "kept"));
    const std::map<char, std::vector<DataFile>> files = {{'A', storeFilesOf('A')},
                                                         {'B', storeFilesOf('B')}};
    const std::map<char, FileSet> sets = {{'A', asFileSet(files.at('A'))},
                                          {'B', asFileSet(files.at('B'))}};
    ASSERT_TRUE(ReplaceDataFiles(folder, files.at('A')));
    char current = 'A';

    // The kill moments are spread from the start of the save to half its time past its end.
    // The save time is measured on every save that ends before its kill, so the moments
    // follow the machine's speed. The first save runs to its end.
    Clock::duration saveTime{};
    constexpr int kKills = 120;
    std::map<bool, int> newSetAfterKillDuringSave;
    for (int k = -1; k < kKills; ++k) {
        const char target = current == 'A' ? 'B' : 'A';
        WorkingChild child([&] { return ReplaceDataFiles(folder, files.at(target)).ok(); });
        ASSERT_EQ(child.NextSignal(), 'S');
        const Clock::time_point started = Clock::now();
        const bool ended = child.NextSignal(k < 0 ? Clock::duration(std::chrono::seconds(60))
                                                  : saveTime * 3 / 2 * k / kKills) == 'D';
        if (ended)
            saveTime = k < 0 ? Clock::now() - started : (saveTime * 3 + Clock::now() - started) / 4;
        child.Kill();
        ASSERT_TRUE(ended || k >= 0) << "the first save must end";

        ASSERT_TRUE(RecoverDataFolder(folder));
        const FileSet found = dataSetOf(folder);
        ASSERT_TRUE(found == sets.at(current) || found == sets.at(target))
            << "kill " << k << ": " << found.size() << " files, neither set";
        if (!ended)
            newSetAfterKillDuringSave[found == sets.at(target)]++;
        current = found == sets.at(target) ? target : current;
        ASSERT_FALSE(platform::ListFolder(folder + ".store-save"));
        ASSERT_EQ(platform::ReadWholeFile(folder + "readme.txt", 100).bytes, "kept");
    }
    Store loaded;
    LoadStoreFiles(loaded, folder);
    EXPECT_EQ(loaded.Categories.Count(), current == 'A' ? kCategoriesA : kCategoriesB);
    const int killedDuringSave = newSetAfterKillDuringSave[false] + newSetAfterKillDuringSave[true];
    EXPECT_GE(killedDuringSave, kKills / 4);
    std::printf("save time %lld us; kills during the save: %d (old set left: %d, new set: %d)\n",
                static_cast<long long>(
                    std::chrono::duration_cast<std::chrono::microseconds>(saveTime).count()),
                killedDuringSave, newSetAfterKillDuringSave[false],
                newSetAfterKillDuringSave[true]);
}

// The files of set with those of under that set lacks: what a copy of set into a folder
// holding under makes of it.
FileSet overlay(const FileSet& set, const FileSet& under) {
    FileSet result = under;
    for (const auto& [name, bytes] : set)
        result[name] = bytes;
    return result;
}

// Runs work in a child killed at kKills moments spread from its start to a quarter of its
// time past its end (measured on a first run that ends, and on every run that ends before
// its kill). prepare sets the folders up before each run and gives the old and the new set
// of the folder that work changes; check sees the folders after the kill and the recovery.
struct KilledRuns {
    std::function<void(int run)> prepare;
    std::function<bool()> work;
    std::function<void(int run, bool ended)> check;
};

void killAtMoments(const KilledRuns& runs, const char* what) {
    constexpr int kKills = 100;
    Clock::duration workTime{};
    int killedDuringWork = 0;
    for (int k = -1; k < kKills; ++k) {
        runs.prepare(k);
        WorkingChild child(runs.work);
        ASSERT_EQ(child.NextSignal(), 'S');
        const Clock::time_point started = Clock::now();
        const bool ended = child.NextSignal(k < 0 ? Clock::duration(std::chrono::seconds(60))
                                                  : workTime * 5 / 4 * k / kKills) == 'D';
        if (ended)
            workTime = k < 0 ? Clock::now() - started : (workTime * 3 + Clock::now() - started) / 4;
        child.Kill();
        ASSERT_TRUE(ended || k >= 0) << "the first " << what << " must end";
        killedDuringWork += ended ? 0 : 1;
        runs.check(k, ended);
        if (testing::Test::HasFatalFailure())
            return;
    }
    EXPECT_GE(killedDuringWork, kKills / 2);
    std::printf("%s time %lld us; kills during it: %d\n", what,
                static_cast<long long>(
                    std::chrono::duration_cast<std::chrono::microseconds>(workTime).count()),
                killedDuringWork);
}

struct ProgramFolders {
    QTemporaryDir root;
    std::string data = root.path().toStdString() + "/data/";
    std::string backup = root.path().toStdString() + "/backup/";
    // Smaller stores than the save's own test: each of the many runs writes two of them.
    const std::vector<DataFile> a = storeFilesOf('A', 0.25);
    const std::vector<DataFile> b = storeFilesOf('B', 0.25);

    ProgramFolders() { EXPECT_TRUE(platform::MakeFolder(data)); }

    const std::vector<DataFile>& variant(int run) const { return run % 2 == 0 ? a : b; }

    // What a start does first in both folders: nothing may stay unfinished.
    void recover() const {
        ASSERT_NE(FinishLeftOverReplacement(data), LeftOverReplacement::Unfinishable);
        ASSERT_NE(FinishLeftOverReplacement(backup), LeftOverReplacement::Unfinishable);
        ASSERT_FALSE(platform::ListFolder(data + ".store-save"));
        ASSERT_FALSE(platform::ListFolder(backup + ".store-save"));
    }
};

// The data folder alternates between two stores; each backup copies it over the last backup,
// whose item files of the larger store stay.
TEST(DataFolderCrash, BackupKilledAtAnyMomentLeavesTheOldOrTheNewBackup) {
    ProgramFolders folders;
    ASSERT_TRUE(folders.root.isValid());
    FileSet backupBefore, backupAfter, dataSet;
    KilledRuns runs;
    runs.prepare = [&](int run) {
        ASSERT_TRUE(ReplaceDataFiles(folders.data, folders.variant(run)));
        dataSet = dataSetOf(folders.data);
        backupBefore = dataSetOf(folders.backup);
        backupAfter = overlay(dataSet, backupBefore);
    };
    runs.work = [&] { return BackUpDataFiles(folders.data, folders.backup).ok(); };
    runs.check = [&](int run, bool ended) {
        folders.recover();
        const FileSet found = dataSetOf(folders.backup);
        ASSERT_TRUE(found == backupAfter || (!ended && found == backupBefore))
            << "kill " << run << ": " << found.size() << " backup files, neither set";
        ASSERT_EQ(dataSetOf(folders.data), dataSet);
    };
    killAtMoments(runs, "backup");
}

// The backup alternates between two stores; each restore copies it over the data folder.
TEST(DataFolderCrash, RestoreKilledAtAnyMomentLeavesTheOldOrTheRestoredSet) {
    ProgramFolders folders;
    ASSERT_TRUE(folders.root.isValid());
    ASSERT_TRUE(ReplaceDataFiles(folders.data, folders.b));
    FileSet dataBefore, dataAfter, backupSet;
    KilledRuns runs;
    runs.prepare = [&](int run) {
        ASSERT_TRUE(platform::MakeFolder(folders.backup));
        ASSERT_TRUE(ReplaceDataFiles(folders.backup, folders.variant(run)));
        backupSet = dataSetOf(folders.backup);
        dataBefore = dataSetOf(folders.data);
        dataAfter = overlay(backupSet, dataBefore);
    };
    runs.work = [&] {
        return RestoreDataFiles(folders.backup, folders.data).result == RestoreResult::Done;
    };
    runs.check = [&](int run, bool ended) {
        folders.recover();
        const FileSet found = dataSetOf(folders.data);
        ASSERT_TRUE(found == dataAfter || (!ended && found == dataBefore))
            << "kill " << run << ": " << found.size() << " data files, neither set";
        ASSERT_EQ(dataSetOf(folders.backup), backupSet);
    };
    killAtMoments(runs, "restore");
}

}  // namespace
