// A run time with the game's layers and helpers that build bodies and terrain out of components.
#pragma once

#include <string>
#include <vector>

#include "platform/objects/runtime.h"
#include "platform/physics/collider_2d.h"
#include "platform/physics/collision_2d.h"
#include "platform/physics/layers.h"
#include "platform/physics/physics_2d.h"
#include "platform/physics/rigidbody_2d.h"
#include "platform/runtime_fixture.h"

namespace yk::testing {

/// Writes down every contact call its object receives, as "enter Ground" or "trigger-exit Zone".
class ContactLog : public Component, public ICollisionHandler2D {
public:
    struct Entry {
        std::string what;
        std::string other;
        glm::vec2 normal{0.0f, 0.0f};
        std::size_t points = 0;
    };

    void OnCollisionEnter2D(const Collision2D& c) override { Add("enter", c); }
    void OnCollisionStay2D(const Collision2D& c) override { Add("stay", c); }
    void OnCollisionExit2D(const Collision2D& c) override { Add("exit", c); }
    void OnTriggerEnter2D(Collider2D* other) override { Add("trigger-enter", other); }
    void OnTriggerStay2D(Collider2D* other) override { Add("trigger-stay", other); }
    void OnTriggerExit2D(Collider2D* other) override { Add("trigger-exit", other); }

    int Count(std::string_view what) const { return static_cast<int>(std::ranges::count(entries, what, &Entry::what)); }
    int Count(std::string_view what, std::string_view other) const {
        return static_cast<int>(
            std::ranges::count_if(entries, [&](const Entry& e) { return e.what == what && e.other == other; }));
    }
    const Entry* Last(std::string_view what) const {
        for (auto it = entries.rbegin(); it != entries.rend(); ++it)
            if (it->what == what) return &*it;
        return nullptr;
    }

    std::vector<Entry> entries;

private:
    void Add(const char* what, const Collision2D& c) {
        entries.push_back({what, c.collider ? c.collider->Owner().Name() : "-", c.normal, c.points.size()});
    }
    void Add(const char* what, Collider2D* other) { entries.push_back({what, other ? other->Owner().Name() : "-"}); }
};

class SceneTest : public RuntimeTest {
protected:
    SceneTest() {
        std::array<std::string, Layers::kCount> names;
        names[0] = "Default";
        names[8] = "Platforms";
        names[9] = "Enemy";
        names[10] = "Player";
        names[17] = "PlayerSkill";
        Layers::Set(names, {{10, 17}});
    }

    GameObject& Object(std::string name, glm::vec2 at, GameObject* parent = nullptr) {
        GameObject& object = Rt().CreateObject(std::move(name), parent);
        object.GetTransform().SetLocalPosition({at, 0.0f});
        return object;
    }

    /// A static box whose top is at `top`, centred on x.
    BoxCollider2D& Ground(std::string name, float x, float top, glm::vec2 size) {
        auto& box = Object(std::move(name), {x, top - size.y * 0.5f}).AddComponent<BoxCollider2D>();
        box.SetSize(size);
        box.SetFriction(0.8f);
        return box;
    }

    /// A body shaped like the player, origin at the feet: a frictionless capsule 1.6 x 4 from 0.1 above them and a
    /// leg circle at the feet, off to the front by `legX`, each on a child object.
    struct Actor {
        GameObject* root;
        Rigidbody2D* body;
        CapsuleCollider2D* torso;
        CircleCollider2D* leg;
    };
    Actor MakeActor(glm::vec2 feet, float legX = 0.3f, float gravityScale = 3.0f) {
        GameObject& root = Object("Actor", feet);
        root.SetLayer(10);
        auto& body = root.AddComponent<Rigidbody2D>();
        body.SetFreezeRotation(true);
        body.SetNeverSleep(true);
        body.SetBullet(true);
        body.SetGravityScale(gravityScale);
        GameObject& torsoObject = Object("Torso", {0.0f, 2.1f}, &root);
        torsoObject.SetLayer(10);
        auto& torso = torsoObject.AddComponent<CapsuleCollider2D>();
        torso.SetSize({1.6f, 4.0f});
        torso.SetFriction(0.0f);
        GameObject& legObject = Object("Leg", {legX, 0.6f}, &root);
        legObject.SetLayer(10);
        auto& leg = legObject.AddComponent<CircleCollider2D>();
        leg.SetRadius(0.6f);
        leg.SetFriction(0.8f);
        return {&root, &body, &torso, &leg};
    }

    static glm::vec2 At(const GameObject& object) { return glm::vec2(object.GetTransform().Position()); }
};

}  // namespace yk::testing
