// The shipped sound clips (assets/Music, made by scripts/make-sounds), decoded as the game
// decodes them: the whole set is there, small, balanced and free of clicks at the ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>
#include <string>

#include "platform/Audio.h"
#include "platform/Resources.h"

namespace tumblo::test {
namespace {

double Db(double ratio) { return 20.0 * std::log10(std::max(ratio, 1e-10)); }

// The RMS of samples [begin, end) against full scale, in dBFS.
double RmsDb(const AudioClip& clip, size_t begin, size_t end) {
    double sum = 0.0;
    for (size_t i = begin; i < end; ++i) sum += static_cast<double>(clip.samples[i]) * clip.samples[i];
    return Db(std::sqrt(sum / static_cast<double>(std::max<size_t>(1, end - begin))) / 32768.0);
}

// Loudness as the sound design balances it: the RMS of the loudest 100 ms (of the whole
// clip when shorter); `at` gets where that window ends.
double LoudnessDb(const AudioClip& clip, size_t* at = nullptr) {
    const size_t n = clip.samples.size();
    const size_t w = std::min(n, static_cast<size_t>(clip.sampleRate / 10));
    double sum = 0.0, best = 0.0;
    size_t bestEnd = w;
    for (size_t i = 0; i < n; ++i) {
        sum += static_cast<double>(clip.samples[i]) * clip.samples[i];
        if (i >= w) sum -= static_cast<double>(clip.samples[i - w]) * clip.samples[i - w];
        if (i + 1 >= w && sum > best) {
            best = sum;
            bestEnd = i + 1;
        }
    }
    if (at) *at = bestEnd;
    return Db(std::sqrt(best / static_cast<double>(std::max<size_t>(1, w))) / 32768.0);
}

// The longest side of the shipped boards: a slide crosses at most one less cells.
int WidestBoard() {
    std::ifstream in(TUMBLO_ASSETS_DIR "/Data/LevelData.txt");
    int widest = 0, x = 0, y = 0;
    for (std::string line; std::getline(in, line);) {
        if (std::sscanf(line.c_str(), "%d\t%d", &x, &y) == 2) widest = std::max({widest, x, y});
    }
    return widest;
}

class SoundClipsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Resources::SetRoot(TUMBLO_ASSETS_DIR);
        for (AudioClip* clip : Resources::LoadAllAudioClips("Music")) clips.push_back(clip);
    }
    const AudioClip& Clip(const std::string& name) const {
        for (const AudioClip* clip : clips) {
            if (clip->name == name) return *clip;
        }
        throw std::out_of_range("no clip " + name);
    }
    std::vector<const AudioClip*> clips;
};

TEST_F(SoundClipsTest, EveryActionHasItsClipSmallAndMono) {
    std::set<std::string> names;
    for (const AudioClip* clip : clips) names.insert(clip->name);
    EXPECT_EQ(names, (std::set<std::string>{"Bump", "Click", "Click_1", "Restart", "Slide", "SuccessMusic", "Tick",
                                            "Toggle", "Undo"}))
        << "every clip is made, levelled and described by scripts/make-sounds";
    for (const AudioClip* clip : clips) {
        SCOPED_TRACE(clip->name);
        EXPECT_EQ(clip->sampleRate, 22050);
        EXPECT_EQ(clip->channels, 1);
        EXPECT_LE(clip->length(), 2.0f);
    }
    // The slide's sound is cut to the slide: it must outlast the longest one.
    EXPECT_GT(Clip("Slide").length(), static_cast<float>(WidestBoard() - 1) * 0.04f);
    EXPECT_GE(Clip("SuccessMusic").length(), 1.2f);
}

// No clip louder than -1 dBFS at its peak; the clips but the tick within 6 dB of each other
// in loudness, and the tick under all of them.
TEST_F(SoundClipsTest, LevelsAreBalanced) {
    double loudest = -200.0, quietest = 0.0;
    for (const AudioClip* clip : clips) {
        SCOPED_TRACE(clip->name);
        int peak = 0;
        for (int16_t s : clip->samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
        EXPECT_LE(Db(peak / 32768.0), -1.0);
        const double loudness = LoudnessDb(*clip);
        std::printf("%-13s peak %6.1f dBFS  loudness %6.1f dBFS  %.3f s\n", clip->name.c_str(), Db(peak / 32768.0),
                    loudness, clip->length());
        if (clip->name == "Tick") continue;
        loudest = std::max(loudest, loudness);
        quietest = std::min(quietest, loudness);
    }
    EXPECT_LE(loudest - quietest, 6.0);
    EXPECT_LT(LoudnessDb(Clip("Tick")), quietest - 3.0) << "a tick a tile must stay soft";
    EXPECT_GT(quietest, -24.0) << "balanced, but not into silence";
}

// Every clip fades out to silence instead of stopping mid-sound, and the win jingle rings
// on well past its loudest moment, dying away.
TEST_F(SoundClipsTest, ClipsEndInSilenceAndTheJingleHasATail) {
    for (const AudioClip* clip : clips) {
        SCOPED_TRACE(clip->name);
        const size_t n = clip->samples.size();
        const size_t twoMs = static_cast<size_t>(clip->sampleRate / 500);
        EXPECT_LT(RmsDb(*clip, n - twoMs, n), -50.0);
        EXPECT_LT(std::abs(clip->samples.front()), 300) << "starts with a pop";
    }
    const AudioClip& jingle = Clip("SuccessMusic");
    size_t loudestEnd = 0;
    const double loudness = LoudnessDb(jingle, &loudestEnd);
    const size_t n = jingle.samples.size();
    const size_t tenth = static_cast<size_t>(jingle.sampleRate / 10);
    EXPECT_GE(static_cast<double>(n - loudestEnd) / jingle.sampleRate, 0.8) << "a tail after the loudest moment";
    EXPECT_LT(RmsDb(jingle, n - tenth, n), loudness - 30.0) << "the tail dies away";
    // Still ringing half a second before the end: a tail, not a stop followed by silence.
    const size_t half = static_cast<size_t>(jingle.sampleRate / 2);
    EXPECT_GT(RmsDb(jingle, n - half - tenth, n - half), loudness - 30.0);
}

}  // namespace
}  // namespace tumblo::test
