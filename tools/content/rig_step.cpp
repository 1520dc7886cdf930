// Rigs (`*.rig.yaml`) and the motions they share (`*.anim.yaml`): each rig is resolved with the rig it builds on
// (`use:`) and the motion files it names (`motions:`), checked as the run time reads it, and written as one file.
#include <map>
#include <set>

#include "content/content_step.h"
#include "content/yaml_reader.h"
#include "platform/animation/skeleton_data.h"
#include "platform/assets/data_io.h"

namespace yk::content {
namespace {

constexpr const char* kRigExtension = ".rig.yaml";
constexpr const char* kMotionExtension = ".anim.yaml";

// Folds ASCII letters only and leaves other bytes as they are. Both the stored addresses and the
// ones looked up pass through here, which is what makes lookups ignore case.
std::string Lower(std::string text) {
    for (auto& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

/// Overlays `over` on `base`: maps merge key by key (new keys come last), anything else is replaced.
void Merge(Data& base, const Data& over) {
    // Lists and scalars have no keys to merge by, so the overlay takes their place whole. With
    // base {a: {x: 1, y: 2}} and over {a: {y: 3}} the result is {a: {x: 1, y: 3}}, but a list of
    // one item over a list of five leaves one.
    if (!base.IsMap() || !over.IsMap()) {
        base = over;
        return;
    }
    for (auto& [key, value] : over.Entries()) {
        if (Data* existing = base.Find(key); existing && existing->IsMap() && value.IsMap())
            Merge(*existing, value);
        else
            base.Set(key, value);
    }
}

/// Finds source files of rigs and motions by address, and resolves a rig into the form the run time reads.
class RigResolver {
public:
    // Indexes the files once by lower-case address. When two addresses differ only in case, the
    // one listed later holds the entry.
    RigResolver(const BuildContext& context) : _source(context.source) {
        for (auto& relative : context.files) {
            if (EndsWith(relative, kRigExtension)) _rigs[Lower(AddressOf(relative, kRigExtension))] = relative;
            if (EndsWith(relative, kMotionExtension)) _motions[Lower(AddressOf(relative, kMotionExtension))] = relative;
        }
    }

    // Sorted by lower-case address, so jobs and problems come out in the same order however the
    // files were listed.
    const std::map<std::string, std::string>& Rigs() const { return _rigs; }

    /// The resolved rig; `inputs` collects every file it was made from.
    Data Resolve(const std::string& relative, std::vector<std::filesystem::path>& inputs) {
        // Each call starts with an empty chain: the same base may be resolved for many rigs, and
        // only a repeat within one line of bases is a loop.
        std::set<std::string> chain;
        return ResolveRig(relative, inputs, chain);
    }

private:
    // Builds the rig in layers, each merged over the last: first the resolved base, then the
    // motion files in the order they are named, then this file's own keys. On a clash the later
    // layer wins, so a rig can override one animation from a shared motion file and keep the rest.
    Data ResolveRig(const std::string& relative, std::vector<std::filesystem::path>& inputs,
                    std::set<std::string>& chain) {
        // The chain holds the rigs still being resolved. If A uses B and B uses A, the third call
        // finds A already there and throws instead of recursing without end.
        if (!chain.insert(relative).second) throw BuildError(relative + ": the rig builds on itself");
        inputs.push_back(_source / relative);
        Data own = ReadYaml(_source / relative, relative);
        if (!own.IsMap()) throw ContentError(own, "a rig is a map");
        Data rig = Data::Map();
        if (const Data* use = own.Find("use")) {
            auto it = _rigs.find(Lower(use->AsString()));
            if (it == _rigs.end()) throw ContentError(*use, "no rig \"" + use->AsString() + "\"");
            // The base comes back complete, with its own base and motions already merged in, and
            // its files have been added to the same inputs.
            rig = ResolveRig(it->second, inputs, chain);
            // A rig named after its base would keep the base's name; take this file's.
            rig.Remove("name");
        }
        if (const Data* motions = own.Find("motions")) {
            // A single address is treated as a list of one, so both forms take the same path.
            std::vector<Data> list = motions->IsList() ? motions->Items() : std::vector<Data>{*motions};
            for (auto& address : list) {
                auto it = _motions.find(Lower(address.AsString()));
                if (it == _motions.end()) throw ContentError(address, "no motions \"" + address.AsString() + "\"");
                inputs.push_back(_source / it->second);
                Data file = ReadYaml(_source / it->second, it->second);
                for (auto& [key, value] : file.Entries())
                    if (key != "animations")
                        throw ContentError(value, "unknown key \"" + key + "\" (motions hold animations)");
                if (const Data* animations = file.Find("animations")) {
                    // Merge works on keys, so the animations are put back under theirs. They then
                    // join those the rig already has, name by name; without the wrapper their
                    // names would land at the top level of the rig.
                    Data wrapper = Data::Map();
                    wrapper.Set("animations", *animations);
                    Merge(rig, wrapper);
                }
            }
        }
        for (auto& [key, value] : own.Entries())
            if (key != "use" && key != "motions") {
                // A map of this one key lets Merge decide between merging and replacing. The use
                // and motions keys are left out, so the resolved rig refers to no other rig or
                // motion file.
                Data wrapper = Data::Map();
                wrapper.Set(key, value);
                Merge(rig, wrapper);
            }
        chain.erase(relative);
        return rig;
    }

    std::filesystem::path _source;
    std::map<std::string, std::string> _rigs;     // lower-case address -> relative path
    std::map<std::string, std::string> _motions;  // the same for motion files
};

// Plans one job per rig and checks the names that tie rigs to sprites and templates. Planning,
// running and checking each build their own RigResolver and read the files again, so they share no
// resolved data and a job does not depend on what Plan had in memory.
class RigStep final : public ContentStep {
public:
    std::string Name() const override { return "rigs"; }
    int Order() const override { return 50; }

    std::vector<Job> Plan(const BuildContext& context) override {
        std::vector<Job> jobs;
        RigResolver resolver(context);
        for (auto& [key, relative] : resolver.Rigs()) {
            // Taken from the path rather than the map key, because the key is in lower case and
            // the published address keeps the spelling of the file.
            std::string address = AddressOf(relative, kRigExtension);
            std::string file = "files/" + address + ".rig.yk";
            Job job;
            job.name = relative;
            // Every file the rig is made of, so that a change to a shared base or motion rebuilds it.
            try {
                // Resolved only for the list of inputs; the rig itself is dropped and made again
                // when the job runs.
                RigResolver planner(context);
                planner.Resolve(relative, job.inputs);
            } catch (const std::exception&) {
                // Assigning discards the partial list that the failed attempt left. It is unknown
                // which file holds the mistake, so every rig and motion file counts as an input,
                // and mending any of them changes what the job depends on.
                job.inputs = {context.source / relative};  // the run reports the mistake
                for (auto& f : context.files)
                    if (EndsWith(f, kMotionExtension) || EndsWith(f, kRigExtension))
                        job.inputs.push_back(context.source / f);
            }
            job.outputs = {{address, "rig", file}};
            // Captures copies, since the locals of Plan are gone by the time the job runs.
            job.run = [context, relative, name = AddressOf(relative, kRigExtension), out = context.output / file] {
                RigResolver resolver(context);
                std::vector<std::filesystem::path> inputs;
                Data rig = resolver.Resolve(relative, inputs);
                // A rig without a name takes the last part of its address: "Rig/Hero/Hero" gives
                // "Hero". Without a slash rfind returns npos, npos + 1 wraps to 0, and the whole
                // address is used.
                if (!rig.Find("name")) rig.Set("name", Data::String(name.substr(name.rfind('/') + 1)));
                // The parsed result is dropped, as this call is only the check. It stands before
                // WriteFile so that a rig it throws on is not written.
                anim::SkeletonData::Parse(rig);
                auto bytes = EncodeData(rig);
                WriteFile(out, bytes.data(), bytes.size());
            };
            jobs.push_back(std::move(job));
        }
        return jobs;
    }

    /// Every sprite that an attachment names must be made by some other step, and templates that play a rig must
    /// name an animation and a skin that it has.
    std::vector<std::string> Check(const BuildContext& context, const std::vector<Output>& catalogue) override {
        auto problems = CheckSprites(context, catalogue);
        for (auto& problem : CheckTemplates(context)) problems.push_back(problem);
        return problems;
    }

private:
    // Walks every YAML file that is neither a rig nor a motion file and looks for
    // SkeletonAnimation maps at any depth. Only animation and skin names are compared; a rig
    // address that leads nowhere adds no problem here.
    std::vector<std::string> CheckTemplates(const BuildContext& context) {
        std::vector<std::string> problems;
        RigResolver resolver(context);
        std::map<std::string, std::shared_ptr<anim::SkeletonData>> rigs;  // by lower-case address; none if broken
        // Resolves a rig the first time it is asked for and remembers the answer. Null stands for
        // an unknown or broken rig and is remembered too, so a broken rig named by many templates
        // is tried once.
        auto rigAt = [&](const std::string& address) -> std::shared_ptr<anim::SkeletonData> {
            auto key = Lower(address);
            if (auto it = rigs.find(key); it != rigs.end()) return it->second;
            std::shared_ptr<anim::SkeletonData> rig;
            if (auto it = resolver.Rigs().find(key); it != resolver.Rigs().end()) {
                try {
                    std::vector<std::filesystem::path> inputs;
                    rig = anim::SkeletonData::Parse(resolver.Resolve(it->second, inputs));
                } catch (const std::exception&) {
                    // The rig's own job reports it.
                }
            }
            return rigs[key] = rig;
        };
        // A lambda cannot call itself by name, so it is handed itself as the first argument.
        auto visit = [&](auto& self, const Data& node) -> void {
            if (node.IsList())
                for (auto& item : node.Items()) self(self, item);
            if (!node.IsMap()) return;
            for (auto& [key, value] : node.Entries()) {
                if (key == "SkeletonAnimation" && value.IsMap())
                    if (const Data* address = value.Find("_rig"); address && address->IsString())
                        if (auto rig = rigAt(address->AsString())) {
                            // A missing or empty name means that none was chosen, and is accepted.
                            // The skin below follows the same rule.
                            if (const Data* name = value.Find("_animationName"); name && name->IsString() &&
                                                                                 !name->AsString().empty() &&
                                                                                 !rig->FindAnimation(name->AsString()))
                                problems.push_back(fmt::format("{}: rig \"{}\" has no animation \"{}\"", name->Where(),
                                                               address->AsString(), name->AsString()));
                            if (const Data* skin = value.Find("_skin"); skin && skin->IsString() &&
                                                                        !skin->AsString().empty() &&
                                                                        !rig->FindSkin(skin->AsString()))
                                problems.push_back(fmt::format("{}: rig \"{}\" has no skin \"{}\"", skin->Where(),
                                                               address->AsString(), skin->AsString()));
                        }
                // Goes into every value, the SkeletonAnimation map included, so nested objects are
                // reached as well.
                self(self, value);
            }
        };
        for (auto& relative : context.files) {
            // Names ending in .rig.yaml and .anim.yaml also end in .yaml, so they have to be ruled
            // out separately.
            if (!EndsWith(relative, ".yaml") || EndsWith(relative, kRigExtension) ||
                EndsWith(relative, kMotionExtension))
                continue;
            try {
                visit(visit, ReadYaml(context.source / relative, relative));
            } catch (const std::exception&) {
                // Malformed files are the template step's to report.
            }
        }
        return problems;
    }

    // Compares sprite names with the catalogue, ignoring case. It looks at resolved rigs, so a
    // missing sprite in a shared base is listed once for each rig that still carries it.
    std::vector<std::string> CheckSprites(const BuildContext& context, const std::vector<Output>& catalogue) {
        std::set<std::string> pictures;
        for (auto& entry : catalogue)
            if (entry.kind == "sprite" || entry.kind == "texture") pictures.insert(Lower(entry.address));
        std::vector<std::string> problems;
        RigResolver resolver(context);
        for (auto& [key, relative] : resolver.Rigs()) {
            try {
                std::vector<std::filesystem::path> inputs;
                Data rig = resolver.Resolve(relative, inputs);
                // Skins hold slots, slots hold attachments, and an attachment may name a sprite. A
                // rig without skins and an attachment without a sprite have nothing to check.
                const Data* skins = rig.Find("skins");
                if (!skins) continue;
                for (auto& [skin, slots] : skins->Entries())
                    for (auto& [slot, attachments] : slots.Entries())
                        for (auto& [name, attachment] : attachments.Entries())
                            if (const Data* sprite = attachment.Find("sprite");
                                sprite && !pictures.contains(Lower(sprite->AsString())))
                                problems.push_back(
                                    fmt::format("{}: no sprite \"{}\"", sprite->Where(), sprite->AsString()));
            } catch (const std::exception& error) {
                // A rig that fails to resolve becomes one problem, and the loop goes on with the
                // next rig.
                problems.push_back(error.what());
            }
        }
        return problems;
    }
};

YK_CONTENT_STEP(RigStep)

}  // namespace
}  // namespace yk::content
