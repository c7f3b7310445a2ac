/*
 * Builds a pool of items once in Awake, then slides the window of entries it covers along with the
 * scroll offset. CurItemID is the first entry of that window, and entry k is held by pool slot k %
 * PoolSize(). ResetScroll sets up this pairing; SetItemsPosition keeps it by moving one entry per
 * step, whether a scroll event or FixTargetItem called it. Until Awake has set Content, resets and
 * jumps return early.
 */
#include "ui/UIScrollView.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>

#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/UI.h"

namespace tumblo {
namespace {

// A view so tall, or items so small, that the pool would run into the thousands is a
// broken template, not a list to build.
constexpr int32_t kMaxPoolSize = 1000;

// Screens taller than 5:3 (height over width) stretch the view by the excess.
constexpr float kReferenceRatio = 1.6666666f;

// A function-local static is built on first use, so classes can be registered even while other
// static objects are being initialised.
std::map<std::string, UIScrollView::ItemFactory>& ItemClasses() {
    static std::map<std::string, UIScrollView::ItemFactory> classes;
    return classes;
}

}  // namespace

void UIScrollView::RegisterItemClass(const std::string& name, ItemFactory factory) {
    // Refused here, because calling an empty factory would otherwise fail only when some list
    // loads its items.
    if (!factory) throw std::invalid_argument("list item class \"" + name + "\" registered without a factory");
    ItemClasses()[name] = std::move(factory);
}

bool UIScrollView::HasItemClass(const std::string& name) { return ItemClasses().count(name) != 0; }

UIScrollView::UIScrollView() : self_(std::make_shared<UIScrollView*>(this)) {}

UIScrollView::~UIScrollView() { *self_ = nullptr; }

void UIScrollView::Awake() {
    const std::string where = "UIScrollView on " + gameObject()->Path();
    // Everything is checked before anything changes, so a list that cannot be built
    // leaves its view as laid out.
    auto* view = GetComponent<RectTransform>();
    if (view == nullptr) throw std::runtime_error(where + ": the object has no RectTransform");
    scroll_ = GetComponent<ScrollRect>();
    if (scroll_ == nullptr) throw std::runtime_error(where + ": the object has no ScrollRect");
    if (scroll_->content == nullptr) throw std::runtime_error(where + ": the ScrollRect has no content");
    const float pitch = Pitch();
    // Later code divides by the pitch. The negated test also catches NaN, which fails every
    // comparison.
    if (!(pitch > 0.0f) || !std::isfinite(pitch)) {
        throw std::runtime_error(where + ": ItemHeight + ItemSpace must be positive, is " + std::to_string(pitch));
    }
    const auto found = ItemClasses().find(ClassName);
    if (found == ItemClasses().end()) {
        // Looked up only to give a more exact error message; both cases throw.
        if (ComponentRegistry::Has(ClassName)) {
            throw std::runtime_error(where + ": ClassName \"" + ClassName +
                                     "\" is a component type, not a list item class (one derived from "
                                     "UIScrollComponent)");
        }
        throw std::runtime_error(where + ": ClassName \"" + ClassName + "\" names no list item class");
    }

    // The order matters: the laid-out height is stored first because FixScrollLength scales by it,
    // and LoadItems comes last because it sizes the pool from the stretched view.
    ScrollViewHeight = view->size().y;
    FixScrollLength();
    Content = scroll_->content;
    // The listener holds a weak pointer, so it doesn't keep the shared cell alive; an expired cell
    // or a null inside it means the view is gone.
    std::weak_ptr<UIScrollView*> self = self_;
    scroll_->AddValueChangedListener([self](const Vector2&) {
        if (auto alive = self.lock(); alive && *alive) (*alive)->OnValueChanged();
    });
    LoadItems(found->second);
}

void UIScrollView::Fields(FieldVisitor& v) {
    v.Field("ItemSpace", ItemSpace);
    v.Field("ItemHeight", ItemHeight);
    v.Field("ClassName", ClassName);
}

void UIScrollView::FixScrollLength() {
    if (Screen::width() <= 0) return;
    const float ratio = static_cast<float>(Screen::height()) / static_cast<float>(Screen::width());
    // On a 1080 x 2160 screen the ratio is 2 and r is 1.2, so a view laid out 1000 tall grows by
    // 200.
    const float r = ratio / kReferenceRatio;
    if (r <= 1.0f) return;
    auto* view = GetComponent<RectTransform>();
    view->SetSize(view->size() + Vector2(0.0f, (r - 1.0f) * ScrollViewHeight));
}

void UIScrollView::LoadItems(const ItemFactory& factory) {
    const float height = GetComponent<RectTransform>()->size().y;
    const float visible = std::ceil(height / Pitch());
    int32_t n = 0;
    if (visible > 0.0f) {
        // Tested before the cast, since converting a float beyond the int32_t range is undefined.
        if (!(visible < static_cast<float>(kMaxPoolSize))) {
            throw std::runtime_error("UIScrollView on " + gameObject()->Path() + ": a view " + std::to_string(height) +
                                     " tall needs more than " + std::to_string(kMaxPoolSize) + " items");
        }
        n = static_cast<int32_t>(visible);
    }
    // The inclusive bound adds the spare item that covers the view when entries are cut at both
    // edges. A view 850 tall with pitch 110 gives n = 8 and so 9 items; a height of 0 still gives
    // one.
    for (int32_t i = 0; i <= n; ++i) {
        std::unique_ptr<UIScrollComponent> item = factory();
        if (!item) throw std::runtime_error("list item class \"" + ClassName + "\" made no item");
        item->Load(Content);
        // Show, Hide and YPosition quietly do nothing useful without a rectangle, so a missing one
        // is reported at once.
        if (item->ThisRect == nullptr) {
            throw std::runtime_error("list item class \"" + ClassName + "\" has no rectangle after Load");
        }
        item->HideAfterLoad();
        Items.push_back(std::move(item));
    }
}

void UIScrollView::SetMaxNum(int32_t value) {
    if (value < 0) {
        Log::Warning("UIScrollView on " + gameObject()->Path() + ": MaxNum " + std::to_string(value) +
                     " taken as 0");
        value = 0;
    }
    MaxNumber = value;
    ResetScroll();
}

// With 9 items and 4 entries this is 4, and ResetScroll hides the other 5.
int32_t UIScrollView::ShownCount() const { return std::min(PoolSize(), MaxNumber); }

void UIScrollView::SetContentHeight(float height) { Content->SetSize(Vector2(Content->size().x, height)); }

void UIScrollView::ResetScroll() {
    if (Content == nullptr) return;  // never built
    const float pitch = Pitch();
    const int32_t count = ShownCount();
    for (int32_t i = 0; i < PoolSize(); ++i) {
        if (i < count) {
            Items[static_cast<size_t>(i)]->Show();
        } else {
            Items[static_cast<size_t>(i)]->Hide();
        }
    }
    SetContentHeight(static_cast<float>(count) * pitch);
    // Slot i takes entry i, the pairing that later recycling relies on.
    for (int32_t i = 0; i < count; ++i) {
        Items[static_cast<size_t>(i)]->RefleshItem(i, Vector3(0.0f, -static_cast<float>(i) * pitch, 0.0f));
    }
    // Placed directly: the scroll rectangle reports the move at its next frame, when the
    // pool already covers entry 0 and nothing needs recycling.
    Content->anchoredPosition = Vector2(Content->anchoredPosition.x, 0.0f);
    CurItemID = 0;
}

void UIScrollView::OnValueChanged() { SetItemsPosition(); }

void UIScrollView::SetItemsPosition() {
    if (Content == nullptr || Items.empty()) return;
    const float pitch = Pitch();
    const int32_t pool = PoolSize();
    // The highest first entry that keeps the whole pool within the list: 100 entries and 9 items
    // give 91, so the last item shows entry 99. A list shorter than the pool gives 0 and never
    // recycles.
    const int32_t lastFirst = std::max(MaxNumber - pool, 0);
    // Clamped as a float first: a content thrown far off must not overflow the cast.
    const float scrolled = std::floor(Content->anchoredPosition.y / pitch);
    int32_t first = 0;
    // An offset of 250 with pitch 110 gives first = 2; a content pulled below the top gives a
    // negative value and stays at 0.
    if (scrolled >= static_cast<float>(lastFirst)) {
        first = lastFirst;
    } else if (scrolled > 0.0f) {
        first = static_cast<int32_t>(scrolled);
    }
    const int32_t count = ShownCount();

    // Down the list: the item that left at the top takes the entry coming in at the bottom.
    while (CurItemID < first) {
        // After each step the height is (count + CurItemID) * pitch. With pool and count 9, pitch
        // 110 and CurItemID 0, it becomes 1100 while slot 0 moves from entry 0 to entry 9 at y =
        // -990.
        SetContentHeight(static_cast<float>(count + CurItemID + 1) * pitch);
        UIScrollComponent& item = *Items[static_cast<size_t>(CurItemID % pool)];
        const int32_t entry = CurItemID + pool;
        item.RefleshItem(entry, Vector3(0.0f, -static_cast<float>(entry) * pitch, 0.0f));
        ++CurItemID;
    }
    // Up the list: the item at the bottom takes the entry coming in at the top.
    while (CurItemID > first) {
        SetContentHeight(static_cast<float>(count + CurItemID - 1) * pitch);
        UIScrollComponent& item = *Items[static_cast<size_t>((CurItemID + pool - 1) % pool)];
        // Moves the item up by one pool length from where it stands. Going from CurItemID 2 to 1
        // with the same numbers, slot 1 leaves entry 10 at -1100 and lands at -110, the place of
        // entry 1. An item that misreports YPosition would be misplaced.
        item.RefleshItem(CurItemID - 1, Vector3(0.0f, item.YPosition() + pitch * static_cast<float>(pool), 0.0f));
        --CurItemID;
    }
}

void UIScrollView::FixTargetItem(int32_t Index, bool PlayAnimation, std::function<void()> CallBack) {
    if (Content == nullptr) return;  // never built
    Content->anchoredPosition = Vector2(0.0f, static_cast<float>(std::max(Index, 0)) * Pitch());
    // Recycled here without waiting for the scroll event, so RefleshSelf and the animation work on
    // the items' new entries and positions.
    SetItemsPosition();
    for (auto& item : Items) item->RefleshSelf();
    scroll_->velocity = Vector2(0.0f);
    if (PlayAnimation) Animation(CallBack);
}

void UIScrollView::Animation(const std::function<void()>& CallBack) {
    // Sorted through plain pointers because Items must keep its slot order. After scrolling, slot
    // order is not screen order: with 9 items and CurItemID 2, slot 2 is highest and slots 0 and 1
    // are lowest.
    std::vector<UIScrollComponent*> sorted;
    sorted.reserve(Items.size());
    for (auto& item : Items) sorted.push_back(item.get());
    // Highest first; stable, so items at one height keep their pool order.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const UIScrollComponent* a, const UIScrollComponent* b) { return a->YPosition() > b->YPosition(); });
    for (size_t i = 0; i < sorted.size(); ++i) {
        const bool last = i + 1 == sorted.size();
        // Starts are 0.1 s apart, so the ninth item waits 0.8 s. Only the last in the sorted order
        // gets the callback, so it is handed over once.
        sorted[i]->Animation(static_cast<float>(i) * 0.1f, last ? CallBack : std::function<void()>());
    }
}

}  // namespace tumblo
