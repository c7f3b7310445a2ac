#include "board/BGPanelMgr.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "anim/Ease.h"
#include "board/BoardEvents.h"
#include "board/SlideMotion.h"
#include "core/PlayMgr.h"
#include "platform/Device.h"
#include "platform/GameObject.h"
#include "platform/Rendering.h"
#include "platform/Transform.h"

namespace tumblo {
namespace {

SpriteRenderer* SpriteOf(const BottomItem& item) {
    auto* sprite = item.Obj->GetComponent<SpriteRenderer>();
    if (!sprite) throw std::runtime_error("BGPanelMgr: floor tile " + item.Obj->Path() + " has no SpriteRenderer");
    return sprite;
}

}  // namespace

float BGPanelMgr::BoardWidth() const {
    // Gaps lie only between tiles, one fewer than the tiles: 5 tiles of length 1 with a space of
    // 0.1 make 5.4.
    return static_cast<float>(XItems) * ItemLength + static_cast<float>(XItems - 1) * Space;
}

float BGPanelMgr::BoardHeight() const {
    return static_cast<float>(YItems) * ItemLength + static_cast<float>(YItems - 1) * Space;
}

Vector3 BGPanelMgr::CenterPos() const { return Required(BG, "BG")->position(); }

// The background comes first because SetBoundPos centres the bounds on its position.
void BGPanelMgr::SetPanel() {
    SetPanelBG();
    SetItems();
    SetBoundPos();
}

void BGPanelMgr::SetPanelBG() {
    Transform* bg = Required(BG, "BG");
    const float w = BoardWidth(), h = BoardHeight();
    bg->SetLocalPosition(Vector3(0.0f));
    bg->SetLocalScale(Vector3(1.0f));
    bg->SetLocalScale(Vector3(w, h, 0.0f));
    // Tile 0 sits at the local origin, so the centre is not at half the width. With 5 tiles of
    // length 1 and a space of 0.1, the tiles stand at 0 to 4.4 and the centre is (5.4 - 1) / 2 =
    // 2.2.
    bg->SetLocalPosition(Vector3((w - 1.0f) * 0.5f, (h - 1.0f) * 0.5f, 0.0f));
}

void BGPanelMgr::SetItems() {
    Transform* panels = Required(Panels, "Panels");
    GameObject* bottomObj = Required(BottomObj, "BottomObj");
    if (XItems < 1 || YItems < 1) {
        throw std::runtime_error("BGPanelMgr: a board of " + std::to_string(XItems) + " by " +
                                 std::to_string(YItems) + " cells cannot be laid out");
    }
    const int64_t n = int64_t{XItems} * YItems;
    const int64_t m = std::max<int64_t>(n, static_cast<int64_t>(Bottoms.size()));
    const float pitch = ItemLength + Space;
    FinishFills();
    Bottoms.reserve(static_cast<size_t>(m));
    for (int64_t i = 0; i < m; ++i) {
        if (i >= static_cast<int64_t>(Bottoms.size())) {
            Bottoms.push_back(std::make_unique<BottomItem>(GameObject::Instantiate(bottomObj, panels)));
        }
        BottomItem& item = *Bottoms[static_cast<size_t>(i)];
        const auto col = static_cast<int32_t>(i % XItems);
        const auto row = static_cast<int32_t>(i / XItems);
        item.Pos = Vector2Int(col, row);
        item.State = 0;
        item.Obj->SetActive(i < n);
        SpriteOf(item)->color = BGColor;
        item.Obj->transform()->SetLocalPosition(
            Vector3(static_cast<float>(col) * pitch, static_cast<float>(row) * pitch, 0.0f));
    }
}

void BGPanelMgr::SetBoundPos() {
    const Vector3 center = Required(BG, "BG")->position();
    Transform* up = Required(BoundUp, "BoundUp");
    Transform* down = Required(BoundDown, "BoundDown");
    Transform* right = Required(BoundRight, "BoundRight");
    Transform* left = Required(BoundLeft, "BoundLeft");
    for (Transform* bound : {right, left, up, down}) bound->SetPosition(center);

    const float halfW = BoardWidth() * 0.5f, halfH = BoardHeight() * 0.5f;
    up->SetLocalPosition(up->localPosition() + Vector3(0.0f, 0.0f, halfH + up->localScale().x * 0.5f));
    down->SetLocalPosition(down->localPosition() - Vector3(0.0f, 0.0f, halfH + down->localScale().x * 0.5f));
    // Right sits on the negative-x side and Left on the positive one, as the scenes expect.
    right->SetLocalPosition(right->localPosition() - Vector3(halfW + right->localScale().x * 0.5f, 0.0f, 0.0f));
    left->SetLocalPosition(left->localPosition() + Vector3(halfW + left->localScale().x * 0.5f, 0.0f, 0.0f));

    // A piece runs along its local z (Up and Down are turned to run along x). Up and Down
    // span their side and the corners beyond it; Right and Left only their side, so the
    // corners are closed, no rail reaches past the board, and no two pieces share a
    // corner (coplanar faces there would flicker in and out through each other).
    auto setLength = [](Transform* bound, float length) {
        const Vector3 s = bound->localScale();
        bound->SetLocalScale(Vector3(s.x, s.y, length));
    };
    setLength(up, BoardWidth() + 2.0f * up->localScale().x);
    setLength(down, BoardWidth() + 2.0f * down->localScale().x);
    setLength(right, BoardHeight());
    setLength(left, BoardHeight());
}

void BGPanelMgr::ResetColor() {
    FinishFills();
    const int64_t n = std::min<int64_t>(int64_t{XItems} * YItems, static_cast<int64_t>(Bottoms.size()));
    for (int64_t i = 0; i < n; ++i) {
        BottomItem& item = *Bottoms[static_cast<size_t>(i)];
        SpriteOf(item)->color = BGColor;
        item.State = 0;
    }
}

int32_t BGPanelMgr::PaintedCount() const {
    const int64_t n = std::min<int64_t>(int64_t{XItems} * YItems, static_cast<int64_t>(Bottoms.size()));
    int32_t count = 0;
    for (int64_t i = 0; i < n; ++i) count += Bottoms[static_cast<size_t>(i)]->State == 1 ? 1 : 0;
    return count;
}

std::vector<int32_t> BGPanelMgr::TileStates() const {
    const int64_t n = std::min<int64_t>(int64_t{XItems} * YItems, static_cast<int64_t>(Bottoms.size()));
    std::vector<int32_t> states(static_cast<size_t>(n));
    for (int64_t i = 0; i < n; ++i) states[static_cast<size_t>(i)] = Bottoms[static_cast<size_t>(i)]->State;
    return states;
}

void BGPanelMgr::RestoreTiles(const std::vector<int32_t>& states) {
    FinishFills();
    const Color painted = PlayMgr::Instance().GameThemeColor();
    const size_t n = std::min(states.size(), Bottoms.size());
    for (size_t i = 0; i < n; ++i) {
        BottomItem& item = *Bottoms[i];
        item.State = states[i];
        SpriteOf(item)->color = item.State == 1 ? painted : BGColor;
    }
}

void BGPanelMgr::PopWave(Vector2Int from) {
    StopWave();
    FinishFills();
    const int64_t n = std::min<int64_t>(int64_t{XItems} * YItems, static_cast<int64_t>(Bottoms.size()));
    int32_t farthest = 0;
    for (int64_t i = 0; i < n; ++i) {
        const Vector2Int p = Bottoms[static_cast<size_t>(i)]->Pos;
        farthest = std::max(farthest, std::abs(p.x - from.x) + std::abs(p.y - from.y));
    }
    // The wave takes the same time on every board: a ring of tiles a step.
    const float step = farthest > 0 ? (kWaveTime - kPopTime) / static_cast<float>(farthest) : 0.0f;
    for (int64_t i = 0; i < n; ++i) {
        BottomItem* item = Bottoms[static_cast<size_t>(i)].get();
        const int32_t ring = std::abs(item->Pos.x - from.x) + std::abs(item->Pos.y - from.y);
        Transform* tile = item->Obj->transform();
        waveTweens_.push_back(Tweens::DelayedCall(static_cast<float>(ring) * step, [this, tile] {
            waveTweens_.push_back(Tweens::Scale(tile, kPopScale, kPopTime * 0.5f).OnComplete([this, tile] {
                waveTweens_.push_back(Tweens::Scale(tile, 1.0f, kPopTime * 0.5f));
            }));
        }));
    }
}

void BGPanelMgr::StopWave() {
    for (Tween& t : waveTweens_) t.Kill();
    waveTweens_.clear();
    for (const auto& item : Bottoms) item->Obj->transform()->SetLocalScale(Vector3(1.0f));
}

std::vector<BottomItem*> BGPanelMgr::SetColorUp(Vector2Int ori, Vector2Int tar) const {
    return SweepTiles(FingerDir::Up, ori, tar);
}
std::vector<BottomItem*> BGPanelMgr::SetColorDown(Vector2Int ori, Vector2Int tar) const {
    return SweepTiles(FingerDir::Down, ori, tar);
}
std::vector<BottomItem*> BGPanelMgr::SetColorLeft(Vector2Int ori, Vector2Int tar) const {
    return SweepTiles(FingerDir::Left, ori, tar);
}
std::vector<BottomItem*> BGPanelMgr::SetColorRight(Vector2Int ori, Vector2Int tar) const {
    return SweepTiles(FingerDir::Right, ori, tar);
}

// The tiles of oriPos's line from oriPos to tarPos's place along it, both included, in the
// order the block passes them; nothing when tarPos lies behind.
std::vector<BottomItem*> BGPanelMgr::SweepTiles(FingerDir fDir, Vector2Int ori, Vector2Int tar) const {
    const Vector2Int step = FingerDirStep(fDir);
    const auto along = [&](Vector2Int p) { return int64_t{p.x - ori.x} * step.x + int64_t{p.y - ori.y} * step.y; };
    const int64_t length = along(tar);
    std::vector<std::pair<int64_t, BottomItem*>> found;
    for (const auto& item : Bottoms) {
        const bool inLine = step.x == 0 ? item->Pos.x == ori.x : item->Pos.y == ori.y;
        const int64_t at = along(item->Pos);
        if (inLine && at >= 0 && at <= length) found.emplace_back(at, item.get());
    }
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<BottomItem*> out;
    out.reserve(found.size());
    for (const auto& f : found) out.push_back(f.second);
    return out;
}

void BGPanelMgr::SetColor(FingerDir fDir, Vector2Int oriPos, Vector2Int tarPos) {
    std::vector<BottomItem*> items;
    switch (fDir) {
        case FingerDir::Up: items = SetColorUp(oriPos, tarPos); break;
        case FingerDir::Down: items = SetColorDown(oriPos, tarPos); break;
        case FingerDir::Left: items = SetColorLeft(oriPos, tarPos); break;
        case FingerDir::Right: items = SetColorRight(oriPos, tarPos); break;
        default: return;
    }
    // Forget the handles of calls that have run, so the list stays as short as a sweep.
    std::erase_if(sweepCalls_, [](const Tween& t) { return !t.IsActive(); });
    const auto count = static_cast<int64_t>(items.size());
    for (int64_t k = 0; k < count; ++k) {
        BottomItem* item = items[static_cast<size_t>(k)];
        sweepCalls_.push_back(Tweens::DelayedCall(SlideMotion::PaintTime(count - 1, k),
                                                  [this, item, k, count] { PaintTile(item, k, count); }));
    }
}

// Colours only: the progress shown is the rules' count (PlayMgr), not the tiles swept.
void BGPanelMgr::PaintTile(BottomItem* item, int64_t k, int64_t count) {
    PlayMgr& play = PlayMgr::Instance();
    // The sweep's first tile is the one the block started on: painted before this slide.
    const bool fresh = item->State == 0;
    item->State = 1;
    BoardEvents::TilePainted(k, count, fresh && k > 0);
    if (fresh && kPaintFill && !Motion::reduced()) {
        Fill(item, play.GameThemeColor());
    } else if (!item->Fill.IsActive()) {  // a fill under way gets there by itself
        SpriteOf(*item)->color = play.GameThemeColor();
    }
}

// The paint washes over the tile: its colour runs from unpainted to a flash of the theme
// colour lifted towards white while the tile swells a little, then settles to the theme
// colour at full size. Along a slide, tile after tile, it is a wave that follows the block.
void BGPanelMgr::Fill(BottomItem* item, Color paint) {
    SpriteRenderer* sprite = SpriteOf(*item);
    Transform* tile = item->Obj->transform();
    const Color from = sprite->color;
    const Color flash = Color::Lerp(paint, Color::White(), kFillFlash);
    auto show = [sprite, tile, from, paint, flash](float v) {
        constexpr float kPeak = 0.35f;  // the flash and the swell are at their height here
        if (v < kPeak) {
            const float rise = Ease::Out(v / kPeak);
            sprite->color = Color::Lerp(from, flash, rise);
            tile->SetLocalScale(Vector3(1.0f + kFillSwell * rise));
        } else {
            const float fall = Ease::InOut((v - kPeak) / (1.0f - kPeak));
            sprite->color = Color::Lerp(flash, paint, fall);
            tile->SetLocalScale(Vector3(1.0f + kFillSwell * (1.0f - fall)));
        }
    };
    item->Fill = Tweens::Value(sprite, 0.0f, 1.0f, kFillTime, show);
}

void BGPanelMgr::FinishFills() {
    for (const auto& item : Bottoms) item->Fill.Complete();
}

// Tiles whose calls had not run yet stay unpainted and uncounted.
void BGPanelMgr::KillSweeps() {
    for (Tween& t : sweepCalls_) t.Kill();
    sweepCalls_.clear();
}

void BGPanelMgr::OnDestroy() {
    KillSweeps();
    for (const auto& item : Bottoms) item->Fill.Kill();
    for (Tween& t : waveTweens_) t.Kill();
    waveTweens_.clear();
}

// The quoted names identify the fields to the visitor and must match the names under which it
// looks them up.
void BGPanelMgr::Fields(FieldVisitor& v) {
    v.Field("Panels", Panels);
    v.Field("BottomObj", BottomObj);
    v.Field("BG", BG);
    v.Field("BoundRight", BoundRight);
    v.Field("BoundLeft", BoundLeft);
    v.Field("BoundUp", BoundUp);
    v.Field("BoundDown", BoundDown);
}

}  // namespace tumblo
