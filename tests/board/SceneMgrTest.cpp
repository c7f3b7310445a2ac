// The path-point board: path set-up, raising, undo and restart, positions, theme colours,
// and the calls and scenes it must survive.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "board/Register.h"
#include "board/SceneMgr.h"
#include "engine/Engine.h"
#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Rendering.h"
#include "platform/Resources.h"
#include "support/ExpectVec.h"
#include "support/QuietEngine.h"

namespace tumblo {

// The seam to the path set-up, which the board keeps private.
class SceneMgrTestAccess {
public:
    static bool SetSceneByPoints(SceneMgr& mgr, const std::vector<Vector2Int>& points, int32_t themeId) {
        return mgr.SetSceneByPoints(points, themeId);
    }
    static const std::vector<GameObject*>& PathPoints(const SceneMgr& mgr) { return mgr.PathPoints; }
    static const std::vector<GameObject*>& PassedPoints(const SceneMgr& mgr) { return mgr.PassedPoints; }
    static size_t CubeCount(const SceneMgr& mgr) { return mgr.CubeDic.size(); }
    static size_t StaticCount(const SceneMgr& mgr) { return mgr.StaticDic.size(); }
};

}  // namespace tumblo

namespace tumblo::test {
namespace {

using Access = SceneMgrTestAccess;
using Cells = std::vector<Vector2Int>;
using Names = std::set<std::string>;

// tests/board/assets/PathBoard.json: a 4 x 3 field under a board moved 10 units along x,
// cubes at (1.05 x, 0.5, 1.05 y) and static blocks below them, all shown as laid out.
class PathBoardTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterEngineComponents();
        RegisterBoardComponents();
        Resources::SetRoot(std::string(TUMBLO_TEST_DIR) + "/board/assets");
        root_ = engine_.LoadScene("PathBoard");
        mgr_ = root_->transform()->Find("SceneMgr")->gameObject()->GetComponent<SceneMgr>();
        ASSERT_NE(mgr_, nullptr);
        engine_.StepFrames(1);
    }

    GameObject* Cube(int x, int y) const { return Object("Cubes", x, y); }
    GameObject* Static(int x, int y) const { return Object("Statics", x, y); }
    GameObject* Object(const std::string& set, int x, int y) const {
        return root_->transform()->Find("Board/" + set + "/" + SceneMgr::CellName(Vector2Int(x, y)))->gameObject();
    }

    // The objects of a set whose shown state is `shown`, by name.
    Names InSet(const std::string& set, bool shown) const {
        Names names;
        Transform* parent = root_->transform()->Find("Board/" + set);
        for (int i = 0; i < parent->childCount(); ++i) {
            GameObject* o = parent->GetChild(i)->gameObject();
            if (o->activeSelf() == shown) names.insert(o->name());
        }
        return names;
    }
    Names RaisedCubes() const { return InSet("Cubes", true); }
    Names TakenStatics() const { return InSet("Statics", false); }
    std::vector<GameObject*> Passed() const { return Access::PassedPoints(*mgr_); }

    bool SetPath(const Cells& points, int32_t theme = 0) { return Access::SetSceneByPoints(*mgr_, points, theme); }

    Engine engine_{QuietEngine()};
    GameObject* root_ = nullptr;
    SceneMgr* mgr_ = nullptr;
};

TEST(SceneMgrCellName, IsOneBasedColumnThenRow) {
    EXPECT_EQ(SceneMgr::CellName(Vector2Int(0, 0)), "Cube_1_1");
    EXPECT_EQ(SceneMgr::CellName(Vector2Int(3, 10)), "Cube_4_11");
    EXPECT_EQ(SceneMgr::CellName(Vector2Int(-1, 2)), "Cube_0_3");
    EXPECT_EQ(SceneMgr::CellName(Vector2Int(INT32_MAX, 0)), "Cube_2147483648_1");
}

TEST_F(PathBoardTest, APathTakesAwayItsStaticBlocksAndLowersEveryCube) {
    EXPECT_EQ(Access::CubeCount(*mgr_), 12u);
    EXPECT_EQ(Access::StaticCount(*mgr_), 12u);
    // Left over from before: a raised cube and a static block taken away off the new path.
    ASSERT_TRUE(mgr_->SetCubeUpByVid(Vector2Int(3, 2)));
    Static(2, 2)->SetActive(false);

    ASSERT_TRUE(SetPath({{0, 0}, {1, 0}, {1, 1}}));
    EXPECT_EQ(TakenStatics(), (Names{"Cube_1_1", "Cube_2_1", "Cube_2_2"}));
    EXPECT_TRUE(RaisedCubes().empty());
    EXPECT_TRUE(Passed().empty());
    EXPECT_EQ(Access::PathPoints(*mgr_), (std::vector<GameObject*>{Cube(0, 0), Cube(1, 0), Cube(1, 1)}));

    // Positions are local to the cubes' parent, not the world (the board stands at x = 10).
    ExpectVec(mgr_->Center(), Vector3(2.1f / 3.0f, 0.5f, 1.05f / 3.0f), 1e-5f);
    ExpectVec(mgr_->StartPos(), Vector3(0.0f, 0.5f, 0.0f), 1e-5f);
    ExpectVec(mgr_->Get3DPosByVid(Vector2Int(3, 2)), Vector3(3.15f, 0.5f, 2.1f), 1e-5f);

    // A new path puts back what the old one took.
    ASSERT_TRUE(SetPath({{3, 2}}));
    EXPECT_EQ(TakenStatics(), (Names{"Cube_4_3"}));
    ExpectVec(mgr_->Center(), Vector3(3.15f, 0.5f, 2.1f), 1e-5f);
}

TEST_F(PathBoardTest, RaisingUndoAndRestartChangeOnlyTheRaisedCubes) {
    ASSERT_TRUE(SetPath({{0, 0}, {1, 0}, {1, 1}}));
    const Names taken = TakenStatics();

    // The same cell raised twice is recorded twice; its first undo already lowers it.
    ASSERT_TRUE(mgr_->SetCubeUpByVid(Vector2Int(0, 0)));
    ASSERT_TRUE(mgr_->SetCubeUpByVid(Vector2Int(1, 0)));
    ASSERT_TRUE(mgr_->SetCubeUpByVid(Vector2Int(1, 0)));
    EXPECT_EQ(Passed(), (std::vector<GameObject*>{Cube(0, 0), Cube(1, 0), Cube(1, 0)}));
    EXPECT_EQ(RaisedCubes(), (Names{"Cube_1_1", "Cube_2_1"}));
    ASSERT_TRUE(mgr_->UnDo());
    EXPECT_EQ(RaisedCubes(), (Names{"Cube_1_1"}));
    EXPECT_EQ(Passed(), (std::vector<GameObject*>{Cube(0, 0), Cube(1, 0)}));
    ASSERT_TRUE(mgr_->UnDo());
    EXPECT_EQ(Passed(), (std::vector<GameObject*>{Cube(0, 0)}));
    EXPECT_EQ(RaisedCubes(), (Names{"Cube_1_1"}));

    // Undo takes back the latest raise even when that cube was raised before.
    ASSERT_TRUE(mgr_->SetCubeUpByVid(Vector2Int(1, 1)));
    ASSERT_TRUE(mgr_->SetCubeUpByVid(Vector2Int(0, 0)));
    ASSERT_TRUE(mgr_->UnDo());
    EXPECT_EQ(Passed(), (std::vector<GameObject*>{Cube(0, 0), Cube(1, 1)}));
    EXPECT_EQ(RaisedCubes(), (Names{"Cube_2_2"}));
    ASSERT_TRUE(mgr_->UnDo());
    ASSERT_TRUE(mgr_->UnDo());
    EXPECT_TRUE(Passed().empty());
    EXPECT_TRUE(RaisedCubes().empty());
    EXPECT_FALSE(mgr_->UnDo());  // nothing left to take back

    // A tip raises in list order; restart lowers those and leaves the path set up.
    ASSERT_TRUE(mgr_->SetTip({{1, 1}, {0, 0}, {3, 0}}));
    EXPECT_EQ(Passed(), (std::vector<GameObject*>{Cube(1, 1), Cube(0, 0), Cube(3, 0)}));
    mgr_->Restart();
    EXPECT_TRUE(Passed().empty());
    EXPECT_TRUE(RaisedCubes().empty());
    EXPECT_EQ(TakenStatics(), taken);
    EXPECT_EQ(Access::PathPoints(*mgr_).size(), 3u);
    ExpectVec(mgr_->StartPos(), Vector3(0.0f, 0.5f, 0.0f), 1e-5f);
    EXPECT_EQ(Log::ErrorCount(), 0);
}

TEST_F(PathBoardTest, ThemeTwoPaintsTheCubesYellowAndTheHeadOrange) {
    ASSERT_TRUE(SetPath({{0, 0}}, 2));
    const Color cube = Material::Find("PathCubeMat")->GetColor("_Diffuse");
    const Color head = Material::Find("PathHeadMat")->GetColor("_Diffuse");
    EXPECT_NEAR(cube.r, 225.0f / 255.0f, 1e-6f);  // #E1E100
    EXPECT_NEAR(cube.g, 225.0f / 255.0f, 1e-6f);
    EXPECT_EQ(cube.b, 0.0f);
    EXPECT_EQ(cube.a, 1.0f);
    EXPECT_EQ(head.r, 1.0f);  // #FF7600
    EXPECT_NEAR(head.g, 118.0f / 255.0f, 1e-6f);
    EXPECT_EQ(head.b, 0.0f);
    // The renderers share the material, so every cube shows it.
    EXPECT_EQ(Cube(2, 1)->GetComponent<MeshRenderer>()->material->mainColor(), cube);

    ASSERT_TRUE(SetPath({{0, 0}}, 4));  // #00BEFF
    EXPECT_NEAR(Material::Find("PathCubeMat")->GetColor("_Diffuse").g, 190.0f / 255.0f, 1e-6f);
}

TEST_F(PathBoardTest, CallsOutsideTheBoardChangeNothing) {
    // Nothing set up yet: no path to stand on, nothing to take back.
    EXPECT_FALSE(mgr_->Center().has_value());
    EXPECT_FALSE(mgr_->StartPos().has_value());
    EXPECT_FALSE(mgr_->UnDo());
    mgr_->Restart();

    ASSERT_TRUE(SetPath({{0, 0}, {1, 0}}, 1));
    ASSERT_TRUE(mgr_->SetCubeUpByVid(Vector2Int(0, 0)));
    const Color cube = Material::Find("PathCubeMat")->GetColor("_Diffuse");
    const Names taken = TakenStatics();
    const auto path = Access::PathPoints(*mgr_);
    const auto passed = Passed();
    auto expectUnchanged = [&](const std::string& what) {
        SCOPED_TRACE(what);
        EXPECT_EQ(Material::Find("PathCubeMat")->GetColor("_Diffuse"), cube);
        EXPECT_EQ(TakenStatics(), taken);
        EXPECT_EQ(RaisedCubes(), (Names{"Cube_1_1"}));
        EXPECT_EQ(Access::PathPoints(*mgr_), path);
        EXPECT_EQ(Passed(), passed);
    };

    for (int32_t theme : {-1, 5, INT32_MIN}) {
        EXPECT_FALSE(SetPath({{2, 2}}, theme));
        expectUnchanged("theme " + std::to_string(theme));
    }
    EXPECT_FALSE(SetPath({{2, 2}, {4, 0}}));  // a column past the board's edge
    expectUnchanged("path off the board");
    for (const Vector2Int v : Cells{{4, 0}, {0, 3}, {-1, 0}, {INT32_MAX, INT32_MAX}}) {
        EXPECT_FALSE(mgr_->SetCubeUpByVid(v));
        EXPECT_FALSE(mgr_->Get3DPosByVid(v).has_value());
    }
    expectUnchanged("raising off the board");
    EXPECT_FALSE(mgr_->SetTip({{1, 0}, {9, 9}}));
    expectUnchanged("tip off the board");

    // An empty path is a path: every static block back, no centre and no start.
    ASSERT_TRUE(SetPath({}));
    EXPECT_TRUE(TakenStatics().empty());
    EXPECT_FALSE(mgr_->Center().has_value());
    EXPECT_FALSE(mgr_->StartPos().has_value());
    EXPECT_EQ(Log::ErrorCount(), 0);
}

// Scenes built from code, with the faults a hand-made field can have.
class BrokenBoardTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterEngineComponents();
        RegisterBoardComponents();
    }

    static Transform* Set(const std::string& name, const std::vector<std::pair<std::string, float>>& children) {
        GameObject* parent = GameObject::Create(name);
        for (const auto& [child, x] : children) {
            GameObject::Create(child, parent->transform())->transform()->SetLocalPosition(Vector3(x, 0.0f, 0.0f));
        }
        return parent->transform();
    }

    SceneMgr* Build(Transform* cubes, Transform* statics) {
        auto made = std::make_unique<SceneMgr>();
        made->sceneTrf = cubes;
        made->StaticBG = statics;
        made->CubeMat = Material::Get("BrokenCubeMat");
        made->HeadMat = Material::Get("BrokenHeadMat");
        return static_cast<SceneMgr*>(GameObject::Create("SceneMgr")->AddComponent(std::move(made)));
    }

    Engine engine_{QuietEngine()};
};

TEST_F(BrokenBoardTest, FewerStaticBlocksAndTwiceUsedNamesAreSurvived) {
    Transform* cubes = Set("Cubes", {{"Cube_1_1", 0.0f}, {"Cube_2_1", 1.0f}, {"Cube_1_1", 5.0f}, {"Cube_3_1", 2.0f}});
    Transform* statics = Set("Statics", {{"Cube_1_1", 0.0f}, {"Cube_1_1", 5.0f}});
    SceneMgr* mgr = Build(cubes, statics);
    EXPECT_EQ(Log::ErrorCount(), 0);
    EXPECT_EQ(Access::CubeCount(*mgr), 3u);
    EXPECT_EQ(Access::StaticCount(*mgr), 1u);
    // The first object of a name answers for its cell.
    ExpectVec(mgr->Get3DPosByVid(Vector2Int(0, 0)), Vector3(0.0f), 1e-5f);

    // A cell without a static block still takes part in a path.
    ASSERT_TRUE(Access::SetSceneByPoints(*mgr, {{0, 0}, {2, 0}}, 3));
    EXPECT_FALSE(statics->GetChild(0)->gameObject()->activeSelf());
    EXPECT_TRUE(statics->GetChild(1)->gameObject()->activeSelf());  // the ignored twin stays as laid out
    ExpectVec(mgr->Center(), Vector3(1.0f, 0.0f, 0.0f), 1e-5f);
    ASSERT_TRUE(mgr->SetCubeUpByVid(Vector2Int(2, 0)));
    EXPECT_TRUE(cubes->GetChild(3)->gameObject()->activeSelf());
    ASSERT_TRUE(mgr->UnDo());
    EXPECT_FALSE(cubes->GetChild(3)->gameObject()->activeSelf());
}

TEST_F(BrokenBoardTest, MissingSceneReferencesAreErrors) {
    const int errors = Log::ErrorCount();
    SceneMgr* unset = Build(nullptr, Set("Statics", {}));
    EXPECT_EQ(Log::ErrorCount(), errors + 1);  // the creation step raised and was logged
    EXPECT_FALSE(unset->SetCubeUpByVid(Vector2Int(0, 0)));
    EXPECT_FALSE(unset->Center().has_value());

    SceneMgr* noMaterial = Build(Set("Cubes", {{"Cube_1_1", 0.0f}}), Set("Statics", {{"Cube_1_1", 0.0f}}));
    noMaterial->CubeMat = nullptr;
    EXPECT_THROW(Access::SetSceneByPoints(*noMaterial, {{0, 0}}, 0), std::runtime_error);
    EXPECT_FALSE(noMaterial->StartPos().has_value());
}

}  // namespace
}  // namespace tumblo::test
