#include "updater/transfer.h"

#include "updater/window_thread.h"

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/os_result.h"
#include "platform/sha256.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// What went wrong on this side of a transfer.
enum class Failure {
    kNone,
    kHttpStatus,       // the server answered with an error status
    kTempFile,         // the temp file did not open
    kTempRead,         // the part kept in the temp file could not be read for its digest
    kWrite,            // the temp file could not be written (a full disk, say)
    kTooLarge,         // the file grew beyond TransferChecks::maxFileBytes
    kWholeFileNeeded,  // a part that does not fit: ask again for the whole file
};

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// Feeds the first length bytes of the file at path to digest, in blocks; false (with errno
// set) when they cannot all be read.
bool AddFileStart(platform::Sha256& digest, const std::string& path, std::int64_t length) {
    const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file)
        return false;
    std::vector<char> block(std::size_t{256} << 10);
    while (length > 0) {
        const auto wanted = static_cast<std::size_t>(
            std::min<std::uint64_t>(block.size(), static_cast<std::uint64_t>(length)));
        if (std::fread(block.data(), 1, wanted, file.get()) != wanted) {
            if (!std::ferror(file.get()))
                errno = ENODATA;  // the file is shorter than it was
            return false;
        }
        digest.Add({block.data(), wanted});
        length -= static_cast<std::int64_t>(wanted);
    }
    return true;
}

// Writes the body into the temp file in blocks and reports each block.
class TempFileWriter final : public platform::HttpReceiver {
public:
    TempFileWriter(std::string tempPath, const ProgressCallback& progress,
                   std::int64_t resumeOffset, const TransferChecks& checks)
        : tempPath_(std::move(tempPath)),
          progress_(progress),
          offset_(resumeOffset),
          checks_(checks) {}

    bool OnResponse(const platform::HttpResponseHead& head) override {
        status_ = head.status;
        switch (ReadResumeAnswer(head.status, head.contentRange, offset_)) {
            case ResumeAnswer::kRefused:
                return Fail(Failure::kHttpStatus);
            case ResumeAnswer::kRequestWhole:
                return Fail(Failure::kWholeFileNeeded);
            case ResumeAnswer::kComplete:
                // The refusal's own body is not part of the file: stop here.
                complete_ = KeepStart();
                return complete_ ? Fail(Failure::kNone) : Fail(Failure::kTempRead, errno);
            case ResumeAnswer::kStartOver:
                offset_ = 0;
                break;
            case ResumeAnswer::kAppend:
                break;
        }
        if (head.contentLength >= 0 && Beyond(offset_ + head.contentLength))
            return Fail(Failure::kTooLarge);
        if (!KeepStart())
            return Fail(Failure::kTempRead, errno);
        file_.reset(std::fopen(tempPath_.c_str(), offset_ > 0 ? "ab" : "wb"));
        if (!file_)
            return Fail(Failure::kTempFile, errno);
        total_ = std::max<std::int64_t>(head.contentLength, 0);
        start_ = platform::TickCount();
        done_ = offset_;
        return true;
    }

    // The piece goes to the file in one write (the HTTP side reads large pieces, so the
    // system sees few, large writes); the progress routine hears of it block by block.
    bool OnBody(std::string_view piece) override {
        if (Beyond(done_ + static_cast<std::int64_t>(piece.size())))
            return Fail(Failure::kTooLarge);
        if (std::fwrite(piece.data(), 1, piece.size(), file_.get()) != piece.size())
            return Fail(Failure::kWrite, errno);
        if (checks_.digest)
            checks_.digest->Add(piece);
        while (!piece.empty()) {
            const std::size_t block = std::min(piece.size(), kTransferBlockBytes);
            done_ += static_cast<std::int64_t>(block);
            ReportProgress();
            piece.remove_prefix(block);
        }
        return true;
    }

    // Closes the temp file; false when its last bytes could not be written.
    bool Close() {
        if (file_ && std::fclose(file_.release()) != 0)
            return Fail(Failure::kWrite, errno);
        return true;
    }

    Failure failure() const { return failure_; }
    int systemError() const { return systemError_; }
    int status() const { return status_; }
    // A 416 showed that the temp file already held the whole file.
    bool complete() const { return complete_; }

private:
    bool Beyond(std::int64_t length) const {
        return checks_.maxFileBytes && static_cast<std::uint64_t>(length) > *checks_.maxFileBytes;
    }

    // The digest starts with the bytes that the temp file keeps.
    bool KeepStart() {
        if (!checks_.digest)
            return true;
        checks_.digest->Restart();
        return offset_ == 0 || AddFileStart(*checks_.digest, tempPath_, offset_);
    }

    void ReportProgress() {
        if (!progress_)
            return;
        const std::uint32_t elapsed = platform::TickCount() - start_;
        progress_(total_, done_, elapsed == 0 ? 10 : static_cast<std::int32_t>(elapsed),
                  done_ - offset_);
    }

    bool Fail(Failure failure, int systemError = 0) {
        failure_ = failure;
        systemError_ = systemError;
        return false;
    }

    std::string tempPath_;
    const ProgressCallback& progress_;
    std::int64_t offset_;
    const TransferChecks& checks_;
    std::unique_ptr<std::FILE, FileCloser> file_;
    Failure failure_ = Failure::kNone;
    int systemError_ = 0;
    int status_ = 0;
    bool complete_ = false;
    std::int64_t total_ = 0;
    std::uint32_t start_ = 0;
    std::int64_t done_ = 0;
};

struct Attempt {
    platform::HttpGetOutcome outcome;
    Failure failure;
    int systemError;  // errno of a failure of the temp file
    int status;
    bool complete;  // the temp file holds the whole file
};

Attempt TransferOnce(const std::string& url, const std::string& tempPath,
                     const ProgressCallback& progress, std::int64_t resumeOffset,
                     const TransferChecks& checks) {
    const platform::HttpGetRequest request{url, "Agent" + std::to_string(platform::TickCount()),
                                           RequestHeaderLines(resumeOffset),
                                           checks.maxDecodedBytes};
    TempFileWriter writer(tempPath, progress, resumeOffset, checks);
    const platform::HttpGetOutcome outcome = platform::HttpGet(request, writer);
    const bool closed = writer.Close();
    const bool received =
        outcome.result == platform::HttpGetResult::kComplete ||
        (outcome.result == platform::HttpGetResult::kStopped && writer.complete());
    return {outcome, writer.failure(), writer.systemError(), writer.status(), received && closed};
}

// Shows the failure: the downloader's own text, then on a second line what it concerns (the
// address or the temp file) and the cause. Returns code.
int Report(int code, const std::string& text, const std::string& subject,
           const std::string& cause) {
    ShowUpdaterMessage(text + "\n" + subject + "：" + cause, platform::kMbIconError, "提示：");
    return code;
}

// A file beyond a limit is no file of ours: nothing of it stays (best effort: a stale part
// is never used).
int ReportTooLarge(const std::string& url, const std::string& tempPath, std::uint64_t limit) {
    (void)platform::RemoveFile(tempPath);
    return Report(-4, "读取文件出错！", url, "文件超过 " + std::to_string(limit) + " 字节的上限");
}

int ReportFailure(const Attempt& attempt, const std::string& url, const std::string& tempPath,
                  const TransferChecks& checks) {
    const std::string& cause = attempt.outcome.cause;
    switch (attempt.outcome.result) {
        case platform::HttpGetResult::kNoSession:
            ShowUpdaterMessage("网络连接错误！", platform::kMbIconError, "提示：");
            return -1;
        case platform::HttpGetResult::kNotOpened:
            return Report(-2, "无法打开该URL！", url, cause);
        case platform::HttpGetResult::kTooLarge:
            return ReportTooLarge(url, tempPath, checks.maxDecodedBytes);
        case platform::HttpGetResult::kReadFailed:
            return Report(-4, "读取文件出错！", url, cause);
        case platform::HttpGetResult::kStopped:
        case platform::HttpGetResult::kComplete:
            break;
    }
    const std::string systemCause = platform::ErrorReasonText(attempt.systemError);
    switch (attempt.failure) {
        case Failure::kTempFile:
            return Report(-3, "无法创建临时文件！", tempPath, systemCause);
        case Failure::kTempRead:
            return Report(-4, "读取文件出错！", tempPath, systemCause);
        case Failure::kWrite:
            return Report(-4, "写入临时文件出错！", tempPath, systemCause);
        case Failure::kTooLarge:
            return ReportTooLarge(url, tempPath, checks.maxFileBytes.value_or(0));
        case Failure::kHttpStatus:
        case Failure::kNone:
        case Failure::kWholeFileNeeded:
            break;
    }
    return Report(-2, "无法打开该URL！", url, "HTTP " + std::to_string(attempt.status));
}

}  // namespace

std::vector<std::string> RequestHeaderLines(std::int64_t resumeOffset) {
    return {"Accept: */*",
            "Accept-Language: zh-cn",
            "Accept-Encoding: gzip, deflate",
            "User-Agent: Mozilla/4.0(compatible; MSIE 6.0; Windows NT 5.0; MyIE2; .NET CLR "
            "1.1.4322)",
            "Range:bytes=" + std::to_string(resumeOffset) + "-",
            "Pragma: no-cache",
            "Cache-Control: no-cache"};
}

ResumeAnswer ReadResumeAnswer(int status, const std::optional<base::ContentRange>& range,
                              std::int64_t offset) {
    if (status == 416 && offset > 0 && range && range->completeLength >= 0) {
        // The temp file is the whole file, or longer than it and so not a start of it.
        return range->completeLength == offset ? ResumeAnswer::kComplete
                                               : ResumeAnswer::kRequestWhole;
    }
    if (status >= 400)
        return ResumeAnswer::kRefused;
    if (status != 206)
        return ResumeAnswer::kStartOver;  // the whole file, whatever was asked
    if (range && range->first == offset)
        return offset > 0 ? ResumeAnswer::kAppend : ResumeAnswer::kStartOver;
    if (range && range->first == 0)
        return ResumeAnswer::kStartOver;
    return offset > 0 ? ResumeAnswer::kRequestWhole : ResumeAnswer::kRefused;
}

int TransferUrl(const std::string& url, const std::string& tempPath,
                const ProgressCallback& progress, std::int64_t resumeOffset,
                const TransferChecks& checks) {
    Attempt attempt = TransferOnce(url, tempPath, progress, resumeOffset, checks);
    // A range answer that does not fit: once more for the whole file, which then always fits.
    if (attempt.failure == Failure::kWholeFileNeeded)
        attempt = TransferOnce(url, tempPath, progress, 0, checks);
    return attempt.complete ? 0 : ReportFailure(attempt, url, tempPath, checks);
}
