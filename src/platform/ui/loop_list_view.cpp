/*
 * Scrolls a row or column of pooled cells by keeping one offset, `_start`, and the run of
 * consecutive indices in `_shown`. Drag events, the glide and the snap easing change that offset
 * through Move, whose Fill then drops cells that left the view, asks the provider for those that
 * entered and holds a counted list at its ends. Place afterwards writes the offsets to the rects,
 * and UpdateNearest reports the item closest to the centre. InitListView has to come first,
 * because without a provider LateUpdate and dragging do nothing.
 */
#include "platform/ui/loop_list_view.h"

#include <cmath>
#include <stdexcept>

#include "platform/assets/template.h"
#include "platform/objects/runtime.h"
#include "platform/ui/canvas.h"

namespace yk::ui {
namespace {

/// Closer than this to the snap point, an easing item is put on it.
constexpr float snapSettle = 0.5f;
/// Bounds the cells added or dropped in one frame, however far a single move went.
constexpr int fillGuard = 10'000;

/// The scroll rect's spring step without its stop at the target: a snapping list may pass its snap point and come
/// back, and settles by `snapSettle` instead.
float SmoothDampPastTarget(float current, float target, float& velocity, float smoothTime, float deltaTime) {
    // A critically damped spring step, where `decay` approximates exp(-x), so long frames stay
    // stable. The floor keeps a smooth time of 0 from dividing by zero. From 100 towards 0 at
    // rest, with smoothTime 0.1 and deltaTime 0.016, omega is 20, x 0.32 and decay about 0.726:
    // the result is about 95.9 and the velocity about -465.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2 / smoothTime;
    const float x = omega * deltaTime;
    const float decay = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    return target + (change + temp) * decay;
}

}  // namespace

void LoopListItem::Describe(Type<LoopListItem>&) {}

// Only the settings are registered; the count, the provider and the snap parameters come through
// InitListView.
void LoopListView::Describe(Type<LoopListView>& type) {
    type.Field("itemTemplates", &LoopListView::_templates)
        .Field("arrangement", &LoopListView::_arrangement)
        .Field("spacing", &LoopListView::_spacing)
        .Field("decelerationRate", &LoopListView::_decelerationRate)
        .Field("onSnapNearestChanged", &LoopListView::onSnapNearestChanged);
}

// Cells already pooled stay there, and NewListViewItem hands them out by name before it looks at
// the templates.
void LoopListView::SetTemplates(std::vector<GameObject*> templates) {
    _templates.clear();
    for (GameObject* object : templates) _templates.emplace_back(object);
}

void LoopListView::Start() {
    HideTemplates();
}

void LoopListView::HideTemplates() {
    // The templates are only copied from.
    for (const auto& object : _templates)
        if (GameObject* original = object.Get()) original->SetActive(false);
}

void LoopListView::InitListView(int itemCount, ItemProvider provider, float smoothDampRate,
                                float snapVelocityThreshold) {
    // Recycled before the refill, so the cells on show can be reused at once by the new provider.
    for (Shown& shown : _shown) Recycle(shown);
    _shown.clear();
    _count = itemCount;
    _provider = std::move(provider);
    _smoothDampRate = smoothDampRate;
    _snapVelocityThreshold = snapVelocityThreshold;
    _start = 0;
    _velocity = 0;
    _snapTarget.reset();
    HideTemplates();
    Fill();
    Place();
    UpdateNearest();
}

// A reused cell keeps what was last filled in, since Recycle only deactivates it; the provider has
// to set its content again.
LoopListItem& LoopListView::NewListViewItem(const std::string& templateName) {
    auto& pooled = _pool[templateName];
    while (!pooled.empty()) {
        LoopListItem* item = pooled.back().Get();
        pooled.pop_back();
        // The pooled object may have been destroyed meanwhile; its entry is dropped and the next
        // one tried.
        if (!item) continue;
        item->Owner().SetActive(true);
        return *item;
    }
    for (const auto& object : _templates) {
        GameObject* original = object.Get();
        if (!original || original->Name() != templateName) continue;
        GameObject* copy = Instantiate(*original, &Owner());
        if (!copy)
            throw std::invalid_argument("the looping list's item template \"" + templateName + "\" cannot be copied");
        // Templates are kept inactive, so the copy is switched on explicitly.
        copy->SetActive(true);
        auto* item = copy->GetComponent<LoopListItem>();
        if (!item) item = &copy->AddComponent<LoopListItem>();
        // The pool key: Recycle files the cell under this name.
        item->_templateName = templateName;
        ++_made;
        return *item;
    }
    throw std::invalid_argument("the looping list has no item template named \"" + templateName + "\"");
}

void LoopListView::SetSnapTargetItemIndex(int index) {
    // An index outside a counted list is ignored; an endless list accepts any, negative ones
    // included.
    if (!Exists(index)) return;
    _velocity = 0;
    _snapVelocity = 0;
    _snapTarget = index;
}

std::vector<LoopListItem*> LoopListView::ShownItems() const {
    std::vector<LoopListItem*> items;
    for (const Shown& shown : _shown)
        if (LoopListItem* item = shown.item.Get()) items.push_back(item);
    return items;
}

float LoopListView::ViewLength() const {
    const glm::vec2 size = Owner().GetRectTransform()->Size();
    return _arrangement == LoopListArrangement::LeftToRight ? size.x : size.y;
}

float LoopListView::Size(const Shown& shown) const {
    LoopListItem* item = shown.item.Get();
    if (!item) return 0;
    const glm::vec2 size = item->Owner().GetRectTransform()->Size();
    return _arrangement == LoopListArrangement::LeftToRight ? size.x : size.y;
}

// Flips y for a column, so the value grows downwards as `_start` does. OnDrag uses only
// differences of two results, so where the rect's origin lies doesn't matter.
std::optional<float> LoopListView::Along(glm::vec2 screen) const {
    Canvas* canvas = Owner().GetComponentInParent<Canvas>();
    if (!canvas) return std::nullopt;
    const auto local = canvas->ScreenToLocal(*Owner().GetRectTransform(), screen);
    if (!local) return std::nullopt;
    return _arrangement == LoopListArrangement::LeftToRight ? local->x : -local->y;
}

LoopListItem* LoopListView::Provide(int index) {
    if (!_provider || !Exists(index)) return nullptr;
    LoopListItem* item = _provider(*this, index);
    // Set after the provider returns, so inside the provider ItemIndex() doesn't yet give the new
    // index.
    if (item) item->_itemIndex = index;
    return item;
}

// Leaves the entry itself in `_shown`, now without an item; the caller must remove it.
void LoopListView::Recycle(Shown& shown) {
    LoopListItem* item = shown.item.Get();
    if (!item) return;
    item->Owner().SetActive(false);
    _pool[item->_templateName].emplace_back(item);
    shown.item = nullptr;
}

// Repeats until a pass changes nothing, handling at most one cell per end for each drop or add.
// With a 300 long view, 100 long cells and spacing 10, `_start` 0 shows items 0 to 2. Moved to
// -105, item 0 ends at -5 and is dropped, `_start` becomes 5, and item 3 is added at 225.
void LoopListView::Fill() {
    const float length = ViewLength();
    if (_shown.empty()) {
        LoopListItem* item = Provide(0);
        if (!item) return;
        _shown.push_back({0, item});
    }
    const auto end = [&] {
        float at = _start;
        for (const Shown& shown : _shown) at += Size(shown) + _spacing;
        return at - _spacing;
    };
    for (int guard = 0; guard < fillGuard; ++guard) {
        // Cells out of view go back to the pool before any is taken, so no more are made than fit at once.
        bool changed = false;
        // One cell always stays, since its index and position are what the neighbours are worked
        // out from.
        if (_shown.size() > 1 && _start + Size(_shown.front()) <= 0) {
            _start += Size(_shown.front()) + _spacing;
            Recycle(_shown.front());
            _shown.pop_front();
            changed = true;
        }
        if (_shown.size() > 1 && end() - Size(_shown.back()) >= length) {
            Recycle(_shown.back());
            _shown.pop_back();
            changed = true;
        }
        // The previous item would end at `_start - _spacing`, so it is wanted only once that point
        // is inside the view.
        if (_start - _spacing > 0) {
            if (LoopListItem* item = Provide(_shown.front().index - 1)) {
                _shown.push_front({_shown.front().index - 1, item});
                _start -= Size(_shown.front()) + _spacing;
                changed = true;
            }
        }
        if (end() + _spacing < length) {
            if (LoopListItem* item = Provide(_shown.back().index + 1)) {
                _shown.push_back({_shown.back().index + 1, item});
                changed = true;
            }
        }
        if (_count >= 0 && !changed) {
            // A list with a count stops at its ends: its last item no further up than the far edge, its first no
            // further down than the near one.
            float shift = 0;
            // Two 100 long cells with spacing 10 in a 300 long view end at 210, giving a shift of
            // 90. That would push item 0 off the near edge, so the next line turns it into 0: a
            // list shorter than its view rests at the near edge.
            if (_shown.back().index == _count - 1 && end() < length) shift = length - end();
            if (_shown.front().index == 0 && _start + shift > 0) shift = -_start;
            if (shift != 0) {
                _start += shift;
                _velocity = 0;
                // The shift may bring cells into view or push them out, so another pass is needed.
                changed = true;
            }
        }
        if (!changed) break;
    }
}

void LoopListView::Place() {
    const bool across = _arrangement == LoopListArrangement::LeftToRight;
    // Anchor and pivot both sit at the middle of the leading edge, so the anchored position is
    // directly the cell's offset, negated for a column because y grows upwards.
    const glm::vec2 anchor = across ? glm::vec2{0, 0.5f} : glm::vec2{0.5f, 1};
    float at = _start;
    for (const Shown& shown : _shown) {
        LoopListItem* item = shown.item.Get();
        if (!item) continue;
        RectTransform& rect = *item->Owner().GetRectTransform();
        const glm::vec2 position = across ? glm::vec2{at, 0} : glm::vec2{0, -at};
        // LateUpdate comes here every frame; comparing first keeps a resting list from marking its
        // rects dirty.
        if (rect.anchorMin != anchor || rect.anchorMax != anchor || rect.pivot != anchor ||
            rect.anchoredPosition != position) {
            rect.anchorMin = rect.anchorMax = rect.pivot = anchor;
            rect.anchoredPosition = position;
            rect.MarkDirty();
        }
        at += Size(shown) + _spacing;
    }
}

std::optional<float> LoopListView::CentreOf(int index) const {
    if (_shown.empty()) return std::nullopt;
    float at = _start;
    for (const Shown& shown : _shown) {
        if (shown.index == index) return at + Size(shown) / 2;
        at += Size(shown) + _spacing;
    }
    // Beyond the shown cells, items are taken to be as long as the nearest shown one.
    const Shown& front = _shown.front();
    // With item 3 in front at `_start` 20, 100 long cells and spacing 10, item 1 is taken to be
    // centred at 20 + 50 - 2 * 110 = -150.
    if (index < front.index)
        return _start + Size(front) / 2 - static_cast<float>(front.index - index) * (Size(front) + _spacing);
    const Shown& back = _shown.back();
    const float backStart = at - _spacing - Size(back);
    return backStart + Size(back) / 2 + static_cast<float>(index - back.index) * (Size(back) + _spacing);
}

void LoopListView::UpdateNearest() {
    const float snapPoint = ViewLength() / 2;
    std::optional<int> nearest;
    float best = 0;
    for (const Shown& shown : _shown) {
        const float distance = std::abs(*CentreOf(shown.index) - snapPoint);
        // The strict comparison lets the lower index win a tie.
        if (!nearest || distance < best) {
            nearest = shown.index;
            best = distance;
        }
    }
    if (!nearest || *nearest == _nearest) return;
    // Stored before the event, so listeners already read the new index from CurSnapNearItemIndex.
    _nearest = *nearest;
    onSnapNearestChanged.Invoke(_nearest);
}

// Changes offsets and cells only; callers follow with Place and UpdateNearest to show the result.
void LoopListView::Move(float distance) {
    _start += distance;
    Fill();
}

void LoopListView::LateUpdate() {
    if (!_provider) return;
    const float dt = Runtime::Current().Time().unscaledDeltaTime;
    if (!_dragging && dt > 0) {
        if (_snapTarget) {
            // For a target not yet shown this is an estimate, taken anew each frame and so
            // corrected as real cells come in.
            const auto centre = CentreOf(*_snapTarget);
            const float remaining = centre ? *centre - ViewLength() / 2 : 0;
            float next = SmoothDampPastTarget(remaining, 0, _snapVelocity, _smoothDampRate, dt);
            if (std::abs(next) < snapSettle) next = 0;
            Move(next - remaining);
            const auto moved = CentreOf(*_snapTarget);
            // Done on the point, or when the list's end holds the item off it.
            if (next == 0 || !centre || !moved || *moved == *centre) {
                _snapTarget.reset();
                _snapVelocity = 0;
            }
        } else if (_velocity != 0) {
            // The rate is what remains after one second, whatever the frame rate: at 0.135, a
            // speed of 1000 falls to 135.
            _velocity *= std::pow(_decelerationRate, dt);
            Move(_velocity * dt);
            // Fill zeroes the velocity when the list hits an end, so with a positive threshold the
            // glide also turns into a snap there.
            if (std::abs(_velocity) < _snapVelocityThreshold) {
                _velocity = 0;
                _snapTarget = _nearest;
                _snapVelocity = 0;
            }
        }
    }
    Place();
    UpdateNearest();
}

void LoopListView::OnInitializePotentialDrag(PointerEventData& event) {
    if (event.button != PointerButton::Left) return;
    // A press stops the glide, while a running snap goes on until OnBeginDrag clears its target.
    _velocity = 0;
}

void LoopListView::OnBeginDrag(PointerEventData& event) {
    if (event.button != PointerButton::Left || !_provider) return;
    // From where the press was: the pointer has already moved the drag threshold.
    const auto pointer = Along(event.pressPosition);
    if (!pointer) return;
    _pointer = *pointer;
    _dragging = true;
    _velocity = 0;
    _snapTarget.reset();
}

void LoopListView::OnDrag(PointerEventData& event) {
    if (!_dragging || event.button != PointerButton::Left) return;
    const auto pointer = Along(event.position);
    if (!pointer) return;
    const float distance = *pointer - _pointer;
    _pointer = *pointer;
    Move(distance);
    Place();
    UpdateNearest();
    // Blends the pointer's speed in over about a tenth of a second, so one jerky event doesn't
    // decide the glide. Moving 8 in 0.016 s is a speed of 500, of which 16% is taken: from rest
    // the velocity becomes 80. Without elapsed time there is no speed to measure.
    if (const float dt = Runtime::Current().Time().unscaledDeltaTime; dt > 0)
        _velocity += (distance / dt - _velocity) * std::min(1.0f, dt * 10);
}

void LoopListView::OnEndDrag(PointerEventData& event) {
    if (!_dragging || event.button != PointerButton::Left) return;
    _dragging = false;
    // A faster release keeps its velocity, and LateUpdate glides on from it. With the default
    // threshold of 99999, practically every release snaps at once.
    if (std::abs(_velocity) < _snapVelocityThreshold) {
        _velocity = 0;
        _snapVelocity = 0;
        _snapTarget = _nearest;
    }
}

YK_COMPONENT(LoopListItem)
YK_COMPONENT(LoopListView)

}  // namespace yk::ui
