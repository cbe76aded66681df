/*
 * Reads the update server's version file only after its signature checks out, then lists the
 * packages it names. ReadSignedVersionFile bounds both reads, verifies the signature over the
 * version bytes and parses those same bytes. ReadReleasePackages takes the count and each path and
 * hash from section "data".
 */
#include "updater/release.h"

#include "base/numbers.h"
#include "platform/files.h"

namespace {

constexpr char kSection[] = "data";

}  // namespace

std::optional<base::ProfileDocument> ReadSignedVersionFile(const std::string& versionPath,
                                                           const std::string& signaturePath,
                                                           const platform::PublicKey& key) {
    const platform::FileRead version = platform::ReadWholeFile(versionPath, kMaxVersionFileBytes);
    const platform::FileRead signature =
        platform::ReadWholeFile(signaturePath, kMaxSignatureFileBytes);
    // A missing or oversized file ends the check before any verification is tried.
    if (!version.ok() || !signature.ok() ||
        !platform::VerifySignature(version.bytes, signature.bytes, key))
        return std::nullopt;
    // The bytes checked are the bytes read: the file is not opened again.
    return base::ProfileDocument::FromBytes(version.bytes);
}

std::optional<std::vector<ReleasePackage>> ReadReleasePackages(
    const base::ProfileDocument& versionInfo) {
    const std::int32_t count = base::ReadWholeNumber(versionInfo.Read(kSection, "count", ""));
    // A count of 0 or below leaves the loop empty and yields an empty list, not nothing.
    if (count > kMaxPackages)
        return std::nullopt;
    std::vector<ReleasePackage> packages;
    for (std::int32_t index = 1; index <= count; ++index) {
        const std::string number = std::to_string(index);
        std::string url = versionInfo.Read(kSection, "path" + number, "");
        const auto digest =
            platform::ReadSha256Hex(versionInfo.Read(kSection, "hash" + number, ""));
        // One bad entry rejects the whole list rather than being skipped, so no package is
        // silently left out.
        if (url.empty() || !digest)
            return std::nullopt;
        packages.push_back({std::move(url), *digest});
    }
    return packages;
}
