// The backup folder and the restore: real files in a temporary program folder.

#include "launcher/core/backup.h"

#include "platform/files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <map>

namespace {

using Files = std::map<std::string, std::string>;

// Each Folders owns a fresh temporary root; data/ exists from the start, while backup/ is created
// only when a test writes to it or makes it.
struct Folders {
    QTemporaryDir root;
    // Both paths end in "/", so a file name is appended by plain concatenation. root is declared
    // first, so it is built before these initialisers call root.path().
    std::string data = (root.path() + "/data/").toStdString();
    std::string backup = (root.path() + "/backup/").toStdString();

    // Only data/ is made, so backup/ is still absent at the first restore of
    // AMissingOrEmptyBackupRestoresNothing.
    Folders() { QDir(root.path()).mkpath("data"); }
    // The destructor clears the write limit set in AFullDiskLosesNothing, even when a failed
    // ASSERT ends that test early, so later tests write without it.
    ~Folders() { platform::SetWriteLimitForTesting(std::nullopt); }

    // Makes the folder if needed and writes each file; existing files are truncated first, so a
    // rewrite leaves only the new bytes.
    static void write(const std::string& folder, const Files& files) {
        QDir().mkpath(QString::fromStdString(folder));
        for (const auto& [name, bytes] : files) {
            QFile file(QString::fromStdString(folder + name));
            file.open(QIODevice::WriteOnly | QIODevice::Truncate);
            file.write(bytes.data(), static_cast<qint64>(bytes.size()));
        }
    }
    // The files of folder with their bytes; one that cannot be read (a pipe, a file too
    // large for this test) as "(unreadable)".
    static Files read(const std::string& folder) {
        Files files;
        // Files excludes folders; System adds entries such as pipes and Hidden adds dot-named
        // files, so anything a restore leaves behind shows up in the comparison.
        for (const QString& name : QDir(QString::fromStdString(folder))
                                       .entryList(QDir::Files | QDir::System | QDir::Hidden)) {
            const platform::FileRead file =
                platform::ReadWholeFile(folder + name.toStdString(), 1 << 20);
            // The map is keyed by name, so comparisons do not depend on listing order; a failed
            // read is kept as a marker, not dropped.
            files[name.toStdString()] = file.ok() ? file.bytes : "(unreadable)";
        }
        return files;
    }
};

// The second backup overlays the first: changed files are replaced, and a file that data no longer
// holds keeps its old copy.
TEST(Backup, KeepsFilesThatALaterBackupNoLongerMakes) {
    Folders folders;
    Folders::write(folders.data, {{"set.data", "s1"},
                                  {"count.data", "c3"},
                                  {"data1.data", "a"},
                                  {"data2.data", "b"},
                                  {"data3.data", "c"},
                                  {"note.txt", "n"}});
    // note.txt is not a .data file and never reaches the backup, as the final expectation shows.
    ASSERT_TRUE(BackUpDataFiles(folders.data, folders.backup));
    QFile::remove(QString::fromStdString(folders.data + "data3.data"));
    Folders::write(folders.data, {{"count.data", "c2"}});
    // Example: count.data goes from "c3" to "c2", while data3.data, now missing from data, stays
    // "c" in the backup.
    ASSERT_TRUE(BackUpDataFiles(folders.data, folders.backup));
    EXPECT_EQ(Folders::read(folders.backup), (Files{{"count.data", "c2"},
                                                    {"data1.data", "a"},
                                                    {"data2.data", "b"},
                                                    {"data3.data", "c"},
                                                    {"set.data", "s1"}}));
}

TEST(Backup, ARestoreOverlaysTheBackupOnTheDataFolderInOneStep) {
    Folders folders;
    Folders::write(folders.backup, {{"count.data", "old count"}, {"data1.data", "old items"}});
    Folders::write(folders.data, {{"count.data", "new count"},
                                  {"data1.data", "new items"},
                                  {"data2.data", "only in data"},
                                  {"set.data", "settings"}});
    // Backup files replace their namesakes in data; data2.data and set.data, which the backup
    // lacks, are left as they were.
    ASSERT_EQ(RestoreDataFiles(folders.backup, folders.data).result, RestoreResult::Done);
    EXPECT_EQ(Folders::read(folders.data), (Files{{"count.data", "old count"},
                                                  {"data1.data", "old items"},
                                                  {"data2.data", "only in data"},
                                                  {"set.data", "settings"}}));
}

// A data file that cannot be read (a pipe in its place, one too large to hold) is what a
// restore is for: the backup's copy replaces it. One that the backup lacks could not be
// carried over and would be lost: the restore then names it and changes nothing.
TEST(Backup, ARestoreReplacesUnreadableDataFilesButLosesNone) {
    // Each kind gives a way to make an unreadable data file and the error number the restore must
    // report for it.
    const struct {
        const char* kind;
        std::function<void(const std::string&)> make;
        int error;
    } kinds[] = {
        {"a pipe", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); },
         platform::kNotRegularFile},
        {"a file too large to hold",
         [](const std::string& p) {
             QFile file(QString::fromStdString(p));
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             // One byte past the data file limit makes the read refuse the file; a failed ASSERT
             // here returns only from this lambda.
             ASSERT_TRUE(file.resize(static_cast<qint64>(platform::kMaxDataFileBytes) + 1));
         },
         EFBIG},
    };
    // Each kind runs two scenarios, each in its own Folders: one where the backup holds the
    // unreadable file and one where it does not.
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.kind);
        {
            Folders folders;
            Folders::write(folders.backup, {{"count.data", "old count"}});
            Folders::write(folders.data, {{"set.data", "settings"}});
            // count.data does not exist in data yet, so make creates the pipe or the oversized
            // file in its place.
            kind.make(folders.data + "count.data");
            const RestoreOutcome restored = RestoreDataFiles(folders.backup, folders.data);
            EXPECT_EQ(restored.result, RestoreResult::Done);
            // Reading "old count" shows that the unreadable entry was replaced by a regular file
            // holding the backup's bytes.
            EXPECT_EQ(Folders::read(folders.data),
                      (Files{{"count.data", "old count"}, {"set.data", "settings"}}));
        }
        {
            Folders folders;
            Folders::write(folders.backup, {{"count.data", "old count"}});
            Folders::write(folders.data, {{"count.data", "count"}});
            // data2.data is absent from the backup, so its contents cannot be carried over.
            const std::string unreadable = folders.data + "data2.data";
            kind.make(unreadable);
            const RestoreOutcome restored = RestoreDataFiles(folders.backup, folders.data);
            EXPECT_EQ(restored.result, RestoreResult::DataNotRead);
            EXPECT_EQ(restored.failure.subject(), unreadable);
            EXPECT_EQ(restored.failure.errorNumber(), kind.error);
            // Even count.data, which the backup could restore, keeps "count": the whole restore is
            // refused, not only the unreadable file.
            EXPECT_EQ(Folders::read(folders.data),
                      (Files{{"count.data", "count"}, {"data2.data", "(unreadable)"}}));
        }
    }
}

// A data file that its owner made read-only stays as it is, and the restore names it.
TEST(Backup, ARestoreKeepsReadOnlyDataFilesAndNamesThem) {
    Folders folders;
    Folders::write(folders.backup, {{"count.data", "old count"}, {"set.data", "old settings"}});
    Folders::write(folders.data, {{"count.data", "count"}, {"set.data", "settings"}});
    const std::string readOnly = folders.data + "set.data";
    // Only read permission for the owner is left, so the restore cannot replace set.data.
    ASSERT_TRUE(QFile::setPermissions(QString::fromStdString(readOnly), QFile::ReadOwner));
    const RestoreOutcome restored = RestoreDataFiles(folders.backup, folders.data);
    EXPECT_EQ(restored.result, RestoreResult::Done);
    // The kept file is reported by its full path, and the result is still Done.
    EXPECT_EQ(restored.keptFiles, std::vector<std::string>{readOnly});
    EXPECT_EQ(Folders::read(folders.data),
              (Files{{"count.data", "old count"}, {"set.data", "settings"}}));
}

TEST(Backup, AMissingOrEmptyBackupRestoresNothing) {
    Folders folders;
    const Files data{{"count.data", "c"}, {"set.data", "s"}};
    Folders::write(folders.data, data);
    // backup/ does not exist yet here; the mkpath below then makes it empty for the second call.
    EXPECT_EQ(RestoreDataFiles(folders.backup, folders.data).result, RestoreResult::Done);
    QDir().mkpath(QString::fromStdString(folders.backup));
    EXPECT_EQ(RestoreDataFiles(folders.backup, folders.data).result, RestoreResult::Done);
    EXPECT_EQ(Folders::read(folders.data), data);
}

TEST(Backup, AFullDiskLosesNothing) {
    Folders folders;
    // Both count.data copies are 5000 bytes, so the write limit set below stops their writes
    // before they finish.
    const Files data{{"count.data", std::string(5000, 'c')}, {"set.data", "s"}};
    const Files backup{{"count.data", std::string(5000, 'b')}, {"data1.data", "items"}};
    Folders::write(folders.data, data);
    Folders::write(folders.backup, backup);

    platform::SetWriteLimitForTesting(100);
    // The failed restore leaves every data file as it was, set.data included.
    EXPECT_EQ(RestoreDataFiles(folders.backup, folders.data).result, RestoreResult::DataNotWritten);
    EXPECT_EQ(Folders::read(folders.data), data);
    EXPECT_FALSE(BackUpDataFiles(folders.data, folders.backup));
    // operator[] needs a non-const map; a missing count.data would read as empty and fail the
    // comparison.
    Files backupAfter = Folders::read(folders.backup);
    EXPECT_EQ(backupAfter["count.data"], backup.at("count.data"));  // the old copy stands whole
}

}  // namespace
