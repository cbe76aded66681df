// The about box's tune through the real synthesizer: it renders to sound of its length, and
// a second start replaces the first.

#include "launcher/shell/about_box.h"
#include "platform/tune.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// sox's "stat" figure of this name for a sound file.
double soundFigure(const QString& wav, const QString& name) {
    QProcess sox;
    sox.start("sox", {wav, "-n", "stat"});
    sox.waitForFinished(30000);
    const QString report = QString::fromUtf8(sox.readAllStandardError());
    const QRegularExpression line("^" + QRegularExpression::escape(name) + "[^:]*:\\s*(\\S+)",
                                  QRegularExpression::MultilineOption);
    return line.match(report).captured(1).toDouble();
}

TEST(AboutTune, IsAStandardMidiFileOfSeveralTracks) {
    const std::string_view tune = AboutTune();
    ASSERT_GE(tune.size(), 14u);
    EXPECT_EQ(tune.substr(0, 4), "MThd");
    const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(tune[at]); };
    EXPECT_EQ(byte(8) << 8 | byte(9), 1);      // format 1
    EXPECT_GT(byte(10) << 8 | byte(11), 2);    // tracks
    EXPECT_EQ(byte(12) << 8 | byte(13), 960);  // ticks per quarter note
}

TEST(AboutTune, RendersToSoundOfItsLength) {
    QTemporaryDir folder;
    const QString wav = folder.path() + "/tune.wav";
    ASSERT_TRUE(platform::RenderTune(AboutTune(), wav.toStdString()));
    // 32 quarter notes at 112 a minute, then the player waits until the last notes have
    // faded (the strings take a few seconds).
    const double seconds = soundFigure(wav, "Length (seconds)");
    EXPECT_GE(seconds, 32 * 60.0 / 112);
    EXPECT_LT(seconds, 32 * 60.0 / 112 + 8);
    EXPECT_GT(soundFigure(wav, "RMS     amplitude"), 0.01);
}

TEST(AboutTune, ASecondStartReplacesTheFirst) {
    platform::PlayTune(AboutTune());
    EXPECT_TRUE(platform::TunePlaying());
    platform::PlayTune(AboutTune());
    EXPECT_TRUE(platform::TunePlaying());
    platform::StopTune();
    EXPECT_FALSE(platform::TunePlaying());
    platform::StopTune();  // nothing playing: nothing happens
}

}  // namespace
