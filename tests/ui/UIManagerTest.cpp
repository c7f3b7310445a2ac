// The panel manager: creation on first show, the stack and the panels' draw order, the
// lifecycle calls in their order, and failed creations that leave nothing behind.
#include <gtest/gtest.h>

#include "platform/Camera.h"
#include "platform/Input.h"
#include "platform/Time.h"
#include "ui/UIManager.h"
#include "UiTestSupport.h"

namespace tumblo::test {
namespace {

using Calls = std::vector<std::string>;
using Tags = std::vector<std::string>;

// SetUp has already run one frame when a test body starts, so this test pins down the state the
// other tests build on: UIStart on the stack, focused, with one update counted.
TEST_F(UiScene, StartShowsTheStartScreenFocusedButNotShown) {
    EXPECT_EQ(Application::targetFrameRate(), 50);
    EXPECT_TRUE(Input::multiTouchEnabled());
    EXPECT_EQ(UIManager::Canvas, root->transform()->Find("Canvas")->gameObject());
    ASSERT_NE(UIManager::UICamera, nullptr);
    EXPECT_EQ(UIManager::UICamera->gameObject()->name(), "UICamera");

    EXPECT_EQ(UIManager::UIStack, Tags{"UIStart"});
    EXPECT_EQ(UIManager::TopUI(), "UIStart");
    // OnShow is absent because a first show goes through OnCreate; OnShow comes when a screen that
    // exists but is hidden is shown again. SetUp clears the journal before it loads the scene, so
    // the list starts with the screen's first call.
    EXPECT_EQ(CallsOf("UIStart"), (Calls{"OnCreate", "OnFocused"}));
    // The panel went under the overlay root, last, keeping the template's placement.
    GameObject* panel = UIManager::GetUI("UIStart")->ThisPanel();
    EXPECT_EQ(panel->transform()->parent(), UIManager::Canvas->transform());
    EXPECT_EQ(CanvasChildren().back(), "UIStart");
    EXPECT_EQ(Screen("UIStart")->UIObjects.count("Close"), 1u);
    // The frame in which it was shown already forwarded to it.
    EXPECT_EQ(Screen("UIStart")->updates, 1);
}

// UIStack holds the shown screens with the top one at the front, while UITags lists the created
// ones in order of creation. Hiding takes UIStart off the stack but keeps the screen and its
// inactive panel, so the next show needs no OnCreate.
TEST_F(UiScene, ShowHideAndReshowFollowTheLifecycleOrder) {
    UIManager::ShowUI("UIPlay");
    UIManager::HideUI("UIStart");
    EXPECT_EQ(UIManager::UIStack, Tags{"UIPlay"});
    EXPECT_FALSE(UIManager::IsUIActiveByTag("UIStart"));
    EXPECT_NE(UIManager::GetUI("UIStart"), nullptr);
    EXPECT_FALSE(UIManager::GetUI("UIStart")->ThisPanel()->activeSelf());
    EXPECT_EQ(CallsOf("UIStart"), (Calls{"OnCreate", "OnFocused", "OnLostFocus", "OnHide"}));

    Journal().clear();
    UIManager::ShowUI("UIStart");  // hidden: shown again, then focused
    UIManager::ShowUI("UIPlay");   // already shown: only focused, and back on top
    EXPECT_EQ(Journal(), (Calls{"UIStart.OnShow", "UIStart.OnFocused", "UIPlay.OnFocused"}));
    EXPECT_EQ(UIManager::UIStack, (Tags{"UIPlay", "UIStart"}));
    EXPECT_EQ(UIManager::UITags, (Tags{"UIStart", "UIPlay"}));

    // Hiding the top screen tells the one below nothing.
    Journal().clear();
    UIManager::HideUI("UIPlay");
    EXPECT_EQ(Journal(), (Calls{"UIPlay.OnLostFocus", "UIPlay.OnHide"}));
    EXPECT_EQ(UIManager::TopUI(), "UIStart");
}

TEST_F(UiScene, PanelsFollowTheStackAtTheEndOfTheOverlay) {
    UIManager::ShowUI("UIPlay");
    UIManager::ShowUI("UISet");
    EXPECT_EQ(UIManager::UIStack, (Tags{"UISet", "UIPlay", "UIStart"}));
    // The panels stand in the reverse order of the stack, so the top screen is the last child:
    // stack UISet, UIPlay, UIStart gives children UIStart, UIPlay, UISet. The scene's own three
    // objects stay before them.
    EXPECT_EQ(CanvasChildren(), (Tags{"Background", "Button", "DepthUI", "UIStart", "UIPlay", "UISet"}));

    UIManager::ShowUI("UIStart");
    EXPECT_EQ(UIManager::UIStack, (Tags{"UIStart", "UISet", "UIPlay"}));
    EXPECT_EQ(CanvasChildren(), (Tags{"Background", "Button", "DepthUI", "UIPlay", "UISet", "UIStart"}));

    // A hidden screen's panel keeps its place before the stacked ones.
    UIManager::HideUI("UISet");
    UIManager::ShowUI("UIPlay");
    EXPECT_EQ(UIManager::UIStack, (Tags{"UIPlay", "UIStart"}));
    EXPECT_EQ(CanvasChildren(), (Tags{"Background", "Button", "DepthUI", "UISet", "UIStart", "UIPlay"}));
}

TEST_F(UiScene, AHigherLayerStaysOnTopOfLaterScreens) {
    // Both use the settings panel's template under their own tag's name.
    UIManager::RegisterScreen("UIPopup", [] {
        struct Popup : JournalScreen {
            Popup() : JournalScreen(static_cast<int32_t>(UILayer::High)) {}
            // Both local screens replace JournalScreen::OnCreate, so their tag_ is not set and
            // CallsOf would not find their calls. This test therefore checks the order of stack
            // and children, not the journal.
            void OnCreate(const std::string&) override { UIObjects = CreatePanel("UISet"); }
        };
        return std::make_unique<Popup>();
    });
    UIManager::RegisterScreen("UIPanel", [] {
        struct Panel : JournalScreen {
            Panel() : JournalScreen(static_cast<int32_t>(UILayer::Middle)) {}
            void OnCreate(const std::string&) override { UIObjects = CreatePanel("UIPlay"); }
        };
        return std::make_unique<Panel>();
    });

    UIManager::ShowUI("UIPopup");
    UIManager::ShowUI("UIPanel");
    UIManager::ShowUI("UISet");
    // Highest layer first; equal layers: the one shown last first.
    EXPECT_EQ(UIManager::UIStack, (Tags{"UIPopup", "UIPanel", "UISet", "UIStart"}));
    // A panel is named after its template, not after its screen's tag, so UISet appears twice.
    // Read backwards, the stack gives UIStart, UISet, then UIPanel's panel named UIPlay and
    // UIPopup's panel named UISet.
    EXPECT_EQ(CanvasChildren(), (Tags{"Background", "Button", "DepthUI", "UIStart", "UISet", "UIPlay", "UISet"}));
    // The names cannot tell the two UISet panels apart, so the sibling index proves that the last
    // one belongs to UIPopup.
    EXPECT_EQ(UIManager::UIs.at("UIPopup")->ThisPanel()->transform()->GetSiblingIndex(),
              UIManager::Canvas->transform()->childCount() - 1);
}

TEST_F(UiScene, HideAllHidesEveryShownScreenThenLosesFocus) {
    UIManager::ShowUI("UIPlay");
    UIManager::ShowUI("UISet");
    UIManager::HideUI("UISet");
    Journal().clear();

    UIManager::HideAll();
    EXPECT_TRUE(UIManager::UIStack.empty());
    EXPECT_EQ(UIManager::TopUI(), "None");
    // HideAll calls OnHide before OnLostFocus, the reverse of HideUI. It goes from UIStart to
    // UIPlay although UIPlay is on top, and UISet gets no call because it was hidden before.
    EXPECT_EQ(Journal(), (Calls{"UIStart.OnHide", "UIStart.OnLostFocus", "UIPlay.OnHide", "UIPlay.OnLostFocus"}));
    for (const auto& tag : UIManager::UITags) EXPECT_FALSE(UIManager::IsUIActiveByTag(tag)) << tag;

    // Hidden screens get no frames.
    const int before = Screen("UIStart")->updates;
    engine.StepFrames(3);
    EXPECT_EQ(Screen("UIStart")->updates, before);
}

TEST_F(UiScene, DestroyedScreenIsBuiltAnewOnTheNextShow) {
    UIManager::ShowUI("UIPlay");
    UIManager::HideUI("UIPlay");
    Journal().clear();

    UIManager::DestroyUI("UIPlay");
    // HideUI has already sent OnLostFocus, and DestroyUI sends it again, so a screen's OnLostFocus
    // must cope with two calls and no focus in between.
    EXPECT_EQ(Journal(), (Calls{"UIPlay.OnLostFocus", "UIPlay.OnDestroy"}));
    EXPECT_EQ(UIManager::GetUI("UIPlay"), nullptr);
    EXPECT_FALSE(UIManager::UIState.contains("UIPlay"));
    EXPECT_EQ(UIManager::UITags, Tags{"UIStart"});
    // OnDestroy hands the panel to GameObject::Destroy; a frame runs before the children are
    // compared, so the test does not require the panel to be gone at once.
    engine.StepFrames(1);
    EXPECT_EQ(CanvasChildren(), (Tags{"Background", "Button", "DepthUI", "UIStart"}));

    UIManager::ShowUI("UIPlay");
    EXPECT_NE(Screen("UIPlay"), nullptr);
    // The journal was last cleared before DestroyUI, so the list spans both lives of the screen.
    // The second one starts with OnCreate, not OnShow, which shows that the old screen was not
    // reused.
    EXPECT_EQ(CallsOf("UIPlay"), (Calls{"OnLostFocus", "OnDestroy", "OnCreate", "OnFocused"}));
    EXPECT_EQ(UIManager::UITags, (Tags{"UIStart", "UIPlay"}));
}

// UISet is registered but not created, and hiding or destroying it is ignored. UINobody has no
// registered factory, and there ShowUI throws instead. Hiding UIStart twice adds a single
// OnLostFocus and OnHide pair.
TEST_F(UiScene, CallsForUnknownOrAbsentScreensDoNothing) {
    UIManager::HideUI("UISet");     // never shown
    UIManager::DestroyUI("UISet");  // never created
    UIManager::HideUI("UIStart");
    UIManager::HideUI("UIStart");  // already hidden
    EXPECT_EQ(CallsOf("UIStart"), (Calls{"OnCreate", "OnFocused", "OnLostFocus", "OnHide"}));
    EXPECT_FALSE(UIManager::IsUIActiveByTag("UISet"));
    EXPECT_EQ(UIManager::TopUI(), "None");

    EXPECT_THROW(UIManager::ShowUI("UINobody"), std::runtime_error);
    EXPECT_FALSE(UIManager::UIs.contains("UINobody"));
    EXPECT_EQ(UIManager::UITags, Tags{"UIStart"});
}

TEST_F(UiScene, FailedCreationLeavesNothingRegisteredAndNoPanel) {
    const auto before = CanvasChildren();
    struct Case {
        const char* tag;
        bool failAfterPanel;
        const char* inMessage;
    };
    // The first three cases expect an error from panel creation itself. UIBindFails gets its panel
    // first and then throws from OnCreate, so it covers the removal of a panel that already
    // exists.
    for (const Case& c : {Case{"UIMissing", false, "UIMissing"}, Case{"UIDuplicate", false, "Twin"},
                          Case{"UINoAnalysis", false, "UIAnalysis"}, Case{"UIBindFails", true, "binding"}}) {
        SCOPED_TRACE(c.tag);
        int built = 0;
        UIManager::RegisterScreen(c.tag, [&built, fail = c.failAfterPanel] {
            ++built;
            auto screen = std::make_unique<JournalScreen>();
            screen->failAfterPanel = fail;
            return screen;
        });
        for (int attempt = 0; attempt < 2; ++attempt) {
            try {
                UIManager::ShowUI(c.tag);
                ADD_FAILURE() << "ShowUI did not fail";
            } catch (const std::exception& e) {
                EXPECT_NE(std::string(e.what()).find(c.inMessage), std::string::npos) << e.what();
            }
        }
        // The factory runs once per attempt, so a count of 2 shows that the first failure left no
        // half-made screen for the second ShowUI to find.
        EXPECT_EQ(built, 2);  // the second show tried again
        EXPECT_FALSE(UIManager::UIs.contains(c.tag));
        EXPECT_FALSE(UIManager::UIState.contains(c.tag));
        EXPECT_EQ(UIManager::UITags, Tags{"UIStart"});
        EXPECT_EQ(UIManager::UIStack, Tags{"UIStart"});
        // The children are compared before another frame runs, so a failed panel must leave the
        // overlay at once. The comparison after StepFrames repeats this once a frame has passed.
        EXPECT_EQ(CanvasChildren(), before);
    }
    engine.StepFrames(1);
    EXPECT_EQ(CanvasChildren(), before);
}

TEST_F(UiScene, FrameForwardingReachesAScreenCreatedDuringTheWalk) {
    // The flag lives in the stored lambda and limits the show to one frame. Without it, UIStart
    // would build UIPlay again in the frame after UIPlay destroys itself, and the later null check
    // would fail.
    Screen("UIStart")->onUpdate = [shown = false]() mutable {
        if (!shown) UIManager::ShowUI("UIPlay");
        shown = true;
    };
    engine.StepFrames(1);
    ASSERT_NE(Screen("UIPlay"), nullptr);
    EXPECT_EQ(Screen("UIPlay")->updates, 1);

    // A screen that destroys itself from its own frame step is safe to run to the end.
    Screen("UIPlay")->onUpdate = [] { UIManager::DestroyUI("UIPlay"); };
    engine.StepFrames(2);
    EXPECT_EQ(UIManager::GetUI("UIPlay"), nullptr);
    // The four updates are one from SetUp, one from the frame that created UIPlay and two from the
    // last step, so UIPlay's removal cost UIStart no frame.
    EXPECT_EQ(Screen("UIStart")->updates, 4);
}

}  // namespace
}  // namespace tumblo::test
