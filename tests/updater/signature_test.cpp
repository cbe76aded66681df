#include "platform/signature.h"

#include "test_support.h"

#include <gtest/gtest.h>

namespace {

// Keys and signatures come from the release tool, scripts/sign-package.
TEST(VerifyFileSignature, AcceptsOnlyTheSignedBytesUnderTheirKey) {
    const TestFolder folder;
    const SigningKey key = MakeSigningKey(folder.Path());
    const TestFolder otherFolder;
    const SigningKey otherKey = MakeSigningKey(otherFolder.Path());
    const std::string package = folder.Path() + "temp1.7z";
    WriteFile(package, PatternBytes(100000));
    const std::string signature = SignFile(key, package);
    ASSERT_EQ(signature.size(), 88u);

    EXPECT_TRUE(platform::VerifyFileSignature(package, signature, key.publicKey));
    EXPECT_TRUE(platform::VerifyFileSignature(package, " " + signature + "\r\n", key.publicKey));
    EXPECT_FALSE(platform::VerifyFileSignature(package, signature, otherKey.publicKey));
    EXPECT_FALSE(platform::VerifyFileSignature(package, "", key.publicKey));
    EXPECT_FALSE(platform::VerifyFileSignature(package, signature.substr(4), key.publicKey));
    EXPECT_FALSE(platform::VerifyFileSignature(package, signature + "AAAA", key.publicKey));
    EXPECT_FALSE(platform::VerifyFileSignature(package, "not base64 at all!", key.publicKey));
    EXPECT_FALSE(platform::VerifyFileSignature(package, signature, ""));
    EXPECT_FALSE(
        platform::VerifyFileSignature(folder.Path() + "missing", signature, key.publicKey));

    std::string tampered = PatternBytes(100000);
    tampered[50000] ^= 1;
    WriteFile(package, tampered);
    EXPECT_FALSE(platform::VerifyFileSignature(package, signature, key.publicKey));
}

}  // namespace
