/*
 * Checks that signatures made by the test helpers verify only for the exact signed bytes under the
 * matching public key, that public keys and hex digests parse only in their exact form, with
 * surrounding whitespace allowed, and that the SHA-256 digest built from many uneven pieces
 * matches the sha256sum program.
 */
#include "platform/signature.h"
#include "platform/sha256.h"

#include "test_support.h"

#include <gtest/gtest.h>

namespace {

// Keys and signatures come from the release tool, scripts/sign-package.
TEST(VerifySignature, AcceptsOnlyTheSignedBytesUnderTheirKey) {
    const TestFolder folder;
    const SigningKey key = MakeSigningKey(folder.Path());
    const TestFolder otherFolder;
    const SigningKey otherKey = MakeSigningKey(otherFolder.Path());
    const std::string version = folder.Path() + "version";
    WriteFile(version, "[data]\r\nversion=1.0.0.4\r\ncount=0\r\n");
    ASSERT_TRUE(SignRelease(key, version));
    const std::string bytes = ReadFile(version);
    const std::string signature = ReadFile(version + ".sig");
    // 64 bytes take 22 base64 groups of four characters, 88 in all.
    ASSERT_EQ(signature.size(), 89u);  // 88 characters of base64 and a line end
    const std::optional<platform::PublicKey> publicKey = platform::ReadPublicKey(key.publicKey);
    const std::optional<platform::PublicKey> otherPublicKey =
        platform::ReadPublicKey(otherKey.publicKey);
    ASSERT_TRUE(publicKey && otherPublicKey);

    EXPECT_TRUE(platform::VerifySignature(bytes, signature, *publicKey));
    // Whitespace around the signature text is ignored.
    EXPECT_TRUE(platform::VerifySignature(bytes, " " + signature + "\r\n", *publicKey));
    EXPECT_FALSE(platform::VerifySignature(bytes, signature, *otherPublicKey));
    // Even one added line end in the signed bytes makes the signature fail.
    EXPECT_FALSE(platform::VerifySignature(bytes + "\r\n", signature, *publicKey));
    std::string tampered = bytes;
    tampered[tampered.find("count=0")] = 'C';  // the same key to a profile reader
    EXPECT_FALSE(platform::VerifySignature(tampered, signature, *publicKey));
    // An empty text, one missing its first four characters, one with an extra base64 group, and
    // text that is not base64 are all refused.
    for (const std::string& bad : {std::string(), signature.substr(4), signature + "AAAA",
                                   std::string("not base64 at all!")})
        EXPECT_FALSE(platform::VerifySignature(bytes, bad, *publicKey)) << bad;
}

TEST(ReadPublicKey, OnlyThirtyTwoBytesOfBase64) {
    const TestFolder folder;
    const std::string key = MakeSigningKey(folder.Path()).publicKey;
    EXPECT_TRUE(platform::ReadPublicKey(key));
    EXPECT_TRUE(platform::ReadPublicKey("\r\n " + key + " \r\n"));
    // 32 bytes in base64 take 44 characters: 40 is too short, a doubled key too long, 44 of '!' is
    // not base64, and spaces are allowed around the key but a later 'x' is not.
    for (const std::string& bad : {std::string(), key.substr(0, 40), key + key,
                                   std::string(44, '!'), key + std::string(2000, ' ') + "x"})
        EXPECT_FALSE(platform::ReadPublicKey(bad)) << bad;
}

// Writes each byte as two lowercase hex digits, high half first, so the byte 0xe3 gives "e3".
std::string Hex(const platform::Sha256Digest& digest) {
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    for (const unsigned char byte : digest)
        text += {kDigits[byte >> 4], kDigits[byte & 15]};
    return text;
}

// The digest of a file fed in uneven pieces is the one that sha256sum prints for it; a
// restart forgets what came before.
TEST(Sha256, PiecesMatchTheSha256sumProgram) {
    const TestFolder folder;
    const std::string bytes = PatternBytes(1000003, 5);
    WriteFile(folder.Path() + "file", bytes);
    // sha256sum prints the 64 hex digits before the file name, so only those are kept.
    const std::string expected =
        RunForOutput("/usr/bin/sha256sum", {folder.Path() + "file"}).substr(0, 64);

    platform::Sha256 digest;
    digest.Add("earlier bytes");
    digest.Restart();
    // Pieces grow as 1, 4, 13, 40, 121 and so on, each three times the last plus one, so they
    // start and end at uneven places; substr cuts the last piece at the end of the bytes.
    for (std::size_t at = 0, piece = 1; at < bytes.size(); at += piece, piece = piece * 3 + 1)
        digest.Add(std::string_view(bytes).substr(at, piece));
    EXPECT_EQ(Hex(digest.Finish()), expected);
    // Finish leaves the digest restarted, so a second call gives the digest of no input.
    EXPECT_EQ(Hex(digest.Finish()),
              "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");  // nothing
}

TEST(ReadSha256Hex, SixtyFourHexDigitsInEitherCase) {
    const std::string hex = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";
    const std::optional<platform::Sha256Digest> digest = platform::ReadSha256Hex(hex);
    ASSERT_TRUE(digest);
    EXPECT_EQ(Hex(*digest), hex);
    std::string upper = hex;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Upper case digits and whitespace around them give the same digest.
    EXPECT_EQ(platform::ReadSha256Hex(" " + upper + "\t"), digest);
    // Empty, 63 digits, 65 digits, a non-hex letter and a space in the middle are all refused.
    for (const std::string& bad : {std::string(), hex.substr(1), hex + "0", "g" + hex.substr(1),
                                   hex.substr(0, 32) + " " + hex.substr(33)})
        EXPECT_FALSE(platform::ReadSha256Hex(bad)) << bad;
}

}  // namespace
