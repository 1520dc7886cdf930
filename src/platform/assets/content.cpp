/*
 * Reads the tab-separated catalogue of a content folder into a map, and turns its entries into
 * shared assets on request. Mount has to come first: Find answers from that map, LoadUntyped takes
 * the entry from Find, looks in the cache, and on a miss runs the loader registered for the type.
 * The catalogue and the cache are two process-wide objects, each with its own mutex, and neither
 * lock is held while a loader runs. UseMountedContent connects the remaining ends: the template
 * library's source, and the loaders for text and data.
 */
#include "platform/assets/content.h"

#include <fstream>

#include "platform/assets/data_io.h"
#include "platform/assets/template.h"
#include "platform/objects/runtime.h"
#include "platform/os/log.h"

namespace yk {
namespace {

struct Catalogue {
    std::mutex mutex;
    std::filesystem::path root;
    bool mounted = false;
    std::map<std::string, ContentEntry> entries;  // by key
};

Catalogue& TheCatalogue() {
    static Catalogue catalogue;
    return catalogue;
}

struct Cache {
    std::mutex mutex;
    // The type is part of the key because one address can load as several types, and Load casts
    // the void pointer back to T without a check. These weak pointers find an asset that is still
    // alive somewhere; they do not keep it alive.
    std::map<std::pair<std::string, std::type_index>, std::weak_ptr<void>> loaded;
    std::map<std::pair<std::string, std::type_index>, std::shared_ptr<void>> kept;  // until UnloadUnused
};

Cache& TheCache() {
    static Cache cache;
    return cache;
}

/// Compiled files keep no lines; each value remembers its template, so that its paths start at the right object.
void StampSource(Data& data, const std::shared_ptr<const std::string>& file) {
    data.SetSource(file, 0);
    if (data.IsList())
        for (auto& item : data.Items()) StampSource(item, file);
    else if (data.IsMap())
        for (auto& [key, value] : data.Entries()) StampSource(value, file);
}

}  // namespace

std::string Content::Key(std::string_view address) {
    std::string key(address);
    auto slash = key.rfind('/');
    auto dot = key.rfind('.');
    // A dot starts an extension only in the last path segment: "Sprite/v1.2/Potion.PNG" becomes
    // "sprite/v1.2/potion", while "v1.2/potion" loses nothing.
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) key.resize(dot);
    for (auto& c : key)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return key;
}

void Content::Mount(const std::filesystem::path& root) {
    auto& catalogue = TheCatalogue();
    std::ifstream in(root / "catalog");
    // Tested before the clear below, so a folder without a catalogue leaves the current mount as
    // it was.
    if (!in) throw std::runtime_error("no compiled content at " + root.string() + " (run the build first)");
    std::lock_guard lock(catalogue.mutex);
    catalogue.entries.clear();
    const auto damaged = [&root](int line) {
        return std::runtime_error(
            fmt::format("the catalog of the compiled content at {} is damaged at line {}", root.string(), line));
    };
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (line.empty()) continue;
        // Every line is "address, kind, file" and ends the file with its line break: one cut short is damage.
        if (in.eof()) throw damaged(number);
        auto tab1 = line.find('\t');
        auto tab2 = line.find('\t', tab1 + 1);
        // With no first tab, tab1 + 1 wraps to 0 and the second search starts over; that does no
        // harm, because tab1 is tested here before either position is used.
        if (tab1 == std::string::npos || tab2 == std::string::npos) throw damaged(number);
        ContentEntry entry{line.substr(0, tab1), line.substr(tab1 + 1, tab2 - tab1 - 1), line.substr(tab2 + 1)};
        // Two lines whose addresses give the same key leave only the later one.
        catalogue.entries[Key(entry.address)] = std::move(entry);
    }
    catalogue.root = root;
    catalogue.mounted = true;
}

void Content::Unmount() {
    {
        auto& catalogue = TheCatalogue();
        std::lock_guard lock(catalogue.mutex);
        catalogue.entries.clear();
        catalogue.mounted = false;
    }
    // Loaded assets belong to the mount, and pictures to the drawing context of the run that loaded them: a later
    // run has a new context in which their texture names mean other textures.
    auto& cache = TheCache();
    std::lock_guard lock(cache.mutex);
    cache.kept.clear();
    cache.loaded.clear();
}

bool Content::Mounted() {
    return TheCatalogue().mounted;
}
const std::filesystem::path& Content::Root() {
    return TheCatalogue().root;
}

// The result points into the catalogue's own map: callers do not own it, and it holds good only
// until the next Mount or Unmount clears the entries.
const ContentEntry* Content::Find(std::string_view address) {
    auto& catalogue = TheCatalogue();
    std::lock_guard lock(catalogue.mutex);
    auto it = catalogue.entries.find(Key(address));
    return it == catalogue.entries.end() ? nullptr : &it->second;
}

std::vector<const ContentEntry*> Content::All() {
    auto& catalogue = TheCatalogue();
    std::lock_guard lock(catalogue.mutex);
    std::vector<const ContentEntry*> all;
    for (auto& [key, entry] : catalogue.entries) all.push_back(&entry);
    return all;
}

std::vector<std::uint8_t> Content::Read(const ContentEntry& entry) {
    std::ifstream in(Root() / entry.file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read content file " + entry.file);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::map<std::type_index, std::function<std::shared_ptr<void>(const ContentEntry&)>>& Resources::Loaders() {
    static std::map<std::type_index, std::function<std::shared_ptr<void>(const ContentEntry&)>> loaders;
    return loaders;
}

std::shared_ptr<void> Resources::LoadUntyped(std::string_view address, std::type_index type,
                                             const std::function<bool(std::string_view)>& isKind) {
    const ContentEntry* entry = Content::Find(address);
    if (!entry || !isKind(entry->kind)) return nullptr;
    auto& cache = TheCache();
    auto key = std::make_pair(Content::Key(address), type);
    {
        std::lock_guard lock(cache.mutex);
        // An entry can outlast its asset: lock() then gives null and the asset is loaded again
        // below.
        if (auto it = cache.loaded.find(key); it != cache.loaded.end())
            if (auto alive = it->second.lock()) return alive;
    }
    auto loader = Loaders().find(type);
    if (loader == Loaders().end()) return nullptr;
    std::shared_ptr<void> asset;
    try {
        // Runs with the cache unlocked, since a loader may itself load other assets through
        // Resources and the mutex is not recursive.
        asset = loader->second(*entry);
    } catch (const std::exception& error) {
        Log::Error("cannot load {}: {}", entry->address, error.what());
        return nullptr;
    }
    std::lock_guard lock(cache.mutex);
    cache.loaded[key] = asset;
    cache.kept[key] = asset;
    return asset;
}

void Resources::UnloadUnused() {
    auto& cache = TheCache();
    std::lock_guard lock(cache.mutex);
    // Must come before the sweep: kept holds strong references, so until it is cleared the assets
    // in it cannot expire. Those held elsewhere survive and can still be found through loaded.
    cache.kept.clear();
    std::erase_if(cache.loaded, [](auto& item) { return item.second.expired(); });
}

void Resources::Defer(std::function<void()> work) {
    // The next frame's posted phase: never inside the caller's frame step.
    Runtime::Current().Post(std::move(work));
}

void UseMountedContent() {
    TemplateLibrary::Instance().SetSource([](const std::string& address) -> std::optional<Data> {
        const ContentEntry* entry = Content::Find(address);
        if (!entry || (entry->kind != "template" && entry->kind != "scene")) return std::nullopt;
        Data data;
        try {
            data = DecodeData(Content::Read(*entry));
        } catch (const ContentError& error) {
            // DecodeData sees only bytes and cannot name their origin, so the address goes in
            // front here, as in "ui/menu: damaged content file: ...".
            throw ContentError(entry->address + ": " + error.what());
        }
        StampSource(data, std::make_shared<const std::string>(entry->address));
        return data;
    });
    Resources::RegisterLoader<TextAsset>([](const ContentEntry& entry) {
        auto bytes = Content::Read(entry);
        auto slash = entry.address.rfind('/');
        // The asset's name is the last segment of its address: "Text/Intro/night" gives "night",
        // and an address without a slash is used whole.
        return std::make_shared<TextAsset>(TextAsset{entry.address.substr(slash == std::string::npos ? 0 : slash + 1),
                                                     std::string(bytes.begin(), bytes.end())});
    });
    Resources::RegisterLoader<DataAsset>([](const ContentEntry& entry) {
        auto slash = entry.address.rfind('/');
        return std::make_shared<DataAsset>(DataAsset{entry.address.substr(slash == std::string::npos ? 0 : slash + 1),
                                                     DecodeData(Content::Read(entry))});
    });
}

}  // namespace yk
