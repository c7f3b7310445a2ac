// What the player hears, through the program: every action, one after another, with the
// one-shots each plays (dump's `sounds`), and nothing at all once sound is off.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameProcess.h"
#include "support/Boards.h"

namespace tumblo::test {
namespace {

using nlohmann::json;

struct Heard {
    std::string lines;  // script lines, a dump after them
    std::vector<std::string> sounds;
};

// A slide over `fresh` unpainted tiles: its sound, a tick a tile, the knock as it lands.
std::vector<std::string> Slide(int fresh) {
    std::vector<std::string> out{"Slide"};
    out.insert(out.end(), static_cast<size_t>(fresh), "Tick");
    out.push_back("Land");
    return out;
}

std::vector<std::string> Then(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

void ExpectHeard(const std::vector<Heard>& steps, const GameRun& run) {
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_EQ(run.dumps.size(), steps.size());
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(steps[i].lines);
        EXPECT_EQ(run.dumps[i]["sounds"], json(steps[i].sounds));
    }
    EXPECT_EQ(run.dumps.back()["errors"], 0);
}

std::string ScriptOf(const std::vector<Heard>& steps) {
    std::string script;
    for (const Heard& step : steps) script += step.lines + "dump\n";
    return script;
}

// Level 1 is the 10 x 2 corridor (right, up, left wins it), level 2 another.
std::string CorridorLevels(const std::string& data) {
    return WriteFile(data + "/levels.txt", CorridorLevel() + CorridorLevel());
}

TEST(Sounds, EveryActionIsHeardOnce) {
    const std::vector<Heard> steps = {
        {"tap Play\n", {"Click"}},
        {"swipe left\n", {"Bump"}},  // the edge: the block leans and knocks, nothing moves
        {"swipe right\nwait 0.6\n", Slide(9)},
        {"tap Undo\nwait 0.5\n", {"Undo"}},
        {"tap Undo\n", {"Click_1"}},  // nothing to take back: the press still clicks
        {"swipe right\nwait 0.6\nswipe up\nwait 0.3\n", Then(Slide(9), Slide(1))},
        {"swipe down\nwait 0.3\n", Slide(0)},  // onto a painted tile: no tick
        {"tap Restart\nwait 0.5\n", {"Restart"}},
        {"tap Set\nwait 0.5\n", {"Click_1"}},
        {"tap Notification\ntap Notification\n", {"Toggle", "Toggle"}},
        {"tap Sound\n", {}},  // off: the first silence
        {"tap Sound\n", {"Toggle"}},
        {"tap Close\n", {"Click_1"}},
        {"wait 0.5\ntap Hint\nwait 1\n", {"Click"}},
        {"tap AdClose\n", {"Click_1"}},
        {"tap Home\n", {"Click_1"}},
        {"tap Levels\nwait 0.5\n", {"Click_1"}},
        {"tap Level2\n", {}},  // locked: nothing happens
        {"tap Close\n", {"Click_1"}},
        {"tap Play\n", {"Click"}},
        {"swipe right\nwait 0.6\nswipe up\nwait 0.3\nswipe left\nwait 1.5\n",
         Then(Then(Slide(9), Slide(1)), Then(Slide(9), {"SuccessMusic"}))},
        {"tap Play\nwait 0.5\n", {"Click"}},  // TAP TO NEXT
        {"tap Home\ntap Daily\nwait 0.5\n", {"Click_1", "Click"}},
    };
    const std::string data = FreshFolder("data");
    ExpectHeard(steps, RunGame(ScriptOf(steps), data, {"--levels", CorridorLevels(data)}));
}

TEST(Sounds, NothingIsHeardWithSoundOff) {
    const std::vector<Heard> steps = {
        {"tap Set\nwait 0.5\ntap Sound\n", {"Click_1"}},
        {"tap Notification\ntap Close\ntap Play\nswipe left\nswipe right\nwait 0.6\ntap Undo\nwait 0.5\ntap Undo\n"
         "swipe right\nwait 0.6\ntap Restart\nwait 0.5\ntap Hint\nwait 1\ntap AdClose\ntap Home\ntap Levels\n"
         "wait 0.5\ntap Close\ntap Play\nswipe right\nwait 0.6\nswipe up\nwait 0.3\nswipe left\nwait 1.5\ntap Play\n",
         {}},
    };
    const std::string data = FreshFolder("data");
    const GameRun run = RunGame(ScriptOf(steps), data, {"--levels", CorridorLevels(data)});
    ExpectHeard(steps, run);
    ASSERT_EQ(run.dumps.size(), 2u);
    EXPECT_EQ(run.dumps[1]["level_text"], "LEVEL 2") << "the whole round was played";
}

}  // namespace
}  // namespace tumblo::test
