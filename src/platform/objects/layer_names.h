// Layer names for data: the physics layer table answers them, and registers itself at start-up. Also counts of layer
// changes and of components coming and going, for those who mirror objects' layers or what their components take.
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

/// How many times a component was added to or removed from any object (the main thread's count).
std::uint64_t ComponentChanges();
/// Counts one; the run time calls it.
void NoteComponentChange();

}  // namespace yk
