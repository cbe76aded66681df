#pragma once
// The outcome of a call to the system that carries its reason: success, or the system's
// error number (errno; the Windows forms map their error codes to the nearest errno) and the
// path or object the call failed on, so that a message can say what failed and why.

#include <string>

namespace platform {

class [[nodiscard]] OsResult {
public:
    OsResult() = default;  // success

    // A failure with this error number (0 becomes EIO: a failure is never read as success).
    static OsResult Failure(int errorNumber, std::string subject);
    // A failure with the errno that the last system call left.
    static OsResult LastError(std::string subject);

    bool ok() const { return errorNumber_ == 0; }
    explicit operator bool() const { return ok(); }
    int errorNumber() const { return errorNumber_; }
    // The path or object the call failed on; empty on success.
    const std::string& subject() const { return subject_; }
    // Why, in the user's words: "磁盘已满", "没有权限", …; empty on success.
    std::string Reason() const;

private:
    int errorNumber_ = 0;
    std::string subject_;
};

// The error number of a file that is no regular file (a pipe, a device, a socket): no errno
// says that, so a number of ours outside errno's range stands for it.
inline constexpr int kNotRegularFile = -1;

// The reason for an error number, as a user reads it (Chinese), with the system's own text
// for numbers that have no words of ours.
std::string ErrorReasonText(int errorNumber);

// A message's text with the reason of a failure added as a line of its own ("原因：…");
// the text alone when there is none.
std::string WithReason(const std::string& text, int errorNumber);

}  // namespace platform
