#include <gtest/gtest.h>

#include <string>

#include "base/profile.h"
#include "base/text_codec.h"

namespace base {
namespace {

// Names are hashed and compared eight bytes at a time; these cases put the bytes that
// decide a match on every side of those eight-byte steps.

std::string MixedCase(std::string name) {
    for (std::size_t i = 0; i < name.size(); i += 2) {
        name[i] = static_cast<char>(name[i] - 'a' + 'A');
    }
    return name;
}

TEST(ProfileNames, MatchIgnoringAsciiCaseAtEveryLength) {
    const std::string letters = "abcdefghijklmnopqrstuvwxyz";
    for (std::size_t length = 1; length <= 20; ++length) {
        SCOPED_TRACE(length);
        const std::string name = letters.substr(0, length);
        const ProfileDocument document =
            ProfileDocument::FromBytes("[" + MixedCase(name) + "]\r\n" + name + "=v\r\n");
        EXPECT_EQ(document.Find(name, MixedCase(name)), "v");
        for (std::size_t changed = 0; changed < length; ++changed) {
            std::string other = name;
            other[changed] = '_';
            EXPECT_FALSE(document.Find(name, other)) << other;
            EXPECT_FALSE(document.Find(other, name)) << other;
        }
    }
}

TEST(ProfileNames, OnlyAsciiLettersFoldTheirCase) {
    const struct {
        std::string stored;
        std::string asked;
    } pairs[] = {
        {"key@name", "key`name"},    // 0x40 and 0x60: not letters
        {"key[name]", "key{name}"},  // 0x5B 0x5D and 0x7B 0x7D
        {"ÄÖÜ", "äöü"},
        {"long_key_Ą", "long_key_\xE4\x84"},  // C4 84 and a caller's broken E4 84: a byte
                                              // above 0x80 is no capital
    };
    for (const auto& pair : pairs) {
        SCOPED_TRACE(pair.stored);
        const ProfileDocument document =
            ProfileDocument::FromBytes(EncodeCp936("[s]\r\n" + pair.stored + "=v\r\n"));
        EXPECT_EQ(document.Find("s", pair.stored), "v");
        EXPECT_FALSE(document.Find("s", pair.asked));
    }
}

TEST(ProfileNames, ManyKeysAllFoundAndFirstWins) {
    std::string text = "[many]\r\n";
    for (int i = 0; i < 5000; ++i) {
        text += "Key" + std::to_string(i) + "=" + std::to_string(i) + "\r\n";
    }
    for (int i = 0; i < 5000; i += 7) {
        text += "KEY" + std::to_string(i) + "=later\r\n";
    }
    const ProfileDocument document = ProfileDocument::FromBytes(text);
    for (int i = 0; i < 5000; ++i) {
        ASSERT_EQ(document.Find("MANY", "key" + std::to_string(i)), std::to_string(i));
    }
    EXPECT_FALSE(document.Find("many", "key5000"));
}

}  // namespace
}  // namespace base
