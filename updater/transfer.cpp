#include "updater/transfer.h"

#include "updater/window_thread.h"

#include "platform/clock.h"
#include "platform/http.h"
#include "platform/message_box.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

enum class Failure { kNone, kHttpStatus, kTempFile, kWrite };

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// Writes the body into the temp file in blocks and reports each block.
class TempFileWriter final : public platform::HttpReceiver {
public:
    TempFileWriter(std::string tempPath, const ProgressCallback& progress,
                   std::int32_t resumeOffset)
        : tempPath_(std::move(tempPath)), progress_(progress), offset_(resumeOffset) {}

    bool OnResponse(const platform::HttpResponseHead& head) override {
        if (head.status >= 400)
            return Fail(Failure::kHttpStatus);
        // A server that ignores the range sends the whole file: start the temp file over.
        if (head.status != 206)
            offset_ = 0;
        file_.reset(std::fopen(tempPath_.c_str(), offset_ > 0 ? "ab" : "wb"));
        if (!file_)
            return Fail(Failure::kTempFile);
        total_ = head.contentLength > 0 ? static_cast<std::int32_t>(head.contentLength) : 0;
        start_ = platform::TickCount();
        done_ = offset_;
        return true;
    }

    // The piece goes to the file in one write (the HTTP side reads large pieces, so the
    // system sees few, large writes); the progress routine hears of it block by block.
    bool OnBody(std::string_view piece) override {
        if (std::fwrite(piece.data(), 1, piece.size(), file_.get()) != piece.size())
            return Fail(Failure::kWrite);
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

private:
    void ReportProgress() {
        if (!progress_)
            return;
        const std::uint32_t elapsed = platform::TickCount() - start_;
        progress_(total_, static_cast<std::int32_t>(done_),
                  elapsed == 0 ? 10 : static_cast<std::int32_t>(elapsed),
                  static_cast<std::int32_t>(done_ - offset_));
    }

    bool Fail(Failure failure) {
        failure_ = failure;
        return false;
    }

    std::string tempPath_;
    const ProgressCallback& progress_;
    std::int32_t offset_;
    std::unique_ptr<std::FILE, FileCloser> file_;
    Failure failure_ = Failure::kNone;
    std::int32_t total_ = 0;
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

}  // namespace

std::vector<std::string> RequestHeaderLines(std::int32_t resumeOffset) {
    return {"Accept: */*", "Accept-Language: zh-cn", "Accept-Encoding: gzip, deflate",
            "User-Agent: Mozilla/4.0(compatible; MSIE 6.0; Windows NT 5.0; MyIE2; .NET CLR "
            "1.1.4322)",
            "Range:bytes=" + std::to_string(resumeOffset) + "-"};
}

int TransferUrl(const std::string& url, const std::string& tempPath,
                const ProgressCallback& progress, std::int32_t resumeOffset) {
    const platform::HttpGetRequest request{url, "Agent" + std::to_string(platform::TickCount()),
                                           RequestHeaderLines(resumeOffset)};
    TempFileWriter writer(tempPath, progress, resumeOffset);
    const platform::HttpGetResult result = platform::HttpGet(request, writer);
    const bool closed = writer.Close();
    switch (result) {
        case platform::HttpGetResult::kNoSession:
            return Report(-1, "网络连接错误！");
        case platform::HttpGetResult::kNotOpened:
            return Report(-2, "无法打开该URL！");
        case platform::HttpGetResult::kStopped:
            return ReportFailure(writer.failure());
        case platform::HttpGetResult::kReadFailed:
            return Report(-4, "读取文件出错！");
        case platform::HttpGetResult::kComplete:
            break;
    }
    return closed ? 0 : ReportFailure(writer.failure());
}
