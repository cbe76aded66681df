#pragma once
// The release that the update server offers: its version file, signed as a whole with the
// release key, and the packages that the file lists with their SHA-256 digests.

#include "base/profile.h"
#include "platform/sha256.h"
#include "platform/signature.h"

#include <optional>
#include <string>
#include <vector>

// A version file holds a version, a one-line log and at most kMaxPackages addresses and
// digests: anything longer is not one, and is not read into memory.
inline constexpr std::uint64_t kMaxVersionFileBytes = std::uint64_t{1} << 20;
// A base64 signature of 64 bytes is 88 characters; room for line ends around it.
inline constexpr std::uint64_t kMaxSignatureFileBytes = 1024;
// The most packages that one release may list.
inline constexpr int kMaxPackages = 100;

// The version file at versionPath, parsed, when the file at signaturePath holds the
// signature of its exact bytes under key; nothing when either file is missing or too long,
// or the signature does not match.
std::optional<base::ProfileDocument> ReadSignedVersionFile(const std::string& versionPath,
                                                           const std::string& signaturePath,
                                                           const platform::PublicKey& key);

struct ReleasePackage {
    std::string url;
    platform::Sha256Digest digest;
};

// The packages of section "data": "count" read like atoi (0 and below: none), then for
// each i from 1 to count the address "path" + i and the digest "hash" + i in hexadecimal.
// Nothing when count is above kMaxPackages or any of those packages lacks its address or
// a readable digest: the list is then not what the release meant.
std::optional<std::vector<ReleasePackage>> ReadReleasePackages(
    const base::ProfileDocument& versionInfo);
