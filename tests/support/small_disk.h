#pragma once
// A small file system of a test's own: a tmpfs of a few hundred KB mounted on a folder, which
// the test fills up or makes read-only to see what the program does on a full disk or a
// read-only folder. (A folder's permissions do not stop root, a read-only mount does.)
// Mounting needs root with CAP_SYS_ADMIN; where it is refused, mounted() is false and
// whyNot() says why.

#include <sys/mount.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

class SmallDisk {
public:
    explicit SmallDisk(std::string folder, int kilobytes = 300) : folder_(std::move(folder)) {
        ::mkdir(folder_.c_str(), 0755);
        const std::string options = "size=" + std::to_string(kilobytes) + "k,mode=0755";
        if (::mount("small-disk", folder_.c_str(), "tmpfs", 0, options.c_str()) == 0)
            mounted_ = true;
        else
            whyNot_ = "cannot mount a tmpfs on " + folder_ + ": " + std::strerror(errno);
    }
    ~SmallDisk() {
        if (mounted_)
            ::umount2(folder_.c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return mounted_; }
    const std::string& whyNot() const { return whyNot_; }

    // Writes a file of zeros until the file system has no room left: true when it is full.
    bool Fill() {
        std::FILE* file = std::fopen((folder_ + "/.filler").c_str(), "wb");
        if (file == nullptr)
            return false;
        static const char kZeros[1024] = {};
        while (std::fwrite(kZeros, 1, sizeof kZeros, file) == sizeof kZeros &&
               std::fflush(file) == 0) {
        }
        const bool full = errno == ENOSPC;
        std::fclose(file);
        return full;
    }
    void Free() { std::remove((folder_ + "/.filler").c_str()); }

    bool SetReadOnly(bool readOnly) {
        const unsigned long flags = MS_REMOUNT | (readOnly ? MS_RDONLY : 0);
        return ::mount("small-disk", folder_.c_str(), "tmpfs", flags, nullptr) == 0;
    }

private:
    std::string folder_;
    bool mounted_ = false;
    std::string whyNot_;
};
