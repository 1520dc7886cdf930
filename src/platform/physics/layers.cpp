/*
 * Keeps one process-wide table of layer names and ignored pairs, and turns layer names in code and
 * data into numbers and masks. Questions go through Loaded, which fills the table from the
 * settings file when content is mounted and no table is known yet; Load parses that file and hands
 * the result to Set, which marks the table known. Forget clears that mark, so the next question
 * loads again. The LayerMask codec reads fields with the same lookup, which is also registered as
 * the name resolver when the program starts.
 */
#include "platform/physics/layers.h"

#include "platform/objects/layer_names.h"

#include <mutex>

#include "platform/assets/content.h"

namespace yk {
namespace {

constexpr const char* kSettingsAddress = "Settings/Layers";

struct Table {
    std::array<std::string, Layers::kCount> names;
    std::vector<std::pair<int, int>> ignored;
    bool known = false;
};

Table& TheTable() {
    static Table table;
    return table;
}

std::mutex& TableMutex() {
    static std::mutex mutex;
    return mutex;
}

// Loads the settings file the first time content is there to read it from.
const Table& Loaded() {
    Table& table = TheTable();
    if (table.known || !Content::Mounted()) return table;
    // When no settings are found the table stays unknown, and the next question tries again.
    if (auto settings = Resources::Load<DataAsset>(kSettingsAddress)) Layers::Load(settings->data);
    return table;
}

// Unnamed layers are skipped, so an empty name gives -1 and not the first free layer; of two
// layers with one name the lower number wins.
int LayerByName(const Table& table, std::string_view name) {
    for (int layer = 0; layer < Layers::kCount; ++layer) {
        if (!table.names[layer].empty() && table.names[layer] == name) return layer;
    }
    return -1;
}

}  // namespace

int Layers::NameToLayer(std::string_view name) {
    return LayerByName(Loaded(), name);
}

std::string Layers::LayerToName(int layer) {
    if (layer < 0 || layer >= kCount) return {};
    return Loaded().names[layer];
}

std::uint32_t Layers::GetMask(std::initializer_list<std::string_view> names) {
    std::uint32_t mask = 0;
    for (std::string_view name : names) {
        const int layer = NameToLayer(name);
        if (layer >= 0) mask |= 1u << layer;
    }
    return mask;
}

// The reference points into the table itself, so a later Set or Forget changes what the caller
// holds.
const std::vector<std::pair<int, int>>& Layers::IgnoredPairs() {
    return Loaded().ignored;
}

void Layers::Set(std::array<std::string, kCount> names, std::vector<std::pair<int, int>> ignored) {
    const std::lock_guard lock(TableMutex());
    Table& table = TheTable();
    table.names = std::move(names);
    table.ignored = std::move(ignored);
    table.known = true;
}

// Everything is parsed into locals and installed at the end, so an error thrown on the way leaves
// the former table as it was.
void Layers::Load(const Data& settings) {
    std::array<std::string, kCount> names;
    if (const Data* entries = settings.Find("names")) {
        for (const auto& [key, name] : entries->Entries()) {
            const int layer = std::stoi(key);
            if (layer < 0 || layer >= kCount) throw ContentError(name, fmt::format("no layer {}", key));
            names[layer] = name.AsString();
        }
    }
    std::vector<std::pair<int, int>> ignored;
    if (const Data* pairs = settings.Find("ignore")) {
        for (const Data& pair : pairs->Items()) {
            const auto& items = pair.Items();
            if (items.size() != 2) throw ContentError(pair, "a pair of layer names is needed");
            std::array<int, 2> layers{};
            for (std::size_t i = 0; i < 2; ++i) {
                // Names are looked up among those just read: NameToLayer would ask Loaded, which,
                // with no table known yet, would start this load again.
                const Table probe{.names = names};
                layers[i] = LayerByName(probe, items[i].AsString());
                if (layers[i] < 0) throw ContentError(items[i], fmt::format("no layer \"{}\"", items[i].AsString()));
            }
            ignored.emplace_back(layers[0], layers[1]);
        }
    }
    Set(std::move(names), std::move(ignored));
}

void Layers::Forget() {
    const std::lock_guard lock(TableMutex());
    TheTable() = Table{};
}

bool Layers::Known() {
    return Loaded().known;
}

void FieldCodec<LayerMask>::Load(LayerMask& field, const Data& value, LoadContext& context) {
    field.value = 0;
    if (value.IsNull()) return;
    if (value.IsNumber()) {
        // A number is the mask itself, so 5 means layers 0 and 2.
        field.value = static_cast<std::uint32_t>(value.AsInt());
        return;
    }
    const std::vector<Data> names = value.IsList() ? value.Items() : std::vector<Data>{value};
    for (const Data& name : names) {
        const int layer = Layers::NameToLayer(name.AsString());
        if (layer >= 0) {
            field.value |= 1u << layer;
        } else if (Layers::Known()) {
            // Without a table (the content build) names cannot be checked here.
            context.Problem(name, fmt::format("no layer \"{}\"", name.AsString()));
        }
    }
}

namespace {
// Templates name layers too.
[[maybe_unused]] const bool g_layerNamesRegistered = (SetLayerNameResolver(&Layers::NameToLayer), true);
}  // namespace

}  // namespace yk
