// The updater's version file on any bytes (the parsing after the signature check): the
// document and the package list that the updater takes from it.

#include "base/profile.h"
#include "fuzz_support.h"
#include "updater/release.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto document = base::ProfileDocument::FromBytes(fuzz::AsText(data, size));
    (void)document.Read("data", "version", "");
    (void)document.Read("data", "log", "");
    if (const auto packages = ReadReleasePackages(document)) {
        fuzz::Require(packages->size() <= static_cast<std::size_t>(kMaxPackages),
                      "a release lists at most the most packages");
        for (const ReleasePackage& package : *packages)
            fuzz::Require(!package.url.empty(), "a listed package has an address");
    }
    return 0;
}
