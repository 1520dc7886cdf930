// Layer names for data: the physics layer table answers them, and registers itself at start-up. Also a count of layer
// changes, for those who mirror objects' layers.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

namespace yk {

/// Sets who turns a layer name into its number (-1 for unknown).
void SetLayerNameResolver(std::function<int(std::string_view)> resolver);
/// The layer of that name, or -1 when none is known.
int LayerFromName(std::string_view name);

/// How many times any object's layer has changed (the main thread's count): while it stands still, no layer moved.
std::uint64_t LayerChanges();
/// Counts one change; GameObject::SetLayer calls it.
void NoteLayerChange();

}  // namespace yk
