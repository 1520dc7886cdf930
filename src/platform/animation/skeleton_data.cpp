/*
 * Reads a rig from structured data into bones, slots, skins and animations, and answers lookups by
 * name on the result. Parse runs the reader's steps in a fixed order, because each step resolves
 * names against what earlier steps stored in the rig. Names of bones and slots become indices on
 * the way, and a bad value throws a ContentError tied to the data node at fault, so a caller gets
 * a whole rig or none. Small helpers at the top convert numbers, vectors, colours and keys for all
 * the steps.
 */
#include "platform/animation/skeleton_data.h"

#include <algorithm>
#include <initializer_list>

#include <fmt/format.h>

#include "platform/assets/content.h"
#include "platform/assets/data_io.h"

namespace yk::anim {
namespace {

// Refusing unknown keys turns a misspelt optional key into an error; otherwise it would be skipped
// silently and the default would stand.
void CheckKeys(const Data& map, std::initializer_list<std::string_view> allowed) {
    if (!map.IsMap()) throw ContentError(map, "expected a map");
    std::vector<std::string> names(allowed.begin(), allowed.end());
    for (auto& [key, value] : map.Entries()) {
        if (std::ranges::find(allowed, std::string_view(key)) != allowed.end()) continue;
        std::string nearest = NearestName(key, names);
        throw ContentError(value, fmt::format("unknown key \"{}\"{}", key,
                                              nearest.empty() ? "" : fmt::format(" (did you mean \"{}\"?)", nearest)));
    }
}

float Number(const Data& value) {
    return static_cast<float>(value.AsFloat());
}

glm::vec2 Vector(const Data& value) {
    // A lone number fills both axes, so a scale of 2 means (2, 2).
    if (value.IsNumber()) return glm::vec2(Number(value));
    auto& items = value.Items();
    if (items.size() != 2) throw ContentError(value, "expected [x, y]");
    return {Number(items[0]), Number(items[1])};
}

// Text gives two hex digits a channel, so \"#ff8000\" becomes 1, about 0.502, 0 and an alpha of 1.
// A list of three or four numbers is taken as it stands, without scaling or clamping.
render::Color Colour(const Data& value) {
    if (value.IsString()) {
        auto& text = value.AsString();
        const bool shortForm = text.size() == 7, longForm = text.size() == 9;
        if (text.empty() || text[0] != '#' || (!shortForm && !longForm))
            throw ContentError(value, "expected a colour \"#rrggbb\" or \"#rrggbbaa\"");
        auto channel = [&](std::size_t at) {
            unsigned v = 0;
            auto [p, ec] = std::from_chars(text.data() + at, text.data() + at + 2, v, 16);
            // The end pointer is tested because from_chars stops quietly at the first character
            // that is not a digit: \"0g\" would otherwise pass as 0.
            if (ec != std::errc() || p != text.data() + at + 2) throw ContentError(value, "bad colour " + text);
            return static_cast<float>(v) / 255.0f;
        };
        return {channel(1), channel(3), channel(5), longForm ? channel(7) : 1.0f};
    }
    auto& items = value.Items();
    if (items.size() < 3 || items.size() > 4) throw ContentError(value, "expected a colour");
    return {Number(items[0]), Number(items[1]), Number(items[2]), items.size() == 4 ? Number(items[3]) : 1.0f};
}

Ease EaseOf(const Data& value) {
    auto ease = ParseEase(value.AsString());
    if (!ease) throw ContentError(value, fmt::format("unknown ease \"{}\"", value.AsString()));
    return *ease;
}

// A key is a list: the time, its values, then optionally the ease towards the next key.
struct KeyParts {
    float time;
    std::vector<const Data*> values;
    Ease ease = Ease::Linear;
};

// Accepts the values with or without a trailing ease: for two values, [0.5, 10, 20] has three
// items and an ease makes four. The parts point into the key's own items, so they must not outlive
// the data.
KeyParts SplitKey(const Data& key, std::size_t valueCount) {
    auto& items = key.Items();
    if (items.size() != valueCount + 1 && items.size() != valueCount + 2)
        throw ContentError(key,
                           fmt::format("a key is [time, {} value{}, ease?]", valueCount, valueCount > 1 ? "s" : ""));
    KeyParts parts{Number(items[0]), {}, Ease::Linear};
    for (std::size_t i = 1; i <= valueCount; ++i) parts.values.push_back(&items[i]);
    if (items.size() == valueCount + 2) parts.ease = EaseOf(items.back());
    return parts;
}

template <class K>
void CheckOrder(const std::vector<K>& keys, const Data& where, float& duration) {
    // Equal times are allowed; only a step back is refused. Times 0, 0.5, 0.5 pass, while 0, 0.5,
    // 0.4 throw.
    for (std::size_t i = 1; i < keys.size(); ++i)
        if (keys[i].time < keys[i - 1].time) throw ContentError(where, "keys must be in order of time");
    // Order has just been proved, so the last key is the latest. The shared duration only grows:
    // with 0.8 from an earlier timeline, a last key at 0.5 leaves it at 0.8.
    if (!keys.empty()) duration = std::max(duration, keys.back().time);
}

Attachment ParseAttachment(const std::string& name, const Data& data) {
    CheckKeys(data, {"sprite", "at", "rotation", "scale", "size", "color", "box", "polygon"});
    Attachment a;
    a.name = name;
    if (auto* v = data.Find("at")) a.position = Vector(*v);
    if (auto* v = data.Find("rotation")) a.rotation = Number(*v);
    if (auto* v = data.Find("scale")) a.scale = Vector(*v);
    if (auto* v = data.Find("color")) a.color = Colour(*v);
    auto* sprite = data.Find("sprite");
    auto* box = data.Find("box");
    auto* polygon = data.Find("polygon");
    auto* size = data.Find("size");
    // Sprite and size count as one choice, so giving both is fine. The sum below must be exactly
    // 1: a sprite with a box makes 2, and an attachment with neither sprite, size, box nor polygon
    // makes 0.
    const bool region = sprite || size;
    if (region + (box != nullptr) + (polygon != nullptr) != 1)
        throw ContentError(data, fmt::format("attachment \"{}\" needs one of sprite (or size), box or polygon", name));
    if (region) {
        // A size without a sprite draws a plain quad: a stand-in until the picture exists.
        if (sprite) a.sprite = sprite->AsString();
        if (size) a.size = Vector(*size);
        return a;
    }
    a.kind = AttachmentKind::BoundingBox;
    if (box) {
        // The box is centred on the attachment's origin: [2, 1] gives corners at x -1 and 1, y
        // -0.5 and 0.5.
        glm::vec2 half = Vector(*box) / 2.0f;
        a.polygon = {{-half.x, -half.y}, {half.x, -half.y}, {half.x, half.y}, {-half.x, half.y}};
    } else {
        for (auto& point : polygon->Items()) a.polygon.push_back(Vector(point));
        if (a.polygon.size() < 3) throw ContentError(*polygon, "a polygon needs three points or more");
    }
    // The outline lives in bone space: bake the attachment's own placement into it.
    const float radians = glm::radians(a.rotation);
    const float c = std::cos(radians), s = std::sin(radians);
    // Scale, then rotation, then position, the same order as a bone's local matrix. With position
    // (1, 0), rotation 90 and scale 2, the point (1, 0) goes to (2, 0), then (0, 2), then (1, 2).
    // The placement fields stay filled in, but for an outline they are already used up.
    for (auto& p : a.polygon) {
        glm::vec2 scaled = p * a.scale;
        p = a.position + glm::vec2(c * scaled.x - s * scaled.y, s * scaled.x + c * scaled.y);
    }
    return a;
}

}  // namespace

// The same name may stand for different attachments in different slots, so the key is the pair.
// The pointer leads into this skin's own storage and must not outlive it.
const Attachment* Skin::Find(int slot, std::string_view name) const {
    auto it = _attachments.find(std::pair<int, std::string_view>(slot, name));
    return it == _attachments.end() ? nullptr : &it->second;
}

void Skin::Set(int slot, std::string name, Attachment attachment) {
    // The name is copied here before the next line moves it into the key, so the key and the
    // attachment's own name agree whatever name the attachment arrived with.
    attachment.name = name;
    _attachments.insert_or_assign(std::pair<int, std::string>(slot, std::move(name)), std::move(attachment));
}

// Where both skins fill the same slot under the same name, the other skin's attachment replaces
// this one's. The entries are copied, so later changes to the other skin do not reach this one.
void Skin::AddSkin(const Skin& other) {
    for (auto& [key, attachment] : other._attachments) _attachments.insert_or_assign(key, attachment);
}

std::vector<Skin::Entry> Skin::Entries() const {
    std::vector<Entry> entries;
    entries.reserve(_attachments.size());
    for (auto& [key, attachment] : _attachments) entries.push_back({key.first, key.second, attachment});
    return entries;
}

/// Reads a rig's parts in the order in which they name each other: the bones, the slots on them, the skins that
/// fill the slots, then the animations over all three, and the aliases and mixes over the animations.
class SkeletonData::Parser {
public:
    explicit Parser(SkeletonData& rig) : _rig(rig) {}

    void ReadBones(const Data& data) {
        auto* bones = data.Find("bones");
        if (!bones || bones->Entries().empty()) throw ContentError(data, "a rig needs bones");
        for (auto& [name, bone] : bones->Entries()) {
            CheckKeys(bone, {"parent", "at", "rotation", "scale", "length"});
            BoneData b;
            b.name = name;
            // The search covers the bones stored so far, and this one is stored only at the end of
            // the loop. The parent lookup below relies on that too: a bone cannot name itself or a
            // later bone, which rules out cycles.
            if (_rig.FindBone(name) >= 0) throw ContentError(bone, fmt::format("bone \"{}\" is given twice", name));
            if (auto* v = bone.Find("parent")) {
                b.parent = _rig.FindBone(v->AsString());
                if (b.parent < 0)
                    throw ContentError(
                        *v, fmt::format("no bone \"{}\" above \"{}\" (parents come first)", v->AsString(), name));
            } else if (!_rig._bones.empty()) {
                // A bone without a parent is accepted only while the list is empty, so a rig has a
                // single root and it sits at index 0. If the first bone names a parent, the lookup
                // above fails instead.
                throw ContentError(bone,
                                   fmt::format("bone \"{}\" needs a parent: only the first bone is the root", name));
            }
            if (auto* v = bone.Find("at")) b.position = Vector(*v);
            if (auto* v = bone.Find("rotation")) b.rotation = Number(*v);
            if (auto* v = bone.Find("scale")) b.scale = Vector(*v);
            if (auto* v = bone.Find("length")) b.length = Number(*v);
            _rig._bones.push_back(std::move(b));
        }
    }

    void ReadSlots(const Data& slots) {
        for (auto& [name, slot] : slots.Entries()) {
            CheckKeys(slot, {"bone", "attachment", "color"});
            SlotData s;
            s.name = name;
            auto* bone = slot.Find("bone");
            if (!bone) throw ContentError(slot, fmt::format("slot \"{}\" needs a bone", name));
            s.bone = _rig.FindBone(bone->AsString());
            if (s.bone < 0) throw ContentError(*bone, fmt::format("no bone \"{}\"", bone->AsString()));
            // A null attachment means the same as leaving the key out: the slot starts with
            // nothing chosen here.
            if (auto* v = slot.Find("attachment"); v && !v->IsNull()) s.attachment = v->AsString();
            if (auto* v = slot.Find("color")) s.color = Colour(*v);
            // Slots keep the order in which they are read, and that is also the order in which the
            // skeleton draws them, later ones on top.
            _rig._slots.push_back(std::move(s));
        }
    }

    /// The skins given, and an empty default skin first when none is named "default". `slots` is where the slots
    /// were given, to point at one that shows an attachment that no skin has.
    void ReadSkins(const Data* skins, const Data* slots) {
        if (skins)
            for (auto& [skinName, skinData] : skins->Entries()) {
                auto skin = std::make_shared<Skin>(skinName);
                for (auto& [slotName, attachments] : skinData.Entries()) {
                    int slot = SlotOf(slotName, attachments);
                    for (auto& [attachmentName, attachment] : attachments.Entries())
                        skin->Set(slot, attachmentName, ParseAttachment(attachmentName, attachment));
                }
                // The default skin is a second handle to the skin in the list. It has to be taken
                // before the next line moves the pointer away.
                if (skinName == "default") _rig._defaultSkin = skin;
                _rig._skins.push_back(std::move(skin));
            }
        // Attachment lookup falls back to the default skin without testing for null, so a rig must
        // leave this step with one even if it was given no skins.
        if (!_rig._defaultSkin) {
            auto empty = std::make_shared<Skin>("default");
            _rig._defaultSkin = empty;
            _rig._skins.insert(_rig._skins.begin(), empty);
        }
        // This waits until all skins are read, since any of them may supply the attachment. Slots
        // exist only when the slots node was given, so the node can be dereferenced for the error.
        for (std::size_t i = 0; i < _rig._slots.size(); ++i) {
            auto& slot = _rig._slots[i];
            if (!slot.attachment.empty() && !AttachmentExists(static_cast<int>(i), slot.attachment))
                throw ContentError(*slots->Find(slot.name), fmt::format("slot \"{}\" shows \"{}\", which no skin has",
                                                                        slot.name, slot.attachment));
        }
    }

    std::shared_ptr<Animation> ReadAnimation(const std::string& name, const Data& data) {
        CheckKeys(data, {"duration", "bones", "slots", "events"});
        auto animation = std::make_shared<Animation>();
        animation->name = name;
        // One running value is passed through all the timelines and events, and ends as the time
        // of the latest key among them.
        float duration = 0;
        if (auto* bones = data.Find("bones"))
            for (auto& [boneName, timelines] : bones->Entries())
                animation->bones.push_back(ReadBoneTimeline(boneName, timelines, duration));
        if (auto* slots = data.Find("slots"))
            for (auto& [slotName, timelines] : slots->Entries())
                animation->slots.push_back(ReadSlotTimeline(slotName, timelines, duration));
        if (auto* events = data.Find("events")) animation->events = ReadEvents(*events, duration);
        if (auto* v = data.Find("duration")) {
            // A given duration can lengthen the animation but not cut it. With the last key at
            // 0.8, a value of 1 leaves 0.2 seconds after it, while 0.5 throws.
            float given = Number(*v);
            if (given < duration) throw ContentError(*v, "the duration ends before the last key");
            duration = given;
        }
        animation->duration = duration;
        return animation;
    }

    void ReadAliases(const Data& aliases) {
        for (auto& [alias, target] : aliases.Entries()) {
            // The target must be the name of an animation itself, so an alias of an alias is
            // refused. FindAnimation depends on this, as it follows an alias for one step only.
            if (!std::ranges::any_of(_rig._animations, [&](auto& a) { return a->name == target.AsString(); }))
                throw ContentError(target,
                                   fmt::format("alias \"{}\" names no animation \"{}\"", alias, target.AsString()));
            _rig._aliases[alias] = target.AsString();
        }
    }

    void ReadMix(const Data& mix) {
        CheckKeys(mix, {"default", "pairs"});
        if (auto* v = mix.Find("default")) _rig._defaultMix = Number(*v);
        if (auto* pairs = mix.Find("pairs"))
            for (auto& pair : pairs->Items()) {
                auto& items = pair.Items();
                // The order of the two names matters: [walk, run, 0.2] sets the mix from walk to
                // run and says nothing about run to walk.
                if (items.size() != 3) throw ContentError(pair, "a mix is [from, to, seconds]");
                for (int i = 0; i < 2; ++i)
                    if (!_rig.FindAnimation(items[static_cast<std::size_t>(i)].AsString()))
                        throw ContentError(
                            items[static_cast<std::size_t>(i)],
                            fmt::format("no animation \"{}\"", items[static_cast<std::size_t>(i)].AsString()));
                _rig._mixes[{items[0].AsString(), items[1].AsString()}] = Number(items[2]);
            }
    }

private:
    // `duration` grows to the last key of each timeline read.
    BoneTimeline ReadBoneTimeline(const std::string& boneName, const Data& timelines, float& duration) {
        CheckKeys(timelines, {"rotate", "translate", "scale"});
        BoneTimeline timeline;
        timeline.bone = BoneOf(boneName, timelines);
        if (auto* keys = timelines.Find("rotate")) {
            for (auto& key : keys->Items()) {
                auto parts = SplitKey(key, 1);
                timeline.rotate.push_back({parts.time, Number(*parts.values[0]), parts.ease});
            }
            CheckOrder(timeline.rotate, *keys, duration);
        }
        // Both timelines hold two values a key, so one loop fills them through a pointer to the
        // target. A scale key needs x and y written out, [0.5, 1, 2], whereas a bone's own scale
        // may be a single number.
        for (auto [field, target] :
             {std::pair{"translate", &timeline.translate}, std::pair{"scale", &timeline.scale}}) {
            auto* keys = timelines.Find(field);
            if (!keys) continue;
            for (auto& key : keys->Items()) {
                auto parts = SplitKey(key, 2);
                target->push_back({parts.time, {Number(*parts.values[0]), Number(*parts.values[1])}, parts.ease});
            }
            CheckOrder(*target, *keys, duration);
        }
        return timeline;
    }

    SlotTimeline ReadSlotTimeline(const std::string& slotName, const Data& timelines, float& duration) {
        CheckKeys(timelines, {"attachment", "color"});
        SlotTimeline timeline;
        timeline.slot = SlotOf(slotName, timelines);
        if (auto* keys = timelines.Find("attachment")) {
            for (auto& key : keys->Items()) {
                auto& items = key.Items();
                // These keys take no ease, so they are read directly instead of through SplitKey.
                // A null name is stored as an empty string, which a slot takes as showing nothing.
                if (items.size() != 2) throw ContentError(key, "an attachment key is [time, name or null]");
                std::string name = items[1].IsNull() ? std::string() : items[1].AsString();
                // It is enough that one skin has the name. The skin worn at the time may still
                // lack it, and if the default skin does too, the slot shows nothing.
                if (!name.empty() && !AttachmentExists(timeline.slot, name))
                    throw ContentError(items[1], fmt::format("no skin has \"{}\" in slot \"{}\"", name, slotName));
                timeline.attachment.push_back({Number(items[0]), std::move(name)});
            }
            CheckOrder(timeline.attachment, *keys, duration);
        }
        if (auto* keys = timelines.Find("color")) {
            for (auto& key : keys->Items()) {
                auto parts = SplitKey(key, 1);
                timeline.color.push_back({parts.time, Colour(*parts.values[0]), parts.ease});
            }
            CheckOrder(timeline.color, *keys, duration);
        }
        return timeline;
    }

    /// An event is [time, name, text?] or a map that may also give numbers. They come back in order of time, those
    /// of one time in the order written.
    static std::vector<EventKey> ReadEvents(const Data& events, float& duration) {
        // Events need not be written in order. Those at times 2, 1, 1 are sorted below to 1, 1, 2,
        // and the strict comparison there leaves the two at time 1 as they were.
        std::vector<EventKey> keys;
        for (auto& event : events.Items()) {
            EventKey e;
            if (event.IsList()) {
                auto& items = event.Items();
                if (items.size() < 2 || items.size() > 3) throw ContentError(event, "an event is [time, name, text?]");
                e.time = Number(items[0]);
                e.name = items[1].AsString();
                if (items.size() == 3) e.text = items[2].AsString();
            } else {
                CheckKeys(event, {"time", "name", "string", "int", "float"});
                auto* time = event.Find("time");
                auto* name = event.Find("name");
                if (!time || !name) throw ContentError(event, "an event needs a time and a name");
                e.time = Number(*time);
                e.name = name->AsString();
                if (auto* v = event.Find("string")) e.text = v->AsString();
                if (auto* v = event.Find("int")) e.intValue = static_cast<int>(v->AsInt());
                if (auto* v = event.Find("float")) e.floatValue = Number(*v);
            }
            // Each event is compared, because the list is not sorted yet and its last item need
            // not be the latest.
            duration = std::max(duration, e.time);
            keys.push_back(std::move(e));
        }
        // Insertion keeps events of one time in the order written.
        for (std::size_t i = 1; i < keys.size(); ++i)
            for (std::size_t j = i; j > 0 && keys[j].time < keys[j - 1].time; --j) std::swap(keys[j], keys[j - 1]);
        return keys;
    }

    // Turns a slot's name into its index or throws, so callers can store the result unchecked. The
    // error points at the node passed in and suggests the closest known name if there is one.
    int SlotOf(const std::string& name, const Data& where) const {
        int slot = _rig.FindSlot(name);
        if (slot < 0) {
            std::vector<std::string> names;
            for (auto& s : _rig._slots) names.push_back(s.name);
            std::string nearest = NearestName(name, names);
            throw ContentError(where,
                               fmt::format("no slot \"{}\"{}", name,
                                           nearest.empty() ? "" : fmt::format(" (did you mean \"{}\"?)", nearest)));
        }
        return slot;
    }

    int BoneOf(const std::string& name, const Data& where) const {
        int bone = _rig.FindBone(name);
        if (bone < 0) throw ContentError(where, fmt::format("no bone \"{}\"", name));
        return bone;
    }

    // Searches the rig's list of skins, so it gives a full answer only after ReadSkins has stored
    // them; animations are read later for that reason.
    bool AttachmentExists(int slot, const std::string& name) const {
        return std::ranges::any_of(_rig._skins, [&](auto& skin) { return skin->Find(slot, name) != nullptr; });
    }

    SkeletonData& _rig;
};

// The steps cannot be reordered freely. Aliases need the animations, and the names in a mix are
// checked with FindAnimation, which uses the animations, the prefix and the aliases. A throw from
// any step discards the half-filled rig.
std::shared_ptr<SkeletonData> SkeletonData::Parse(const Data& data) {
    CheckKeys(data, {"name", "bones", "slots", "skins", "animations", "prefix", "aliases", "mix"});
    auto rig = std::make_shared<SkeletonData>();
    if (auto* v = data.Find("name")) rig->_name = v->AsString();
    Parser parser(*rig);
    parser.ReadBones(data);
    if (auto* slots = data.Find("slots")) parser.ReadSlots(*slots);
    // Called even when the data has no skins, because this step also creates the default skin and
    // checks what the slots show.
    parser.ReadSkins(data.Find("skins"), data.Find("slots"));
    if (auto* animations = data.Find("animations"))
        for (auto& [name, animation] : animations->Entries())
            rig->_animations.push_back(parser.ReadAnimation(name, animation));
    if (auto* v = data.Find("prefix")) rig->_prefix = v->AsString();
    if (auto* aliases = data.Find("aliases")) parser.ReadAliases(*aliases);
    if (auto* mix = data.Find("mix")) parser.ReadMix(*mix);
    return rig;
}

// A plain search from the front that compares whole names, case included. The result is -1 for an
// unknown name, so callers must test it before using it as an index.
int SkeletonData::FindBone(std::string_view name) const {
    for (std::size_t i = 0; i < _bones.size(); ++i)
        if (_bones[i].name == name) return static_cast<int>(i);
    return -1;
}

int SkeletonData::FindSlot(std::string_view name) const {
    for (std::size_t i = 0; i < _slots.size(); ++i)
        if (_slots[i].name == name) return static_cast<int>(i);
    return -1;
}

std::shared_ptr<const Skin> SkeletonData::FindSkin(std::string_view name) const {
    for (auto& skin : _skins)
        if (skin->Name() == name) return skin;
    return nullptr;
}

// Tries the exact name, then an alias, then both again with the rig's prefix removed. With prefix
// \"hero_\" and an animation \"run\", the name \"hero_run\" fails the first two and is found as
// \"run\". Real names come first, so an alias cannot hide an animation of the same name. The
// prefix is removed once only.
std::shared_ptr<const Animation> SkeletonData::FindAnimation(std::string_view name) const {
    auto byName = [&](std::string_view n) -> std::shared_ptr<const Animation> {
        for (auto& animation : _animations)
            if (animation->name == n) return animation;
        return nullptr;
    };
    if (auto found = byName(name)) return found;
    if (auto it = _aliases.find(name); it != _aliases.end()) return byName(it->second);
    if (!_prefix.empty() && name.starts_with(_prefix)) {
        std::string_view bare = name.substr(_prefix.size());
        if (auto found = byName(bare)) return found;
        if (auto it = _aliases.find(bare); it != _aliases.end()) return byName(it->second);
    }
    return nullptr;
}

float SkeletonData::MixDuration(std::string_view from, std::string_view to) const {
    // Reduces an alias or a prefixed name to the animation's own name, so that different spellings
    // of one animation get the same mix. An unknown name is kept as given.
    auto canonical = [&](std::string_view name) {
        auto animation = FindAnimation(name);
        return animation ? animation->name : std::string(name);
    };
    auto it = _mixes.find(std::pair{canonical(from), canonical(to)});
    // A pair without an entry of its own uses the rig's default mix, and so does a pair entered
    // only in the opposite direction.
    return it == _mixes.end() ? _defaultMix : it->second;
}

namespace {
// The comma expression makes the registration run while this constant is initialised, and then
// yields true for it to hold. From then on, loading a SkeletonData reads the entry's bytes,
// decodes them and parses the rig.
[[maybe_unused]] const bool kRegistered = (Resources::RegisterLoader<SkeletonData>([](const ContentEntry& entry) {
                                               auto bytes = Content::Read(entry);
                                               return SkeletonData::Parse(DecodeData(bytes));
                                           }),
                                           true);
}  // namespace

}  // namespace yk::anim
