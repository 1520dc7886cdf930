// The compiled content folder, and loading what is in it by address or by path.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/async/task.h"
#include "platform/objects/field_codec.h"

namespace yk {

/// One compiled file. `kind` names what it is ("template", "scene", "sprite", "audio", "text", ...).
struct ContentEntry {
    std::string address;  // as authored, without extension
    std::string kind;
    std::string file;  // relative to the content root
};

/// The folder that `yoiakari-content` wrote, with its catalogue. Addresses ignore ASCII case and any extension
/// that the caller adds ("Sprite/Item/potion.png" finds "Sprite/Item/potion").
class Content {
public:
    /// Reads the catalogue of a content folder; throws when there is none.
    static void Mount(const std::filesystem::path& root);
    /// Forgets the catalogue and every asset loaded from it: a later mount loads afresh.
    static void Unmount();
    static bool Mounted();
    static const std::filesystem::path& Root();

    static const ContentEntry* Find(std::string_view address);
    static std::vector<std::uint8_t> Read(const ContentEntry& entry);
    static std::vector<const ContentEntry*> All();

    /// The address without the extension the caller may have added, lower case: the catalogue's key.
    static std::string Key(std::string_view address);
};

/// Which catalogue kinds load as T. A type declares `static bool IsKind(std::string_view)`, or a library that
/// cannot change the type specialises this trait beside its loader.
template <class T>
struct AssetKinds {
    static bool IsKind(std::string_view kind)
        requires requires { T::IsKind(kind); }
    {
        return T::IsKind(kind);
    }
};

template <class T>
concept AssetType = requires(std::string_view kind) {
    { AssetKinds<T>::IsKind(kind) } -> std::convertible_to<bool>;
};

/// Loads assets by address, shared while anyone holds them. Each asset type registers one loader.
class Resources {
public:
    template <AssetType T>
    static void RegisterLoader(std::function<std::shared_ptr<T>(const ContentEntry&)> loader) {
        auto& loaders = Loaders();
        loaders[typeid(T)] = [loader](const ContentEntry& e) -> std::shared_ptr<void> { return loader(e); };
    }
    /// The asset, or nullptr when it is missing or of another kind (never an error).
    template <AssetType T>
    static std::shared_ptr<T> Load(std::string_view address) {
        return std::static_pointer_cast<T>(
            LoadUntyped(address, typeid(T), [](std::string_view k) { return AssetKinds<T>::IsKind(k); }));
    }
    /// Completes on a later frame, even when the asset is cached; nullptr on failure.
    template <AssetType T>
    static Task<std::shared_ptr<T>> LoadAsync(std::string address) {
        TaskSource<std::shared_ptr<T>> source;
        Defer([source, address]() mutable { source.SetResult(Load<T>(address)); });
        return source.GetTask();
    }
    template <AssetType T>
    static bool Exists(std::string_view address) {
        const ContentEntry* entry = Content::Find(address);
        return entry && AssetKinds<T>::IsKind(entry->kind);
    }
    /// Forgets cached assets that nobody holds.
    static void UnloadUnused();

private:
    static std::map<std::type_index, std::function<std::shared_ptr<void>(const ContentEntry&)>>& Loaders();
    static std::shared_ptr<void> LoadUntyped(std::string_view address, std::type_index type,
                                             const std::function<bool(std::string_view)>& isKind);
    static void Defer(std::function<void()> work);
};

/// Fields that hold an asset load it by address when the template is instantiated (and are checked by the build).
template <AssetType T>
struct FieldCodec<std::shared_ptr<T>> {
    static void Load(std::shared_ptr<T>& field, const Data& value, LoadContext& context) {
        field.reset();
        if (value.IsNull()) return;
        const std::string& address = value.AsString();
        if (address.empty()) return;
        if (context.Checking()) {
            if (context.assetExists && !context.assetExists(address, typeid(T)))
                context.Problem(value, fmt::format("no {} at \"{}\"", TypeName(typeid(T)), address));
            return;
        }
        field = Resources::Load<T>(address);
        if (!field) context.Problem(value, fmt::format("no {} at \"{}\"", TypeName(typeid(T)), address));
    }
};

/// A text file from the content folder.
struct TextAsset {
    std::string name;
    std::string text;
    static bool IsKind(std::string_view kind) { return kind == "text"; }
};

/// A data file (settings, rigs, stages): a compiled Data tree.
struct DataAsset {
    std::string name;
    Data data;
    static bool IsKind(std::string_view kind) { return kind == "data" || kind == "template" || kind == "scene"; }
};

/// Points the template library at the mounted content and registers the loaders of text and data.
void UseMountedContent();

}  // namespace yk
