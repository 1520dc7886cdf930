/*
 * Makes, places, re-parents, finds and deletes scene objects on top of the yk run time. The
 * address, reference and node forms of Instantiate funnel into one path that copies a template
 * node and tags the name, while the live-object form goes back to the source's own template and
 * then carries over its placement, active state and name. AddChildTemplate and InstantiateToScene
 * make their copies through the platform's own calls, so no tag is added here. Objects are held by
 * the run time and its hierarchy, and the only state kept in this code is the scratch list behind
 * GetComponentNoAlloc.
 */
#include "framework/util/engine_utility.h"

#include "framework/util/path_utility.h"
#include "platform/animation/animator.h"
#include "platform/objects/type.h"
#include "platform/physics/layers.h"
#include "platform/stage/camera.h"

namespace OrvLib::Extensions::Utility {
namespace {

// Appends the tag without looking for one already there. A copy of a live object named "Crate
// (Prefab)" therefore becomes "Crate (Prefab) (Prefab)", which is why the counted Instantiate
// renames its later copies after the first.
yk::GameObject* Named(yk::GameObject* copy, const std::string& templateName) {
    if (copy) copy->SetName(templateName + std::string(EngineUtility::TemplateTag));
    return copy;
}

yk::GameObject* Copy(yk::GameObject* parent, const yk::TemplateNode& node, bool inWorldSpace) {
    yk::InstantiateOptions options;
    // A destroyed parent counts as no parent, so the copy is made without one instead of being
    // attached to a dead object.
    options.parent = EngineUtility::IsNull(parent) ? nullptr : parent;
    options.worldPositionStays = inWorldSpace;
    return yk::Instantiate(node, options);
}

}  // namespace

yk::GameObject* EngineUtility::Instantiate(yk::GameObject* parent, std::string_view path,
                                           bool instantiateInWorldSpace) {
    std::string address(path);
    auto& library = yk::TemplateLibrary::Instance();
    // Asking Exists first turns an empty or unknown address into a plain none, before Get is
    // called.
    if (address.empty() || !library.Exists(address)) return nullptr;
    return Instantiate(parent, library.Get(address).get(), instantiateInWorldSpace);
}

yk::GameObject* EngineUtility::Instantiate(yk::GameObject* parent, const yk::TemplateRef& source,
                                           bool instantiateInWorldSpace) {
    return Instantiate(parent, std::string_view(source.address), instantiateInWorldSpace);
}

yk::GameObject* EngineUtility::Instantiate(yk::GameObject* parent, const yk::TemplateNode* source,
                                           bool instantiateInWorldSpace) {
    if (!source) return nullptr;
    return Named(Copy(parent, *source, instantiateInWorldSpace), source->name);
}

// The copy starts from the template, not from the live object's present contents. Only the root's
// transform, active flag and name are carried over, so components or children added to the source
// since it was made do not appear in the copy. A source without a template gives none.
yk::GameObject* EngineUtility::Instantiate(yk::GameObject* parent, const yk::GameObject* source,
                                           bool instantiateInWorldSpace) {
    if (IsNull(source) || !source->Source()) return nullptr;
    yk::GameObject* copy = Copy(parent, *source->Source(), instantiateInWorldSpace);
    if (!copy) return nullptr;
    const yk::Transform& from = source->GetTransform();
    yk::Transform& to = copy->GetTransform();
    if (instantiateInWorldSpace && !IsNull(parent)) {
        // Where the source stands in the world, whatever the new parent's placement.
        const glm::vec3 parentScale = parent->GetTransform().LossyScale();
        // A local scale is multiplied by the parent's, so the source's world scale is divided by
        // it, axis by axis: a source of world scale 2 under a parent of world scale 4 gets 0.5,
        // and 0.5 * 4 is 2 again. An axis where the parent's scale is 0 takes the undivided value,
        // which avoids a division by zero.
        const glm::vec3 scale = from.LossyScale();
        to.SetPosition(from.Position());
        to.SetRotation(from.Rotation());
        to.SetLocalScale({parentScale.x != 0 ? scale.x / parentScale.x : scale.x,
                          parentScale.y != 0 ? scale.y / parentScale.y : scale.y,
                          parentScale.z != 0 ? scale.z / parentScale.z : scale.z});
    } else {
        // Also reached when there is no live parent, whatever the world-space flag says: the
        // source's local values are then copied as they stand.
        to.SetLocalPosition(from.LocalPosition());
        to.SetLocalRotation(from.LocalRotation());
        to.SetLocalScale(from.LocalScale());
    }
    // Uses the source's own flag, not its state in the hierarchy. A source hidden only because its
    // parent is off gives a copy that is switched on.
    copy->SetActive(source->ActiveSelf());
    return Named(copy, source->Name());
}

yk::GameObject& EngineUtility::CreateEmptyObject(yk::GameObject* parent, std::string name, bool worldPositionStays) {
    auto& runtime = yk::Runtime::Current();
    // Without a live parent the object is returned as the run time makes it: the resets, the layer
    // and worldPositionStays apply only to a child.
    if (IsNull(parent)) return runtime.CreateObject(std::move(name));
    auto& object = runtime.CreateObject(std::move(name), parent);
    auto& transform = object.GetTransform();
    transform.SetLocalPosition(glm::vec3(0));
    // The glm constructor takes w first, so (1, 0, 0, 0) is the identity rotation.
    transform.SetLocalRotation(glm::quat(1, 0, 0, 0));
    transform.SetLocalScale(glm::vec3(1));
    object.SetLayer(parent->Layer());
    SetParent(&object, parent, worldPositionStays);
    return object;
}

yk::GameObject& EngineUtility::AddChildObject(yk::Transform& parent, std::string name, glm::vec3 localPosition,
                                              glm::vec3 localScale) {
    // The kind of the parent's transform decides the kind of the child's, and it has to be known
    // before the object is created.
    bool rect = dynamic_cast<yk::RectTransform*>(&parent) != nullptr;
    auto& object = yk::Runtime::Current().CreateObject(std::move(name), &parent.Owner(), rect);
    return AddChild(parent, object, localPosition, localScale);
}

yk::GameObject& EngineUtility::AddChild(yk::Transform& parent, yk::GameObject& child, glm::vec3 localPosition,
                                        glm::vec3 localScale) {
    auto& transform = child.GetTransform();
    // The world pose is not kept, since scale, position and rotation are all overwritten below.
    transform.SetParent(&parent, false);
    transform.SetLocalScale(localScale);
    transform.SetLocalPosition(localPosition);
    if (auto* rect = child.GetRectTransform()) {
        // A rect transform is also placed by its anchored position, which takes x and y only: a
        // local position of (10, 20, 5) gives (10, 20). The field is written directly, so
        // MarkDirty has to follow for the change to be noticed.
        rect->anchoredPosition = glm::vec2(localPosition);
        rect->MarkDirty();
    }
    transform.SetLocalRotation(glm::quat(1, 0, 0, 0));
    ChangeLayerDeep(&child, parent.Owner().Layer());
    return child;
}

void EngineUtility::SetParent(yk::GameObject* instance, yk::GameObject* parent, bool worldPositionStays) {
    if (IsNull(instance)) return;
    // A none or destroyed parent detaches the instance and makes it a root object.
    instance->GetTransform().SetParent(IsNull(parent) ? nullptr : &parent->GetTransform(), worldPositionStays);
}

yk::GameObject* EngineUtility::GetParentObject(const yk::GameObject* instance) {
    return IsNull(instance) ? nullptr : instance->Parent();
}

void EngineUtility::SetLayer(const yk::GameObject* sourceObject, yk::GameObject* target, bool setChildLayer) {
    // With no source there is no layer to copy, so the target keeps the one it has.
    if (IsNull(sourceObject)) return;
    SetLayer(sourceObject->Layer(), target, setChildLayer);
}

void EngineUtility::SetLayer(int source, yk::GameObject* target, bool setChildLayer) {
    if (IsNull(target)) return;
    if (setChildLayer)
        ChangeLayerDeep(target, source);
    else
        target->SetLayer(source);
}

void EngineUtility::ChangeLayerDeep(yk::GameObject* go, int layer) {
    if (IsNull(go)) return;
    go->ForEachInTree([layer](yk::GameObject& object) { object.SetLayer(layer); });
}

std::string EngineUtility::GetChildHierarchyPath(const yk::GameObject* root, const yk::GameObject& target) {
    std::string path;
    // Walks upward from the target's parent and puts each name in front, so for root/A/B/target it
    // meets B, then A, and answers "A/B". A direct child of the root gives an empty path. If the
    // root is none or not an ancestor, the walk runs to the topmost object and includes its name.
    for (const yk::GameObject* at = target.Parent(); at && at != root; at = at->Parent())
        path = PathUtility::Combine(at->Name(), path);
    return path;
}

bool EngineUtility::IsHankaku(char16_t c) {
    // The first range starts at 0, so control characters count as well, while 0x7F does not. The
    // half-width katakana U+FF71 is accepted and its full-width form U+30A2 is not.
    return c <= 0x7E || c == 0xA5 || c == 0x203E || (c >= 0xFF61 && c <= 0xFF9F);
}

void EngineUtility::SafeDelete(yk::GameObject* instance, bool immediate) {
    if (IsNull(instance)) return;
    instance->SetActive(false);
    // Destruction may wait until the end of the frame, and until then the object would still be
    // listed among its parent's children. Detaching removes it from that list at once, with its
    // world pose kept. An object with a rect transform stays under its parent until it is
    // destroyed.
    if (!instance->GetRectTransform() && instance->Parent()) instance->GetTransform().SetParent(nullptr, true);
    auto& runtime = yk::Runtime::Current();
    if (immediate)
        runtime.DestroyImmediate(*instance);
    else
        runtime.Destroy(*instance);
}

// Unlike the object form, nothing is switched off or detached before the component is handed over
// for destruction.
void EngineUtility::SafeDelete(yk::Component* instance, bool immediate) {
    if (IsNull(instance)) return;
    auto& runtime = yk::Runtime::Current();
    if (immediate)
        runtime.DestroyImmediate(*instance);
    else
        runtime.Destroy(*instance);
}

std::vector<yk::GameObject*> EngineUtility::GetChildObjects(const yk::GameObject& root) {
    std::vector<yk::GameObject*> found;
    // Starting from the children rather than the root keeps the root itself out of the result.
    for (auto& child : root.Children()) child->ForEachInTree([&](yk::GameObject& object) { found.push_back(&object); });
    return found;
}

std::string EngineUtility::SimpleTypeName(const std::type_info& type) {
    std::string name = yk::TypeName(type);
    auto colon = name.rfind("::");
    // Keeps what follows the last "::", so "A::B::C" gives "C"; the 2 skips the two colons.
    // GetCompoentInChildrenCreateIfMissing names its new child this way when it is given no name.
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

}  // namespace OrvLib::Extensions::Utility

namespace OrvLib {

void ExtensionMethods::RemoveComponentMySelf(yk::Component* target, bool immediate) {
    Extensions::Utility::EngineUtility::SafeDelete(target, immediate);
}

}  // namespace OrvLib

namespace OrvLib::Extensions {

using Utility::EngineUtility;

void TransformExtensions::Reset(yk::Transform& transform, bool localPosition, bool localRotation, bool localScale) {
    if (localPosition) transform.SetLocalPosition(glm::vec3(0));
    if (localRotation) transform.SetLocalRotation(glm::quat(1, 0, 0, 0));
    if (localScale) transform.SetLocalScale(glm::vec3(1));
}

// Only local values are copied, so the two transforms coincide in the world only if their parents
// are placed alike.
void TransformExtensions::Copy(yk::Transform& transform, const yk::Transform& source) {
    transform.SetLocalPosition(source.LocalPosition());
    transform.SetLocalRotation(source.LocalRotation());
    transform.SetLocalScale(source.LocalScale());
}

void TransformExtensions::DestroyChildren(yk::Transform& t) {
    // The children are gathered first because detaching one changes the list being walked.
    // Detaching comes before destruction so that the caller finds the parent empty on return and
    // can fill it again in the same frame. Rect transform children are detached too, unlike in
    // SafeDelete.
    std::vector<yk::GameObject*> children;
    for (auto& child : t.Owner().Children()) {
        child->SetActive(false);
        children.push_back(child.get());
    }
    for (auto* child : children) child->GetTransform().SetParent(nullptr, true);
    for (auto* child : children) yk::Runtime::Current().Destroy(*child);
}

namespace {
// The last step of both AddChildTemplate forms. It passes a none copy through and leaves the
// rotation as the copy came with it.
yk::GameObject* Placed(yk::Transform& parent, yk::GameObject* copy, glm::vec3 localPosition, glm::vec3 localScale) {
    if (!copy) return nullptr;
    copy->GetTransform().SetLocalScale(localScale);
    copy->GetTransform().SetLocalPosition(localPosition);
    EngineUtility::ChangeLayerDeep(copy, parent.Owner().Layer());
    return copy;
}
}  // namespace

yk::GameObject* TransformExtensions::AddChildTemplate(yk::Transform& parent, const yk::GameObject& source,
                                                      glm::vec3 localPosition, glm::vec3 localScale) {
    // A reference can still name an object that has been destroyed, so it is tested for life as
    // well.
    if (EngineUtility::IsNull(&source)) return nullptr;
    return Placed(parent, yk::Instantiate(source, &parent.Owner()), localPosition, localScale);
}

yk::GameObject* TransformExtensions::AddChildTemplate(yk::Transform& parent, const yk::TemplateRef& source,
                                                      glm::vec3 localPosition, glm::vec3 localScale) {
    if (!source || !yk::TemplateLibrary::Instance().Exists(source.address)) return nullptr;
    return Placed(parent, source.Instantiate(&parent.Owner()), localPosition, localScale);
}

std::vector<yk::GameObject*> TransformExtensions::FindRootObject() {
    std::vector<yk::GameObject*> roots;
    for (auto& scene : yk::Runtime::Current().Scenes())
        for (auto* root : scene->RootObjects())
            if (root->ActiveInHierarchy()) roots.push_back(root);
    return roots;
}

namespace {
yk::GameObject* IntoScene(yk::GameObject* copy, yk::Scene* scene) {
    if (!copy || !scene) return copy;
    // Only a root object is moved. A copy made under a parent stays there, in whatever scene the
    // parent belongs to.
    if (!copy->Parent()) yk::Runtime::Current().MoveToScene(*copy, *scene);
    return copy;
}
// Checks the reference and its address before instantiating, so an unset or unknown template gives
// none, which Posed and IntoScene then pass on.
yk::GameObject* Make(const yk::TemplateRef& source, yk::GameObject* parent) {
    if (!source || !yk::TemplateLibrary::Instance().Exists(source.address)) return nullptr;
    return source.Instantiate(parent);
}
// Position and rotation are world values, set after the copy has its parent, so they hold whatever
// the parent's own placement is.
yk::GameObject* Posed(yk::GameObject* copy, glm::vec3 position, glm::quat rotation) {
    if (!copy) return nullptr;
    copy->GetTransform().SetPosition(position);
    copy->GetTransform().SetRotation(rotation);
    return copy;
}
}  // namespace

yk::GameObject* InstantiationExtention::InstantiateToScene(const yk::Component& owner, const yk::TemplateRef& source,
                                                           yk::GameObject* parent) {
    return IntoScene(Make(source, parent), owner.Owner().GetScene());
}

yk::GameObject* InstantiationExtention::InstantiateToScene(const yk::Component& owner, const yk::TemplateRef& source,
                                                           glm::vec3 position, glm::quat rotation,
                                                           yk::GameObject* parent) {
    return IntoScene(Posed(Make(source, parent), position, rotation), owner.Owner().GetScene());
}

yk::GameObject* InstantiationExtention::InstantiateToScene(const yk::TemplateRef& source, yk::Scene& scene) {
    return IntoScene(Make(source, nullptr), &scene);
}

yk::GameObject* InstantiationExtention::InstantiateToScene(const yk::TemplateRef& source, yk::Scene& scene,
                                                           glm::vec3 position, glm::quat rotation) {
    return IntoScene(Posed(Make(source, nullptr), position, rotation), &scene);
}

}  // namespace OrvLib::Extensions

namespace OrvLib::Extensions::Utility {

std::vector<yk::stage::Camera*> EngineUtility::FindCameraForLayer(yk::LayerMask layerMask) {
    std::vector<yk::stage::Camera*> cameras;
    // One shared bit is enough: a culling mask of 0101 matches a layer mask of 0100 but not 0010,
    // and an empty mask matches no camera. Cameras on inactive objects of loaded scenes are
    // included, as the search returns them.
    for (auto* camera : FindObjectsOfType<yk::stage::Camera>())
        if ((camera->CullingMask().value & layerMask.value) != 0) cameras.push_back(camera);
    return cameras;
}

}  // namespace OrvLib::Extensions::Utility

namespace OrvLib {

// Shared by every call of GetComponentNoAlloc and empty between calls.
std::vector<yk::Component*> ExtensionMethods::m_ComponentCache;

yk::Component* ExtensionMethods::GetComponentNoAlloc(const yk::GameObject& go, const yk::ComponentType& componentType) {
    for (auto& component : go.Components())
        if (component->IsAlive() && &component->GetComponentType() == &componentType)
            m_ComponentCache.push_back(component.get());
    yk::Component* first = m_ComponentCache.empty() ? nullptr : m_ComponentCache.front();
    // Must run before returning, or the next call would answer with a component left over from
    // this object. Clearing a vector keeps its capacity, which is what spares later allocations.
    m_ComponentCache.clear();
    return first;
}

bool ExtensionMethods::HasParameterOfType(const yk::anim::Animator* animator, std::string_view name,
                                          yk::anim::ParameterType type) {
    if (name.empty() || Extensions::Utility::EngineUtility::IsNull(animator) || !animator->Controller()) return false;
    const auto& parameters = animator->Controller()->Parameters();
    auto found = parameters.find(name);
    // The first half of the stored pair is the parameter's type, so a parameter of the right name
    // but another type answers false.
    return found != parameters.end() && found->second.first == type;
}

}  // namespace OrvLib
