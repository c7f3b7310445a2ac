// The whole game with unchanged frames skipped, as the programs run it, and every frame that
// was skipped on its inputs alone built anyway and compared with the last one drawn: nothing
// the player sees changes without the engine counting it or the renderer reading it, on any
// screen (the start screen, play with the tutorial's hand, the settings popup, Undo, Restart,
// Home, the level list). An idle screen is then skipped without building anything.
#include <gtest/gtest.h>

#include <string>

#include "engine/GlGameWindow.h"
#include "engine/backends/gl/GlRenderer.h"
#include "platform/Log.h"

namespace tumblo::test {
namespace {

class Player {
public:
    explicit Player(GameWindow& window) : window_(window) {}

    void Frames(int count) { window_.engine().StepFrames(count); }
    void Tap(const std::string& name) {
        EXPECT_TRUE(window_.Tap(name)) << "no " << name << " shown on " << UIManager::TopUI();
        Frames(25);
    }
    // A finger down on the swipe area, 90 screen units towards `to` over three frames, up.
    void Swipe(Vector2 to) {
        Transform* area = UIManager::Canvas->transform()->Find("UIPlay/FingerEvent");
        ASSERT_NE(area, nullptr);
        Vector2 at;
        ASSERT_TRUE(EventSystem::CenterOnScreen(area->gameObject(), at));
        Engine& engine = window_.engine();
        engine.TouchDown(0, engine.ScreenToWindow(at));
        Frames(1);
        for (int i = 0; i < 3; ++i) {
            at += to * 30.0f;
            engine.TouchMove(0, engine.ScreenToWindow(at));
            Frames(1);
        }
        engine.TouchUp(0);
        Frames(40);
    }

private:
    GameWindow& window_;
};

TEST(GlUnchangedFrames, NothingShownChangesUncountedOnAnyScreen) {
    GameWindow window(540, 960);
    ASSERT_TRUE(window.ready());
    GlRenderer* renderer = window.renderer();
    window.engine().SetSkipUnchangedFrames(true);
    renderer->SetFullCheckEvery(1);
    const int errors = Log::ErrorCount();
    Player player(window);
    player.Frames(100);
    player.Tap("Play");
    player.Frames(60);  // the tutorial's hand goes on
    player.Swipe(Vector2(1, 0));
    player.Tap("Set");
    player.Tap("Root/Close");
    player.Tap("Undo");
    player.Tap("Restart");
    player.Tap("Home");
    player.Frames(60);
    player.Tap("Play");
    for (const Vector2 dir : {Vector2(1, 0), Vector2(0, 1), Vector2(-1, 0), Vector2(0, -1)}) player.Swipe(dir);
    player.Frames(100);  // the win, held, then its celebration
    EXPECT_EQ(UIManager::TopUI(), "UIStart");
    player.Tap("Levels");
    player.Frames(60);
    EXPECT_EQ(Log::ErrorCount(), errors) << "a frame changed without a counted change";
    EXPECT_GT(renderer->framesRendered(), 100u);

    // At rest, with the check back to its rate: the frames are skipped unbuilt.
    renderer->SetFullCheckEvery(50);
    player.Frames(5);
    const uint64_t built = renderer->framesBuilt(), skipped = renderer->framesSkipped();
    player.Frames(40);
    EXPECT_EQ(renderer->framesSkipped(), skipped + 40);
    EXPECT_EQ(renderer->framesBuilt(), built);
}

}  // namespace
}  // namespace tumblo::test
