/*
 * Turns text from data into colours, object references and bound method calls, and reports what
 * cannot be resolved. A call string is split by ParseCall, its component and method are looked up
 * by name, and the component is then searched from a start object upwards. Loading is in two
 * phases: field codecs queue steps with Defer, and RunDeferred runs them once the instance's
 * objects exist, so that a path may name an object created later. ScopeFor has to be asked while
 * the template scopes are still pushed, so the codecs call it before deferring.
 */
#include "platform/objects/field_codec.h"

#include "platform/os/log.h"

namespace yk {

// Collects the text in check mode and logs it otherwise; the load goes on either way. A message
// that already starts with the position is kept as it is, so the place is not written twice.
void LoadContext::Problem(const Data& where, const std::string& message) {
    std::string text =
        where.Where().empty() || message.starts_with(where.Where()) ? message : where.Where() + ": " + message;
    if (Checking())
        problems.push_back(text);
    else
        Log::Error("{}", text);
}

void LoadContext::RunDeferred() {
    // Steps may add steps.
    for (std::size_t i = 0; i < _deferred.size(); ++i) {
        // Moved out first: a step that defers another may make the vector reallocate, which would
        // move the function while it runs.
        auto step = std::move(_deferred[i]);
        step();
    }
    _deferred.clear();
}

GameObject* LoadContext::FindObject(std::string_view path) const {
    return FindObject(root, path);
}

// Gives null for a null start or an unknown path. An empty path and "." are the start itself, and
// "./Title" is the same as "Title".
GameObject* LoadContext::FindObject(GameObject* from, std::string_view path) {
    if (!from) return nullptr;
    if (path.empty() || path == ".") return from;
    if (path.starts_with("./")) path.remove_prefix(2);
    Transform* found = from->GetTransform().Find(path);
    return found ? &found->Owner() : nullptr;
}

GameObject* LoadContext::ScopeFor(const Data& value) const {
    // A value with no file has no template to match, so it takes the innermost scope, or the root
    // outside any.
    if (!value.File()) return _scopes.empty() ? root : _scopes.back().first;
    // The file name as the address it makes: no folder prefix change, no extension, lower case.
    std::string file = *value.File();
    if (file.ends_with(".yaml")) file.resize(file.size() - 5);
    for (auto& c : file)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    // Innermost first, so that a template nested in itself resolves to the nearest instance.
    // "UI/Shop.yaml" is looked up as "ui/shop".
    for (auto it = _scopes.rbegin(); it != _scopes.rend(); ++it)
        if (std::find(it->second->begin(), it->second->end(), file) != it->second->end()) return it->first;
    return root;
}

glm::vec4 ParseHexColor(const Data& value) {
    const std::string& text = value.AsString();
    if (text.size() != 7 && text.size() != 9) throw ContentError(value, "a colour is #rrggbb or #rrggbbaa");
    if (text[0] != '#') throw ContentError(value, "a colour starts with #");
    glm::vec4 colour(1);
    // Two digits per channel: "#ff8000" runs three times and gives 1, 0.502, 0, with alpha left at
    // 1; nine characters run a fourth time for alpha.
    for (std::size_t i = 0; i * 2 + 1 < text.size(); ++i) {
        unsigned v = 0;
        auto [p, ec] = std::from_chars(text.data() + 1 + i * 2, text.data() + 3 + i * 2, v, 16);
        // The end is checked too, because from_chars accepts "1g" after reading just the 1.
        if (ec != std::errc() || p != text.data() + 3 + i * 2) throw ContentError(value, "bad colour " + text);
        colour[static_cast<int>(i)] = static_cast<float>(v) / 255.0f;
    }
    return colour;
}

namespace detail {

namespace {
// Quotes force a string: "12" in quotes stays text, while a bare 12 is an integer and 1.5 a float.
// Whatever does not parse to its last character becomes a string, as does empty text.
Data ParseScalar(std::string text, const Data& where) {
    Data result;
    if (text == "true" || text == "false") {
        result = Data::Bool(text == "true");
    } else if (!text.empty() && (text.front() == '"' || text.front() == '\'') && text.size() >= 2 &&
               text.back() == text.front()) {
        result = Data::String(text.substr(1, text.size() - 2));
    } else {
        std::int64_t i = 0;
        auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), i);
        if (ec == std::errc() && p == text.data() + text.size()) {
            result = Data::Int(i);
        } else {
            double f = 0;
            auto [q, ec2] = std::from_chars(text.data(), text.data() + text.size(), f);
            result = ec2 == std::errc() && q == text.data() + text.size() ? Data::Float(f) : Data::String(text);
        }
    }
    // Keeps the call's position, so that an error in converting the argument can name its line.
    result.SetSource(where.File(), where.Line());
    return result;
}
}  // namespace

// "Panel/Buy:Shop.Open(3)" gives path "Panel/Buy", component "Shop", method "Open" and the integer
// 3. Empty parentheses give an empty string as argument, not an absent one.
CallText ParseCall(const Data& value) {
    CallText call;
    std::string text = value.AsString();
    // The argument is cut off first, so that a colon or dot inside it, as in "Shop.Open(1.5)",
    // cannot split the names.
    if (auto open = text.find('('); open != std::string::npos) {
        if (text.back() != ')') throw ContentError(value, "a call's argument ends with )");
        call.argument = ParseScalar(text.substr(open + 1, text.size() - open - 2), value);
        text = text.substr(0, open);
    }
    if (auto colon = text.find(':'); colon != std::string::npos) {
        call.path = text.substr(0, colon);
        text = text.substr(colon + 1);
    }
    // The last dot separates the method, so a component name may contain dots itself.
    auto dot = text.rfind('.');
    if (dot == std::string::npos) throw ContentError(value, "a call is written Component.Method");
    call.component = text.substr(0, dot);
    call.method = text.substr(dot + 1);
    return call;
}

// Returns an empty function after reporting a problem; the event codec skips it and still binds
// the other calls.
std::function<void(const std::vector<std::any>&)> BindCall(const Data& value, LoadContext& context, GameObject* scope) {
    CallText call = ParseCall(value);
    const ComponentType* type = ComponentType::Find(call.component);
    if (!type) {
        std::string nearest = NearestName(call.component, ComponentType::Names());
        context.Problem(value, fmt::format("unknown component \"{}\"{}", call.component,
                                           nearest.empty() ? "" : fmt::format(" (did you mean \"{}\"?)", nearest)));
        return nullptr;
    }
    const MethodInfo* method = type->Description().FindMethod(call.method);
    if (!method) {
        std::string nearest = NearestName(call.method, type->Description().MethodNames());
        context.Problem(value, fmt::format("{} has no method \"{}\"{}", type->shortName, call.method,
                                           nearest.empty() ? "" : fmt::format(" (did you mean \"{}\"?)", nearest)));
        return nullptr;
    }
    GameObject* start =
        call.path.empty() ? context.self : LoadContext::FindObject(scope ? scope : context.root, call.path);
    if (!start) {
        context.Problem(value, fmt::format("no object at \"{}\"", call.path));
        return nullptr;
    }
    // The named component on the object or the nearest parent that has one.
    for (GameObject* object = start; object; object = object->Parent()) {
        for (auto& component : object->Components()) {
            if (&component->GetComponentType() != type && !(type->id == component->GetComponentType().id)) {
                // Also accept a derived component whose description has the method under the base's name.
                if (component->GetComponentType().shortName != type->shortName) continue;
            }
            // Binding converts the fixed argument and may throw; caught here, a bad argument costs
            // this one call and not the load.
            try {
                return method->bind(component->GetComponentType().cast(component.get()),
                                    call.argument ? &*call.argument : nullptr, context);
            } catch (const std::exception& error) {
                context.Problem(value, error.what());
                return nullptr;
            }
        }
        // Tested after the root's own components, so the root is searched but nothing above the
        // instance is.
        if (object == context.root) break;
    }
    context.Problem(value, fmt::format("no {} on \"{}\" or above it", type->shortName, start->Name()));
    return nullptr;
}

}  // namespace detail
}  // namespace yk
