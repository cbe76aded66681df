// The request packet on any sequence of values: read in the order written, every value comes
// back (a text up to its first zero byte); read in any other order, the reader stays inside
// the stream and comes to its end.

#include <fuzzer/FuzzedDataProvider.h>

#include <string>
#include <vector>

#include "base/request_packet.h"
#include "fuzz_support.h"

namespace {

struct Value {
    bool text = false;
    std::string bytes;
};

std::string AsWrittenText(const std::string& text) {
    return text.substr(0, text.find('\0'));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    base::RequestPacket packet;
    std::vector<Value> values;
    std::size_t written = 0;
    while (input.remaining_bytes() > 0 && values.size() < 64) {
        Value value{input.ConsumeBool(), input.ConsumeRandomLengthString(512)};
        if (value.text)
            packet.WriteText(value.bytes);
        else
            packet.WriteBytes(value.bytes);
        written += value.bytes.size() + 4;
        values.push_back(std::move(value));
    }
    fuzz::Require(packet.Empty() == values.empty(), "a packet with values is not empty");

    for (const Value& value : values) {
        const std::string read = value.text ? packet.ReadText() : packet.ReadBytes();
        fuzz::Require(read == (value.text ? AsWrittenText(value.bytes) : value.bytes),
                      "a value reads back as written");
    }
    fuzz::Require(packet.ReadText().empty() && packet.ReadBytes().empty(),
                  "past its end a packet gives empty values");

    // Read again in the other kinds: every read is a part of the stream, and the reads end.
    packet.Rewind();
    std::size_t readBytes = 0;
    for (std::size_t i = 0; i <= written; ++i) {
        const bool asText = i < values.size() ? !values[i].text : (i & 1) != 0;
        readBytes += (asText ? packet.ReadText() : packet.ReadBytes()).size();
        fuzz::Require(readBytes <= written, "the reads stay inside the stream");
    }
    return 0;
}
