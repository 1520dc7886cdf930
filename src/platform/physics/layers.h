// The names of the 32 object layers, and masks of layers as data gives them.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/objects/field_codec.h"

namespace yk {

/// The layer table of the game: a name for each of the 32 layers that has one, and the pairs of layers that never
/// collide. It comes from the settings file "Settings/Layers" the first time it is asked for while content is
/// mounted; until then (and in tests that set it) only what was set is known.
class Layers {
public:
    static constexpr int kCount = 32;

    /// The layer of that name, or -1.
    static int NameToLayer(std::string_view name);
    /// The layer's name, empty when it has none.
    static std::string LayerToName(int layer);
    /// The mask of the named layers; unknown names add nothing.
    static std::uint32_t GetMask(std::initializer_list<std::string_view> names);

    /// Pairs of layers that never collide.
    static const std::vector<std::pair<int, int>>& IgnoredPairs();

    /// Replaces the table (tests, the settings loader).
    static void Set(std::array<std::string, kCount> names, std::vector<std::pair<int, int>> ignored = {});
    /// Reads the table from settings data: `names` (layer number to name) and `ignore` (pairs of names).
    static void Load(const Data& settings);
    /// Forgets the table, so that the next question reads it from the content mounted then: a new game in the
    /// same process (a test program) starts from its own content's table, not from one set before.
    static void Forget();
    /// Whether a table has been set or loaded.
    static bool Known();
};

/// A set of layers. Data gives it as a number, a layer name or a list of layer names.
struct LayerMask {
    std::uint32_t value = 0;

    bool Contains(int layer) const { return layer >= 0 && layer < 32 && ((value >> layer) & 1u) != 0; }
    bool operator==(const LayerMask&) const = default;
};

template <>
struct FieldCodec<LayerMask> {
    static void Load(LayerMask& field, const Data& value, LoadContext& context);
};

}  // namespace yk
