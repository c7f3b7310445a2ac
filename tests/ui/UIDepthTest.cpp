// The depth fix, as the test scene sets it up.
#include <gtest/gtest.h>

#include "platform/Rendering.h"
#include "platform/UI.h"
#include "ui/UIDepth.h"
#include "UiTestSupport.h"

namespace tumblo::test {
namespace {

TEST_F(UiScene, DepthGivesOverlayObjectsACanvasAndRenderersTheOrder) {
    GameObject* ui = UIManager::Canvas->transform()->Find("DepthUI")->gameObject();
    auto* canvas = ui->GetComponent<tumblo::Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_TRUE(canvas->overrideSorting);
    EXPECT_EQ(canvas->sortingOrder, 7);
    EXPECT_NE(ui->GetComponent<GraphicRaycaster>(), nullptr);
    EXPECT_FALSE(canvas->isRootCanvas());

    GameObject* board = root->transform()->Find("Depth3D")->gameObject();
    const auto renderers = board->GetComponentsInChildren<Renderer>(true);
    ASSERT_EQ(renderers.size(), 3u);  // its own, a shown child's and a hidden child's
    for (Renderer* r : renderers) EXPECT_EQ(r->sortingOrder, 3) << r->gameObject()->name();
}

}  // namespace
}  // namespace tumblo::test
