#include "launcher/web/cookie_store.h"

#include "base/cookie_file.h"
#include "platform/files.h"
#include "platform/http_exchange.h"

#include <chrono>
#include <mutex>

namespace {

// A larger cookie file is not read: no store of a few servers' cookies comes near it.
constexpr std::uint64_t kMaxCookieFileBytes = 1 << 20;

std::int64_t Now() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

class CookieFile {
public:
    void Use(std::string path) {
        std::lock_guard lock(mutex_);
        file_ = std::move(path);
        loaded_ = false;
    }

    void Load() {
        std::lock_guard lock(mutex_);
        if (loaded_)
            return;
        loaded_ = true;
        written_.clear();
        writable_ = false;
        if (file_.empty()) {
            platform::ReplaceExchangeCookies({});
            return;
        }
        const platform::FileRead read = platform::ReadWholeFile(file_, kMaxCookieFileBytes);
        const std::int64_t now = Now();
        const auto lines =
            read.ok() ? base::EngineCookieLines(read.bytes, now) : std::vector<std::string>();
        platform::ReplaceExchangeCookies(lines);
        // A file that is there but does not read keeps its cookies for a later run.
        writable_ = read.ok() || read.failure == platform::FileRead::Failure::Missing;
        written_ = base::CookieFileText(platform::ExchangeCookies(), now);
    }

    void Save() {
        std::lock_guard lock(mutex_);
        if (!writable_)
            return;
        const std::string text = base::CookieFileText(platform::ExchangeCookies(), Now());
        // A write that failed (a full disk, a read-only folder) left the file behind the
        // engine: the next request writes it again, whether its cookies changed or not.
        if (text == written_ && !behind_)
            return;
        (void)platform::MakeFolder(platform::FolderOf(file_));  // a failure shows in the write
        behind_ = !platform::WriteWholeFile(file_, text).ok();
        if (!behind_)
            written_ = text;
    }

private:
    std::mutex mutex_;
    std::string file_;
    bool loaded_ = false;
    bool writable_ = false;
    bool behind_ = false;
    std::string written_;  // the file's cookies as the file now holds them
};

// Never destroyed: worker threads may still save cookies while the process ends.
CookieFile& ProcessCookieFile() {
    static CookieFile* file = new CookieFile;
    return *file;
}

}  // namespace

void UseCookieFile(std::string path) {
    ProcessCookieFile().Use(std::move(path));
}

void LoadCookieFile() {
    ProcessCookieFile().Load();
}

void SaveCookieFile() {
    ProcessCookieFile().Save();
}
