#include "resources/master_module.h"

namespace OrvLib::Modules::Master::detail {

yk::Preferences* PlayerPreferences() {
    if (!yk::Runtime::Exists()) return nullptr;
    return yk::Runtime::Current().Services().TryResolve<yk::Preferences>().get();
}

std::string UpperCase(std::string_view text) {
    std::string upper(text);
    std::ranges::transform(upper, upper.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return upper;
}

}  // namespace OrvLib::Modules::Master::detail
