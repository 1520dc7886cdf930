/*
 * Keeps one replaceable resolver for layer names and two running counts that others compare with
 * an earlier reading to notice changes.
 */
#include "platform/objects/layer_names.h"

namespace yk {
namespace {
// A function's static is built on first use, so registering during static initialisation is fine.
std::function<int(std::string_view)>& Resolver() {
    static std::function<int(std::string_view)> resolver;
    return resolver;
}
std::uint64_t g_layerChanges = 0;
std::uint64_t g_componentChanges = 0;
}  // namespace

void SetLayerNameResolver(std::function<int(std::string_view)> resolver) {
    Resolver() = std::move(resolver);
}

int LayerFromName(std::string_view name) {
    return Resolver() ? Resolver()(name) : -1;
}

std::uint64_t LayerChanges() {
    return g_layerChanges;
}

void NoteLayerChange() {
    ++g_layerChanges;
}

std::uint64_t ComponentChanges() {
    return g_componentChanges;
}

void NoteComponentChange() {
    ++g_componentChanges;
}

}  // namespace yk
