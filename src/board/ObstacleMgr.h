#pragma once
// One pooled obstacle block on every obstacle cell. The template joins the pool when the
// component starts; it is kept hidden until a level needs it, so it never stands on the
// board as a stray obstacle.
#include <vector>

#include "core/CubeItem.h"
#include "platform/Component.h"

namespace tumblo {

class GameObject;
class Transform;

class ObstacleMgr : public Component {
public:
    TUMBLO_COMPONENT(ObstacleMgr)

    // Shows one block on the cell of each item, in list order; hides the rest of the pool.
    void SetObstacle(const std::vector<CubeItem>& items);

    const std::vector<GameObject*>& GetObstacles() const { return Obstacles; }

    void Start() override;
    void Fields(FieldVisitor& v) override;

    float ItemLength = 1.0f;
    float Space = 0.05f;
    Transform* Content = nullptr;
    GameObject* ObstacleObj = nullptr;

private:
    std::vector<GameObject*> Obstacles;
};

}  // namespace tumblo
