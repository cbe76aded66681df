/*
 * Builds OsResult values from error numbers and turns an error number into the reason a user
 * reads, alone or appended to a message.
 */
#include "platform/os_result.h"

#include <cerrno>
#include <cstring>
#include <utility>

namespace platform {

OsResult OsResult::Failure(int errorNumber, std::string subject) {
    OsResult result;
    // errorNumber_ of 0 means success, so a caller passing 0 (errno left unset, say) still gets a
    // failure, reported as EIO.
    result.errorNumber_ = errorNumber == 0 ? EIO : errorNumber;
    result.subject_ = std::move(subject);
    return result;
}

OsResult OsResult::LastError(std::string subject) {
    // errno is read here, so this must be called right after the failing call, before anything
    // else can change it.
    return Failure(errno, std::move(subject));
}

std::string OsResult::Reason() const {
    return ok() ? std::string() : ErrorReasonText(errorNumber_);
}

// Codes with the same meaning share one text. EDQUOT and ENOLINK are guarded because not every
// system defines them. Any other number gets its number followed by the system's own text.
std::string ErrorReasonText(int errorNumber) {
    switch (errorNumber) {
        case ENOSPC:
#ifdef EDQUOT
        case EDQUOT:
#endif
            return "磁盘已满";
        case EACCES:
        case EPERM:
            return "没有权限";
        case EROFS:
            return "只读文件系统";
        case ENOENT:
            return "文件或文件夹不存在";
        case ENOTDIR:
            return "路径中的一项不是文件夹";
        case EISDIR:
            return "这是一个文件夹";
        case EEXIST:
            return "已有同名的文件";
        case EIO:
            return "输入输出错误";
        case EFBIG:
            return "文件太大";
        case ENAMETOOLONG:
            return "名称太长";
#ifdef ENOLINK
        case ENOLINK:
            return "链接指向的文件不存在（也许是没有接上的共享或磁盘）";
#endif
        case ELOOP:
            return "符号链接太多";
        case EMFILE:
        case ENFILE:
            return "打开的文件太多";
        case EBUSY:
            return "设备或资源忙";
        case ENOEXEC:
            return "不是可执行的程序";
        default:
            return std::string("系统错误 ") + std::to_string(errorNumber) + "：" +
                   std::strerror(errorNumber);
    }
}

std::string WithReason(const std::string& text, int errorNumber) {
    // For ENOSPC the result is the text, a newline, the reason prefix and the disk-full text. With
    // 0 the text comes back unchanged.
    return errorNumber == 0 ? text : text + "\n原因：" + ErrorReasonText(errorNumber);
}

}  // namespace platform
