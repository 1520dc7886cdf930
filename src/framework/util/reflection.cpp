/*
 * Does the by-name access on untyped instances: the header's templates hand over a type's
 * description, a void pointer and std::any values. Member finds the field for reads and writes
 * alike, and Invoke looks among the methods itself. CopyFields needs no names; it walks the fields
 * of the components' run-time kind.
 */
#include "framework/util/reflection.h"

#include <fmt/format.h>

namespace OrvLib::Extensions::Utility {

const yk::FieldInfo& Reflection::Member(const yk::TypeDescription& type, std::string_view name) {
    if (const yk::FieldInfo* field = type.FindField(name)) return *field;
    throw std::invalid_argument(fmt::format("{} has no member \"{}\"", type.name, name));
}

void Reflection::Write(const yk::FieldInfo& field, void* instance, const std::any& value) {
    if (!field.set) throw std::logic_error("This property can not be written");
    field.set(instance, value);
}

void Reflection::Invoke(const yk::TypeDescription& type, void* instance, std::string_view name,
                        const std::vector<std::any>& parameters) {
    const yk::MethodInfo* method = type.FindMethod(name);
    if (!method) throw std::invalid_argument(fmt::format("{} has no method \"{}\"", type.name, name));
    // The count is checked before binding; the arguments' types are left to the bound callable.
    if (static_cast<int>(parameters.size()) != method->arity)
        throw std::invalid_argument(
            fmt::format("{}.{} takes {} arguments, not {}", type.name, name, method->arity, parameters.size()));
    yk::LoadContext context;
    method->bind(instance, nullptr, context)(parameters);
}

}  // namespace OrvLib::Extensions::Utility

namespace OrvLib::Extensions {

void ComponentExtention::CopyFields(yk::Component& comp, const yk::Component& other) {
    // Both pointers go through one kind, so the two components must share it, as
    // CopyComponentValueOf checks before the call.
    const yk::ComponentType& kind = comp.GetComponentType();
    void* target = kind.cast(&comp);
    const void* source = kind.cast(const_cast<yk::Component*>(&other));
    for (const yk::FieldInfo& field : kind.Description().fields) {
        if (field.inherited || !field.get || !field.set) continue;
        // The try stands inside the loop so that one failing field does not stop the rest.
        try {
            field.set(target, field.get(source));
        } catch (const std::exception&) {
            // a field that will not copy stays as it was
        }
    }
}

}  // namespace OrvLib::Extensions
