/*
 * Turns raw template data into shared TemplateNode trees, then builds live objects from those
 * trees. On the library side, Merged flattens a node over the templates it uses and Build checks
 * the result and resolves its children; both run under the mutex taken by Get or Resolve and work
 * from the caches and the source. On the scene side, Instantiate creates the dormant object tree,
 * runs the deferred work, injects services and finishes construction, in that order. Content
 * errors found while resolving are thrown, while those in an object's basic keys or placement go
 * to the LoadContext and building goes on.
 */
#include "platform/assets/template.h"

#include <algorithm>

#include "platform/objects/layer_names.h"
#include "platform/objects/runtime.h"
#include "platform/objects/scene.h"
#include "platform/os/log.h"

namespace yk {
namespace {

// Counts steps along one chain of `use`, not nesting of children: Build starts each child again at
// depth 0.
constexpr int kMaxUseDepth = 32;

constexpr char kChainKey[] = "~chain";  // the templates a node was made from, innermost last

// These names are reserved. SetParameters skips them before it looks at `params`, so a template
// parameter with one of these names cannot be set by a user.
const std::vector<std::string> kNodeKeys = {"use",    "name",     "active",     "layer",    "tag",
                                            "at",     "rotation", "scale",      "rect",     "size",
                                            "anchor", "pivot",    "components", "children", "params"};

// Only ASCII letters change; other bytes, such as those of UTF-8 text, stay as they are. Cache
// keys and chain entries both go through here, so they agree on spelling.
std::string Lower(std::string text) {
    for (auto& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// The chain key counts as a node key because merged nodes carry it, and Build would otherwise
// reject it as unknown.
bool IsNodeKey(const std::string& key) {
    return key == kChainKey || std::find(kNodeKeys.begin(), kNodeKeys.end(), key) != kNodeKeys.end();
}

/// Maps are merged key by key, everything else is replaced.
void DeepMerge(Data& into, const Data& over) {
    // A null is not a map, so an overlay of `Text: null` wipes the fields the base gave to Text
    // instead of leaving them alone.
    if (!into.IsMap() || !over.IsMap()) {
        into = over;
        return;
    }
    for (auto& [key, value] : over.Entries()) {
        if (Data* existing = into.Find(key))
            DeepMerge(*existing, value);
        else
            into.Set(key, value);
    }
}

/// Turns "Label/Text.text: value" into {children: {Label: {components: {Text: {text: value}}}}}.
Data ParameterOverride(const std::string& target, const Data& value, const Data& where) {
    // For "Label/Text.text" the dot is at 10 and the slash at 5, which gives the path "Label", the
    // component "Text" (4 characters from 6) and the field "text". Without a slash, as in
    // "Text.text", the path is empty and the override lands on the template's root object.
    auto dot = target.rfind('.');
    auto slash = target.rfind('/', dot);
    if (dot == std::string::npos || (slash != std::string::npos && slash > dot))
        throw ContentError(where, "a parameter's target is written Path/Component.field");
    std::string objectPath = slash == std::string::npos ? "" : target.substr(0, slash);
    std::string component =
        target.substr(slash == std::string::npos ? 0 : slash + 1, dot - (slash == std::string::npos ? 0 : slash + 1));
    std::string field = target.substr(dot + 1);
    Data node = Data::Map({{"components", Data::Map({{component, Data::Map({{field, value}})}})}});
    // Wrap from the innermost object outwards.
    std::vector<std::string> parts;
    for (std::size_t start = 0; start < objectPath.size();) {
        auto next = objectPath.find('/', start);
        parts.push_back(objectPath.substr(start, next - start));
        start = next == std::string::npos ? objectPath.size() : next + 1;
    }
    // "A/B" was split into [A, B], so the loop wraps B first and then A, giving {children: {A:
    // {children: {B: ...}}}}. An empty path has no parts and leaves the node as it is.
    for (auto it = parts.rbegin(); it != parts.rend(); ++it) node = Data::Map({{"children", Data::Map({{*it, node}})}});
    return node;
}

/// Puts the template `key` before the templates that the merged node was already made from.
void StartChainWith(Data& merged, const std::string& key) {
    // If A uses B, the data merged for A already holds [b]. A node that uses A then gets [a, b].
    std::vector<Data> chain{Data::String(key)};
    if (const Data* inner = merged.Find(kChainKey))
        for (auto& item : inner->Items()) chain.push_back(item);
    merged.Set(kChainKey, Data::List(std::move(chain)));
}

/// Sets the parameters of the template `base` that the node gives, each where the base's `params` points it.
void SetParameters(Data& result, const Data& node, const std::string& base) {
    // These are the parameters of the base, because the node's own `params` are overlaid only
    // afterwards. Those of deeper bases are among them, since merging keeps them, so a user can
    // set them too.
    const Data* params = result.Find("params");
    for (auto& [k, value] : node.Entries()) {
        if (IsNodeKey(k)) continue;
        const Data* target = params ? params->Find(k) : nullptr;
        if (!target) {
            // Suggestions come from both the node keys and the declared parameters, since a
            // misspelt word could have been meant as either.
            std::vector<std::string> names = kNodeKeys;
            if (params)
                for (auto& [p, v] : params->Entries()) names.push_back(p);
            std::string nearest = NearestName(k, names);
            throw ContentError(value,
                               fmt::format("\"{}\" is neither a key nor a parameter of {}{}", k, base,
                                           nearest.empty() ? "" : fmt::format(" (did you mean \"{}\"?)", nearest)));
        }
        // One parameter may feed several fields: a list of targets gets the same value at each. A
        // target inside a child that has its own `use` is stored beside that `use`, and takes
        // effect when Build merges the child over its template.
        std::vector<Data> targets = target->IsList() ? target->Items() : std::vector<Data>{*target};
        for (auto& t : targets) DeepMerge(result, ParameterOverride(t.AsString(), value, value));
    }
}

/// The node's own keys over the base's: children by name (a child that uses a template replaces the base's),
/// components, params and rect key by key, anything else whole.
void OverlayKeys(Data& result, const Data& node) {
    for (auto& [k, value] : node.Entries()) {
        if (k == "use" || !IsNodeKey(k)) continue;
        if (k == "children") {
            Data* children = result.Find("children");
            if (!children) {
                result.Set("children", value);
                continue;
            }
            for (auto& [childName, child] : value.Entries()) {
                Data* existing = children->Find(childName);
                // Without `use`, the child refines the base's child and keeps that child's `use`.
                // With `use`, it replaces the base's child whole, including any parameter values
                // just written into it.
                if (existing && !child.Find("use"))
                    DeepMerge(*existing, child);
                else
                    children->Set(childName, child);
            }
        } else if (k == "components" || k == "params" || k == "rect") {
            Data* existing = result.Find(k);
            if (existing)
                DeepMerge(*existing, value);
            else
                result.Set(k, value);
        } else {
            result.Set(k, value);
        }
    }
}

}  // namespace

TemplateLibrary& TemplateLibrary::Instance() {
    static TemplateLibrary library;
    return library;
}

void TemplateLibrary::SetSource(Source source) {
    std::lock_guard lock(_mutex);
    _source = std::move(source);
    // Both caches hold results from the previous source, so they must go with it. Nodes already
    // handed out live on through their shared pointers.
    _resolved.clear();
    _mergedRoots.clear();
}

void TemplateLibrary::Clear() {
    std::lock_guard lock(_mutex);
    _resolved.clear();
    _mergedRoots.clear();
}

// Tells only that data is there, not that it resolves without errors. An answer from the source is
// not cached.
bool TemplateLibrary::Exists(const std::string& address) {
    std::lock_guard lock(_mutex);
    if (_mergedRoots.contains(Lower(address))) return true;
    return _source && _source(address).has_value();
}

// Flattens this one node only; its children stay as written until Build merges each of them. Takes
// no lock itself, so callers must hold the mutex.
Data TemplateLibrary::Merged(const Data& node, int depth) {
    if (!node.IsMap()) throw ContentError(node, "a template node is a map");
    const Data* use = node.Find("use");
    if (!use) return node;
    // A circle never ends in a cache hit, because a base is cached only after its own merge has
    // returned. The depth is therefore what stops it: uses at depths 0 to 32 pass, and one at 33
    // throws, even in a long chain without a circle.
    if (depth > kMaxUseDepth) throw ContentError(*use, "templates use each other in a circle");
    std::string base = use->AsString();
    Data result;
    std::string key = Lower(base);
    if (auto it = _mergedRoots.find(key); it != _mergedRoots.end()) {
        result = it->second;
    } else {
        std::optional<Data> raw = _source ? _source(base) : std::nullopt;
        if (!raw) {
            throw ContentError(*use, fmt::format("no template \"{}\"", base));
        }
        result = Merged(*raw, depth + 1);
        // Stored before this node's chain entry, parameters and keys are applied, so the entry
        // describes the base alone and serves other nodes that use it.
        _mergedRoots[key] = result;
    }
    // Values written in the base (or its own bases) refer to paths inside this node.
    StartChainWith(result, key);
    // Parameters go in before the node's own keys, so a key wins where both reach the same field.
    // With `label: X` pointing at Label/Text.text and a `children` entry that sets the same text
    // to Y, the result is Y.
    SetParameters(result, node, base);
    OverlayKeys(result, node);
    result.Remove("use");
    return result;
}

// Expects a node that has been through Merged, and the mutex held. `where` is passed down
// unchanged, so children that use other templates still report the address of the outermost one.
std::shared_ptr<const TemplateNode> TemplateLibrary::Build(const Data& merged, const std::string& name,
                                                           const std::string& where, bool parentIsRect) {
    auto node = std::make_shared<TemplateNode>();
    node->path = where;
    node->name = name;
    if (const Data* n = merged.Find("name")) node->name = n->AsString();
    // A `pivot` alone does not make a rectangle. A RectTransform among the components does so
    // further down, which is why the components are read before the children inherit the flag.
    node->rect = parentIsRect || merged.Find("rect") || merged.Find("size") || merged.Find("anchor");
    for (auto& [key, value] : merged.Entries())
        if (!IsNodeKey(key)) {
            std::string nearest = NearestName(key, kNodeKeys);
            throw ContentError(value,
                               fmt::format("unknown key \"{}\"{}", key,
                                           nearest.empty() ? "" : fmt::format(" (did you mean \"{}\"?)", nearest)));
        }
    if (const Data* components = merged.Find("components")) {
        for (auto& [key, fields] : components->Entries()) {
            // Map keys are unique, so a suffix lets one object carry several components of a type:
            // "Text" and "Text#2" both name the type Text.
            std::string typeName = key.substr(0, key.find('#'));
            const ComponentType* type = ComponentType::Find(typeName);
            if (!type) {
                std::string nearest = NearestName(typeName, ComponentType::Names());
                throw ContentError(fields.IsNull() ? *components : fields,
                                   fmt::format("unknown component \"{}\"{}", typeName,
                                               nearest.empty() ? "" : fmt::format(" (did you mean \"{}\"?)", nearest)));
            }
            if (type->id == typeid(RectTransform)) node->rect = true;
            node->components.push_back({type, fields});
        }
    }
    if (const Data* children = merged.Find("children")) {
        for (auto& [childName, child] : children->Entries()) {
            // Children are merged only now, once every overlay from the templates' users is in, so
            // changes made to a child by an outer template are applied over the child's own `use`.
            Data childMerged = Merged(child, 0);
            node->children.push_back(Build(childMerged, childName, where, node->rect));
        }
    }
    if (const Data* chain = merged.Find(kChainKey))
        for (auto& item : chain->Items()) node->chain.push_back(item.AsString());
    node->data = merged;
    // Children and chain now live in their own members, so the copies in the data are dropped. The
    // other keys stay, for ApplyTransform and the object builder to read.
    node->data.Remove("children");
    node->data.Remove(kChainKey);
    return node;
}

// A failure throws before anything is stored under this address, so the next call tries again.
std::shared_ptr<const TemplateNode> TemplateLibrary::Get(const std::string& address) {
    std::lock_guard lock(_mutex);
    std::string key = Lower(address);
    if (auto it = _resolved.find(key); it != _resolved.end()) return it->second;
    std::optional<Data> raw = _source ? _source(address) : std::nullopt;
    if (!raw) throw ContentError(fmt::format("no template \"{}\"", address));
    Data merged = Merged(*raw, 0);
    StartChainWith(merged, key);
    // The default name is the last part of the address, "SmallWindow" for
    // "Prefab/Kit/SmallWindow"; a `name` key in the template overrides it.
    auto slash = address.rfind('/');
    auto node = Build(merged, slash == std::string::npos ? address : address.substr(slash + 1), address, false);
    _resolved[key] = node;
    return node;
}

// Not cached, as the data has no address of its own. The chain therefore starts with the template
// the node uses, and is empty if it uses none.
std::shared_ptr<const TemplateNode> TemplateLibrary::Resolve(const Data& node, const std::string& name,
                                                             const std::string& where, bool parentIsRect) {
    std::lock_guard lock(_mutex);
    return Build(Merged(node, 0), name, where, parentIsRect);
}

// ---- instantiation ----

namespace {

// A single number fills all three axes, so `scale: 2` gives (2, 2, 2). A list replaces only the
// axes it names: `scale: [2, 3]` over a fallback of 1 gives (2, 3, 1). Items after the third are
// ignored.
glm::vec3 Vector(const Data& value, glm::vec3 fallback) {
    if (value.IsNumber()) return glm::vec3(static_cast<float>(value.AsFloat()));
    auto& items = value.Items();
    for (std::size_t i = 0; i < items.size() && i < 3; ++i)
        fallback[static_cast<int>(i)] = static_cast<float>(items[i].AsFloat());
    return fallback;
}

// Equal corners pin the rectangle to a point, while different ones stretch it along the axes where
// they differ. Y grows upwards, so the top edge is 1.
struct AnchorPreset {
    const char* name;
    glm::vec2 min, max;
};
constexpr AnchorPreset kAnchors[] = {
    {"center", {0.5f, 0.5f}, {0.5f, 0.5f}}, {"top", {0.5f, 1}, {0.5f, 1}},
    {"bottom", {0.5f, 0}, {0.5f, 0}},       {"left", {0, 0.5f}, {0, 0.5f}},
    {"right", {1, 0.5f}, {1, 0.5f}},        {"top-left", {0, 1}, {0, 1}},
    {"top-right", {1, 1}, {1, 1}},          {"bottom-left", {0, 0}, {0, 0}},
    {"bottom-right", {1, 0}, {1, 0}},       {"stretch", {0, 0}, {1, 1}},
    {"stretch-x", {0, 0.5f}, {1, 0.5f}},    {"stretch-y", {0.5f, 0}, {0.5f, 1}},
    {"top-stretch", {0, 1}, {1, 1}},        {"bottom-stretch", {0, 0}, {1, 0}},
    {"left-stretch", {0, 0}, {0, 1}},       {"right-stretch", {1, 0}, {1, 1}},
};

// The first bad key ends the placement of this object: later keys and ApplyAnchors are skipped,
// the problem is recorded, and the caller goes on with the children.
void ApplyTransform(GameObject& object, const TemplateNode& node, LoadContext& context) {
    const Data& d = node.data;
    try {
        Transform& t = object.GetTransform();
        auto* rect = object.GetRectTransform();
        if (const Data* anchor = d.Find("anchor")) {
            if (!rect) throw ContentError(*anchor, "anchors need a rectangle");
            if (anchor->IsString()) {
                auto it = std::find_if(std::begin(kAnchors), std::end(kAnchors),
                                       [&](auto& a) { return anchor->AsString() == a.name; });
                if (it == std::end(kAnchors)) {
                    std::vector<std::string> names;
                    for (auto& a : kAnchors) names.push_back(a.name);
                    throw ContentError(*anchor,
                                       fmt::format("unknown anchor \"{}\" (one of: center, top, stretch, ...; "
                                                   "nearest \"{}\")",
                                                   anchor->AsString(), NearestName(anchor->AsString(), names)));
                }
                rect->anchorMin = it->min;
                rect->anchorMax = it->max;
            } else {
                // Four numbers in the order min x, min y, max x, max y: [0, 0, 1, 0.5] covers the
                // lower half.
                glm::vec4 v(0.5f);
                FieldCodec<glm::vec4>::Load(v, *anchor, context);
                rect->anchorMin = {v.x, v.y};
                rect->anchorMax = {v.z, v.w};
            }
        }
        if (const Data* pivot = d.Find("pivot")) {
            if (!rect) throw ContentError(*pivot, "a pivot needs a rectangle");
            glm::vec2 p(0.5f);
            FieldCodec<glm::vec2>::Load(p, *pivot, context);
            rect->pivot = p;
        }
        // No check for a rectangle is made here or for `rect`, because the library's Build marks a
        // node with either key as one.
        if (const Data* size = d.Find("size")) {
            glm::vec2 s(100);
            FieldCodec<glm::vec2>::Load(s, *size, context);
            rect->sizeDelta = s;
        }
        // Read after the short keys, so an entry here wins over `anchor`, `pivot` or `size`. `at`
        // comes later still: with `rect: {position: [10, 0]}` and `at: [5, 5]` the anchored
        // position is (5, 5).
        if (const Data* r = d.Find("rect")) {
            for (auto& [key, value] : r->Entries()) {
                glm::vec2 v(0);
                FieldCodec<glm::vec2>::Load(v, value, context);
                if (key == "anchorMin")
                    rect->anchorMin = v;
                else if (key == "anchorMax")
                    rect->anchorMax = v;
                else if (key == "pivot")
                    rect->pivot = v;
                else if (key == "size" || key == "sizeDelta")
                    rect->sizeDelta = v;
                else if (key == "position" || key == "anchoredPosition")
                    rect->anchoredPosition = v;
                else
                    throw ContentError(value, fmt::format("unknown rectangle key \"{}\"", key));
            }
        }
        if (const Data* at = d.Find("at")) {
            glm::vec3 p = Vector(*at, glm::vec3(0));
            if (rect) rect->anchoredPosition = {p.x, p.y};
            t.SetLocalPosition(p);
        }
        // A lone number turns about z, the usual case in 2D. Passing it through Vector would turn
        // all three axes.
        if (const Data* rotation = d.Find("rotation"))
            t.SetLocalEulerAngles(rotation->IsNumber() ? glm::vec3(0, 0, static_cast<float>(rotation->AsFloat()))
                                                       : Vector(*rotation, glm::vec3(0)));
        if (const Data* scale = d.Find("scale")) t.SetLocalScale(Vector(*scale, glm::vec3(1)));
        // Has to come last, when the anchors, pivot, size and position it may depend on have been
        // written.
        if (rect) rect->ApplyAnchors();
    } catch (const ContentError& error) {
        context.Problem(d, error.what());
    }
}

GameObject& Build(const TemplateNode& node, GameObject* parent, LoadContext& context, bool isRoot) {
    auto& runtime = Runtime::Current();
    // The root is created without its parent, which Instantiate hands to FinishConstruction at the
    // end, so a tree built only for checking is never attached to the parent there.
    GameObject& object = runtime.CreateDormant(node.name, isRoot ? nullptr : parent, node.rect);
    if (isRoot) context.root = &object;
    // Each object remembers its own node, so a child can be copied as well as a root.
    // shared_from_this throws unless a shared_ptr owns the node, so never pass a TemplateNode made
    // on the stack.
    object.SetSource(node.shared_from_this());
    bool scoped = !node.chain.empty();
    // The scope stays open over the components and all children, because values written in the
    // templates of the chain use paths that start at this object. It must be popped before
    // returning to the parent.
    if (scoped) context.PushScope(&object, &node.chain);
    const Data& d = node.data;
    try {
        if (const Data* active = d.Find("active")) object.SetActive(active->AsBool());
        if (const Data* layer = d.Find("layer")) {
            int number = layer->IsString() ? LayerFromName(layer->AsString()) : static_cast<int>(layer->AsInt());
            // Names and numbers pass the same check; layers run from 0 to 31.
            if (number < 0 || number > 31)
                throw ContentError(*layer, fmt::format("unknown layer {}", layer->Describe()));
            object.SetLayer(number);
        }
        if (const Data* tag = d.Find("tag")) object.SetTag(tag->AsString());
    } catch (const ContentError& error) {
        context.Problem(d, error.what());
    }
    for (auto& entry : node.components) {
        Component* component = nullptr;
        // The object already has its transform, so these entries load fields into it instead of
        // adding a second one.
        if (entry.type->id == typeid(Transform) || entry.type->id == typeid(RectTransform)) {
            component = &object.GetTransform();
        } else if (entry.type->abstract) {
            context.Problem(entry.fields, fmt::format("{} cannot be placed: it is abstract", entry.type->shortName));
            continue;
        } else {
            component = &object.AddComponent(*entry.type);
        }
        context.self = &object;
        entry.type->Description().Load(entry.type->cast(component), entry.fields, context);
    }
    // Runs after the component fields, so `at`, `size` and the like win over the same values given
    // in a Transform or RectTransform entry.
    ApplyTransform(object, node, context);
    for (auto& child : node.children) Build(*child, &object, context, false);
    if (scoped) context.PopScope();
    return object;
}

void Inject(GameObject& root, Container& container) {
    root.ForEachInTree([&](GameObject& object) {
        for (auto& component : object.Components()) {
            // Caught per component, so one that fails is logged and the rest still get their
            // services.
            try {
                component->GetComponentType().Description().InjectAll(
                    component->GetComponentType().cast(component.get()), container);
            } catch (const std::exception& error) {
                Log::Error("{}: {}", object.Path(), error.what());
            }
        }
    });
}

}  // namespace

GameObject* Instantiate(const TemplateNode& node, const InstantiateOptions& options) {
    auto& runtime = Runtime::Current();
    LoadContext context;
    context.mode = options.mode;
    context.assetExists = options.assetExists;
    Scene* scene = options.scene;
    // An explicit scene comes first, then the parent's, then the active one. The choice also
    // decides whose services are injected; with no scene at all the runtime's are used.
    if (!scene && options.parent) scene = options.parent->GetScene();
    if (!scene) scene = runtime.ActiveScene();
    Container& container = scene ? scene->Services() : runtime.Services();
    context.container = &container;

    GameObject& root = Build(node, options.parent, context, true);
    // Waits for the whole tree, since deferred work may refer to objects that are built later than
    // the one asking.
    context.RunDeferred();
    if (options.position) root.GetTransform().SetLocalPosition(*options.position);

    // Checking ends before injection and FinishConstruction. It returns null even when all is
    // well, so the caller must look at `problems` for the outcome.
    if (context.Checking()) {
        if (options.problems)
            options.problems->insert(options.problems->end(), context.problems.begin(), context.problems.end());
        runtime.DestroyImmediate(root);
        return nullptr;
    }
    Inject(root, container);
    runtime.FinishConstruction(root, options.parent, options.parent ? nullptr : scene);
    return &root;
}

GameObject* Instantiate(const std::string& address, GameObject* parent) {
    try {
        auto node = TemplateLibrary::Instance().Get(address);
        InstantiateOptions options;
        options.parent = parent;
        GameObject* object = Instantiate(*node, options);
        return object;
    } catch (const ContentError& error) {
        Log::Error("{}", error.what());
        return nullptr;
    }
}

// Rebuilds from the template instead of cloning, so component fields changed and children added
// since are not carried over. Without a parent the copy goes to the active scene, not to the
// original's parent or scene.
GameObject* Instantiate(const GameObject& original, GameObject* parent) {
    auto source = original.Source();
    if (!source) {
        Log::Error("{} was not made from a template and cannot be copied", original.Path());
        return nullptr;
    }
    InstantiateOptions options;
    options.parent = parent;
    GameObject* copy = Instantiate(*source, options);
    if (!copy) return nullptr;
    // These are set on the finished copy, so anything that runs during FinishConstruction still
    // sees the template's values.
    copy->SetName(original.Name());
    copy->GetTransform().SetLocalPosition(original.GetTransform().LocalPosition());
    copy->GetTransform().SetLocalRotation(original.GetTransform().LocalRotation());
    copy->GetTransform().SetLocalScale(original.GetTransform().LocalScale());
    copy->SetActive(original.ActiveSelf());
    return copy;
}

GameObject* TemplateRef::Instantiate(GameObject* parent) const {
    // The qualification is needed, as the member of the same name hides the free functions. A
    // missing template is logged and gives null, whereas Get throws.
    return yk::Instantiate(address, parent);
}

std::shared_ptr<const TemplateNode> TemplateRef::Get() const {
    return TemplateLibrary::Instance().Get(address);
}

void FieldCodec<TemplateRef>::Load(TemplateRef& field, const Data& value, LoadContext& context) {
    // Null means no template and leaves the reference false.
    field.address = value.IsNull() ? std::string() : value.AsString();
    // Only a check run looks the address up while loading; otherwise a wrong one shows when the
    // reference is used.
    if (context.Checking() && !field.address.empty() && !TemplateLibrary::Instance().Exists(field.address))
        context.Problem(value, fmt::format("no template \"{}\"", field.address));
}

}  // namespace yk
