#include "board/ObstacleMgr.h"

#include "platform/GameObject.h"
#include "platform/Transform.h"

namespace tumblo {

void ObstacleMgr::Start() {
    Required(ObstacleObj, "ObstacleObj");
    // The first level may have been built before this start step; the template then joins
    // the pool after that level's clones and must not show where the scene placed it.
    ObstacleObj->SetActive(false);
    Obstacles.push_back(ObstacleObj);
}

void ObstacleMgr::SetObstacle(const std::vector<CubeItem>& items) {
    Required(ObstacleObj, "ObstacleObj");
    Required(Content, "Content");
    const float pitch = ItemLength + Space;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i >= Obstacles.size()) Obstacles.push_back(GameObject::Instantiate(ObstacleObj, Content));
        GameObject* block = Obstacles[i];
        block->SetActive(true);
        const Vector2Int cell = items[i].cubePos;
        block->transform()->SetLocalPosition(
            Vector3(static_cast<float>(cell.x) * pitch, 0.0f, static_cast<float>(cell.y) * pitch));
    }
    for (size_t i = items.size(); i < Obstacles.size(); ++i) Obstacles[i]->SetActive(false);
}

void ObstacleMgr::Fields(FieldVisitor& v) {
    v.Field("Content", Content);
    v.Field("ObstacleObj", ObstacleObj);
}

}  // namespace tumblo
