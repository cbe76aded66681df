#pragma once
// Files, archives, signatures and processes for the updater's tests.

#include "platform/sha256.h"

#include <QTemporaryDir>

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);
bool Exists(const std::string& path);
// count bytes of a fixed pseudo-random pattern, different for each seed.
std::string PatternBytes(std::size_t count, unsigned seed = 1);
platform::Sha256Digest DigestOf(const std::string& bytes);

// A temporary folder whose path ends in "/".
class TestFolder {
public:
    TestFolder();
    const std::string& Path() const { return path_; }

private:
    QTemporaryDir dir_;
    std::string path_;
};

// Runs the real 7-Zip in folder with the arguments (after a switch that quiets it).
void Run7z(const std::string& folder, const std::vector<std::string>& arguments);
// Makes a .7z archive at archive holding the files (name, content), with the real 7-Zip.
void Make7z(const std::string& archive,
            const std::vector<std::pair<std::string, std::string>>& files);

// A key pair made by scripts/sign-package in folder: the private key file and the public
// key text.
struct SigningKey {
    std::string privateKeyPath;
    std::string publicKey;
};
SigningKey MakeSigningKey(const std::string& folder);
// Runs "sign-package release": the packages' digests go into the version file, and its
// signature into versionPath + ".sig". False when the tool refused.
bool SignRelease(const SigningKey& key, const std::string& versionPath,
                 const std::vector<std::string>& packages = {});

// Runs work on a thread of its own while this (the window) thread handles its events, as
// the updater's flow does; returns once work has returned.
void RunOffWindowThread(const std::function<void()>& work);

// Runs a program and returns its standard output (trailing line end removed).
std::string RunForOutput(const std::string& program, const std::vector<std::string>& arguments);

// Starts a copy of the sleep program under the given path (a stand-in process with a name
// of our choosing), sleeping a minute.
pid_t StartSleeperNamed(const std::string& path);
// Waits up to two seconds for the child to end: the signal that ended it, or 0 when it
// still runs (it is then stopped).
int EndOf(pid_t pid);
// True when the child has not ended.
bool StillRuns(pid_t pid);
// Ends the child and waits for it.
void StopChild(pid_t pid);
