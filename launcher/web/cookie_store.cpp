#include "launcher/web/cookie_store.h"

#include "base/cookie_jar.h"
#include "platform/files.h"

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

class CookieStore {
public:
    void UseFile(std::string path) {
        std::lock_guard lock(mutex_);
        jar_ = {};
        file_ = std::move(path);
        loaded_ = false;
        fileWritable_ = false;
        fileBehind_ = false;
    }

    std::string Line(std::string_view host, std::string_view path) {
        std::lock_guard lock(mutex_);
        Load();
        return jar_.CookieLine(host, path, false, Now());
    }

    void File(std::string_view host, const std::vector<base::CookieToFile>& cookies) {
        if (cookies.empty())
            return;
        std::lock_guard lock(mutex_);
        Load();
        const std::int64_t now = Now();
        const std::string before = jar_.PersistentText(now);
        for (const base::CookieToFile& cookie : cookies)
            jar_.File(host, cookie.name, cookie.data, now);
        const std::string after = jar_.PersistentText(now);
        // A write that failed (a full disk, a read-only folder) left the file behind the
        // jar: the next cookies filed write it again, whether they change it or not.
        if (fileWritable_ && (after != before || fileBehind_)) {
            // A folder that cannot be made shows in the failed write.
            (void)platform::MakeFolder(platform::FolderOf(file_));
            fileBehind_ = !platform::WriteWholeFile(file_, after).ok();
        }
    }

private:
    void Load() {
        if (loaded_ || file_.empty())
            return;
        loaded_ = true;
        const platform::FileRead read = platform::ReadWholeFile(file_, kMaxCookieFileBytes);
        if (read.ok())
            jar_.ReadPersistentText(read.bytes, Now());
        // A file that is there but does not read keeps its cookies for a later run.
        fileWritable_ = read.ok() || read.failure == platform::FileRead::Failure::Missing;
    }

    std::mutex mutex_;
    base::CookieJar jar_;
    std::string file_;
    bool loaded_ = false;
    bool fileWritable_ = false;
    bool fileBehind_ = false;
};

// Never destroyed: worker threads may still file cookies while the process ends.
CookieStore& ProcessStore() {
    static CookieStore* store = new CookieStore;
    return *store;
}

}  // namespace

void UseCookieFile(std::string path) {
    ProcessStore().UseFile(std::move(path));
}

std::string StoredCookieLine(std::string_view host, std::string_view path) {
    return ProcessStore().Line(host, path);
}

void FileCookies(std::string_view host, const std::vector<base::CookieToFile>& cookies) {
    ProcessStore().File(host, cookies);
}
