// Stages: Tiled maps in JSON compiled to stage data, with their placed templates and terrain pictures checked against
// the catalogue.
#include <fstream>
#include <map>
#include <sstream>

#include "content/content_step.h"
#include "platform/assets/data_io.h"
#include "platform/stage/tiled_map.h"

namespace yk::content {
namespace {

constexpr const char* kFolder = "Stage/";

// Works byte by byte and is used only for lookup keys, so messages keep the spelling of the map.
std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Shared by the jobs and by Check, so that what is checked is compiled exactly as what is written.
Data Compile(const std::filesystem::path& source, const std::string& relative) {
    std::ifstream in(source, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return stage::CompileTiledMap(text.str(), relative);
}

class StageStep final : public ContentStep {
public:
    std::string Name() const override { return "stages"; }

    std::vector<Job> Plan(const BuildContext& context) override {
        std::vector<Job> jobs;
        for (const std::string& relative : context.files) {
            if (!relative.starts_with(kFolder) || !EndsWith(relative, ".json")) continue;
            const std::string address = AddressOf(relative, ".json");
            const std::string file = "files/" + address + ".yk";
            Job job;
            job.name = relative;
            job.inputs = {context.source / relative};
            job.outputs = {{address, "data", file}};
            // Captured by value, because the job runs after Plan has returned.
            job.run = [source = context.source / relative, out = context.output / file, relative] {
                // The map compiler reports with ContentError, which a job passes on as BuildError.
                // Check catches the same type but turns it into a line of its list.
                try {
                    const auto bytes = EncodeData(Compile(source, relative));
                    WriteFile(out, bytes.data(), bytes.size());
                } catch (const ContentError& error) {
                    throw BuildError(error.what());
                }
            };
            jobs.push_back(std::move(job));
        }
        return jobs;
    }

    // Compiles each map again from its source instead of reading the written file, then looks up
    // the addresses it names in the catalogue.
    std::vector<std::string> Check(const BuildContext& context, const std::vector<Output>& catalogue) override {
        std::map<std::string, const Output*> byKey;
        // The pointers refer into `catalogue` and are good for this call only. Of two addresses
        // that differ only in case, the later entry wins.
        for (const Output& entry : catalogue) byKey[Lower(entry.address)] = &entry;
        std::vector<std::string> problems;
        for (const std::string& relative : context.files) {
            if (!relative.starts_with(kFolder) || !EndsWith(relative, ".json")) continue;
            try {
                const Data stage = Compile(context.source / relative, relative);
                // Relies on CompileTiledMap giving every stage an "objects" list whose items have
                // a "template" and a "name". A change there has to keep them.
                for (const Data& object : stage.Find("objects")->Items()) {
                    const std::string& address = object.Find("template")->AsString();
                    const auto it = byKey.find(Lower(address));
                    // The kind counts as well: an address that exists as a picture, say, is still
                    // no template.
                    if (it == byKey.end() || it->second->kind != "template") {
                        problems.push_back(fmt::format("{}: object \"{}\": no template \"{}\"", relative,
                                                       object.Find("name")->AsString(), address));
                    }
                }
                for (const char* key : {"fillTexture", "edgeTexture"}) {
                    const Data* picture = stage.Find(key);
                    // Both pictures are optional, so a stage without the key passes.
                    if (!picture) continue;
                    const auto it = byKey.find(Lower(picture->AsString()));
                    if (it == byKey.end() || (it->second->kind != "sprite" && it->second->kind != "texture"))
                        problems.push_back(
                            fmt::format("{}: {}: no picture \"{}\"", relative, key, picture->AsString()));
                }
            } catch (const ContentError& error) {
                // Caught for each map, so one that does not compile leaves the others checked.
                problems.push_back(error.what());
            }
        }
        return problems;
    }
};

YK_CONTENT_STEP(StageStep)

}  // namespace
}  // namespace yk::content
