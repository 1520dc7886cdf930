// Layer names for data: the physics layer table answers them, and registers itself at start-up.
#pragma once

#include <functional>
#include <string_view>

namespace yk {

/// Sets who turns a layer name into its number (-1 for unknown).
void SetLayerNameResolver(std::function<int(std::string_view)> resolver);
/// The layer of that name, or -1 when none is known.
int LayerFromName(std::string_view name);

}  // namespace yk
