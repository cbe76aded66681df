/*
 * Hands out numbered download slots and runs each download on a detached thread. StartDownload
 * asks before replacing an existing target, takes a slot under the table's mutex and starts
 * DownloadWorker. The worker transfers into targetPath plus ".tp", checks the digest, renames the
 * temp file onto the target and then releases the slot. Callers learn that a download ended only
 * by polling the slot's busy flag through IsDownloadBusy or WaitForDownload.
 */
#include "updater/download_table.h"

#include "updater/window_thread.h"

#include "platform/files.h"
#include "platform/message_box.h"

#include <chrono>
#include <filesystem>
#include <thread>

namespace {

constexpr auto kBusyPollInterval = std::chrono::milliseconds(10);

// Renames like a plain move: fails when the target exists.
bool MoveWithoutReplacing(const std::string& from, const std::string& to) {
    std::error_code error;
    // std::filesystem::rename may replace an existing target, so the target's presence is checked
    // first; an error from that check counts as absent.
    if (std::filesystem::exists(to, error))
        return false;
    std::filesystem::rename(from, to, error);
    return !error;
}

// Drops the url, target, checks and the progress callback with whatever it holds, so nothing from
// this download stays in the slot.
void Release(DownloadSlot& slot) {
    slot.url.clear();
    slot.targetPath.clear();
    slot.progress = nullptr;
    slot.resumeOffset = 0;
    slot.expectedDigest.reset();
    slot.maxBytes.reset();
    slot.busy.store(false);  // last: a caller that sees it free may reuse the slot at once
}

// A file that is not the one expected is deleted, so that it is neither used nor resumed.
bool MatchesExpected(const DownloadSlot& slot, const std::string& temp, platform::Sha256& digest) {
    // Without an expected digest every file passes and Finish is never called; with one, the
    // digest must have been fed by TransferUrl through checks.digest.
    if (!slot.expectedDigest || digest.Finish() == *slot.expectedDigest)
        return true;
    // The mismatching temp file is removed and the user is told by name whether that worked; the
    // worker then skips the rename.
    const platform::OsResult removed = platform::RemoveFile(temp);
    const std::string name = std::filesystem::path(slot.targetPath).filename().string();
    ShowUpdaterMessage(removed
                           ? name + " 与版本文件中的校验值不符，已删除。"
                           : platform::WithReason(name + " 与版本文件中的校验值不符，无法删除。",
                                                  removed.errorNumber()),
                       platform::kMbIconError, "错误：");
    return false;
}

}  // namespace

int DownloadTable::Take(const std::string& url, const std::string& targetPath,
                        ProgressCallback progress, const DownloadChecks& checks) {
    std::lock_guard lock(mutex_);
    std::size_t index = 0;
    // The search starts at the front, so the lowest free number is reused: with slots 1 and 3 busy
    // and 2 free, the next download gets 2.
    while (index < slots_.size() && slots_[index].busy.load())
        ++index;
    if (index == slots_.size())
        slots_.emplace_back();
    DownloadSlot& slot = slots_[index];
    slot.url = url;
    slot.targetPath = targetPath;
    slot.progress = std::move(progress);
    slot.resumeOffset = 0;
    slot.expectedDigest = checks.expectedDigest;
    slot.maxBytes = checks.maxBytes;
    // busy is set after every field is written, mirroring Release, which clears it last.
    slot.busy.store(true);
    // Numbers are index plus one, so 0 and -1 never name a slot.
    return static_cast<int>(index) + 1;
}

DownloadSlot* DownloadTable::Find(int number) {
    std::lock_guard lock(mutex_);
    // Only numbers from 1 to the table's size name a slot.
    if (number < 1 || static_cast<std::size_t>(number) > slots_.size())
        return nullptr;
    return &slots_[static_cast<std::size_t>(number) - 1];
}

DownloadTable& Downloads() {
    static DownloadTable table;
    return table;
}

int StartDownload(const std::string& url, const std::string& targetPath, ProgressCallback progress,
                  const DownloadChecks& checks) {
    std::error_code error;
    // On a refusal no slot is taken and no thread started; on yes the old target is removed first,
    // because MoveWithoutReplacing will not rename onto an existing file.
    if (std::filesystem::exists(targetPath, error)) {
        if (ShowUpdaterMessage("发现文件已经存在是否覆盖？", platform::kMbYesNoQuestion,
                               "询问：") != platform::kIdYes)
            return -1;
        std::filesystem::remove(targetPath, error);
    }
    const int slot = Downloads().Take(url, targetPath, std::move(progress), checks);
    // Detached: the slot's busy flag is how callers learn that the thread has ended.
    std::thread(DownloadWorker, slot).detach();
    return slot;
}

bool IsDownloadBusy(int slot) {
    const DownloadSlot* found = Downloads().Find(slot);
    return found && found->busy.load();
}

void DownloadWorker(int number) {
    // The number comes from Take, so Find returns a slot here.
    DownloadSlot& slot = *Downloads().Find(number);
    const std::string temp = slot.targetPath + ".tp";
    std::error_code error;
    // A leftover temp file is resumed from its current size only when the user agrees; otherwise
    // resumeOffset stays 0.
    if (std::filesystem::exists(temp, error) &&
        ShowUpdaterMessage("发现已下载数据，是否续传？", platform::kMbYesNoQuestion, "询问：") ==
            platform::kIdYes) {
        const std::uintmax_t size = std::filesystem::file_size(temp, error);
        // A size that cannot be read restarts the transfer at 0.
        slot.resumeOffset = error ? 0 : static_cast<std::int64_t>(size);
    }
    platform::Sha256 digest;
    TransferChecks checks;
    if (slot.expectedDigest)
        checks.digest = &digest;
    checks.maxFileBytes = slot.maxBytes;
    // The rename is tried only after a transfer that returns 0 and a file that matches; only a
    // failed rename is reported from here.
    if (TransferUrl(slot.url, temp, slot.progress, slot.resumeOffset, checks) == 0 &&
        MatchesExpected(slot, temp, digest) && !MoveWithoutReplacing(temp, slot.targetPath))
        ShowUpdaterMessage(temp + " 更名为:" + slot.targetPath + " 失败。", platform::kMbIconError,
                           "提示：");
    // Reached on every path, so a failed download frees its slot too.
    Release(slot);
}

void WaitForDownload(int slot) {
    // Polls every 10 ms; returns at once for a number that names no slot.
    while (IsDownloadBusy(slot))
        std::this_thread::sleep_for(kBusyPollInterval);
}
