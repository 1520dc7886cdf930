// Templates: object trees described in data, built on each other with `use:`, and instantiated into scenes.
//
//     use: Prefab/Kit/SmallWindow          # start from another template
//     components:
//       InnPopup: {_priceText: Price}       # fields by name; references are paths inside the instance
//     children:
//       Price: {use: Prefab/Kit/BodyText, at: [0, 30]}
//       Rest:  {use: Prefab/Kit/PrimaryButton, at: [0, -90], label: 休む, click: InnPopup.OnTapRest}
//
// A template declares its parameters (`params: {label: Label/Text.text}`); a user sets them like keys. See
// docs/authoring.md for the whole format.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/assets/data.h"
#include "platform/objects/field_codec.h"
#include "platform/objects/game_object.h"

namespace yk {

class Scene;

/// One object of a resolved template: `use:` chains and parameters applied.
struct TemplateNode : std::enable_shared_from_this<TemplateNode> {
    std::string name;
    std::string path;  // the template's address, for messages
    Data data;         // the merged node, with "components" and "children" as authored
    bool rect = false;
    struct ComponentEntry {
        const ComponentType* type;
        Data fields;
    };
    std::vector<ComponentEntry> components;
    std::vector<std::shared_ptr<const TemplateNode>> children;
    /// For the root of a used template: the addresses (lower case) of the templates it was made from. Paths in
    /// values written in those files start at this node.
    std::vector<std::string> chain;
};

/// Finds raw template data by address and resolves it. One per process; the content build and the game give it
/// different sources. Addresses ignore ASCII case.
class TemplateLibrary {
public:
    using Source = std::function<std::optional<Data>(const std::string& address)>;

    static TemplateLibrary& Instance();

    void SetSource(Source source);
    /// Forgets every resolved template (after the content changed).
    void Clear();
    /// The resolved template; throws ContentError when it is missing or wrong.
    std::shared_ptr<const TemplateNode> Get(const std::string& address);
    bool Exists(const std::string& address);

    /// Resolves raw node data that did not come from a file (a scene's roots, a test).
    std::shared_ptr<const TemplateNode> Resolve(const Data& node, const std::string& name, const std::string& where,
                                                bool parentIsRect = false);

private:
    // The node over the templates it uses, `depth` of them deep.
    Data Merged(const Data& node, int depth);
    std::shared_ptr<const TemplateNode> Build(const Data& merged, const std::string& name, const std::string& where,
                                              bool parentIsRect);

    std::recursive_mutex _mutex;
    Source _source;
    std::map<std::string, std::shared_ptr<const TemplateNode>> _resolved;  // by lower-case address
    std::map<std::string, Data> _mergedRoots;
};

/// Where an instance goes and how it is built.
struct InstantiateOptions {
    GameObject* parent = nullptr;
    Scene* scene = nullptr;  // for a root; default: the active scene
    bool worldPositionStays = false;
    std::optional<glm::vec3> position;
    LoadContext::Mode mode = LoadContext::Mode::Instantiate;
    /// For the content build's checks.
    std::function<bool(const std::string&, std::type_index)> assetExists;
    std::vector<std::string>* problems = nullptr;
};

/// Builds the template's objects, sets their fields, resolves references inside the instance, injects services,
/// then wakes it all (if active). In check mode the instance is built, checked and destroyed at once.
GameObject* Instantiate(const TemplateNode& node, const InstantiateOptions& options = {});
/// By address; nullptr (and an error logged) when there is no such template.
GameObject* Instantiate(const std::string& address, GameObject* parent = nullptr);
/// A copy of a live object made from the template it came from, with its name, placement and active flag.
GameObject* Instantiate(const GameObject& original, GameObject* parent = nullptr);

/// A field that names another template, instantiated on demand.
struct TemplateRef {
    std::string address;
    explicit operator bool() const { return !address.empty(); }
    GameObject* Instantiate(GameObject* parent = nullptr) const;
    std::shared_ptr<const TemplateNode> Get() const;
};

template <>
struct FieldCodec<TemplateRef> {
    static void Load(TemplateRef& field, const Data& value, LoadContext& context);
};

}  // namespace yk
