#pragma once
// The base of the items of a recycling list (UIScrollView): a plain object that draws one
// entry. The list keeps a small pool of them and hands each a new entry as it scrolls in.
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "platform/Math.h"

namespace tumblo {

class GameObject;
class RectTransform;

class UIScrollComponent {
public:
    UIScrollComponent() = default;
    virtual ~UIScrollComponent() = default;
    UIScrollComponent(const UIScrollComponent&) = delete;
    UIScrollComponent& operator=(const UIScrollComponent&) = delete;

    // Once, right after the list made the item. Afterwards ThisRect must be the item's
    // rectangle under `Content`.
    virtual void Load(RectTransform* Content) = 0;
    // The item now shows entry `ID` and must stand at `Position` (in the content's space):
    // afterwards YPosition equals Position.y, which the list reads back when it recycles
    // the item upward.
    virtual void RefleshItem(int32_t ID, const Vector3& Position) = 0;
    // After the list jumped to an entry.
    virtual void RefleshSelf() = 0;
    // The entrance animation, starting after `DelayedTime` seconds; `CallBack`, when
    // present, is called once when it is over.
    virtual void Animation(float DelayedTime, std::function<void()> CallBack) = 0;

    void Show();
    void Hide();

    // The vertical anchored position of the item's rectangle; 0 before it has one.
    float YPosition() const;

protected:
    std::string ItemPath;
    RectTransform* ThisRect = nullptr;
    bool IsShow = false;
    int32_t ItemID = 0;
    std::map<std::string, GameObject*> Memebers;

private:
    // The list checks what Load left behind and hides every item it loads, so that the
    // shown flag and the object agree before the first reset decides what is shown.
    friend class UIScrollView;
    void HideAfterLoad();
};

}  // namespace tumblo
