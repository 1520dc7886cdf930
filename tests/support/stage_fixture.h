// A small stage on the real loop and real physics for the action world's tests: templates written as YAML in the
// test (looked up before the built content, when a test mounts it), static ground, and waits counted in frames.
#pragma once

#include <functional>
#include <map>
#include <string>

#include <glm/vec2.hpp>

#include "platform/assets/data.h"
#include "platform/physics/collider_2d.h"
#include "platform/runtime_fixture.h"

namespace yk::testing {

class StageTest : public RuntimeTest {
protected:
    /// `builtContent`: mounts the compiled content beside the test program, with its picture loaders and the
    /// game's layers; without it only the test's own templates exist.
    explicit StageTest(bool builtContent);
    ~StageTest() override;

    /// YAML text as data, as the content build reads it.
    static Data Yaml(const std::string& text, const std::string& name = "Test.yaml");
    /// A party member's body as the battle builds one, on the "Player" layer: the test's stand-in `component` with
    /// `maxHealth`, a leg that stands on platforms, and a hit box that takes `reduction` off every blow.
    static std::string PartyMemberTemplate(const std::string& component, int maxHealth, float reduction = 0);
    /// Adds or replaces a template of the test, as YAML text; addresses match whatever their case.
    void Template(const std::string& address, const std::string& yaml);
    /// An instance of a template with its root at `at`.
    GameObject& Spawn(const std::string& address, glm::vec2 at);
    /// A static box on "Platforms" whose top is at `top`.
    BoxCollider2D& Ground(float x, float top, glm::vec2 size, const char* name = "Ground");

    void Seconds(float seconds) { Frames(static_cast<int>(seconds * 60.0f + 0.5f)); }
    /// Runs frames until `done` holds or `seconds` have passed; true when it held.
    bool Until(const std::function<bool()>& done, float seconds);

private:
    std::map<std::string, Data> _files;
    bool _builtContent;
};

}  // namespace yk::testing
