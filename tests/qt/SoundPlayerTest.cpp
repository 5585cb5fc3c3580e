// Sound on SDL2_mixer's dummy driver: voices overlap, one stop ends them all, finished
// sounds are freed, and a missing or broken file plays nothing.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <QTest>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "qt/SoundPlayer.h"

namespace lottery::qt::testing {
namespace {

// A mono 16-bit PCM WAV file of `ms` milliseconds of a quiet tone.
std::string Wav(int rate, int ms) {
    const std::uint32_t samples =
        static_cast<std::uint32_t>(rate) * static_cast<std::uint32_t>(ms) / 1000;
    std::string out;
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<char>(v >> (8 * i) & 0xFF));
    };
    auto u16 = [&](std::uint16_t v) {
        out.push_back(static_cast<char>(v & 0xFF));
        out.push_back(static_cast<char>(v >> 8));
    };
    out += "RIFF";
    u32(36 + samples * 2);
    out += "WAVEfmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(static_cast<std::uint32_t>(rate));
    u32(static_cast<std::uint32_t>(rate) * 2);
    u16(2);
    u16(16);
    out += "data";
    u32(samples * 2);
    for (std::uint32_t i = 0; i < samples; ++i) {
        u16(static_cast<std::uint16_t>(i % 64 < 32 ? 1000 : -1000));
    }
    return out;
}

class SoundPlayerTest : public ::testing::Test {
  protected:
    std::string File(const std::string& name, const std::string& bytes) {
        const auto path = dir_ / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();  // ASCII: GBK and UTF-8 alike
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::filesystem::path dir_ = [] {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "luckydraw-sound-XXXXXX").string();
        return std::filesystem::path(::mkdtemp(pattern.data()));
    }();
    SoundPlayer player;
};

TEST_F(SoundPlayerTest, VoicesOverlapAndOneStopEndsThemAll) {
    ASSERT_TRUE(player.Available()) << "SDL_AUDIODRIVER=dummy gives a device";
    player.Play(File("long.wav", Wav(22050, 5000)), true);
    player.Play(File("other.wav", Wav(44100, 5000)), false);
    EXPECT_EQ(player.Playing(), 2);
    EXPECT_EQ(player.Held(), 2);
    player.StopAll();
    EXPECT_EQ(player.Playing(), 0);
    EXPECT_EQ(player.Held(), 0);
}

// The first loop streams from its file, a second one at once is held converted like any
// other sound; one stop ends both, and the stream is free for the next loop.
TEST_F(SoundPlayerTest, TwoLoopsAtOnceBothSoundAndOneStopEndsThem) {
    ASSERT_TRUE(player.Available());
    const std::string music = File("music.wav", Wav(22050, 5000));
    player.Play(music, true);
    player.Play(File("award.wav", Wav(44100, 300)), true);
    player.Play(File("once.wav", Wav(44100, 5000)), false);
    EXPECT_EQ(player.Playing(), 3);
    EXPECT_EQ(player.Held(), 3);
    QTest::qWait(600);  // past the end of the short loop, which goes on
    EXPECT_EQ(player.Playing(), 3);
    player.StopAll();
    EXPECT_EQ(player.Playing(), 0);
    EXPECT_EQ(player.Held(), 0);
    player.Play(music, true);
    EXPECT_EQ(player.Playing(), 1);
    EXPECT_EQ(player.Held(), 1);
    player.StopAll();
}

TEST_F(SoundPlayerTest, AFinishedSoundIsFreed) {
    ASSERT_TRUE(player.Available());
    player.Play(File("short.wav", Wav(44100, 30)), false);
    EXPECT_EQ(player.Held(), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return player.Held() == 0; }, 10000));
    EXPECT_EQ(player.Playing(), 0);
}

TEST_F(SoundPlayerTest, MissingOrBrokenFilesPlayNothing) {
    ASSERT_TRUE(player.Available());
    const std::string wav = Wav(22050, 1000);
    for (const std::string& path :
         {std::string(), (dir_ / "missing.wav").string(), dir_.string(),
          File("text.wav", "not a sound at all"), File("cut.wav", wav.substr(0, 30))}) {
        player.Play(path, true);
        EXPECT_EQ(player.Playing(), 0) << path;
        EXPECT_EQ(player.Held(), 0) << path;
    }
}

TEST_F(SoundPlayerTest, AfterShutdownNothingPlays) {
    player.Shutdown();
    EXPECT_FALSE(player.Available());
    player.Play(File("late.wav", Wav(22050, 1000)), false);
    player.StopAll();
    EXPECT_EQ(player.Playing(), 0);
}

}  // namespace
}  // namespace lottery::qt::testing
