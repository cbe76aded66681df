#include <algorithm>
#include <utility>

#include "base/profile.h"
#include "base/profile_syntax.h"
#include "base/text_codec.h"

namespace base {
namespace {

// Enough bytes to finish any character that a piece cut.
constexpr std::size_t kCharBytes = 4;
// Enough bytes to show a byte order mark.
constexpr std::size_t kMarkBytes = 3;

}  // namespace

ProfileTextDecoder::ProfileTextDecoder(std::string room, RoomAdvice advice)
    : advice_(advice), text_(std::move(room)) {
    text_.clear();
}

void ProfileTextDecoder::Expect(std::size_t fileBytes) {
    // Two bytes of code page 936 or of UTF-16 are at most three of UTF-8.
    text_.reserve(fileBytes + fileBytes / 2);
    if (advice_)
        advice_(text_.data(), text_.capacity());
}

std::size_t ProfileTextDecoder::Decode(std::string_view bytes, bool atEnd) {
    return state_ == State::Utf16Le ? AppendDecodedUtf16Le(text_, bytes, atEnd)
                                    : AppendDecodedCp936(text_, bytes, atEnd);
}

// The encoding shows in the first three bytes.
void ProfileTextDecoder::Detect() {
    const profile::Encoding encoding = profile::DetectEncoding(held_);
    state_ = encoding == profile::Encoding::Utf16Le      ? State::Utf16Le
             : encoding == profile::Encoding::Utf8Marked ? State::Utf8Marked
                                                         : State::Cp936;
    held_.erase(0, profile::BodyStart(encoding));
}

void ProfileTextDecoder::Append(std::string_view piece) {
    if (state_ == State::Start) {
        const std::size_t taken = std::min(piece.size(), kMarkBytes - held_.size());
        held_.append(piece.substr(0, taken));
        piece.remove_prefix(taken);
        if (held_.size() < kMarkBytes) {
            return;
        }
        Detect();
    }
    if (state_ == State::Utf8Marked) {
        held_.append(piece);  // whether it is UTF-8 shows at its end
        return;
    }
    if (!held_.empty()) {
        // The held bytes and the first of this piece: enough to finish what was held,
        // unless the piece is shorter than that, when it is held all.
        const std::size_t heldBefore = held_.size();
        const std::size_t taken = std::min(piece.size(), kCharBytes);
        held_.append(piece.substr(0, taken));
        const std::size_t used = Decode(held_, false);
        if (used < heldBefore) {
            held_.erase(0, used);
            return;
        }
        piece.remove_prefix(used - heldBefore);
        held_.clear();
    }
    held_.assign(piece.substr(Decode(piece, false)));
}

std::string ProfileTextDecoder::Finish() {
    if (state_ == State::Start) {
        Detect();  // a file shorter than a mark
    }
    if (state_ == State::Utf8Marked) {
        text_ += profile::DecodeText(held_, profile::Encoding::Utf8Marked);
        held_.clear();
        return std::move(text_);
    }
    Decode(held_, true);
    held_.clear();
    return std::move(text_);
}

std::string DecodeProfileText(std::string_view fileBytes) {
    ProfileTextDecoder decoder;
    decoder.Expect(fileBytes.size());
    decoder.Append(fileBytes);
    return decoder.Finish();
}

}  // namespace base
