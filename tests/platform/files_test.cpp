// Whole-file reads and replacing writes, and profile files loaded through them, on real
// files in a temporary folder.

#include "platform/files.h"
#include "platform/profile_file.h"
#include "support/temp_folder.h"
#include "support/utf16_text.h"

#include "base/text_codec.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>

namespace platform {
namespace {

namespace fs = std::filesystem;
using Failure = FileRead::Failure;
using test_support::FsPath;

// size bytes that differ from their neighbours, so that a lost or repeated chunk shows.
std::string Pattern(std::size_t size) {
    // Byte i is the low 8 bits of i*7 + i/65536. Since 7 is odd, 256 neighbouring bytes all
    // differ. Bytes 0 and 65536 are 0 and 1 (458752 + 1 has low byte 1), so a chunk read twice at
    // a 64 KiB boundary gives different bytes.
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(i * 7 + i / 65536);
    return bytes;
}

class FilesTest : public ::testing::Test {
protected:
    std::string Path(const std::string& name) const { return folder_ + name; }
    void Put(const std::string& name, const std::string& bytes) const {
        std::ofstream(FsPath(Path(name)), std::ios::binary) << bytes;
    }
    // The names in the folder: a replacing write leaves none of its own behind.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        // A listing that fails counts as an empty folder, so the comparison with {"file"} then
        // fails instead of crashing.
        for (const FolderEntry& entry : ListFolder(folder_).value_or(std::vector<FolderEntry>{}))
            names.push_back(entry.name);
        return names;
    }

    test_support::TempFolder temp_;
    // The trailing slash lets Path() append a name directly.
    std::string folder_ = temp_.path() + "/";
};

TEST_F(FilesTest, ReadWholeFileReadsUpToItsLimit) {
    constexpr std::size_t kChunk = 65536;  // what one read takes
    struct Case {
        const char* what;
        std::size_t size;
        std::uint64_t maxBytes;
        Failure failure;
    };
    // A limit equal to the size passes and one byte less fails, around both a small size and the
    // chunk size. Pattern makes a lost or repeated chunk in the "many chunks" cases fail the byte
    // comparison.
    const Case cases[] = {
        {"empty file", 0, 10, Failure::None},
        {"small file at its limit", 100, 100, Failure::None},
        {"small file one byte over", 101, 100, Failure::TooLarge},
        {"one chunk exactly", kChunk, kChunk, Failure::None},
        {"one chunk, limit a byte short", kChunk, kChunk - 1, Failure::TooLarge},
        {"a byte past one chunk", kChunk + 1, kMaxDataFileBytes, Failure::None},
        {"many chunks", 3 * kChunk + 5, kMaxDataFileBytes, Failure::None},
        {"many chunks, over the limit", 3 * kChunk + 5, 2 * kChunk, Failure::TooLarge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Put("file", Pattern(c.size));
        const FileRead read = ReadWholeFile(Path("file"), c.maxBytes);
        EXPECT_EQ(read.failure, c.failure);
        EXPECT_EQ(read.ok(), c.failure == Failure::None);
        // On any failure the bytes must be empty, not a partial read.
        EXPECT_EQ(read.bytes, read.ok() ? Pattern(c.size) : "");
    }
}

TEST_F(FilesTest, ReadWholeFileTellsMissingFromUnreadable) {
    Put("file", "x");
    fs::create_directory(FsPath(Path("folder")));
    const struct {
        const char* name;
        Failure failure;
    } cases[] = {
        {"missing", Failure::Missing},
        {"no/such/file", Failure::Missing},
        {"file/child", Failure::Missing},  // a file where a folder should be
        {"folder", Failure::Unreadable},   // a folder where a file should be
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const FileRead read = ReadWholeFile(Path(c.name), kMaxDataFileBytes);
        EXPECT_EQ(read.failure, c.failure);
        EXPECT_EQ(read.bytes, "");
    }
}

TEST_F(FilesTest, ReadWholeFileRefusesAHugeFileUnread) {
    Put("huge", "[s]\r\nk=1\r\n");
    // resize_file pads the file with zero bytes to one past the limit; the size alone must give
    // TooLarge.
    fs::resize_file(FsPath(Path("huge")), kMaxDataFileBytes + 1);
    EXPECT_EQ(ReadWholeFile(Path("huge"), kMaxDataFileBytes).failure, Failure::TooLarge);
}

// Windows has no such permission bits: its access lists decide, and a new file takes those
// of its folder.
#ifndef _WIN32
TEST_F(FilesTest, ReadWholeFileWithoutPermissionIsUnreadable) {
    if (geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind the superuser";
    Put("locked", "x");
    fs::permissions(Path("locked"), fs::perms::none);
    EXPECT_EQ(ReadWholeFile(Path("locked"), 10).failure, Failure::Unreadable);
}
#endif

TEST_F(FilesTest, WriteWholeFileReplacesTheContent) {
    const struct {
        const char* what;
        const char* before;  // nullptr: no file yet
        std::string bytes;
    } cases[] = {
        {"new file", nullptr, "new"},
        {"longer file made shorter", "a much longer old content", "short"},
        {"emptied", "old", ""},
        {"many chunks", "old", Pattern(200000)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(FsPath(Path("file")));
        if (c.before)
            Put("file", c.before);
        // Each case starts from a removed file, so "new file" truly creates it and the others
        // replace an existing one.
        EXPECT_TRUE(WriteWholeFile(Path("file"), c.bytes));
        EXPECT_EQ(ReadWholeFile(Path("file"), kMaxDataFileBytes).bytes, c.bytes);
        // Only "file" may remain, so no temporary file of the write is left behind, even for
        // 200000 bytes over several chunks.
        EXPECT_EQ(Names(), std::vector<std::string>{"file"});
    }
}

#ifndef _WIN32
TEST_F(FilesTest, WriteWholeFileKeepsThePermissionsOfTheFileItReplaces) {
    Put("file", "old");
    fs::permissions(Path("file"),
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_TRUE(WriteWholeFile(Path("file"), "new"));
    // The replaced file must keep 0640 rather than take the default mode of a new file.
    EXPECT_EQ(fs::status(Path("file")).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}
#endif

// The failure names the file and carries the system's reason, so that a message can tell a
// full disk from a missing folder.
TEST_F(FilesTest, WriteWholeFileFailsWithItsReasonWithoutTouchingTheOldFile) {
    fs::create_directory(FsPath(Path("folder")));
    const struct {
        const char* what;
        const char* name;
        std::optional<std::uint64_t> writeLimit;
        int errorNumber;
        const char* reason;
    } cases[] = {
        {"missing folder", "no/such/file", std::nullopt, ENOENT, "文件或文件夹不存在"},
        {"a folder in place of the file", "folder", std::nullopt, EISDIR, "这是一个文件夹"},
        {"disk full at the first byte", "file", 0, ENOSPC, "磁盘已满"},
        {"disk full half way", "file", 5, ENOSPC, "磁盘已满"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Put("file", "old content");
        SetWriteLimitForTesting(c.writeLimit);
        const OsResult written = WriteWholeFile(Path(c.name), "new content");
        EXPECT_FALSE(written);
        EXPECT_EQ(written.errorNumber(), c.errorNumber);
        EXPECT_EQ(written.Reason(), c.reason);
        EXPECT_EQ(written.subject(), Path(c.name));
        // The limit is cleared before the checks and before the next case, so one case's limit
        // cannot reach another.
        SetWriteLimitForTesting(std::nullopt);
        EXPECT_EQ(ReadWholeFile(Path("file"), 100).bytes, "old content");
        EXPECT_TRUE(fs::is_directory(FsPath(Path("folder"))));
        // Only the two names from the start remain, so a failed write leaves no temporary file
        // either.
        EXPECT_EQ(Names(), (std::vector<std::string>{"file", "folder"}));
    }
}

TEST_F(FilesTest, WriteWholeFileWritesWhatTheLimitLetsThrough) {
    // The limit counts bytes across writes: 11 bytes fit exactly, then even a 1-byte write fails,
    // and that failed write leaves the first content in place.
    SetWriteLimitForTesting(11);
    EXPECT_TRUE(WriteWholeFile(Path("file"), "new content"));
    EXPECT_FALSE(WriteWholeFile(Path("file"), "x"));
    SetWriteLimitForTesting(std::nullopt);
    EXPECT_EQ(ReadWholeFile(Path("file"), 100).bytes, "new content");
}

// A reader that has the file open (sharing it, as every reader here does) neither blocks the
// replacement nor sees a mix: it reads the old bytes to their end.
TEST_F(FilesTest, WriteWholeFileReplacesAFileThatIsOpenForReading) {
    // 200000 bytes arrive in several pieces, so pieces are still read after the replacement, which
    // happens during the first piece.
    const std::string oldBytes = Pattern(200000);  // more than one piece
    Put("file", oldBytes);
    std::string read;
    bool replaced = false;
    const FileRead result =
        ReadFileInPieces(Path("file"), kMaxDataFileBytes,
                         {[](std::uint64_t) {},
                          [&](std::string_view piece) {
                              if (!replaced)
                                  replaced = WriteWholeFile(Path("file"), "new content").ok();
                              read.append(piece);
                          }});
    EXPECT_EQ(result.failure, Failure::None);
    EXPECT_TRUE(replaced);
    EXPECT_EQ(read, oldBytes);
    EXPECT_EQ(ReadWholeFile(Path("file"), 100).bytes, "new content");
    EXPECT_EQ(Names(), std::vector<std::string>{"file"});
}

// Names are UTF-8 in and out, whatever the system's narrow code page: Chinese names are made,
// listed, read, renamed and removed unchanged.
TEST_F(FilesTest, NamesOutsideAsciiRoundTrip) {
    const std::string folder = Path("数据 文件夹");
    const std::string names[] = {"名称.data", "€ 表.data"};
    ASSERT_TRUE(MakeFolder(folder));
    EXPECT_TRUE(IsFolder(folder));
    for (const std::string& name : names)
        EXPECT_TRUE(WriteWholeFile(folder + "/" + name, name)) << name;

    std::vector<std::string> listed;
    for (const FolderEntry& entry : ListFolder(folder).value_or(std::vector<FolderEntry>{}))
        listed.push_back(entry.name);
    std::vector<std::string> sorted(std::begin(names), std::end(names));
    std::sort(sorted.begin(), sorted.end());
    // ListFolder's names are expected in byte order: "€ 表.data" begins with byte 0xE2 and
    // "名称.data" with 0xE5.
    EXPECT_EQ(listed, sorted);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(FileExists(folder + "/" + name));
        EXPECT_TRUE(fs::is_regular_file(FsPath(folder + "/" + name)));
        EXPECT_EQ(ReadWholeFile(folder + "/" + name, 100).bytes, name);
        EXPECT_TRUE(RenameFile(folder + "/" + name, folder + "/" + name + ".old"));
        EXPECT_TRUE(RemoveFile(folder + "/" + name + ".old"));
    }
    EXPECT_TRUE(RemoveEmptyFolder(folder));
    EXPECT_FALSE(IsFolder(folder));
}

TEST_F(FilesTest, LoadProfileFileReadsTheFileAsItsBytes) {
    const struct {
        const char* what;
        std::string bytes;
        const char* section;
        const char* key;
        std::string value;
    } cases[] = {
        {"code page 936", base::EncodeCp936("[数据]\r\n名称=值\r\n"), "数据", "名称", "值"},
        {"UTF-16LE", "\xFF\xFE" + test_support::EncodeUtf16Le("[s]\r\nk= 值 \r\n"), "s", "k", "值"},
        {"CR line ends", "[s]\rk=v\r", "s", "k", "v"},
        {"larger than one read", "[s]\nk=" + std::string(100000, 'x') + "\nj=2\n", "s", "j", "2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Put("file.data", c.bytes);
        EXPECT_EQ(LoadProfileFile(Path("file.data")).Find(c.section, c.key), c.value);
    }
}

TEST_F(FilesTest, LoadProfileFileReadsAFileItCannotReadAsEmpty) {
    fs::create_directory(FsPath(Path("folder.data")));
    Put("huge.data", "[s]\r\nk=v\r\n");
    fs::resize_file(FsPath(Path("huge.data")), kMaxDataFileBytes + 1);
    for (const char* name : {"missing.data", "no/such/file.data", "folder.data", "huge.data"}) {
        SCOPED_TRACE(name);
        const base::ProfileDocument document = LoadProfileFile(Path(name));
        EXPECT_FALSE(document.Find("s", "k"));
        // Every kind of unreadable file gives an empty document, so Read returns its default, and
        // that default also loses its trailing blank.
        EXPECT_EQ(document.Read("s", "k", "dflt "), "dflt");
    }
}

}  // namespace
}  // namespace platform
