// Template errors name the file and the item, and leave nothing behind.
#include <fstream>
#include <sstream>

#include "EngineFixture.h"
#include "engine/EngineModules.h"
#include "engine/runtime/World.h"

namespace tumblo::test {
namespace {

using Templates = EngineTest;

struct BadTemplate {
    const char* path;
    const char* message;  // expected after "<file>: "
};

TEST_F(Templates, ErrorsNameTheFileAndTheItemAndLeaveNothingBehind) {
    // Indices in the item paths count from 0, so root/children/1/components/0 is the first
    // component of the root's second child.
    const BadTemplate cases[] = {
        {"Bad\\Missing", "cannot read"},
        {"Bad\\UnknownType", "root/children/1/components/0: unknown component type \"Prob\""},
        {"Bad\\UnknownField", "root/components/0: unknown field \"colr\" for Probe"},
        {"Bad\\WrongType", "root/components/0/count: expected a 32-bit integer, got \"three\""},
        {"Bad\\BadColor", "root/components/0/tint: expected a colour"},
        {"Bad\\BadReference", "root/children/0/components/0/target: reference \"Nowhere\" names no object"},
        {"Bad\\BadListReference", "root/children/0/components/0/items/1: reference \"One/Missing\" names no object"},
        {"Bad\\NoName", "root/children/0: expected a \"name\" string"},
    };
    // The parent is made before the count is taken, so the baseline includes it and anything a
    // failed load adds shows up as a difference.
    GameObject* parent = GameObject::Create("Parent");
    const size_t objects = World::Current().objectCount();
    for (const BadTemplate& c : cases) {
        SCOPED_TRACE(c.path);
        const std::string file = Resources::FileOf(c.path, ".json");
        try {
            Resources::Instantiate(c.path, parent->transform());
            ADD_FAILURE() << "no error";
        } catch (const ResourceError& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find(file), std::string::npos) << what;
            EXPECT_NE(what.find(c.message), std::string::npos) << what;
        }
        // A half-built template could stay behind in three ways: under the parent, in the world's
        // object count without being attached, or as a second scene root beside Parent.
        EXPECT_EQ(parent->transform()->childCount(), 0);
        EXPECT_EQ(World::Current().objectCount(), objects);
        EXPECT_EQ(engine::SceneRoots().size(), 1u);
    }
    // A leftover component might act only on the next frame, so one is run before the recorded
    // steps are checked.
    engine_.StepFrames(1);
    EXPECT_TRUE(Steps().empty()) << "no step ran for a failed template";
}

TEST_F(Templates, AParseErrorGivesTheBytePosition) {
    const std::string file = Resources::FileOf("Bad\\Parse", ".json");
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    // The parser has to stop at the first ']' in the file. find counts from 0, so a bracket at
    // offset 20 is byte 21.
    const size_t byte = text.str().find(']') + 1;  // nlohmann counts from 1
    try {
        engine_.LoadScene("Bad\\Parse");
        FAIL() << "no error";
    } catch (const ResourceError& e) {
        // rfind from position 0 can match only at the very start, so this is a prefix test; the
        // text after the line number is free.
        EXPECT_EQ(std::string(e.what()).rfind(file + ": parse error at byte " + std::to_string(byte) + ": line 2", 0), 0u)
            << e.what();
    }
    EXPECT_TRUE(engine::SceneRoots().empty());
}

class Loader : public Component {
public:
    TUMBLO_COMPONENT(Loader)
    void Awake() override { Resources::Instantiate("Bad\\UnknownField", transform()); }
};

// An error raised out of Awake is the engine's to catch: the outer object stays.
TEST_F(Templates, AFailedTemplateUnderATemplateComponentIsLoggedByTheStep) {
    GameObject* host = GameObject::Create("Host");
    const int before = Log::ErrorCount();
    host->AddComponent<Loader>();
    // No frame is stepped in between, so AddComponent itself has to run Awake and log the error
    // before it returns.
    EXPECT_EQ(Log::ErrorCount(), before + 1);
    EXPECT_EQ(host->transform()->childCount(), 0);
}

}  // namespace
}  // namespace tumblo::test
