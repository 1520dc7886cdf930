// Plain data that the template step compiles but that names things the run time looks up: behaviour trees
// (`Data/Ai/`), animator controllers (`Data/Anim/`) and clip sets (`Data/Clips/`). Each is read as the run time
// reads it, so that an unknown task, state, parameter or clip fails the build with its line.
#include "content/content_step.h"
#include "content/yaml_reader.h"
#include "platform/ai/behaviour_tree.h"
#include "platform/animation/animator.h"

namespace yk::content {
namespace {

class DataCheckStep final : public ContentStep {
public:
    std::string Name() const override { return "data checks"; }
    int Order() const override { return 110; }
    std::vector<Job> Plan(const BuildContext&) override { return {}; }

    std::vector<std::string> Check(const BuildContext& context, const std::vector<Output>&) override {
        std::vector<std::string> problems;
        for (auto& relative : context.files) {
            if (!EndsWith(relative, ".yaml")) continue;
            try {
                if (relative.starts_with("Data/Ai/")) {
                    for (auto& problem : ai::BehaviourTree::Check(ReadYaml(context.source / relative, relative)))
                        problems.push_back(problem);
                } else if (relative.starts_with("Data/Anim/")) {
                    anim::AnimatorController::Parse(ReadYaml(context.source / relative, relative));
                } else if (relative.starts_with("Data/Clips/")) {
                    const Data clips = ReadYaml(context.source / relative, relative);
                    for (auto& [name, clip] : clips.Entries()) anim::AnimationClip::Parse(name, clip);
                }
            } catch (const std::exception& error) {
                problems.push_back(error.what());
            }
        }
        return problems;
    }
};

YK_CONTENT_STEP(DataCheckStep)

}  // namespace
}  // namespace yk::content
