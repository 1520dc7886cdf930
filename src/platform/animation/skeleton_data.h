// A compiled cut-out rig: bones, slots, skins and the motions that play on it. Read-only once loaded, shared by
// every skeleton made from it.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/animation/ease.h"
#include "platform/assets/data.h"
#include "platform/render/color.h"

namespace yk::anim {

struct BoneData {
    std::string name;
    int parent = -1;  // index of an earlier bone; -1 for the root
    glm::vec2 position{0};
    float rotation = 0;  // degrees, counter-clockwise
    glm::vec2 scale{1};
    float length = 0;  // for drawing the skeleton only
};

struct SlotData {
    std::string name;
    int bone = 0;
    std::string attachment;  // shown in the set-up pose; empty for none
    render::Color color = render::Color::White();
};

enum class AttachmentKind { Region, BoundingBox };

/// What a slot shows: a sprite placed on its bone, or an outline (an attack or hit shape) that draws nothing.
struct Attachment {
    std::string name;
    AttachmentKind kind = AttachmentKind::Region;
    std::string sprite;     // address of the sprite, for regions
    glm::vec2 position{0};  // the sprite's pivot in bone space
    float rotation = 0;     // degrees
    glm::vec2 scale{1};
    std::optional<glm::vec2> size;  // world size of the region when it is not the sprite's own
    render::Color color = render::Color::White();
    std::vector<glm::vec2> polygon;  // bone space, for bounding boxes
};

/// Attachments by slot and name. A skin made at run time may merge others, entry by entry.
class Skin {
public:
    struct Entry {
        int slot;
        std::string name;
        Attachment attachment;
    };

    explicit Skin(std::string name = {}) : _name(std::move(name)) {}
    const std::string& Name() const { return _name; }

    const Attachment* Find(int slot, std::string_view name) const;
    /// Adds or replaces the attachment of that slot and name.
    void Set(int slot, std::string name, Attachment attachment);
    /// Copies every entry of `other` into this skin, replacing those of the same slot and name.
    void AddSkin(const Skin& other);
    std::vector<Entry> Entries() const;
    bool Empty() const { return _attachments.empty(); }

private:
    std::string _name;
    struct KeyLess {
        using is_transparent = void;
        template <class A, class B>
        bool operator()(const A& a, const B& b) const {
            if (a.first != b.first) return a.first < b.first;
            return std::string_view(a.second) < std::string_view(b.second);
        }
    };
    std::map<std::pair<int, std::string>, Attachment, KeyLess> _attachments;
};

struct RotateKey {
    float time;
    float angle;  // degrees
    Ease ease;    // towards the next key
};
struct VectorKey {
    float time;
    glm::vec2 value;
    Ease ease;
};
struct ColorKey {
    float time;
    render::Color color;
    Ease ease;
};
struct AttachmentKey {
    float time;
    std::string name;  // empty hides the slot
};

/// Keys of one bone. Rotation and translation add to the set-up pose; scale multiplies it.
struct BoneTimeline {
    int bone = 0;
    std::vector<RotateKey> rotate;
    std::vector<VectorKey> translate;
    std::vector<VectorKey> scale;
};
struct SlotTimeline {
    int slot = 0;
    std::vector<AttachmentKey> attachment;
    std::vector<ColorKey> color;
};

struct EventKey {
    float time = 0;
    std::string name;
    std::string text;
    int intValue = 0;
    float floatValue = 0;
};

struct Animation {
    std::string name;
    float duration = 0;
    std::vector<BoneTimeline> bones;
    std::vector<SlotTimeline> slots;
    std::vector<EventKey> events;  // sorted by time
};

/// The rig as the run time reads it. Loaded by address ("Rig/Hero/Hero") from the compiled `*.rig.yaml`.
class SkeletonData {
public:
    /// Builds the rig from its compiled form; throws ContentError naming the file and line of a mistake.
    static std::shared_ptr<SkeletonData> Parse(const Data& data);

    static bool IsKind(std::string_view kind) { return kind == "rig"; }

    const std::string& Name() const { return _name; }
    const std::vector<BoneData>& Bones() const { return _bones; }
    const std::vector<SlotData>& Slots() const { return _slots; }
    const std::vector<std::shared_ptr<const Skin>>& Skins() const { return _skins; }
    const std::vector<std::shared_ptr<const Animation>>& Animations() const { return _animations; }

    int FindBone(std::string_view name) const;
    int FindSlot(std::string_view name) const;
    std::shared_ptr<const Skin> FindSkin(std::string_view name) const;
    const std::shared_ptr<const Skin>& DefaultSkin() const { return _defaultSkin; }
    /// By its own name, an alias, or its name behind the rig's prefix ("sk0001_run" for "run").
    std::shared_ptr<const Animation> FindAnimation(std::string_view name) const;

    /// Seconds to cross-fade from one animation to the next when the caller gives none.
    float MixDuration(std::string_view from, std::string_view to) const;
    float DefaultMix() const { return _defaultMix; }

private:
    class Parser;

    std::string _name;
    std::vector<BoneData> _bones;
    std::vector<SlotData> _slots;
    std::vector<std::shared_ptr<const Skin>> _skins;
    std::shared_ptr<const Skin> _defaultSkin;
    std::vector<std::shared_ptr<const Animation>> _animations;
    std::map<std::string, std::string, std::less<>> _aliases;
    std::string _prefix;
    float _defaultMix = 0;
    std::map<std::pair<std::string, std::string>, float, std::less<>> _mixes;
};

}  // namespace yk::anim
