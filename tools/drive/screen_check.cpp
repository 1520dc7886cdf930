#include "drive/screen_check.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <tuple>

#include "framework/popups/window.h"
#include "platform/assets/template.h"
#include "platform/objects/runtime.h"
#include "platform/objects/scene.h"
#include "platform/objects/transform.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_walk.h"
#include "platform/ui/image.h"
#include "platform/ui/intended.h"
#include "platform/ui/layout.h"
#include "platform/ui/loop_list_view.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"

namespace yk::drive {

namespace {

// Rectangles that share less than this, in reference pixels, along either axis touch rather than overlap; a text's
// glyphs may stand out of their box by as much (a descender in a snug box) and still fit it.
constexpr float touchSlack = 1.5f;
// A graphic drawn at an alpha below this shows nothing; a picture at this alpha and above hides what lies under it.
constexpr float clearAlpha = 0.01f;
constexpr float opaqueAlpha = 0.95f;

std::optional<ScreenRect> Overlap(const ScreenRect& a, const ScreenRect& b, float slack = touchSlack) {
    const ScreenRect r{glm::max(a.min, b.min), glm::min(a.max, b.max)};
    if (r.max.x - r.min.x <= slack || r.max.y - r.min.y <= slack) return std::nullopt;
    return r;
}

bool Contains(const ScreenRect& outer, const ScreenRect& inner) {
    return inner.min.x >= outer.min.x - touchSlack && inner.min.y >= outer.min.y - touchSlack &&
           inner.max.x <= outer.max.x + touchSlack && inner.max.y <= outer.max.y + touchSlack;
}

std::string Where(const ScreenRect& r) {
    return fmt::format("({:.0f}, {:.0f})-({:.0f}, {:.0f})", r.min.x, r.min.y, r.max.x, r.max.y);
}

template <class I>
bool HasEnabled(const GameObject& object) {
    return std::ranges::any_of(object.Components(), [](const auto& c) {
        const auto* found = dynamic_cast<const I*>(c.get());
        return found && c->Enabled() && c->IsAlive();
    });
}

bool IgnoresLayout(const GameObject& object) {
    return std::ranges::any_of(object.Components(), [](const auto& c) {
        const auto* ignorer = dynamic_cast<const ui::ILayoutIgnorer*>(c.get());
        return ignorer && c->Enabled() && ignorer->IgnoreLayout();
    });
}

/// A graphic as the canvases would draw it now.
struct Drawn {
    ui::Graphic* graphic = nullptr;
    GameObject* object = nullptr;
    ScreenRect rect;  // what shows of it: its rect cut by the masks above it
    float alpha = 0;  // its groups' alpha times its colour's and its tint's
    int order = 0;    // later ones are drawn over earlier ones
    GameObject* window = nullptr;
};

struct ShownText {
    const Drawn* drawn = nullptr;
    ScreenRect ink;  // where its glyphs show
};

class Look {
public:
    Look(Runtime& runtime, const ScreenQuery& screen, ui::UiSystem& system, glm::vec2 screenSize)
        : _runtime(runtime), _screen(screen), _screenRect{{0, 0}, screenSize} {
        Collect(system);
    }

    ScreenFindings Run() {
        CheckTexts();
        CheckCells();
        CheckImages();
        CheckTaps();
        NoteSights();
        return std::move(_findings);
    }

private:
    void Collect(ui::UiSystem& system) {
        // Drawn as the draw list sorts them: overlay canvases last, then by sorting layer and order, then as walked.
        using Key = std::tuple<bool, int, int, int>;
        std::vector<std::pair<Key, Drawn>> walked;
        for (ui::Canvas* canvas : system.RootCanvases()) {
            const bool overlay = canvas->Mode() == ui::RenderMode::ScreenSpaceOverlay;
            ui::WalkCanvas(
                canvas->Owner(),
                {.canvas = canvas, .sortingLayer = canvas->SortingLayer(), .order = canvas->SortingOrder()},
                [&](ui::Graphic& graphic, const ui::WalkState& state) {
                    const auto rect = _screen.ShownRectOf(graphic.Owner());
                    if (!rect) return;
                    auto* window = graphic.Owner().GetComponentInParent<OrvLib::UI::Window>();
                    walked.push_back(
                        {{overlay, state.sortingLayer, state.order, static_cast<int>(walked.size())},
                         {&graphic, &graphic.Owner(), *rect, state.alpha * graphic.Color().a * graphic.Tint().a, 0,
                          window ? &window->Owner() : nullptr}});
                },
                [](const render::Rect&) { return -1; });
        }
        std::ranges::sort(walked, {}, &std::pair<Key, Drawn>::first);
        for (auto& [key, drawn] : walked) {
            drawn.order = static_cast<int>(_drawn.size());
            _drawn.push_back(drawn);
        }
        for (const Drawn& drawn : _drawn) {
            if (drawn.alpha < clearAlpha || Blank(drawn)) continue;
            for (GameObject* o = drawn.object; o; o = o->Parent()) {
                int& last = _lastDrawn.try_emplace(o, drawn.order).first->second;
                last = std::max(last, drawn.order);
            }
            if (drawn.window && (!_topWindow || drawn.order > _topWindowOrder)) {
                _topWindow = drawn.window;
                _topWindowOrder = drawn.order;
            }
        }
    }

    /// A text with nothing to show draws nothing, whatever its alpha.
    static bool Blank(const Drawn& drawn) {
        const auto* text = dynamic_cast<const ui::Text*>(drawn.graphic);
        return text && text->GetText().empty();
    }
    bool Visible(const GameObject& object) const { return _lastDrawn.contains(&object); }

    /// Whether a template says that the object, or one above it, is meant to look so; a case let pass is noted.
    bool Meant(const GameObject& object, std::string ui::Intended::* kind, std::string_view what,
               std::string_view fault) {
        for (const GameObject* o = &object; o; o = o->Parent()) {
            const auto* intended = o->GetComponent<ui::Intended>();
            if (!intended || !intended->Enabled() || (intended->*kind).empty()) continue;
            const auto& source = o->Source();
            _findings.passes.push_back(fmt::format("{} ({} meant, says {}: {})", fault, what,
                                                   source ? source->path : o->Path(), intended->*kind));
            return true;
        }
        return false;
    }

    void Fault(const GameObject& a, const GameObject* b, std::string ui::Intended::* kind, std::string_view what,
               std::string fault) {
        if (Meant(a, kind, what, fault) || (b && Meant(*b, kind, what, fault))) return;
        _findings.faults.push_back(std::move(fault));
    }

    /// Something opaque drawn between two orders hides the whole rectangle.
    bool HiddenBetween(const ScreenRect& rect, int after, int before) const {
        return std::ranges::any_of(_drawn, [&](const Drawn& d) {
            return d.order > after && d.order < before && d.alpha >= opaqueAlpha &&
                   dynamic_cast<const ui::Image*>(d.graphic) && Contains(d.rect, rect);
        });
    }

    void CheckTexts() {
        std::vector<ShownText> texts;
        for (const Drawn& drawn : _drawn) {
            auto* text = dynamic_cast<ui::Text*>(drawn.graphic);
            if (!text || drawn.alpha < clearAlpha || text->GetText().empty()) continue;
            // Its mesh as the next drawing would build it, where its glyphs stand; nothing is drawn.
            text->RebuildIfDirty();
            const auto full = _screen.RectOf(*drawn.object);
            const glm::vec4 box = text->Rect().Rect();
            if (!full || box.z <= 0 || box.w <= 0) continue;
            glm::vec2 low(std::numeric_limits<float>::max()), high(std::numeric_limits<float>::lowest());
            for (const auto& glyph : text->Layout().glyphs) {
                if (glyph.rect.width <= 0 || glyph.rect.height <= 0) continue;
                low = glm::min(low, glm::vec2(glyph.rect.x, glyph.rect.y));
                high = glm::max(high, glm::vec2(glyph.rect.XMax(), glyph.rect.YMax()));
            }
            if (low.x > high.x) continue;
            // From the box's own units to the screen, as the rect stands there.
            const glm::vec2 scale = (full->max - full->min) / glm::vec2(box.z, box.w);
            const auto toScreen = [&](glm::vec2 local) {
                return full->min + (local - glm::vec2(box.x, box.y)) * scale;
            };
            const ScreenRect ink{toScreen(low), toScreen(high)};
            const std::string quoted = fmt::format("\"{}\"", OneLine(text->GetText()));
            if (!Contains(*full, ink)) {
                const bool cut = ink.min.y < full->min.y - touchSlack || ink.max.y > full->max.y + touchSlack;
                Fault(*drawn.object, nullptr, &ui::Intended::overflow, "overflow",
                      fmt::format("the text {} of {} does not fit its box {}: {} {}", quoted, drawn.object->Path(),
                                  Where(*full), cut ? "its lines run to" : "it spills out to", Where(ink)));
            }
            if (const auto shown = Overlap(ink, drawn.rect, 0)) texts.push_back({&drawn, *shown});
        }
        for (std::size_t i = 0; i < texts.size(); ++i)
            for (std::size_t j = i + 1; j < texts.size(); ++j) {
                const Drawn& a = *texts[i].drawn;
                const Drawn& b = *texts[j].drawn;
                if (OnOneBranch(*a.object, *b.object)) continue;
                const auto both = Overlap(texts[i].ink, texts[j].ink);
                if (!both || HiddenBetween(*both, std::min(a.order, b.order), std::max(a.order, b.order))) continue;
                Fault(*a.object, b.object, &ui::Intended::overlap, "overlap",
                      fmt::format("texts overlap: {} \"{}\" at {} and {} \"{}\" at {}", a.object->Path(),
                                  OneLine(static_cast<ui::Text*>(a.graphic)->GetText()), Where(texts[i].ink),
                                  b.object->Path(), OneLine(static_cast<ui::Text*>(b.graphic)->GetText()),
                                  Where(texts[j].ink)));
            }
    }

    /// Whether the child is a cell of its parent: one that the parent's layout group places, or an item of a list.
    static bool IsCell(const GameObject& child) {
        if (child.GetComponent<ui::LoopListItem>()) return true;
        const GameObject* parent = child.Parent();
        return parent && child.GetRectTransform() && HasEnabled<ui::ILayoutGroup>(*parent) && !IgnoresLayout(child);
    }

    /// The nearest cell that holds the object, the object itself included.
    static const GameObject* CellOf(const GameObject& object) {
        for (const GameObject* o = &object; o; o = o->Parent())
            if (IsCell(*o)) return o;
        return nullptr;
    }

    void CheckCells() {
        for (const auto& scene : _runtime.Scenes())
            scene->ForEachObject([&](GameObject& parent) {
                if (!parent.ActiveInHierarchy()) return;
                std::vector<std::pair<GameObject*, ScreenRect>> cells;
                for (const auto& child : parent.Children()) {
                    if (!child->ActiveInHierarchy() || !IsCell(*child) || !Visible(*child)) continue;
                    if (const auto rect = _screen.ShownRectOf(*child)) cells.emplace_back(child.get(), *rect);
                }
                for (std::size_t i = 0; i < cells.size(); ++i)
                    for (std::size_t j = i + 1; j < cells.size(); ++j)
                        if (Overlap(cells[i].second, cells[j].second))
                            Fault(*cells[i].first, cells[j].first, &ui::Intended::overlap, "overlap",
                                  fmt::format("cells of {} overlap: {} at {} and {} at {}", parent.Path(),
                                              cells[i].first->Name(), Where(cells[i].second), cells[j].first->Name(),
                                              Where(cells[j].second)));
            });
    }

    void CheckImages() {
        for (const Drawn& drawn : _drawn) {
            const auto* image = dynamic_cast<const ui::Image*>(drawn.graphic);
            if (!image || drawn.alpha >= clearAlpha) continue;
            if (image->Sprite()) {
                Fault(*drawn.object, nullptr, &ui::Intended::clear, "clear",
                      fmt::format("the picture of {} at {} draws nothing: it has a sprite, but its alpha is {:.2f}",
                                  drawn.object->Path(), Where(drawn.rect), drawn.alpha));
                continue;
            }
            // A clear picture that takes no pointer has nothing to do but wait for a sprite.
            const GameObject* cell = CellOf(*drawn.object);
            if (image->RaycastTarget() || !cell || !Visible(*cell)) continue;
            std::string fault = fmt::format("the icon {} at {} shows nothing in its cell {}: it has no sprite",
                                            drawn.object->Path(), Where(drawn.rect), cell->Path());
            if (!Meant(*drawn.object, &ui::Intended::clear, "clear", fault))
                _findings.emptyIcons.push_back({drawn.object, std::move(fault)});
        }
    }

    void CheckTaps() {
        for (const auto& scene : _runtime.Scenes())
            scene->ForEachObject([&](GameObject& object) {
                if (!object.ActiveInHierarchy() || !Visible(object) || !_screen.Tappable(object)) return;
                const auto rect = _screen.ShownRectOf(object);
                if (!rect) return;
                if (!Contains(_screenRect, *rect))
                    Fault(object, nullptr, &ui::Intended::offscreen, "offscreen",
                          fmt::format("{} takes taps but lies {} off the screen, at {}", object.Path(),
                                      Overlap(_screenRect, *rect) ? "partly" : "wholly", Where(*rect)));
                GameObject* own = _screen.HandlerOf(object);
                const TapReach reach = _screen.TapAt(rect->Center());
                if (!own || reach.press != own || reach.lostClick) return;
                CheckLiveTap(object, *rect);
            });
    }

    /// A control that a tap reaches: no window may draw over it, and none it is not part of may be open on top.
    void CheckLiveTap(GameObject& object, const ScreenRect& rect) {
        const int drawnAt = _lastDrawn.at(&object);
        const auto over = std::ranges::find_if(_drawn, [&](const Drawn& d) {
            return d.window && d.order > drawnAt && d.alpha >= clearAlpha && !Blank(d) &&
                   !IsWithin(object, *d.window) && Overlap(d.rect, rect);
        });
        if (over != _drawn.end())
            Fault(object, nullptr, &ui::Intended::covered, "covered",
                  fmt::format("{} at {} takes taps under the window {}, whose {} draws over it at {}", object.Path(),
                              Where(rect), over->window->Path(), over->object->Path(), Where(over->rect)));
        if (_topWindow && !IsWithin(object, *_topWindow) && !IsWithin(*_topWindow, object))
            Fault(object, nullptr, &ui::Intended::open, "open",
                  fmt::format("{} at {} takes taps while the window {} is open on top", object.Path(), Where(rect),
                              _topWindow->Path()));
    }

    /// The template a window was made from: the one its object uses, where a scene or another template places it,
    /// or the one it was made from.
    static std::string TemplateOf(const GameObject& window) {
        const auto& source = window.Source();
        if (!source) return window.Path();
        auto& library = TemplateLibrary::Instance();
        const bool own = library.Exists(source->path) && library.Get(source->path) == source;
        return own || source->chain.empty() ? source->path : source->chain.front();
    }

    /// Whether the child was made into its parent rather than built with it from the parent's template.
    static bool MadeInto(const GameObject& parent, const GameObject& child) {
        const auto& made = parent.Source();
        return !made || !child.Source() || std::ranges::find(made->children, child.Source()) == made->children.end();
    }

    /// Objects that a component of the object keeps as a list, its template's own slots that it shows or hides
    /// by its data, by the parent that holds them. Its template names them by paths from it or from above it.
    static void FindSlots(GameObject& object, std::map<GameObject*, std::vector<GameObject*>>& slots) {
        if (!object.Source()) return;
        for (const auto& component : object.Source()->components) {
            if (!component.fields.IsMap()) continue;
            for (const auto& [field, value] : component.fields.Entries()) {
                if (!value.IsList() || value.Items().size() < 2 ||
                    !std::ranges::all_of(value.Items(), [](const Data& item) { return item.IsString(); }))
                    continue;
                for (GameObject* base = &object; base; base = base->Parent()) {
                    std::vector<GameObject*> found;
                    for (const Data& item : value.Items())
                        if (Transform* at = base->GetTransform().Find(item.AsString())) found.push_back(&at->Owner());
                    if (found.size() != value.Items().size()) continue;
                    if (std::ranges::all_of(found, [&](GameObject* o) { return o->Parent() == found[0]->Parent(); }) &&
                        found[0]->Parent())
                        slots[found[0]->Parent()] = std::move(found);
                    break;
                }
            }
        }
    }

    void NoteSights() {
        auto& sights = _findings.sights;
        for (const auto& scene : _runtime.Scenes())
            if (!scene->Path().empty()) sights.push_back("scene " + scene->Path());
        std::set<const GameObject*> windows;
        for (const Drawn& drawn : _drawn)
            if (drawn.window && Visible(*drawn.object)) windows.insert(drawn.window);
        for (const GameObject* window : windows) sights.push_back("window " + TemplateOf(*window));
        for (const auto& scene : _runtime.Scenes()) {
            std::map<GameObject*, std::vector<GameObject*>> slots;
            scene->ForEachObject([&](GameObject& object) {
                if (object.ActiveInHierarchy()) FindSlots(object, slots);
            });
            scene->ForEachObject([&](GameObject& list) {
                if (!list.ActiveInHierarchy()) return;
                // A looping list, slots, and a layout group that its template leaves without children of its own
                // hold the data's cells; another layout group holds its own children and may take a made one too.
                std::optional<std::size_t> cells;
                bool data = true;
                if (const auto* loop = list.GetComponent<ui::LoopListView>(); loop && loop->Enabled()) {
                    cells = loop->ShownItems().size();
                } else if (const auto slotted = slots.find(&list); slotted != slots.end()) {
                    cells = std::ranges::count_if(slotted->second, &GameObject::ActiveInHierarchy);
                } else if (HasEnabled<ui::ILayoutGroup>(list)) {
                    cells = std::ranges::count_if(list.Children(), [&](const auto& child) {
                        return child->ActiveInHierarchy() && !IgnoresLayout(*child) && MadeInto(list, *child);
                    });
                    data = list.Source() && list.Source()->children.empty();
                }
                if (!cells) return;
                const auto* window = list.GetComponentInParent<OrvLib::UI::Window>();
                if (window && !windows.contains(&window->Owner())) return;
                const GameObject* top = window ? &window->Owner() : nullptr;
                std::string path = list.Path();
                if (top && path.starts_with(top->Path())) path = "." + path.substr(top->Path().size());
                // A scene made in code has no path, only its name.
                const std::string owner = top                     ? TemplateOf(*top)
                                          : scene->Path().empty() ? scene->Name()
                                                                  : scene->Path();
                sights.push_back(
                    fmt::format("{} {} {} {}", data ? "list" : "group", owner, path, *cells ? "full" : "empty"));
            });
        }
    }

    Runtime& _runtime;
    const ScreenQuery& _screen;
    const ScreenRect _screenRect;
    std::vector<Drawn> _drawn;
    /// The last order at which something of the object's own tree shows; only objects that show are in it.
    std::map<const GameObject*, int> _lastDrawn;
    GameObject* _topWindow = nullptr;
    int _topWindowOrder = -1;
    ScreenFindings _findings;
};

}  // namespace

ScreenFindings CheckScreen(Runtime& runtime, const ScreenQuery& screen, glm::vec2 screenSize) {
    ui::UiSystem* system = ui::UiSystem::Find();
    if (!system || !screen.KnowsPointerTargets()) return {};
    return Look(runtime, screen, *system, screenSize).Run();
}

}  // namespace yk::drive
