// The renderer's pixels on a small test scene (tests/engine/assets_gl/Scenes/Pixels.json):
// an orthographic main camera of 10 world units' height over a 270x480 surface (48 pixels a
// unit, the origin at the centre) and an overlay canvas at 0.25 pixel a canvas unit.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <set>

#include "engine/GlTestSupport.h"
#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/Rendering.h"
#include "platform/UI.h"

namespace tumblo::test {
namespace {

const Rgb kBackground = Hex(0x204060);

// Pixel rectangles (x0, y0, x1, y1; rows from the top) of a unit sprite at a world point,
// and of a canvas rectangle centred on a canvas point, shrunk by a pixel on each side so
// that no edge pixel is judged.
struct Box {
    int x0, y0, x1, y1;
};
Box WorldUnit(float x, float y) {
    const float cx = 135.0f + x * 48.0f, cy = 240.0f - y * 48.0f;
    return {static_cast<int>(cx - 24) + 1, static_cast<int>(cy - 24) + 1, static_cast<int>(cx + 24) - 1,
            static_cast<int>(cy + 24) - 1};
}
Box CanvasRect(float cx, float cy, float w, float h) {
    const float px = (cx + 540.0f) * 0.25f, py = 480.0f - (cy + 960.0f) * 0.25f;
    const float hw = w * 0.125f, hh = h * 0.125f;
    return {static_cast<int>(px - hw) + 1, static_cast<int>(py - hh) + 1, static_cast<int>(px + hw) - 1,
            static_cast<int>(py + hh) - 1};
}
int Area(const Box& b) { return (b.x1 - b.x0) * (b.y1 - b.y0); }
int CountColour(const Frame& f, const Box& b, Rgb c) {
    return f.Count(b.x0, b.y0, b.x1, b.y1, [&](const Rgb& p) { return p == c; });
}
bool Near(const Rgb& p, float r, float g, float b) {
    return std::abs(p.r - r) <= 2.0f && std::abs(p.g - g) <= 2.0f && std::abs(p.b - b) <= 2.0f;
}

// A main camera looking along +z at the origin, 10 units tall, over black.
void OrthographicCamera() {
    GameObject* cameraObject = GameObject::Create("Camera");
    cameraObject->transform()->SetLocalPosition({0.0f, 0.0f, -10.0f});
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->isMain = true;
    camera->orthographic = true;
    camera->backgroundColor = Color(0.0f, 0.0f, 0.0f);
}

TEST_F(GlSceneTest, BackgroundAndSpritesShowTheirExactColours) {
    engine_->LoadScene("Scenes\\Pixels");
    const Frame f = Step("pixels");
    ASSERT_EQ(f.width, kWidth);
    for (auto [x, y] : {std::pair{0, 0}, {kWidth - 1, 0}, {0, kHeight - 1}, {kWidth - 1, kHeight - 1}}) {
        EXPECT_EQ(f.At(x, y), kBackground) << x << "," << y;
    }
    const Box red = WorldUnit(-1.5f, 3.0f);
    EXPECT_EQ(CountColour(f, red, Hex(0xC83214)), Area(red));
    // An inactive sprite and a cube scaled to nothing leave the background.
    EXPECT_EQ(CountColour(f, WorldUnit(0.0f, -4.0f), kBackground), Area(WorldUnit(0.0f, -4.0f)));
    EXPECT_EQ(CountColour(f, WorldUnit(0.0f, -3.0f), kBackground), Area(WorldUnit(0.0f, -3.0f)));
}

TEST_F(GlSceneTest, SpritesSortBySortingOrderThenFarToNear) {
    engine_->LoadScene("Scenes\\Pixels");
    const Frame f = Step();
    // "High" is farther and earlier in the hierarchy, but its sorting order is higher.
    const Box top = WorldUnit(1.5f, 3.0f);
    EXPECT_EQ(CountColour(f, top, Hex(0x10E040)), Area(top));
    // Same sorting order: the nearer one is drawn last, whatever the hierarchy says.
    const Box mid = WorldUnit(1.5f, 1.0f);
    EXPECT_EQ(CountColour(f, mid, Hex(0x3050F0)), Area(mid));
}

TEST_F(GlSceneTest, LitCubeIsShadedAndHidesWhatIsBehindIt) {
    engine_->LoadScene("Scenes\\Pixels");
    const Frame f = Step();
    const Rgb centre = f.At(static_cast<int>(135 - 1.5 * 48), static_cast<int>(240 - 48));
    EXPECT_EQ(centre.r, centre.g);
    EXPECT_EQ(centre.g, centre.b);
    EXPECT_GT(centre.r, 100);  // lit, but a white face turned from the light is not white
    EXPECT_LT(centre.r, 255);
    const int magenta = f.Count(0, 0, f.width, f.height, [](const Rgb& p) { return p == Hex(0xFF00FF); });
    EXPECT_EQ(magenta, 0);
}

TEST_F(GlSceneTest, OverlayDrawsImagesTextGroupAlphaAndNestedSorting) {
    engine_->LoadScene("Scenes\\Pixels");
    const Frame f = Step("overlay");
    auto dark = [](const Rgb& p) { return p.r < 80 && p.g < 80 && p.b < 80; };

    const Box panel = CanvasRect(0, -300, 600, 200);
    const int darkInside = f.Count(panel.x0, panel.y0, panel.x1, panel.y1, dark);
    EXPECT_GT(darkInside, 150) << "the label's glyphs";
    EXPECT_GT(CountColour(f, panel, Hex(0xFFFFFF)), Area(panel) / 2) << "the panel's image";
    // The lit cube's rims and shaded faces are dark too: its square is left out.
    const Box cube = WorldUnit(-1.5f, 1.0f);
    const int darkCube = f.Count(cube.x0 - 4, cube.y0 - 4, cube.x1 + 4, cube.y1 + 4, dark);
    EXPECT_EQ(f.Count(0, 0, f.width, f.height, dark) - darkCube, darkInside) << "text outside its rectangle";
    // The glyphs are centred: dark columns on both halves of the panel.
    const int mid = (panel.x0 + panel.x1) / 2;
    EXPECT_GT(f.Count(panel.x0, panel.y0, mid, panel.y1, dark), 50);
    EXPECT_GT(f.Count(mid, panel.y0, panel.x1, panel.y1, dark), 50);

    // White at group alpha 0.5 over the background, and 0.25 through two groups.
    const Box half = CanvasRect(-300, -700, 200, 200);
    const Rgb h = f.At((half.x0 + half.x1) / 2, half.y0 + 2);
    EXPECT_TRUE(Near(h, 0.5f * 255 + 0.5f * 0x20, 0.5f * 255 + 0.5f * 0x40, 0.5f * 255 + 0.5f * 0x60)) << h;
    const Box quarter = CanvasRect(-300, -860, 200, 100);
    const Rgb q = f.At((quarter.x0 + quarter.x1) / 2, quarter.y1 - 2);
    EXPECT_TRUE(Near(q, 0.25f * 255 + 0.75f * 0x20, 0.25f * 255 + 0.75f * 0x40, 0.25f * 255 + 0.75f * 0x60)) << q;

    // "Front" comes first among its siblings but its nested canvas sorts it above "Back".
    const Box front = CanvasRect(300, -700, 200, 200);
    EXPECT_EQ(CountColour(f, front, Hex(0xFF8000)), Area(front));
    // An inactive image draws nothing.
    const Box gone = CanvasRect(0, 700, 300, 100);
    EXPECT_EQ(CountColour(f, gone, kBackground), Area(gone));
}

// A later canvas that needs more glyphs than the atlas holds makes it regrow in the middle
// of the frame; the labels laid out before must still show their own glyphs.
TEST_F(GlSceneTest, AtlasRegrowingMidFrameKeepsEarlierLabels) {
    engine_->LoadScene("Scenes\\Pixels");
    auto dark = [](const Rgb& p) { return p.r < 80 && p.g < 80 && p.b < 80; };
    const Box panel = CanvasRect(0, -300, 600, 200);
    const std::vector<uint8_t> before = Step().rgb;

    GameObject* overlay = GameObject::Create("Overlay");
    overlay->AddComponent<RectTransform>();
    overlay->AddComponent<Canvas>();  // no camera: drawn after the camera's canvases
    for (int size : {400, 600, 800, 1000}) {
        GameObject* label = GameObject::Create("Big", overlay->transform());
        auto* rt = label->AddComponent<RectTransform>();
        rt->anchoredPosition = {0.0f, 700.0f};
        rt->sizeDelta = {1080.0f, 400.0f};
        auto* text = label->AddComponent<Text>();
        text->text = "W";
        text->fontSize = size;
    }
    const Frame f = Step("regrow");
    int same = 0, darkNow = 0;
    for (int y = panel.y0; y < panel.y1; ++y) {
        for (int x = panel.x0; x < panel.x1; ++x) {
            const size_t i = (static_cast<size_t>(y) * f.width + x) * 3;
            same += f.rgb[i] == before[i] && f.rgb[i + 1] == before[i + 1] && f.rgb[i + 2] == before[i + 2];
            darkNow += dark(f.At(x, y));
        }
    }
    EXPECT_GT(darkNow, 150);
    EXPECT_EQ(same, Area(panel));
}

// The game's coordinates: the board lies in the x-z plane under a camera tilted down from
// behind; grid x (world +x) must go to the right of the screen and grid y (world +z) up it.
// A mirrored projection would still look right on a symmetric board.
TEST_F(GlSceneTest, WorldRightIsScreenRightAndForwardIsScreenUp) {
    GameObject* cameraObject = GameObject::Create("Camera");
    cameraObject->transform()->SetLocalPosition({0.0f, 16.0f, -4.0f});
    cameraObject->transform()->SetLocalEulerAngles({74.0f, 0.0f, 0.0f});
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->isMain = true;
    camera->fieldOfView = 50.0f;
    camera->backgroundColor = Color(0.0f, 0.0f, 0.0f);

    auto tile = [](const char* name, Vector3 at, Color c) {
        GameObject* o = GameObject::Create(name);
        o->transform()->SetLocalPosition(at);
        o->transform()->SetLocalEulerAngles({90.0f, 0.0f, 0.0f});  // the sprite's x-y onto the floor's x-z
        o->transform()->SetLocalScale({2.0f, 2.0f, 1.0f});
        o->AddComponent<SpriteRenderer>()->color = c;
    };
    tile("Right", {4.0f, 0.0f, 0.0f}, Color(0.0f, 1.0f, 0.0f));
    tile("Ahead", {0.0f, 0.0f, 4.0f}, Color(1.0f, 0.0f, 0.0f));
    GameObject* block = GameObject::Create("Block");
    block->transform()->SetLocalPosition({0.0f, 0.5f, 0.0f});
    block->AddComponent<MeshRenderer>();

    auto centroid = [](const Frame& f, auto pred) {
        double sx = 0, sy = 0;
        int n = 0;
        for (int y = 0; y < f.height; ++y) {
            for (int x = 0; x < f.width; ++x) {
                if (pred(f.At(x, y))) {
                    sx += x;
                    sy += y;
                    ++n;
                }
            }
        }
        return n ? std::pair{sx / n, sy / n} : std::pair{-1.0, -1.0};
    };
    auto isGreen = [](const Rgb& p) { return p == Rgb{0, 255, 0}; };
    auto isRed = [](const Rgb& p) { return p == Rgb{255, 0, 0}; };
    auto isBlock = [](const Rgb& p) { return p.r > 60 && p.r == p.g && p.g == p.b; };

    Frame f = Step("coordinates");
    const auto [gx, gy] = centroid(f, isGreen);
    const auto [rx, ry] = centroid(f, isRed);
    const auto [bx, by] = centroid(f, isBlock);
    ASSERT_GE(gx, 0.0);
    ASSERT_GE(rx, 0.0);
    ASSERT_GE(bx, 0.0);
    EXPECT_GT(gx, bx + 20) << "world +x is right of the block on screen";
    EXPECT_NEAR(gy, by, 25);
    EXPECT_LT(ry, by - 20) << "world +z is above the block on screen (rows grow downwards)";
    EXPECT_NEAR(rx, bx, 3);

    // The block slid one step right shows further right.
    block->transform()->SetLocalPosition({1.05f, 0.5f, 0.0f});
    f = Step();
    EXPECT_GT(centroid(f, isBlock).first, bx + 5);
}

// Offscreen, the frames read back (screenshots) are drawn again 4x multisampled and resolved
// before the read: a tilted square's edges step through partial coverage while its inside
// keeps its exact colour. The frames no one reads are drawn single-sampled, every pixel
// one colour or the other, and so is everything while the renderer is told to.
TEST_F(GlSceneTest, MultisamplingSmoothsEdgesAndKeepsFacesExact) {
    OrthographicCamera();
    GameObject* square = GameObject::Create("Square");
    square->transform()->SetLocalEulerAngles({0.0f, 0.0f, 20.0f});
    square->transform()->SetLocalScale({3.0f, 3.0f, 1.0f});
    square->AddComponent<SpriteRenderer>()->color = Color(1.0f, 1.0f, 1.0f);
    GlRenderer* renderer = device_->glRenderer();

    auto partial = [](const Frame& f, std::set<int>* levels = nullptr) {
        return f.Count(0, 0, f.width, f.height, [&](const Rgb& p) {
            const bool between = p.r > 0 && p.r < 255;
            if (between && levels) levels->insert(p.r);
            return between;
        });
    };
    Frame f = Step("aliased");
    EXPECT_EQ(renderer->samples(), 1);
    EXPECT_EQ(partial(f), 0);

    FramePixels shot;
    std::string error;
    ASSERT_TRUE(device_->ReadFrame(shot, error)) << error;
    f.rgb = shot.rgb;
    std::set<int> levels;
    EXPECT_GT(partial(f, &levels), 300) << "about one pixel in two along the 576-pixel outline";
    EXPECT_GE(levels.size(), 3u) << "a quarter, a half and three quarters covered";
    EXPECT_EQ(f.At(135, 240), Rgb({255, 255, 255}));
    EXPECT_EQ(f.At(2, 2), Rgb({0, 0, 0}));
    EXPECT_EQ(renderer->samples(), 1) << "the samples' memory is let go after the read";

    renderer->SetMultisampling(4);
    f = Step("multisampled");
    EXPECT_EQ(renderer->samples(), 4);
    EXPECT_GT(partial(f), 300);
    renderer->SetViewport(kWidth - 10, kHeight);  // a new size needs buffers of its own
    f = Step();
    EXPECT_EQ(renderer->samples(), 4);
    EXPECT_GT(partial(f), 300);
}

// World particles face the camera, fade with age and draw with the sprites; translucent
// runs blend, opaque runs do not.
TEST_F(GlSceneTest, WorldParticlesDrawAsBlendedBillboards) {
    OrthographicCamera();
    GameObject* floor = GameObject::Create("Floor");
    floor->transform()->SetLocalPosition({0.0f, 0.0f, 1.0f});
    floor->transform()->SetLocalScale({4.0f, 4.0f, 1.0f});
    floor->AddComponent<SpriteRenderer>()->color = Color(0.0f, 0.0f, 1.0f);
    GameObject* effect = GameObject::Create("Effect");
    auto* particles = effect->AddComponent<ParticleSystem>();
    particles->speed = 0.5f;
    particles->size = 0.4f;
    particles->gravity = 0.0f;
    particles->lifetime = 10.0f;
    particles->colors = {Color(1.0f, 0.0f, 0.0f)};
    particles->Play();
    engine_->StepFrames(3);
    ASSERT_FALSE(particles->particles().empty());
    const Frame f = Step("particles");
    // Red over the blue floor, nearly opaque so early in their life: blended, never pure.
    const int reddish = f.Count(0, 0, f.width, f.height, [](const Rgb& p) { return p.r > 150 && p.g == 0; });
    EXPECT_GT(reddish, 20);
    const GlRenderer::Stats& s = device_->glRenderer()->lastFrame();
    EXPECT_EQ(s.flats, 1 + static_cast<int>(particles->particles().size()));
    EXPECT_EQ(s.drawCalls, 2) << "the opaque floor, then the translucent particles";
}

TEST_F(GlSceneTest, OneDrawCallPerMeshKindAndPass) {
    GameObject* cameraObject = GameObject::Create("Camera");
    cameraObject->transform()->SetLocalPosition({15.0f, 30.0f, -5.0f});
    cameraObject->transform()->SetLocalEulerAngles({70.0f, 0.0f, 0.0f});
    cameraObject->AddComponent<Camera>()->isMain = true;
    GameObject* board = GameObject::Create("Board");
    board->transform()->SetLocalEulerAngles({90.0f, 0.0f, 0.0f});
    for (int i = 0; i < 900; ++i) {
        GameObject* t = GameObject::Create("Tile", board->transform());
        t->transform()->SetLocalPosition({static_cast<float>(i % 30) * 1.05f, static_cast<float>(i / 30) * 1.05f, 0.0f});
        t->AddComponent<SpriteRenderer>()->color = Color(0.26f, 0.26f, 0.26f);
    }
    for (int i = 0; i < 40; ++i) {
        GameObject* c = GameObject::Create("Obstacle");
        c->transform()->SetLocalPosition({static_cast<float>(i), 0.5f, static_cast<float>(i % 7)});
        c->AddComponent<MeshRenderer>();
    }
    GameObject* uiCamera = GameObject::Create("UICamera");
    auto* cam = uiCamera->AddComponent<Camera>();
    cam->depth = 1;
    cam->clearColorBuffer = false;
    GameObject* canvasObject = GameObject::Create("Canvas");
    canvasObject->AddComponent<RectTransform>();
    canvasObject->AddComponent<Canvas>()->worldCamera = cam;
    for (int i = 0; i < 10; ++i) {
        GameObject* label = GameObject::Create("Label", canvasObject->transform());
        label->AddComponent<RectTransform>()->sizeDelta = {400.0f, 80.0f};
        label->AddComponent<Image>();
        GameObject* text = GameObject::Create("Text", label->transform());
        text->AddComponent<RectTransform>()->sizeDelta = {400.0f, 80.0f};
        text->AddComponent<Text>()->text = "LEVEL " + std::to_string(i);
    }
    Step();
    const GlRenderer::Stats& s = device_->glRenderer()->lastFrame();
    EXPECT_EQ(s.flats, 900);
    EXPECT_EQ(s.meshes, 40);
    EXPECT_EQ(s.uiQuads, 10 * 7) << "an image and six glyphs a label";
    EXPECT_EQ(s.drawCalls, 3) << "cubes, flat sprites, overlay";
}

// With the host's say-so, a frame that would draw what the last drawn frame drew is not
// drawn, and the engine says so; any change that shows draws again. The back buffer keeps
// the last picture, so a read after skipped frames still sees it.
TEST_F(GlSceneTest, UnchangedFramesAreSkippedOnlyWhenTheHostAsks) {
    GameObject* root = engine_->LoadScene("Scenes\\Pixels");
    ASSERT_NE(root, nullptr);
    GlRenderer* renderer = device_->glRenderer();
    EXPECT_TRUE(engine_->Frame(20000));
    EXPECT_TRUE(engine_->Frame(20000)) << "off by default: every frame is drawn";
    engine_->SetSkipUnchangedFrames(true);
    EXPECT_FALSE(engine_->Frame(20000));
    const uint64_t drawn = renderer->framesRendered();
    const uint64_t built = renderer->framesBuilt();
    const std::vector<uint8_t> picture = renderer->ReadPixels();
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(engine_->Frame(20000));
    EXPECT_EQ(renderer->framesRendered(), drawn);
    EXPECT_EQ(renderer->framesSkipped(), 6u);
    EXPECT_EQ(renderer->framesBuilt(), built) << "nothing changed: the scene is not even walked";
    EXPECT_EQ(renderer->ReadPixels(), picture);

    auto find = [&](const char* path) { return root->transform()->Find(path)->gameObject(); };
    auto* red = find("Red")->GetComponent<SpriteRenderer>();
    auto* label = find("Canvas/Panel/Label")->GetComponent<Text>();
    Camera* main = find("Main")->GetComponent<Camera>();
    const struct {
        const char* what;
        std::function<void()> change;
    } changes[] = {
        {"a sprite's colour", [&] { red->color = Color(0.1f, 0.9f, 0.1f); }},
        {"a sprite's place", [&] { red->transform()->SetLocalPosition(red->transform()->localPosition() + Vector3(0.5f, 0, 0)); }},
        {"a cube turned", [&] { find("Box")->transform()->SetLocalEulerAngles({10.0f, 20.0f, 0.0f}); }},
        {"an inactive sprite shown", [&] { find("Off")->SetActive(true); }},
        {"a label's text", [&] { label->text = "CHANGED"; }},
        {"an image's colour", [&] { find("Canvas/Panel")->GetComponent<Image>()->color = Color(0.3f, 0.3f, 0.9f); }},
        {"the camera's clear colour", [&] { main->backgroundColor = Color(0.5f, 0.1f, 0.1f); }},
        {"the camera moved", [&] { main->transform()->SetLocalPosition(main->transform()->localPosition() + Vector3(0, 0.25f, 0)); }},
        {"a group's alpha", [&] { find("Canvas/Faded")->GetComponent<CanvasGroup>()->alpha = 1.0f; }},
        {"a rectangle moved by its anchors", [&] { find("Canvas/Panel")->GetComponent<RectTransform>()->anchoredPosition += Vector2(40.0f, 0.0f); }},
        {"a rectangle resized", [&] { find("Canvas/Panel")->GetComponent<RectTransform>()->sizeDelta += Vector2(60.0f, 0.0f); }},
        {"a label's size", [&] { label->fontSize += 12; }},
        {"a material recoloured", [&] { Material::Get("GlBoxMat")->SetColor("_Diffuse", Color(0.9f, 0.2f, 0.9f)); }},
        {"a sprite's sorting order", [&] { find("High")->GetComponent<SpriteRenderer>()->sortingOrder = 0; }},
        {"a sprite disabled", [&] { red->SetEnabled(false); }},
        {"a nested canvas's sorting order", [&] { find("Canvas/Front")->GetComponent<Canvas>()->sortingOrder = -1; }},
        {"an object destroyed", [&] { GameObject::Destroy(find("Canvas/Back")); }},
        {"the window resized", [&] { renderer->SetViewport(kWidth, kHeight - 2); }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.what);
        c.change();
        const std::vector<uint8_t> before = renderer->ReadPixels();
        EXPECT_TRUE(engine_->Frame(20000));
        EXPECT_NE(renderer->ReadPixels(), before);
        EXPECT_FALSE(engine_->Frame(20000)) << "and only once";
    }
    // A forced draw always draws (a screenshot after a swap asks for one).
    const uint64_t before = renderer->framesRendered();
    renderer->RenderFrame();
    EXPECT_EQ(renderer->framesRendered(), before + 1);
    EXPECT_FALSE(engine_->Frame(20000));
    engine_->SetRenderer(nullptr);
    EXPECT_FALSE(engine_->Frame(20000)) << "nothing drawn without a renderer";
}

TEST_F(GlSceneTest, ScreenshotWritesTheFrameAsPng) {
    engine_->LoadScene("Scenes\\Pixels");
    Step();
    const std::string path = ::testing::TempDir() + "gl_shot.png";
    std::string error;
    FramePixels frame;
    ASSERT_TRUE(device_->ReadFrame(frame, error)) << error;
    ASSERT_TRUE(WritePng(path, frame.width, frame.height, frame.rgb, error)) << error;
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> head(24);
    in.read(reinterpret_cast<char*>(head.data()), 24);
    ASSERT_TRUE(in);
    EXPECT_EQ(std::string(head.begin() + 1, head.begin() + 4), "PNG");
    auto be32 = [&](int at) { return head[at] << 24 | head[at + 1] << 16 | head[at + 2] << 8 | head[at + 3]; };
    EXPECT_EQ(be32(16), kWidth);
    EXPECT_EQ(be32(20), kHeight);
    std::remove(path.c_str());

    EXPECT_FALSE(WritePng("/nonexistent-dir/shot.png", frame.width, frame.height, frame.rgb, error));
    EXPECT_NE(error.find("/nonexistent-dir/shot.png"), std::string::npos);
}

}  // namespace
}  // namespace tumblo::test
