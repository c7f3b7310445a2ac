#pragma once
// The floor: one pooled tile per grid cell, the backdrop plate and four border pieces, and
// the paint sweep that colours the tiles a block passes, each as the block gets half over
// it (SlideMotion::PaintTime), with a quick fill.
#include <cstdint>
#include <memory>
#include <vector>

#include "board/BottomItem.h"
#include "core/FingerDir.h"
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Tween.h"

namespace tumblo {

class GameObject;
class Transform;

class BGPanelMgr : public Component {
public:
    TUMBLO_COMPONENT(BGPanelMgr)

    // A freshly painted tile fills: in kFillTime its colour runs up to a flash (the theme
    // colour kFillFlash of the way to white) and down to the theme colour while it swells
    // by kFillSwell and settles, tile after tile along the path; false: it takes its colour
    // at once (so also for a player who asked for less motion). Only the look: the tile's State and the progress change as the paint comes,
    // fill or no fill.
    static constexpr bool kPaintFill = true;
    static constexpr float kFillTime = 0.16f;
    static constexpr float kFillFlash = 0.35f;
    static constexpr float kFillSwell = 0.05f;

    // Backdrop, tiles, borders, in that order, for XItems by YItems.
    void SetPanel();
    // The tiles of the current board back to unpainted.
    void ResetColor();
    // Starts the paint sweep of a slide from oriPos to tarPos (both ends included).
    void SetColor(FingerDir fDir, Vector2Int oriPos, Vector2Int tarPos);
    // Cancels every sweep call still pending, so that a sweep of an earlier level never
    // paints the floor of the next one.
    void KillSweeps();

    Vector3 CenterPos() const;
    int32_t MaxLenght() const { return XItems > YItems ? XItems : YItems; }

    // Tiles of the current board whose paint state is 1.
    int32_t PaintedCount() const;
    // The paint state of every tile of the current board, in pool order, and the same put
    // back (with the colours that go with it), for Undo.
    std::vector<int32_t> TileStates() const;
    void RestoreTiles(const std::vector<int32_t>& states);
    // The win: the tiles pop one after another in a wave that spreads from `from`, done
    // within kWaveTime.
    void PopWave(Vector2Int from);
    // Ends the wave, every tile back to its size.
    void StopWave();

    static constexpr float kWaveTime = 0.6f;   // from the first tile's pop to the last one's end
    static constexpr float kPopTime = 0.2f;    // one tile's pop, up and down
    static constexpr float kPopScale = 1.25f;
    static Color UnpaintedColor() { return kBGColor; }

    void OnDestroy() override;
    void Fields(FieldVisitor& v) override;

    // Set by the board director (not scene settings).
    int32_t XItems = 1;
    int32_t YItems = 1;
    float ItemLength = 1.0f;
    float Space = 0.05f;

    Transform* Panels = nullptr;
    GameObject* BottomObj = nullptr;
    Transform* BG = nullptr;
    Transform* BoundRight = nullptr;
    Transform* BoundLeft = nullptr;
    Transform* BoundUp = nullptr;
    Transform* BoundDown = nullptr;

    // The tile pool in creation order; it only grows. Items are heap-held so that the
    // pointers captured by a pending sweep stay valid when the pool grows. Read it only.
    std::vector<std::unique_ptr<BottomItem>> Bottoms;

private:
    friend class _3DMgr;  // lays the floor out step by step when it loads a level

    static constexpr Color kBGColor{0.25777778f, 0.25777778f, 0.25777778f, 1.0f};
    const Color BGColor = kBGColor;

    void SetPanelBG();
    void SetItems();
    void SetBoundPos();

    std::vector<BottomItem*> SetColorUp(Vector2Int oriPos, Vector2Int tarPos) const;
    std::vector<BottomItem*> SetColorDown(Vector2Int oriPos, Vector2Int tarPos) const;
    std::vector<BottomItem*> SetColorLeft(Vector2Int oriPos, Vector2Int tarPos) const;
    std::vector<BottomItem*> SetColorRight(Vector2Int oriPos, Vector2Int tarPos) const;
    std::vector<BottomItem*> SweepTiles(FingerDir fDir, Vector2Int oriPos, Vector2Int tarPos) const;

    void PaintTile(BottomItem* item, int64_t k, int64_t count);
    void Fill(BottomItem* item, Color paint);
    // Ends every fill with its tile in full colour and size.
    void FinishFills();
    float BoardWidth() const;
    float BoardHeight() const;

    std::vector<Tween> sweepCalls_;
    std::vector<Tween> waveTweens_;
};

}  // namespace tumblo
