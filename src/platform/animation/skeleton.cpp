/*
 * Turns a rig's shared, read-only data and one set of local values into bone matrices, shown
 * outlines and drawn quads. Setters and animations write the local pose; UpdateWorldTransform
 * derives the matrices from its bones, and drawing, bone queries and outlines read those matrices,
 * so they lag behind the pose until it runs again. Slot values are held twice: a base that new
 * poses start from, and the copy in the pose that is shown now. Position in the lists is the link
 * between them: slot or bone i of the pose is slot or bone i of the data.
 */
#include "platform/animation/skeleton.h"

#include <cmath>

namespace yk::anim {
namespace {

// Plain quads stand in for sprites that are not loaded (tests, a rig seen before its art exists).
constexpr float kPlaceholderSize = 0.25f;

// The three vectors are columns: x axis, y axis, origin. A point is therefore scaled first, then
// turned, then moved. With rotation 90, scale (2, 1) and position (5, 0), the point (1, 0) becomes
// (0, 2) and lands at (5, 2).
glm::mat3 LocalMatrix(const BonePose& pose) {
    const float radians = glm::radians(pose.rotation);
    const float c = std::cos(radians), s = std::sin(radians);
    return glm::mat3(glm::vec3(c * pose.scale.x, s * pose.scale.x, 0),
                     glm::vec3(-s * pose.scale.y, c * pose.scale.y, 0), glm::vec3(pose.position, 1));
}

glm::vec2 Apply(const glm::mat3& m, glm::vec2 p) {
    return glm::vec2(m * glm::vec3(p, 1));
}

render::Color Multiply(render::Color a, render::Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

}  // namespace

// The data is dereferenced at once, so it must not be null. Working out the matrices here lets
// bones be queried before an animation has posed the rig.
Skeleton::Skeleton(std::shared_ptr<const SkeletonData> data) : _data(std::move(data)) {
    SetToSetupPose();
    UpdateWorldTransform();
}

void Skeleton::SetToSetupPose() {
    SetBonesToSetupPose();
    SetSlotsToSetupPose();
}

void Skeleton::SetBonesToSetupPose() {
    _pose.bones.resize(_data->Bones().size());
    for (std::size_t i = 0; i < _pose.bones.size(); ++i) {
        auto& bone = _data->Bones()[i];
        _pose.bones[i] = {bone.position, bone.rotation, bone.scale};
    }
}

// Rebuilding the base from the data drops what SetAttachment and SetSlotColor stored there;
// copying it to the pose makes the change show at once.
void Skeleton::SetSlotsToSetupPose() {
    _slotBase.resize(_data->Slots().size());
    for (std::size_t i = 0; i < _slotBase.size(); ++i) {
        auto& slot = _data->Slots()[i];
        _slotBase[i] = {slot.attachment, slot.color, false};
    }
    _pose.slots = _slotBase;
}

// Bones are read from the data rather than from the current pose, so a pass does not build on the
// result of the last one. Slots come from the base, which keeps choices made by code.
Pose Skeleton::BasePose() const {
    Pose pose;
    pose.bones.resize(_data->Bones().size());
    for (std::size_t i = 0; i < pose.bones.size(); ++i) {
        auto& bone = _data->Bones()[i];
        pose.bones[i] = {bone.position, bone.rotation, bone.scale};
    }
    pose.slots = _slotBase;
    return pose;
}

void Skeleton::UpdateWorldTransform() {
    _world.resize(_pose.bones.size());
    // Only a root bone is multiplied by the mirror; the others inherit it through their parents.
    // With the flip set, a root at (3, 1) lands at (-3, 1).
    const glm::mat3 mirror(glm::vec3(_flipX ? -1.0f : 1.0f, 0, 0), glm::vec3(0, 1, 0), glm::vec3(0, 0, 1));
    for (std::size_t i = 0; i < _world.size(); ++i) {
        int parent = _data->Bones()[i].parent;
        // The parent's matrix must be this pass's one already, which holds because the parser
        // accepts only parents that come before their children.
        const glm::mat3& above = parent < 0 ? mirror : _world[static_cast<std::size_t>(parent)];
        _world[i] = above * LocalMatrix(_pose.bones[i]);
    }
}

std::optional<glm::vec2> Skeleton::BonePosition(std::string_view bone) const {
    int index = _data->FindBone(bone);
    // The size is tested too, because SetLocal can bring a pose with fewer bones than the rig.
    if (index < 0 || static_cast<std::size_t>(index) >= _world.size()) return std::nullopt;
    return glm::vec2(_world[static_cast<std::size_t>(index)][2]);
}

// Measures the angle of the bone's drawn x axis, so mirroring shows in the result: an unrotated
// root of positive scale reads 0 degrees, and 180 when flipped.
float Skeleton::BoneRotation(int bone) const {
    const glm::mat3& m = BoneWorld(bone);
    return glm::degrees(std::atan2(m[0][1], m[0][0]));
}

bool Skeleton::SetSkin(std::string_view name) {
    auto skin = _data->FindSkin(name);
    if (!skin) return false;
    _skin = std::move(skin);
    return true;
}

const Attachment* Skeleton::FindAttachment(int slot, std::string_view name) const {
    if (name.empty()) return nullptr;
    if (_skin)
        if (auto* found = _skin->Find(slot, name)) return found;
    return _data->DefaultSkin()->Find(slot, name);
}

const Attachment* Skeleton::ShownAttachment(int slot) const {
    return FindAttachment(slot, _pose.slots.at(static_cast<std::size_t>(slot)).attachment);
}

bool Skeleton::SetAttachment(std::string_view slot, std::string attachment) {
    int index = _data->FindSlot(slot);
    if (index < 0) return false;
    // Both copies are written: the base so that the choice outlives the next pose, the pose so
    // that it shows now. The base takes its copy first, since the next line moves the string away.
    _slotBase[static_cast<std::size_t>(index)].attachment = attachment;
    _pose.slots[static_cast<std::size_t>(index)].attachment = std::move(attachment);
    return true;
}

bool Skeleton::SetSlotColor(std::string_view slot, render::Color color) {
    int index = _data->FindSlot(slot);
    if (index < 0) return false;
    _slotBase[static_cast<std::size_t>(index)].color = color;
    _pose.slots[static_cast<std::size_t>(index)].color = color;
    return true;
}

std::vector<ShownShape> Skeleton::ShownShapes() const {
    std::vector<ShownShape> shapes;
    for (std::size_t i = 0; i < _pose.slots.size(); ++i) {
        const Attachment* attachment = ShownAttachment(static_cast<int>(i));
        if (!attachment || attachment->kind != AttachmentKind::BoundingBox) continue;
        const glm::mat3& bone = _world[static_cast<std::size_t>(_data->Slots()[i].bone)];
        ShownShape shape{static_cast<int>(i), attachment->name, {}};
        // Parsed outlines already contain the attachment's own position, rotation and scale, so
        // the bone's matrix alone is applied; adding the placement again would shift them twice.
        for (auto p : attachment->polygon) shape.polygon.push_back(Apply(bone, p));
        shapes.push_back(std::move(shape));
    }
    return shapes;
}

void Skeleton::Draw(render::DrawList& list, const glm::mat4& transform, const render::DrawSettings& settings,
                    const SpriteSource& sprites) const {
    std::vector<render::Vertex> vertices;
    std::vector<std::uint32_t> indices;
    const render::Texture* batchTexture = nullptr;
    // Clearing the vertices along with the indices makes the next batch count from 0 again.
    auto flush = [&] {
        if (!indices.empty()) list.AddMesh(batchTexture, vertices, indices, transform, settings);
        vertices.clear();
        indices.clear();
    };
    for (std::size_t i = 0; i < _pose.slots.size(); ++i) {
        const Attachment* attachment = ShownAttachment(static_cast<int>(i));
        if (!attachment || attachment->kind != AttachmentKind::Region) continue;
        const render::Sprite* sprite = sprites && !attachment->sprite.empty() ? sprites(attachment->sprite) : nullptr;
        const render::Texture* texture = sprite ? sprite->texture.get() : nullptr;
        // Only neighbours in slot order share a mesh. Textures A, A, B, A give three meshes;
        // joining the last A to the first two would draw it beneath B.
        if (texture != batchTexture) {
            flush();
            batchTexture = texture;
        }
        // The attachment's own size wins, then the sprite's natural size, then the placeholder
        // square.
        glm::vec2 size = attachment->size.value_or(sprite ? sprite->WorldSize() : glm::vec2(kPlaceholderSize));
        glm::vec2 pivot = sprite ? sprite->pivot : glm::vec2(0.5f);
        BonePose place{attachment->position, attachment->rotation, attachment->scale};
        const glm::mat3 m = _world[static_cast<std::size_t>(_data->Slots()[i].bone)] * LocalMatrix(place);
        const render::Color color = Multiply(Multiply(_color, _pose.slots[i].color), attachment->color);
        const render::Color32 c32 = render::ToColor32(color);
        const glm::vec2 corners[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        auto first = static_cast<std::uint32_t>(vertices.size());
        for (auto corner : corners) {
            render::Vertex v;
            // Taking the pivot off before scaling puts it at the attachment's origin. Size (2, 1)
            // with a centred pivot spans -1 to 1 on x and -0.5 to 0.5 on y before the matrix is
            // applied.
            v.position = glm::vec3(Apply(m, (corner - pivot) * size), 0);
            v.color = c32;
            v.uv0 = sprite ? sprite->Uv(corner) : corner;
            vertices.push_back(v);
        }
        // Two triangles share the diagonal from corner 0 to corner 2. The offset matters from the
        // second quad of a batch on, which uses 4, 5, 6 and 4, 6, 7.
        for (std::uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(first + k);
    }
    flush();
}

}  // namespace yk::anim
