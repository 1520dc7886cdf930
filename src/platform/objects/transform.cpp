/*
 * Places objects in space and in the hierarchy. Setters store local values and call Invalidate,
 * which marks the tree below; the world matrix is rebuilt when LocalToWorld is next asked for,
 * parents first. SetParent and SetSiblingIndex move the owning pointers between child lists and
 * scene roots, then tell the components concerned. RectTransform derives its size from anchors and
 * the parent's size, and ApplyAnchors turns the result into a local position that goes through the
 * same setters.
 */
#include "platform/objects/transform.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/euler_angles.hpp>

#include "platform/objects/game_object.h"
#include "platform/objects/runtime.h"
#include "platform/objects/scene.h"
#include "platform/objects/type.h"

namespace yk {

void Transform::SetLocalPosition(glm::vec3 position) {
    _position = position;
    Invalidate();
}
void Transform::SetLocalRotation(glm::quat rotation) {
    _rotation = rotation;
    Invalidate();
}
glm::vec3 Transform::LocalEulerAngles() const {
    return glm::degrees(glm::eulerAngles(_rotation));
}
void Transform::SetLocalEulerAngles(glm::vec3 degrees) {
    glm::vec3 r = glm::radians(degrees);
    // Applied z, then x, then y, as rotations of a scene object are.
    _rotation = glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
                glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    Invalidate();
}
void Transform::SetLocalScale(glm::vec3 scale) {
    _scale = scale;
    Invalidate();
}

// Marks this transform and those below it as out of date. While observers are held, a tree already
// marked by an earlier call is not walked again, so many changes to one parent cost a single walk.
// With observers free the walk goes all the way down each time, since each of them must hear of
// the change.
void Transform::Invalidate() {
    _changed = true;
    _worldDirty = true;
    OnLocalChanged();
    if (s_observersHeld == 0) {
        for (TransformObserver* observer : _observers) observer->OnTransformChanged(*this);
    } else if (_belowStale) {
        return;  // everything below is marked already, and has no observer to tell meanwhile
    }
    for (auto& child : Owner().Children()) child->GetTransform().Invalidate();
    _belowStale = true;
}

// Once a transform below has a fresh matrix, its ancestors may no longer claim that everything
// under them is stale; otherwise the next Invalidate could stop early and leave that matrix
// outdated. The climb ends at the first ancestor without the mark, because those above it have
// lost theirs too.
void Transform::NoLongerStale() const {
    for (Transform* above = Parent(); above && above->_belowStale; above = above->Parent()) above->_belowStale = false;
}

const glm::mat4& Transform::LocalToWorld() const {
    if (_worldDirty) {
        // Scale applies first, then rotation, then translation; the parent's matrix goes on the
        // left so that it acts last.
        glm::mat4 local =
            glm::translate(glm::mat4(1), _position) * glm::mat4_cast(_rotation) * glm::scale(glm::mat4(1), _scale);
        Transform* parent = Parent();
        _world = parent ? parent->LocalToWorld() * local : local;
        _worldDirty = false;
        NoLongerStale();
    }
    return _world;
}

glm::vec3 Transform::Position() const {
    return glm::vec3(LocalToWorld()[3]);
}

// The world point is brought into the parent's space, because the stored position is relative to
// the parent.
void Transform::SetPosition(glm::vec3 position) {
    Transform* parent = Parent();
    SetLocalPosition(parent ? parent->InverseTransformPoint(position) : position);
}

glm::quat Transform::Rotation() const {
    Transform* parent = Parent();
    return parent ? parent->Rotation() * _rotation : _rotation;
}

void Transform::SetRotation(glm::quat rotation) {
    Transform* parent = Parent();
    // Undoes the parent's rotation first, so that Rotation(), which multiplies it back in, yields
    // the requested value.
    SetLocalRotation(parent ? glm::inverse(parent->Rotation()) * rotation : rotation);
}

glm::vec3 Transform::EulerAngles() const {
    return glm::degrees(glm::eulerAngles(Rotation()));
}

// Multiplies scales axis by axis up the chain and ignores rotations between them: (2, 2, 2) over
// (3, 1, 1) gives (6, 2, 2).
glm::vec3 Transform::LossyScale() const {
    Transform* parent = Parent();
    return parent ? parent->LossyScale() * _scale : _scale;
}

glm::vec3 Transform::TransformPoint(glm::vec3 local) const {
    return glm::vec3(LocalToWorld() * glm::vec4(local, 1));
}
glm::vec3 Transform::InverseTransformPoint(glm::vec3 world) const {
    return glm::vec3(glm::inverse(LocalToWorld()) * glm::vec4(world, 1));
}
glm::vec3 Transform::Right() const {
    return Rotation() * glm::vec3(1, 0, 0);
}
glm::vec3 Transform::Up() const {
    return Rotation() * glm::vec3(0, 1, 0);
}

Transform* Transform::Parent() const {
    GameObject* parent = Owner().Parent();
    return parent ? &parent->GetTransform() : nullptr;
}

Transform* Transform::Child(int index) const {
    auto& children = Owner().Children();
    if (index < 0 || index >= static_cast<int>(children.size())) return nullptr;
    return &children[index]->GetTransform();
}

int Transform::ChildCount() const {
    return static_cast<int>(Owner().Children().size());
}

// Walks down one name per step: "a/b" looks for a child "a", then for "b" among its children. The
// first match at each level is final, with no going back to a later sibling of the same name.
// Inactive children count, destroyed ones don't, and an empty path gives this transform.
Transform* Transform::Find(std::string_view path) const {
    const GameObject* object = &Owner();
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view name = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        const GameObject* next = nullptr;
        for (auto& child : object->Children())
            if (!child->_destroyed && child->Name() == name) {
                next = child.get();
                break;
            }
        if (!next) return nullptr;
        object = next;
    }
    return &object->GetTransform();
}

// Destroyed siblings still in the list are counted, so the index matches the position in the
// owning list. An object with neither parent nor scene gets 0.
int Transform::SiblingIndex() const {
    const GameObject& self = Owner();
    const auto* siblings =
        self.Parent() ? &self.Parent()->Children() : (self.GetScene() ? &self.GetScene()->Roots() : nullptr);
    if (!siblings) return 0;
    for (std::size_t i = 0; i < siblings->size(); ++i)
        if ((*siblings)[i].get() == &self) return static_cast<int>(i);
    return 0;
}

void Transform::SetSiblingIndex(int index) {
    GameObject& self = Owner();
    auto* siblings = self._parent ? &self._parent->_children : (self.GetScene() ? &self.GetScene()->_roots : nullptr);
    if (!siblings) return;
    int current = SiblingIndex();
    int last = static_cast<int>(siblings->size()) - 1;
    index = std::clamp(index, 0, last);
    if (index == current) return;
    // The index means the place after the removal: moving A to 2 in A, B, C, D leaves B, C, D,
    // then gives B, C, A, D.
    auto moving = std::move((*siblings)[current]);
    siblings->erase(siblings->begin() + current);
    siblings->insert(siblings->begin() + index, std::move(moving));
    if (self._parent)
        for (auto& c : self._parent->Components())
            Runtime::Guard(*c, "OnTransformChildrenChanged", [&] { c->OnTransformChildrenChanged(); });
}

void Transform::SetAsLastSibling() {
    // A number far beyond any list, which the clamp brings down to the last place.
    SetSiblingIndex(1 << 30);
}
void Transform::SetAsFirstSibling() {
    SetSiblingIndex(0);
}

Transform& Transform::Root() {
    return Owner().Root().GetTransform();
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    GameObject& self = Owner();
    GameObject* newParent = parent ? &parent->Owner() : nullptr;
    if (newParent == self._parent) return;  // the same parent: the index stays
    // Climbs from the new parent to its root; meeting this object there would close a loop and cut
    // the tree off from its owner.
    for (GameObject* p = newParent; p; p = p->_parent)
        if (p == &self) throw std::logic_error("cannot parent an object under itself");

    // World values must be read before the move, as they are worked out through the current
    // parent.
    const glm::vec3 worldPosition = Position();
    const glm::quat worldRotation = Rotation();
    const glm::vec3 worldScale = LossyScale();
    const bool wasActive = self._activeInHierarchy;
    GameObject* oldParent = self._parent;

    MoveOwner(newParent);
    if (worldPositionStays) KeepWorldPlacement(worldPosition, worldRotation, worldScale);
    // Needed even when the local values stay the same, since the new parent changes the world
    // matrix.
    Invalidate();
    TellOfMove(oldParent, newParent);

    // Activation follows the move and its notices, and runs only if the effective state flips. A
    // root has no parent to hold it back, so its own flag decides.
    const bool parentActive = newParent ? newParent->_activeInHierarchy : true;
    const bool nowActive = parentActive && self._activeSelf;
    if (wasActive != nowActive) {
        if (nowActive)
            Runtime::Current().Activate(self);
        else
            Runtime::Current().Deactivate(self);
    }
}

void Transform::MoveOwner(GameObject* newParent) {
    GameObject& self = Owner();
    std::unique_ptr<GameObject> owned;
    // Read before detaching, because Take clears the scene pointer and a new root should stay in
    // the scene it came from.
    Scene* oldScene = self.GetScene();
    if (GameObject* oldParent = self._parent) {
        auto& siblings = oldParent->_children;
        auto it = std::find_if(siblings.begin(), siblings.end(), [&](auto& c) { return c.get() == &self; });
        owned = std::move(*it);
        siblings.erase(it);
    } else if (oldScene) {
        owned = oldScene->Take(self);
    }
    if (!owned) throw std::logic_error("object has no owner");

    if (newParent) {
        self._parent = newParent;
        // Only roots carry a scene pointer; Put sets it again when an object becomes a root.
        self._scene = nullptr;
        newParent->_children.push_back(std::move(owned));
    } else {
        self._parent = nullptr;
        Scene* scene = oldScene ? oldScene : Runtime::Current().ActiveScene();
        scene->Put(std::move(owned));
    }
}

// Solves for the local values that reproduce the given world placement under the present parent.
// It writes the fields directly, so the caller has to invalidate afterwards.
void Transform::KeepWorldPlacement(const glm::vec3& position, const glm::quat& rotation, const glm::vec3& scale) {
    Transform* p = Parent();
    if (!p) {
        _position = position;
        _rotation = rotation;
        _scale = scale;
        return;
    }
    _position = p->InverseTransformPoint(position);
    _rotation = glm::inverse(p->Rotation()) * rotation;
    const glm::vec3 ps = p->LossyScale();
    // A world scale of 6 under a parent scale of 2 becomes 3; an axis where the parent's scale is
    // zero gets 0 instead of a division by zero.
    _scale = glm::vec3(ps.x != 0 ? scale.x / ps.x : 0, ps.y != 0 ? scale.y / ps.y : 0, ps.z != 0 ? scale.z / ps.z : 0);
}

// The moved object's components hear first, then those of the old parent, then those of the new
// one; a null parent is skipped.
void Transform::TellOfMove(GameObject* oldParent, GameObject* newParent) {
    for (auto& c : Owner().Components())
        Runtime::Guard(*c, "OnTransformParentChanged", [&] { c->OnTransformParentChanged(); });
    for (GameObject* p : {oldParent, newParent})
        if (p)
            for (auto& c : p->Components())
                Runtime::Guard(*c, "OnTransformChildrenChanged", [&] { c->OnTransformChildrenChanged(); });
}

// Gives the minimum corner relative to the pivot, then the size: 200 by 100 with pivot (0.5, 0.5)
// is (-100, -50, 200, 100).
glm::vec4 RectTransform::Rect() const {
    glm::vec2 size = Size();
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

// The anchors take a share of the parent's size and sizeDelta is added: anchors 0 to 1 in a parent
// 400 wide with a delta of -20 give 380. A parent without a rect counts as zero.
glm::vec2 RectTransform::Size() const {
    auto* parent = dynamic_cast<RectTransform*>(Parent());
    glm::vec2 parentSize = parent ? parent->Size() : glm::vec2(0);
    return sizeDelta + (anchorMax - anchorMin) * parentSize;
}

void RectTransform::SetSize(glm::vec2 size) {
    auto* parent = dynamic_cast<RectTransform*>(Parent());
    glm::vec2 parentSize = parent ? parent->Size() : glm::vec2(0);
    // Size() solved for sizeDelta; the anchors stay as they are.
    sizeDelta = size - (anchorMax - anchorMin) * parentSize;
    MarkDirty();
}

void RectTransform::ApplyAnchors() {
    auto* parent = dynamic_cast<RectTransform*>(Parent());
    if (!parent) {
        // With no parent rect to anchor to, the anchored position serves as the local one; z is
        // kept.
        SetLocalPosition(glm::vec3(anchoredPosition, LocalPosition().z));
        return;
    }
    glm::vec4 pr = parent->Rect();
    glm::vec2 size = Size();
    // The anchor reference point inside the parent, offset so that the pivot lands on the anchored position.
    glm::vec2 anchorPoint = glm::vec2(pr.x, pr.y) + glm::vec2(pr.z, pr.w) * anchorMin;
    glm::vec2 anchorSpan = glm::vec2(pr.z, pr.w) * (anchorMax - anchorMin);
    // For a parent rect (-200, -100, 400, 200), anchors 0 to 1 and a centred pivot, the point is
    // (-200, -100) + (200, 100) = (0, 0), plus the anchored position.
    glm::vec2 position = anchorPoint + anchorSpan * pivot + anchoredPosition;
    (void)size;
    glm::vec3 current = LocalPosition();
    // Skipping an unchanged position avoids invalidating the whole tree below.
    if (current.x != position.x || current.y != position.y) SetLocalPosition(glm::vec3(position, current.z));
}

// Corners run from minimum x and y along x, then up y, and back.
std::array<glm::vec3, 4> RectTransform::WorldCorners() const {
    glm::vec4 r = Rect();
    return {TransformPoint({r.x, r.y, 0}), TransformPoint({r.x + r.z, r.y, 0}),
            TransformPoint({r.x + r.z, r.y + r.w, 0}), TransformPoint({r.x, r.y + r.w, 0})};
}

// Children's sizes may depend on this one, so their versions rise too. The descent stops at a
// child without a rect, whose own children see a parent size of zero anyway.
void RectTransform::MarkDirty() {
    ++_version;
    for (auto& child : Owner().Children())
        if (auto* rect = child->GetRectTransform()) rect->MarkDirty();
}

}  // namespace yk

YK_COMPONENT(yk::Transform)
YK_COMPONENT(yk::RectTransform)
