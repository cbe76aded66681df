#pragma once
// The downloads of the process: each runs on a thread of its own in a numbered slot. Slots
// are numbered from 1 and keep their number; a finished download frees its slot for the
// next one.

#include "updater/transfer.h"

#include "platform/sha256.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>

struct DownloadSlot {
    std::atomic<bool> busy{false};
    std::string url;
    std::string targetPath;
    ProgressCallback progress;
    std::int64_t resumeOffset = 0;
    // The SHA-256 that the whole file must have, when one is known.
    std::optional<platform::Sha256Digest> expectedDigest;
    // The most bytes that the file may have, when it has a limit.
    std::optional<std::uint64_t> maxBytes;
};

// What a download checks beyond the HTTP status: the file's SHA-256 and its length.
struct DownloadChecks {
    std::optional<platform::Sha256Digest> expectedDigest;
    std::optional<std::uint64_t> maxBytes;
};

class DownloadTable {
public:
    // Takes the first free slot (or a new one) for a download and returns its number.
    int Take(const std::string& url, const std::string& targetPath, ProgressCallback progress,
             const DownloadChecks& checks);
    // The slot of that number, or nullptr.
    DownloadSlot* Find(int number);

private:
    std::mutex mutex_;
    std::deque<DownloadSlot> slots_;  // a deque never moves its elements when it grows
};

// The process's table.
DownloadTable& Downloads();

// Starts downloading url to targetPath on a new thread and returns the slot number, or -1
// when targetPath exists and the user does not agree to replace it. With an expected digest,
// a file whose SHA-256 differs is deleted instead of becoming targetPath; with maxBytes, a
// longer file is cut off and deleted (TransferChecks::maxFileBytes).
int StartDownload(const std::string& url, const std::string& targetPath, ProgressCallback progress,
                  const DownloadChecks& checks = {});

// True while the download in that slot runs.
bool IsDownloadBusy(int slot);

// The body of a download thread: offers to resume a leftover temp file, transfers into it,
// checks it and renames it to the target, then frees the slot.
void DownloadWorker(int slot);

// Waits until the download in that slot has ended.
void WaitForDownload(int slot);
