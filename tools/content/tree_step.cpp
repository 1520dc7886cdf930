// Behaviour trees (`Data/Ai/*.yaml`) are plain data that the template step compiles; this step checks that each
// names known tasks, fields and variables, so that a mistake fails the build with its line.
#include "content/content_step.h"
#include "content/yaml_reader.h"
#include "platform/ai/behaviour_tree.h"

namespace yk::content {
namespace {

constexpr const char* kTreeFolder = "Data/Ai/";

class TreeStep final : public ContentStep {
public:
    std::string Name() const override { return "behaviour trees"; }
    int Order() const override { return 110; }
    std::vector<Job> Plan(const BuildContext&) override { return {}; }

    std::vector<std::string> Check(const BuildContext& context, const std::vector<Output>&) override {
        std::vector<std::string> problems;
        for (auto& relative : context.files) {
            if (!relative.starts_with(kTreeFolder) || !EndsWith(relative, ".yaml")) continue;
            try {
                for (auto& problem : ai::BehaviourTree::Check(ReadYaml(context.source / relative, relative)))
                    problems.push_back(problem);
            } catch (const std::exception& error) {
                problems.push_back(error.what());
            }
        }
        return problems;
    }
};

YK_CONTENT_STEP(TreeStep)

}  // namespace
}  // namespace yk::content
