#include "updater/transfer.h"

#include "updater/window_thread.h"

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/sha256.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

enum class Failure { kNone, kHttpStatus, kTempFile, kWrite, kWholeFileNeeded };

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// Feeds the first length bytes of the file at path to digest, in blocks; false when they
// cannot all be read.
bool AddFileStart(platform::Sha256& digest, const std::string& path, std::int64_t length) {
    const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file)
        return false;
    std::vector<char> block(std::size_t{256} << 10);
    while (length > 0) {
        const auto wanted = static_cast<std::size_t>(
            std::min<std::uint64_t>(block.size(), static_cast<std::uint64_t>(length)));
        if (std::fread(block.data(), 1, wanted, file.get()) != wanted)
            return false;
        digest.Add({block.data(), wanted});
        length -= static_cast<std::int64_t>(wanted);
    }
    return true;
}

// Writes the body into the temp file in blocks and reports each block.
class TempFileWriter final : public platform::HttpReceiver {
public:
    TempFileWriter(std::string tempPath, const ProgressCallback& progress,
                   std::int64_t resumeOffset, platform::Sha256* digest)
        : tempPath_(std::move(tempPath)),
          progress_(progress),
          offset_(resumeOffset),
          digest_(digest) {}

    bool OnResponse(const platform::HttpResponseHead& head) override {
        switch (ReadResumeAnswer(head.status, head.contentRange, offset_)) {
            case ResumeAnswer::kRefused:
                return Fail(Failure::kHttpStatus);
            case ResumeAnswer::kRequestWhole:
                return Fail(Failure::kWholeFileNeeded);
            case ResumeAnswer::kComplete:
                // The refusal's own body is not part of the file: stop here.
                complete_ = KeepStart();
                return Fail(complete_ ? Failure::kNone : Failure::kWrite);
            case ResumeAnswer::kStartOver:
                offset_ = 0;
                break;
            case ResumeAnswer::kAppend:
                break;
        }
        if (!KeepStart())
            return Fail(Failure::kWrite);
        file_.reset(std::fopen(tempPath_.c_str(), offset_ > 0 ? "ab" : "wb"));
        if (!file_)
            return Fail(Failure::kTempFile);
        total_ = std::max<std::int64_t>(head.contentLength, 0);
        start_ = platform::TickCount();
        done_ = offset_;
        return true;
    }

    // The piece goes to the file in one write (the HTTP side reads large pieces, so the
    // system sees few, large writes); the progress routine hears of it block by block.
    bool OnBody(std::string_view piece) override {
        if (std::fwrite(piece.data(), 1, piece.size(), file_.get()) != piece.size())
            return Fail(Failure::kWrite);
        if (digest_)
            digest_->Add(piece);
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
            return Fail(Failure::kWrite);
        return true;
    }

    Failure failure() const { return failure_; }
    // A 416 showed that the temp file already held the whole file.
    bool complete() const { return complete_; }

private:
    // The digest starts with the bytes that the temp file keeps.
    bool KeepStart() {
        if (!digest_)
            return true;
        digest_->Restart();
        return offset_ == 0 || AddFileStart(*digest_, tempPath_, offset_);
    }

    void ReportProgress() {
        if (!progress_)
            return;
        const std::uint32_t elapsed = platform::TickCount() - start_;
        progress_(total_, done_, elapsed == 0 ? 10 : static_cast<std::int32_t>(elapsed),
                  done_ - offset_);
    }

    bool Fail(Failure failure) {
        failure_ = failure;
        return false;
    }

    std::string tempPath_;
    const ProgressCallback& progress_;
    std::int64_t offset_;
    platform::Sha256* digest_;
    std::unique_ptr<std::FILE, FileCloser> file_;
    Failure failure_ = Failure::kNone;
    bool complete_ = false;
    std::int64_t total_ = 0;
    std::uint32_t start_ = 0;
    std::int64_t done_ = 0;
};

int Report(int code, const char* message) {
    ShowUpdaterMessage(message, platform::kMbIconError, "提示：");
    return code;
}

int ReportFailure(Failure failure) {
    switch (failure) {
        case Failure::kTempFile:
            return Report(-3, "无法创建临时文件！");
        case Failure::kWrite:
            return Report(-4, "读取文件出错！");
        default:
            return Report(-2, "无法打开该URL！");
    }
}

struct Attempt {
    platform::HttpGetResult result;
    Failure failure;
    bool complete;  // the temp file holds the whole file
};

Attempt TransferOnce(const std::string& url, const std::string& tempPath,
                     const ProgressCallback& progress, std::int64_t resumeOffset,
                     const TransferChecks& checks) {
    const platform::HttpGetRequest request{url, "Agent" + std::to_string(platform::TickCount()),
                                           RequestHeaderLines(resumeOffset),
                                           checks.maxDecodedBytes};
    TempFileWriter writer(tempPath, progress, resumeOffset, checks.digest);
    const platform::HttpGetResult result = platform::HttpGet(request, writer);
    const bool closed = writer.Close();
    const bool received = result == platform::HttpGetResult::kComplete ||
                          (result == platform::HttpGetResult::kStopped && writer.complete());
    return {result, writer.failure(), received && closed};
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
    if (attempt.complete)
        return 0;
    switch (attempt.result) {
        case platform::HttpGetResult::kNoSession:
            return Report(-1, "网络连接错误！");
        case platform::HttpGetResult::kNotOpened:
            return Report(-2, "无法打开该URL！");
        case platform::HttpGetResult::kTooLarge:
            (void)platform::RemoveFile(tempPath);  // best effort: a stale part is never used
            return Report(-4, "读取文件出错！");
        case platform::HttpGetResult::kReadFailed:
            return Report(-4, "读取文件出错！");
        case platform::HttpGetResult::kStopped:
        case platform::HttpGetResult::kComplete:
            break;
    }
    return ReportFailure(attempt.failure);
}
