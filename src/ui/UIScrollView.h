#pragma once
// A vertical list of any number of entries drawn by a small, fixed pool of items: an item
// that scrolls out at one end moves to the other end and shows the entry scrolling in.
//
// It sits on an object that carries a ScrollRect. The content's anchored position is the
// scroll offset (0 at the top, growing as the list is scrolled up), so the content should
// hang from the view's top edge: anchors and pivot at the top. Entry k stands at
// y = -k * P in the content, P = ItemHeight + ItemSpace. The content is only as tall as
// the entries the pool has passed so far, so it grows as the list scrolls down and reaches
// MaxNumber * P at the end.
//
// Items are made by class name from a table filled by the program (RegisterItemClass);
// the pool is made once, when the component is created, one item more than the view can
// show at a time.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/Component.h"
#include "ui/UIScrollComponent.h"

namespace tumblo {

class RectTransform;
class ScrollRect;

class UIScrollView : public Component {
public:
    TUMBLO_COMPONENT(UIScrollView)

    using ItemFactory = std::function<std::unique_ptr<UIScrollComponent>()>;

    // Makes the items of lists whose ClassName is `name`. A later registration of the same
    // name replaces the earlier one.
    static void RegisterItemClass(const std::string& name, ItemFactory factory);
    template <class T>
    static void RegisterItemClass(const std::string& name) {
        static_assert(std::is_base_of_v<UIScrollComponent, T>, "list items derive from UIScrollComponent");
        RegisterItemClass(name, [] { return std::make_unique<T>(); });
    }
    static bool HasItemClass(const std::string& name);

    UIScrollView();
    ~UIScrollView() override;

    // Sets the number of entries and shows the list from its top.
    void SetMaxNum(int32_t value);
    // Jumps so that entry `Index` (a negative one counts as 0) is at the top, stops any
    // glide, and plays the items' entrance animation when asked; `CallBack` is handed to
    // the lowest item's animation.
    void FixTargetItem(int32_t Index, bool PlayAnimation, std::function<void()> CallBack);

    void Awake() override;
    void Fields(FieldVisitor& v) override;

    // Template settings.
    float ItemSpace = 10.0f;
    int32_t ItemHeight = 100;
    std::string ClassName;

    // State, public to read (the screens and tests look at it); change it only through
    // SetMaxNum and FixTargetItem.
    int32_t MaxNumber = 0;
    std::vector<std::unique_ptr<UIScrollComponent>> Items;
    RectTransform* Content = nullptr;
    float ScrollViewHeight = 0.0f;
    int32_t CurItemID = 0;

private:
    float Pitch() const { return static_cast<float>(ItemHeight) + ItemSpace; }
    int32_t PoolSize() const { return static_cast<int32_t>(Items.size()); }
    int32_t ShownCount() const;
    void SetContentHeight(float height);

    void OnValueChanged();
    void FixScrollLength();
    void LoadItems(const ItemFactory& factory);
    void ResetScroll();
    void SetItemsPosition();
    void Animation(const std::function<void()>& CallBack);

    ScrollRect* scroll_ = nullptr;
    // Cleared when this component goes, so that the scroll rectangle's listener, which
    // may outlive it, does nothing.
    std::shared_ptr<UIScrollView*> self_;
};

}  // namespace tumblo
