#include "platform/objects/layer_names.h"

namespace yk {
namespace {
std::function<int(std::string_view)>& Resolver() {
    static std::function<int(std::string_view)> resolver;
    return resolver;
}
}  // namespace

void SetLayerNameResolver(std::function<int(std::string_view)> resolver) {
    Resolver() = std::move(resolver);
}

int LayerFromName(std::string_view name) {
    return Resolver() ? Resolver()(name) : -1;
}

}  // namespace yk
