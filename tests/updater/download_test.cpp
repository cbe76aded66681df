#include "updater/download_table.h"
#include "updater/transfer.h"

#include "platform/message_box.h"
#include "platform/sha256.h"
#include "support/small_disk.h"
#include "test_servers.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <regex>

namespace {

struct Report {
    std::int64_t total, done;
    std::int32_t elapsed;
    std::int64_t received;
};

// Collects the progress reports of a download thread.
class Recorder {
public:
    ProgressCallback Callback() {
        return [this](std::int64_t total, std::int64_t done, std::int32_t elapsed,
                      std::int64_t received) {
            std::lock_guard lock(mutex_);
            reports_.push_back({total, done, elapsed, received});
        };
    }
    std::vector<Report> Reports() {
        std::lock_guard lock(mutex_);
        return reports_;
    }

private:
    std::mutex mutex_;
    std::vector<Report> reports_;
};

// Downloads on a thread of its own, as the update flow does, and waits for the end.
int Download(const std::string& url, const std::string& target, ProgressCallback progress = {},
             const std::optional<platform::Sha256Digest>& digest = std::nullopt) {
    int slot = 0;
    RunOffWindowThread([&] {
        slot = StartDownload(url, target, std::move(progress), {digest, std::nullopt});
        if (slot > 0)
            WaitForDownload(slot);
    });
    return slot;
}

std::vector<std::string> BoxTexts() {
    std::vector<std::string> texts;
    for (const auto& box : platform::ShownMessageBoxes())
        texts.push_back(box.title + "|" + std::to_string(box.flags) + "|" + box.text);
    return texts;
}

const std::string kAgent =
    "Mozilla/4.0(compatible; MSIE 6.0; Windows NT 5.0; MyIE2; .NET CLR 1.1.4322)";

class DownloadTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(nginx_.Started()); }
    std::string Serve(const std::string& name, const std::string& content) {
        WriteFile(nginx_.Root() + name, content);
        return nginx_.Url("/" + name);
    }
    NginxServer nginx_;
    TestFolder local_;
};

TEST_F(DownloadTest, FreshDownloadInBlocksWithRangeFromZero) {
    const std::string content = PatternBytes(100000);
    const std::string url = Serve("pkg.bin", content);
    const std::string target = local_.Path() + "temp1.7z";
    Recorder recorder;

    EXPECT_EQ(Download(url, target, recorder.Callback()), 1);

    EXPECT_EQ(ReadFile(target), content);
    EXPECT_FALSE(Exists(target + ".tp"));
    EXPECT_TRUE(platform::ShownMessageBoxes().empty());
    EXPECT_EQ(nginx_.LogLines(1).at(0),
              "/pkg.bin|bytes=0-|206|" + kAgent + "|gzip, deflate|no-cache|no-cache");
    const std::vector<Report> reports = recorder.Reports();
    ASSERT_GE(reports.size(), 10u);  // 100000 bytes in blocks of at most 10240
    std::int64_t before = 0;
    for (const Report& report : reports) {
        EXPECT_EQ(report.total, 100000);
        EXPECT_LE(report.done - before, 10240);
        EXPECT_EQ(report.received, report.done);
        EXPECT_GT(report.elapsed, 0);
        before = report.done;
    }
    EXPECT_EQ(before, 100000);
    EXPECT_FALSE(IsDownloadBusy(1));
}

TEST_F(DownloadTest, LeftoverTempFileIsResumedOrStartedOver) {
    struct Case {
        const char* name;
        int answer;
        std::string location;
        bool goodPrefix;  // the temp file holds the file's true first bytes
        const char* range;
        const char* status;
        std::int64_t offset;  // done minus received in every report
    };
    const Case cases[] = {
        {"resumed", platform::kIdYes, "/", true, "bytes=5000-", "206", 5000},
        {"declined", platform::kIdNo, "/", false, "bytes=0-", "206", 0},
        {"server ignores range", platform::kIdYes, "/norange/", false, "bytes=5000-", "200", 0},
    };
    const std::string content = PatternBytes(60000, 7);
    std::filesystem::create_directories(nginx_.Root() + "norange");
    WriteFile(nginx_.Root() + "pkg.bin", content);
    WriteFile(nginx_.Root() + "norange/pkg.bin", content);
    std::size_t requests = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string target = local_.Path() + c.name;
        WriteFile(target + ".tp", c.goodPrefix ? content.substr(0, 5000) : std::string(5000, 'x'));
        platform::SetNextMessageBoxAnswers({c.answer});
        Recorder recorder;

        Download(nginx_.Url(c.location + "pkg.bin"), target, recorder.Callback());

        EXPECT_EQ(ReadFile(target), content);
        EXPECT_EQ(BoxTexts().back(), "询问：|36|发现已下载数据，是否续传？");
        ++requests;
        const std::string log = nginx_.LogLines(requests).at(requests - 1);
        EXPECT_EQ(log.substr(0, log.find(kAgent)),
                  c.location + "pkg.bin|" + c.range + "|" + c.status + "|");
        ASSERT_FALSE(recorder.Reports().empty());
        for (const Report& report : recorder.Reports())
            EXPECT_EQ(report.done - report.received, c.offset);
        EXPECT_EQ(recorder.Reports().back().done, 60000);
    }
}

TEST_F(DownloadTest, CompressedBodyWithoutLengthIsDecoded) {
    std::string content;
    while (content.size() < 200000)
        content += "line " + std::to_string(content.size()) + " of a compressible file\n";
    std::filesystem::create_directories(nginx_.Root() + "gzip");
    WriteFile(nginx_.Root() + "gzip/version", content);
    const std::string target = local_.Path() + "version";
    Recorder recorder;

    Download(nginx_.Url("/gzip/version"), target, recorder.Callback());

    EXPECT_EQ(ReadFile(target), content);
    ASSERT_FALSE(recorder.Reports().empty());
    for (const Report& report : recorder.Reports())
        EXPECT_EQ(report.total, 0);
    EXPECT_EQ(recorder.Reports().back().done, static_cast<std::int64_t>(content.size()));
}

// Each failure keeps the downloader's own message and says, on a second line, the address
// and the cause in the HTTP library's words. An error status, no server, a redirect loop or
// no address at all store nothing; a server that hangs up leaves what arrived.
TEST_F(DownloadTest, EachFailureNamesTheAddressAndTheCause) {
    ScriptedServer hangsUp(
        {"HTTP/1.1 200 OK\r\nContent-Length: 30000\r\n\r\n" + std::string(12000, 'a')});
    ScriptedServer loops(std::vector<std::string>(
        11, "HTTP/1.1 302 Found\r\nLocation: /loop\r\nContent-Length: 0\r\n\r\n"));
    struct Case {
        const char* name;
        std::string url;
        int code;
        std::string message;
        std::string cause;  // a regular expression
        bool keepsPart;
    };
    const Case cases[] = {
        {"error status", nginx_.Url("/missing.7z"), -2, "无法打开该URL！", "HTTP 404", false},
        {"no server", "http://127.0.0.1:" + std::to_string(UnusedLoopbackPort()) + "/x", -2,
         "无法打开该URL！", "Failed to connect to 127\\.0\\.0\\.1 port [0-9]+ .*", false},
        {"redirect loop", loops.Url("/loop"), -2, "无法打开该URL！",
         "Maximum \\(10\\) redirects followed", false},
        {"server hangs up", hangsUp.Url("/temp1.7z"), -4, "读取文件出错！",
         "transfer closed with 18000 bytes remaining to read", true},
        {"no address", "", -2, "无法打开该URL！", ".+", false},
    };
    const std::string temp = local_.Path() + "temp1.7z.tp";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::SetNextMessageBoxAnswers({platform::kIdOk});

        EXPECT_EQ(TransferUrl(c.url, temp, {}, 0), c.code);

        const std::string start = "提示：|16|" + c.message + "\n" + c.url + "：";
        const std::string text = BoxTexts().back();
        ASSERT_EQ(text.substr(0, start.size()), start);
        EXPECT_TRUE(std::regex_match(text.substr(start.size()), std::regex(c.cause)))
            << text.substr(start.size());
        EXPECT_EQ(Exists(temp), c.keepsPart);
        std::filesystem::remove(temp);
    }
    platform::SetNextMessageBoxAnswers({platform::kIdOk});
    Download(nginx_.Url("/missing.7z"), local_.Path() + "temp1.7z");
    EXPECT_FALSE(Exists(local_.Path() + "temp1.7z"));
}

TEST_F(DownloadTest, TempFileThatCannotBeMade) {
    const std::string url = Serve("pkg.bin", "abc");
    const std::string temp = local_.Path() + "no/such/folder/x.tp";
    platform::SetNextMessageBoxAnswers({platform::kIdOk});
    EXPECT_EQ(TransferUrl(url, temp, {}, 0), -3);
    EXPECT_EQ(BoxTexts().back(), "提示：|16|无法创建临时文件！\n" + temp + "：文件或文件夹不存在");
}

// A disk that fills up is a failure to write, told apart from a failure to read, with the
// system's reason; the temp file keeps what fitted, to be resumed once there is room.
TEST_F(DownloadTest, FullDiskIsAWriteFailureNotAReadFailure) {
    SmallDisk disk(local_.Path() + "small", 200);
    if (!disk.mounted())
        GTEST_SKIP() << "Skipped: " << disk.whyNot();
    const std::string url = Serve("pkg.bin", PatternBytes(1 << 20));
    const std::string temp = local_.Path() + "small/temp1.7z.tp";
    platform::SetNextMessageBoxAnswers({platform::kIdOk});

    EXPECT_EQ(TransferUrl(url, temp, {}, 0), -4);

    EXPECT_EQ(BoxTexts().back(), "提示：|16|写入临时文件出错！\n" + temp + "：磁盘已满");
    EXPECT_TRUE(Exists(temp));
}

TEST_F(DownloadTest, ExistingTargetIsReplacedOnlyOnYes) {
    const std::string url = Serve("pkg.bin", "new content");
    const std::string target = local_.Path() + "temp1.7z";
    WriteFile(target, "old");
    platform::SetNextMessageBoxAnswers({platform::kIdNo});
    EXPECT_EQ(Download(url, target), -1);
    EXPECT_EQ(ReadFile(target), "old");
    EXPECT_EQ(BoxTexts().back(), "询问：|36|发现文件已经存在是否覆盖？");

    platform::SetNextMessageBoxAnswers({platform::kIdYes});
    EXPECT_EQ(Download(url, target), 1);
    EXPECT_EQ(ReadFile(target), "new content");
}

TEST_F(DownloadTest, SlotsKeepTheirNumbersAndAreReused) {
    const std::string url = Serve("pkg.bin", PatternBytes(300000));
    RunOffWindowThread([&] {
        const int first = StartDownload(url, local_.Path() + "a", {});
        const int second = StartDownload(url, local_.Path() + "b", {});
        EXPECT_EQ(first, 1);
        EXPECT_EQ(second, 2);
        WaitForDownload(first);
        WaitForDownload(second);
        const int third = StartDownload(url, local_.Path() + "c", {});
        EXPECT_EQ(third, 1);
        WaitForDownload(third);
    });
    for (const char* name : {"a", "b", "c"})
        EXPECT_EQ(ReadFile(local_.Path() + name).size(), 300000u) << name;
}

// A server that hangs up half-way: the transfer fails, the temp file keeps what arrived and
// the next run resumes it. The header block goes out exactly as written.
TEST(DownloadBrokenOff, TempFileKeepsWhatArrivedAndResumes) {
    const std::string content = PatternBytes(30000, 3);
    const std::string head = "HTTP/1.1 200 OK\r\nContent-Length: 30000\r\n\r\n";
    const std::string rest =
        "HTTP/1.1 206 Partial Content\r\nContent-Length: 18000\r\n"
        "Content-Range: bytes 12000-29999/30000\r\n\r\n" +
        content.substr(12000);
    ScriptedServer server({head + content.substr(0, 12000), rest});
    const TestFolder local;
    const std::string target = local.Path() + "temp1.7z";

    platform::SetNextMessageBoxAnswers({platform::kIdOk});
    EXPECT_EQ(TransferUrl(server.Url("/temp1.7z"), target + ".tp", {}, 0), -4);
    EXPECT_EQ(BoxTexts().back(), "提示：|16|读取文件出错！\n" + server.Url("/temp1.7z") +
                                     "：transfer closed with 18000 bytes remaining to read");
    EXPECT_EQ(ReadFile(target + ".tp"), content.substr(0, 12000));

    platform::SetNextMessageBoxAnswers({platform::kIdYes});
    Download(server.Url("/temp1.7z"), target);
    EXPECT_EQ(ReadFile(target), content);

    const std::vector<std::string> requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    for (const auto& [request, offset] : {std::pair{requests[0], "0"}, {requests[1], "12000"}})
        EXPECT_NE(request.find("\r\nAccept: */*\r\nAccept-Language: zh-cn\r\n"
                               "Accept-Encoding: gzip, deflate\r\nUser-Agent: " +
                               kAgent + "\r\nRange:bytes=" + offset +
                               "-\r\nPragma: no-cache\r\nCache-Control: no-cache\r\n"),
                  std::string::npos)
            << request;
}

// What a response means for a temp file of 5000 bytes (or none).
TEST(ReadResumeAnswer, TheServersAnswerDecidesWhatTheTempFileKeeps) {
    using A = ResumeAnswer;
    const auto range = [](std::int64_t first, std::int64_t length) {
        return std::optional<base::ContentRange>({first, length});
    };
    struct Case {
        int status;
        std::optional<base::ContentRange> range;
        std::int64_t offset;
        ResumeAnswer answer;
    };
    const Case cases[] = {
        {206, range(5000, 30000), 5000, A::kAppend},
        {206, range(0, 30000), 5000, A::kStartOver},        // the whole file as a part
        {206, range(6000, 30000), 5000, A::kRequestWhole},  // another part
        {206, std::nullopt, 5000, A::kRequestWhole},        // no readable range
        {206, range(0, 30000), 0, A::kStartOver},
        {206, range(6000, 30000), 0, A::kRefused},
        {200, std::nullopt, 5000, A::kStartOver},
        {200, range(5000, 30000), 5000, A::kStartOver},  // a 200 is whole, whatever its range
        {200, std::nullopt, 0, A::kStartOver},
        {416, range(-1, 5000), 5000, A::kComplete},      // nothing was missing
        {416, range(-1, 4000), 5000, A::kRequestWhole},  // the temp file is no start of it
        {416, std::nullopt, 5000, A::kRefused},
        {416, range(-1, 0), 0, A::kRefused},
        {404, std::nullopt, 5000, A::kRefused},
        {500, range(5000, 30000), 5000, A::kRefused},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadResumeAnswer(c.status, c.range, c.offset), c.answer)
            << c.status << " at " << c.offset;
}

// A server that answers a resume with 200 and a Content-Range: a 200 is the whole file from
// its first byte, whatever range it names, and the temp file starts over.
TEST(DownloadResume, OkWithAContentRangeIsTheWholeFile) {
    const std::string content = PatternBytes(30000, 6);
    ScriptedServer server(
        {"HTTP/1.1 200 OK\r\nContent-Length: 30000\r\n"
         "Content-Range: bytes 5000-29999/30000\r\n\r\n" +
         content});
    const TestFolder local;
    const std::string target = local.Path() + "temp1.7z";
    WriteFile(target + ".tp", content.substr(0, 5000));
    platform::SetNextMessageBoxAnswers({platform::kIdYes});

    Download(server.Url("/temp1.7z"), target, {}, DigestOf(content));

    EXPECT_EQ(ReadFile(target), content);
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_NE(server.Requests()[0].find("\r\nRange:bytes=5000-\r\n"), std::string::npos);
}

// A server that answers a resume with a part that starts elsewhere: the temp file starts
// over with a second request for the whole file, rather than getting the wrong bytes after
// the ones that it keeps.
TEST(DownloadResume, PartThatStartsElsewhereStartsTheFileOver) {
    const std::string content = PatternBytes(30000, 4);
    const std::string wrongPart =
        "HTTP/1.1 206 Partial Content\r\nContent-Length: 24000\r\n"
        "Content-Range: bytes 6000-29999/30000\r\n\r\n" +
        content.substr(6000);
    const std::string whole = "HTTP/1.1 200 OK\r\nContent-Length: 30000\r\n\r\n" + content;
    ScriptedServer server({wrongPart, whole});
    const TestFolder local;
    const std::string target = local.Path() + "temp1.7z";
    WriteFile(target + ".tp", content.substr(0, 5000));
    platform::SetNextMessageBoxAnswers({platform::kIdYes});

    Download(server.Url("/temp1.7z"), target);

    EXPECT_EQ(ReadFile(target), content);
    const std::vector<std::string> requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_NE(requests[0].find("\r\nRange:bytes=5000-\r\n"), std::string::npos);
    EXPECT_NE(requests[1].find("\r\nRange:bytes=0-\r\n"), std::string::npos);
}

// A temp file as long as the file: the server's 416 means that nothing is missing. One
// longer than the file is no start of it and is started over.
TEST_F(DownloadTest, TempFileAsLongAsTheFileIsComplete) {
    const std::string content = PatternBytes(60000, 8);
    const std::string url = Serve("pkg.bin", content);
    struct Case {
        const char* name;
        std::string kept;
        std::vector<std::string> statuses;  // of the requests made
    };
    const Case cases[] = {
        {"whole", content, {"416"}},
        {"longer", content + "trailing bytes", {"416", "206"}},
    };
    std::size_t requests = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string target = local_.Path() + c.name;
        WriteFile(target + ".tp", c.kept);
        platform::SetNextMessageBoxAnswers({platform::kIdYes});

        Download(url, target, {}, DigestOf(content));

        EXPECT_EQ(ReadFile(target), content);
        EXPECT_FALSE(Exists(target + ".tp"));
        EXPECT_EQ(BoxTexts().back(), "询问：|36|发现已下载数据，是否续传？");
        const std::vector<std::string> log = nginx_.LogLines(requests + c.statuses.size());
        ASSERT_EQ(log.size(), requests + c.statuses.size());
        for (const std::string& status : c.statuses)
            EXPECT_EQ(LogField(log[requests++], 2), status);
    }
}

// Offsets and sizes are 64-bit: a temp file past 2 GiB resumes where it ends. Both files
// are sparse, so that the test writes only their last bytes.
TEST_F(DownloadTest, TempFileBeyondTwoGibResumesWhereItEnds) {
    constexpr std::int64_t kKept = (std::int64_t{1} << 31) + 4096;
    const std::string tail = PatternBytes(20000, 9);
    const std::string url = Serve("large.bin", "");
    const std::string served = nginx_.Root() + "large.bin";
    std::filesystem::resize_file(served, kKept);
    std::ofstream(served, std::ios::binary | std::ios::app) << tail;
    const std::string target = local_.Path() + "large.bin";
    WriteFile(target + ".tp", "");
    std::filesystem::resize_file(target + ".tp", kKept);
    platform::SetNextMessageBoxAnswers({platform::kIdYes});
    Recorder recorder;

    Download(url, target, recorder.Callback());

    ASSERT_TRUE(Exists(target));
    EXPECT_EQ(std::filesystem::file_size(target), static_cast<std::uintmax_t>(kKept) + tail.size());
    std::ifstream file(target, std::ios::binary);
    file.seekg(kKept);
    std::string end(tail.size(), '\0');
    file.read(end.data(), static_cast<std::streamsize>(end.size()));
    EXPECT_EQ(end, tail);
    EXPECT_EQ(LogField(nginx_.LogLines(1).at(0), 1), "bytes=" + std::to_string(kKept) + "-");
    ASSERT_FALSE(recorder.Reports().empty());
    const Report last = recorder.Reports().back();
    EXPECT_EQ(last.done, kKept + static_cast<std::int64_t>(tail.size()));
    EXPECT_EQ(last.received, static_cast<std::int64_t>(tail.size()));
    EXPECT_EQ(last.total, static_cast<std::int64_t>(tail.size()));
}

// A compressed body may decode to far more than went over the wire: past the limit the
// transfer fails and leaves nothing behind. A body sent as it is has no such limit.
TEST_F(DownloadTest, DecodedBodyBeyondTheLimitIsRefused) {
    const std::string content(300000, 'z');
    std::filesystem::create_directories(nginx_.Root() + "gzip");
    WriteFile(nginx_.Root() + "gzip/bomb.bin", content);
    WriteFile(nginx_.Root() + "plain.bin", content);
    const std::string temp = local_.Path() + "x.tp";
    const TransferChecks limited{nullptr, 100000, std::nullopt};
    platform::SetNextMessageBoxAnswers({platform::kIdOk});

    EXPECT_EQ(TransferUrl(nginx_.Url("/gzip/bomb.bin"), temp, {}, 0, limited), -4);
    EXPECT_EQ(BoxTexts().back(), "提示：|16|读取文件出错！\n" + nginx_.Url("/gzip/bomb.bin") +
                                     "：文件超过 100000 字节的上限");
    EXPECT_FALSE(Exists(temp));

    EXPECT_EQ(TransferUrl(nginx_.Url("/plain.bin"), temp, {}, 0, limited), 0);
    EXPECT_EQ(ReadFile(temp), content);
    EXPECT_EQ(TransferUrl(nginx_.Url("/gzip/bomb.bin"), temp, {}, 0, {}), 0);
    EXPECT_EQ(ReadFile(temp), content);
}

// A file with a length limit: one that says it is longer is refused before a byte is
// written; one that does not say (sent in chunks) is cut off when it gets there; a file
// resumed counts the part kept. Nothing of such a file stays. One of the limit's length
// arrives whole.
TEST_F(DownloadTest, FileBeyondItsLengthLimitIsCutOffAndDeleted) {
    const std::string content = PatternBytes(300000, 5);
    std::filesystem::create_directories(nginx_.Root() + "gzip");
    WriteFile(nginx_.Root() + "gzip/version", content);
    WriteFile(nginx_.Root() + "version", content);
    const std::string temp = local_.Path() + "version.tp";
    struct Case {
        const char* name;
        std::string path;
        std::string kept;  // in the temp file, resumed
        std::uint64_t limit;
        int code;
    };
    const Case cases[] = {
        {"length said", "/version", "", 299999, -4},
        {"sent in chunks", "/gzip/version", "", 100000, -4},
        {"resumed", "/version", content.substr(0, 100000), 299999, -4},
        {"just the limit", "/version", "", 300000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(temp, c.kept);
        const TransferChecks limited{nullptr, platform::kMaxDecodedBodyBytes, c.limit};
        platform::SetNextMessageBoxAnswers({platform::kIdOk});
        const std::size_t boxes = platform::ShownMessageBoxes().size();

        EXPECT_EQ(TransferUrl(nginx_.Url(c.path), temp, {},
                              static_cast<std::int64_t>(c.kept.size()), limited),
                  c.code);

        if (c.code == 0) {
            EXPECT_EQ(ReadFile(temp), content);
            EXPECT_EQ(platform::ShownMessageBoxes().size(), boxes);
        } else {
            EXPECT_FALSE(Exists(temp));
            EXPECT_EQ(BoxTexts().back(), "提示：|16|读取文件出错！\n" + nginx_.Url(c.path) +
                                             "：文件超过 " + std::to_string(c.limit) +
                                             " 字节的上限");
        }
    }
}

// With an expected digest, the whole file is checked as it arrives, the part kept from an
// earlier run included; a file that differs is deleted, temp file and all.
TEST_F(DownloadTest, ExpectedDigestDecidesWhetherTheFileStays) {
    const std::string content = PatternBytes(70000, 11);
    const std::string url = Serve("pkg.bin", content);
    struct Case {
        const char* name;
        std::string kept;  // in the temp file, resumed
        std::string expected;
        bool stays;
    };
    const Case cases[] = {
        {"fresh", "", content, true},
        {"resumed", content.substr(0, 25000), content, true},
        {"other file", "", content + "x", false},
        {"resumed from a wrong start", std::string(25000, 'w'), content, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string target = local_.Path() + "temp1.7z";
        std::filesystem::remove(target);
        if (!c.kept.empty()) {
            WriteFile(target + ".tp", c.kept);
            platform::SetNextMessageBoxAnswers({platform::kIdYes, platform::kIdOk});
        } else {
            platform::SetNextMessageBoxAnswers({platform::kIdOk});
        }
        const std::size_t boxes = platform::ShownMessageBoxes().size();

        Download(url, target, {}, DigestOf(c.expected));

        EXPECT_EQ(Exists(target), c.stays);
        EXPECT_FALSE(Exists(target + ".tp"));
        if (c.stays) {
            EXPECT_EQ(ReadFile(target), content);
        } else {
            EXPECT_EQ(BoxTexts().back(), "错误：|16|temp1.7z 与版本文件中的校验值不符，已删除。");
        }
        EXPECT_EQ(platform::ShownMessageBoxes().size() - boxes,
                  (c.kept.empty() ? 0u : 1u) + (c.stays ? 0u : 1u));
    }
}

}  // namespace
