#include "base/request_packet.h"

#include <gtest/gtest.h>

namespace base {
namespace {

using namespace std::string_literals;

TEST(RequestPacket, ValuesComeBackInTheirOrderAndEncoding) {
    RequestPacket packet;
    packet.WriteText("Tessiva");
    packet.WriteText("");
    packet.WriteBytes("a\0b"s);
    packet.WriteText("cut\0here"s);
    packet.WriteBytes("");
    EXPECT_EQ(packet.ReadText(), "Tessiva");
    EXPECT_EQ(packet.ReadText(), "");
    EXPECT_EQ(packet.ReadBytes(), "a\0b"s);
    EXPECT_EQ(packet.ReadText(), "cut");
    EXPECT_EQ(packet.ReadBytes(), "");
    // Read past the end: empty values.
    EXPECT_EQ(packet.ReadText(), "");
    EXPECT_EQ(packet.ReadBytes(), "");
}

TEST(RequestPacket, ByteStringsCarryALittleEndianLength) {
    RequestPacket packet;
    packet.WriteBytes(std::string(0x0102, 'x'));
    EXPECT_EQ(packet.ReadText(), "\x02\x01");  // the length's bytes up to its first zero byte
}

TEST(RequestPacket, ATruncatedStreamGivesEmptyValues) {
    RequestPacket packet;
    packet.WriteText("unterminated");
    EXPECT_EQ(packet.ReadBytes(), "");  // a length that the stream cannot hold
    packet.Clear();
    EXPECT_TRUE(packet.Empty());
    EXPECT_EQ(packet.ReadText(), "");
}

}  // namespace
}  // namespace base
