/*
 * Looks up fields, methods and component types by name, and fills objects from data. Load matches
 * each key to a field and runs that field's stored loader, reporting failures to the context
 * against the offending value. Component types enter one process-wide table through Register,
 * which Find, Names and All read back; a failed lookup gives null.
 */
#include "platform/objects/type.h"

#include <map>

#include "platform/objects/field_codec.h"

namespace yk {

std::string TypeName(const std::type_info& info) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(info.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : info.name();
    // The demangler allocates its result with malloc, so it is copied into `name` first and freed
    // here; freeing null does nothing.
    std::free(demangled);
    // Only a leading `yk::` goes: `yk::Popup::MailPopup` becomes `Popup::MailPopup`.
    if (name.starts_with("yk::")) name = name.substr(4);
    return name;
}

const FieldInfo* TypeDescription::FindField(std::string_view field) const {
    for (auto& f : fields)
        if (f.name == field) return &f;
    return nullptr;
}

const MethodInfo* TypeDescription::FindMethod(std::string_view method) const {
    for (auto& m : methods)
        if (m.name == method) return &m;
    return nullptr;
}

std::vector<std::string> TypeDescription::FieldNames() const {
    std::vector<std::string> names;
    for (auto& f : fields) names.push_back(f.name);
    return names;
}

std::vector<std::string> TypeDescription::MethodNames() const {
    std::vector<std::string> names;
    for (auto& m : methods) names.push_back(m.name);
    return names;
}

void TypeDescription::Load(void* object, const Data& values, LoadContext& context) const {
    // Null leaves the object's present values as they are.
    if (values.IsNull()) return;
    if (!values.IsMap()) {
        context.Problem(values, fmt::format("the fields of {} must be a map", name));
        return;
    }
    for (auto& [key, value] : values.Entries()) {
        const FieldInfo* field = FindField(key);
        if (!field) {
            std::string nearest = NearestName(key, FieldNames());
            context.Problem(value, fmt::format("{} has no field \"{}\"{}", name, key,
                                               nearest.empty() ? "" : fmt::format(" (did you mean \"{}\"?)", nearest)));
            continue;
        }
        // Caught per entry, so one bad value doesn't end the loop over the others.
        try {
            field->load(object, value, context);
        } catch (const ContentError& error) {
            context.Problem(value, error.what());
        } catch (const std::exception& error) {
            context.Problem(value, fmt::format("{}.{}: {}", name, key, error.what()));
        }
    }
}

void TypeDescription::InjectAll(void* object, Container& container) const {
    for (auto& inject : injects) inject(object, container);
}

namespace {
struct TypeTable {
    std::map<std::string, const ComponentType*, std::less<>> byName;
    std::map<std::string, std::vector<const ComponentType*>, std::less<>> byShortName;
    std::vector<const ComponentType*> all;
};
// Built on first use, so registrations that run during static initialisation, in whatever order,
// find it ready.
TypeTable& Table() {
    static TypeTable table;
    return table;
}
}  // namespace

void ComponentType::Register(const ComponentType* type) {
    auto& table = Table();
    table.byName[type->name] = type;
    // Appends where `byName` overwrites: Find needs the count to tell that a short name is shared.
    table.byShortName[type->shortName].push_back(type);
    table.all.push_back(type);
}

const ComponentType* ComponentType::Find(std::string_view name) {
    auto& table = Table();
    std::string dotted(name);
    // `Popup.MailPopup` is looked up as `Popup::MailPopup`.
    for (std::size_t i = 0; (i = dotted.find('.', i)) != std::string::npos;) dotted.replace(i, 1, "::");
    // Full names win: with `yk::MailPopup` and `yk::Popup::MailPopup` registered, `MailPopup`
    // finds the first, though both share that short name.
    if (auto it = table.byName.find(dotted); it != table.byName.end()) return it->second;
    if (auto it = table.byShortName.find(dotted); it != table.byShortName.end() && it->second.size() == 1)
        return it->second.front();
    return nullptr;
}

std::vector<std::string> ComponentType::Names() {
    std::vector<std::string> names;
    for (auto* type : Table().all) {
        names.push_back(type->shortName);
        // A type outside any nested namespace has equal names and is listed once.
        if (type->name != type->shortName) names.push_back(type->name);
    }
    return names;
}

const std::vector<const ComponentType*>& ComponentType::All() {
    return Table().all;
}

}  // namespace yk
