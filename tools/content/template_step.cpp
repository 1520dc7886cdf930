// Templates, scenes and data files: YAML compiled to Data, then every template and scene instantiated in check mode.
#include <algorithm>
#include <map>

#include "content/content_step.h"
#include "content/yaml_reader.h"
#include "platform/assets/data_io.h"
#include "platform/assets/template.h"
#include "platform/objects/runtime.h"
#include "platform/physics/layers.h"

namespace yk::content {
namespace {

// The folder at the start of the path decides the kind: "Scenes/Town.yaml" is a scene,
// "Data/Ai/Guard.yaml" is data, and a path under no listed folder, such as "Ui/Button.yaml", is a
// template. Check relies on this twice, to pick what it instantiates and to refuse data files as
// templates.
std::string KindOf(const std::string& relative) {
    if (relative.starts_with("Scenes/")) return "scene";
    if (relative.starts_with("Settings/") || relative.starts_with("Data/")) return "data";
    return "template";
}

class TemplateStep final : public ContentStep {
public:
    std::string Name() const override { return "templates"; }
    int Order() const override { return 100; }  // after the assets they name

    std::vector<Job> Plan(const BuildContext& context) override {
        std::vector<Job> jobs;
        for (auto& relative : context.files) {
            if (!EndsWith(relative, ".yaml")) continue;
            // Both endings also end in ".yaml", so without this test such files would be compiled
            // here as templates.
            if (EndsWith(relative, ".rig.yaml") || EndsWith(relative, ".anim.yaml"))
                continue;  // rigs have their own step
            std::string address = AddressOf(relative, ".yaml");
            std::string file = "files/" + address + ".yk";
            Job job;
            job.name = relative;
            job.inputs = {context.source / relative};
            job.outputs = {{address, KindOf(relative), file}};
            // The captures are copies, because the job runs after this loop's variables are gone.
            // The relative path goes along so that errors in the YAML name the file as it is
            // listed.
            job.run = [source = context.source / relative, out = context.output / file, relative] {
                Data data = ReadYaml(source, relative);
                auto bytes = EncodeData(data);
                // Writing comes last: a file that fails to read or encode throws before this and
                // leaves the earlier output as it was.
                WriteFile(out, bytes.data(), bytes.size());
            };
            jobs.push_back(std::move(job));
        }
        return jobs;
    }

    // Gives the template library a source that reads the YAML itself, then instantiates the
    // catalogue's templates and scenes and gathers the messages. An empty result means that no
    // problem was found.
    std::vector<std::string> Check(const BuildContext& context, const std::vector<Output>& catalogue) override {
        // Lower-cased addresses, so that a reference finds its asset whatever its ASCII case. The
        // pointers lead into the catalogue, which outlives this map.
        std::map<std::string, const Output*> byKey;
        for (auto& entry : catalogue) byKey[Lower(entry.address)] = &entry;
        // Templates are read from source, so that errors point at the YAML lines.
        std::map<std::string, std::string> sources;
        for (auto& relative : context.files)
            if (EndsWith(relative, ".yaml")) sources[Lower(AddressOf(relative, ".yaml"))] = relative;
        auto& library = TemplateLibrary::Instance();
        // The lambda refers to local variables of this call, so it must be taken out of the
        // library before they go.
        library.SetSource([&](const std::string& address) -> std::optional<Data> {
            auto it = sources.find(Lower(address));
            // An unknown address and a data file get the same answer, so a template cannot be
            // built from settings.
            if (it == sources.end() || KindOf(it->second) == "data") return std::nullopt;
            return ReadYaml(context.source / it->second, it->second);
        });
        // The requested type is ignored: an address passes when the catalogue holds an output
        // there, whatever its kind. The extension goes first, so "Art/Lamp.png" is looked up as
        // "art/lamp".
        auto assetExists = [&](const std::string& address, std::type_index) {
            return byKey.contains(Lower(StripExtension(address)));
        };

        std::vector<std::string> problems;
        // Templates may name layers: the table comes from the settings being built.
        if (std::find(context.files.begin(), context.files.end(), "Settings/Layers.yaml") != context.files.end())
            Layers::Load(ReadYaml(context.source / "Settings/Layers.yaml", "Settings/Layers.yaml"));
        Runtime runtime;
        for (auto& entry : catalogue) {
            if (entry.kind != "template" && entry.kind != "scene") continue;
            // Caught inside the loop, so that one broken template does not hide the problems of
            // those after it.
            try {
                InstantiateOptions options;
                options.mode = LoadContext::Mode::Check;
                options.assetExists = assetExists;
                options.problems = &problems;
                if (entry.kind == "scene") {
                    auto scene = library.Get(entry.address);
                    // The scene's own top node is not instantiated; its children are the root
                    // objects.
                    for (auto& root : scene->children) Instantiate(*root, options);
                } else {
                    Instantiate(*library.Get(entry.address), options);
                }
            } catch (const ContentError& error) {
                problems.push_back(error.what());
            }
        }
        // The library is a singleton that lives on, while the source set above refers to variables
        // that end with this call.
        library.SetSource(nullptr);
        // Sorting brings equal messages together, which unique needs to drop them. A fault met
        // through several templates is then listed once, and the order does not depend on the
        // catalogue.
        std::sort(problems.begin(), problems.end());
        problems.erase(std::unique(problems.begin(), problems.end()), problems.end());
        return problems;
    }

private:
    // Changes ASCII letters alone, so the bytes of multi-byte UTF-8 characters stay as they are
    // and the locale plays no part.
    static std::string Lower(std::string text) {
        for (auto& c : text)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        return text;
    }
    // A dot counts when it follows the last slash: "v1.2/lamp" stays whole and "Art/lamp.png"
    // becomes "Art/lamp". One extension goes at most, so "a.b.png" becomes "a.b".
    static std::string StripExtension(const std::string& address) {
        auto slash = address.rfind('/');
        auto dot = address.rfind('.');
        return dot != std::string::npos && (slash == std::string::npos || dot > slash) ? address.substr(0, dot)
                                                                                       : address;
    }
};

YK_CONTENT_STEP(TemplateStep)

/// Plain text files (story sheets, tables) are copied as they are.
class TextStep final : public ContentStep {
public:
    std::string Name() const override { return "text"; }
    std::vector<Job> Plan(const BuildContext& context) override {
        std::vector<Job> jobs;
        for (auto& relative : context.files) {
            std::string extension;
            for (const char* e : {".txt", ".tsv", ".md"})
                if (EndsWith(relative, e)) extension = e;
            if (extension.empty() || relative.starts_with("master/")) continue;
            std::string address = AddressOf(relative, extension);
            std::string file = "files/" + relative;
            Job job;
            job.name = relative;
            job.inputs = {context.source / relative};
            job.outputs = {{address, "text", file}};
            job.run = [from = context.source / relative, to = context.output / file] {
                // copy_file does not create missing folders, so they must exist before it runs.
                std::filesystem::create_directories(to.parent_path());
                // Without this option a second build would fail on the file that the first one
                // left.
                std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
            };
            jobs.push_back(std::move(job));
        }
        return jobs;
    }
};

YK_CONTENT_STEP(TextStep)

}  // namespace
}  // namespace yk::content
