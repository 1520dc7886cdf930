// What a component hears of the contacts of its object's colliders.
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "platform/objects/object.h"

namespace yk {

class Collider2D;
class GameObject;
class Rigidbody2D;

/// A touch between two solid colliders as one side sees it. `collider` is the other one and `otherCollider` the
/// receiver's own; the normal points at the receiver (up for something standing on the other). The record is made
/// afresh for every call, so a stored copy keeps what was true then.
struct Collision2D {
    Ref<Collider2D> collider;
    Ref<Collider2D> otherCollider;
    Ref<Rigidbody2D> rigidbody;  // of the other collider; empty for a static one
    Ref<Rigidbody2D> otherRigidbody;
    Ref<GameObject> gameObject;  // the other collider's object
    glm::vec2 normal{0.0f, 0.0f};
    std::vector<glm::vec2> points;  // world points of contact; none on an exit
};

namespace detail {
/// Set by the handler's own empty calls: the physics learns from it which calls a class of handler leaves empty, and
/// hands that class those no more.
inline bool g_contactCallLeftEmpty = false;
}  // namespace detail

/// Implemented by components that want the contacts of the colliders on their object, and, on a body's object, of
/// every collider that belongs to the body. Calls come after the physics step, one side at a time, also to disabled
/// components, never to inactive objects. A handler may change or destroy bodies, colliders and objects.
///
/// A class that does not override a call is not handed it at all once it has been seen to leave it empty; an
/// override that calls the empty one below counts as none.
class ICollisionHandler2D {
public:
    virtual ~ICollisionHandler2D() = default;

    virtual void OnCollisionEnter2D(const Collision2D& /*collision*/) { detail::g_contactCallLeftEmpty = true; }
    virtual void OnCollisionStay2D(const Collision2D& /*collision*/) { detail::g_contactCallLeftEmpty = true; }
    virtual void OnCollisionExit2D(const Collision2D& /*collision*/) { detail::g_contactCallLeftEmpty = true; }
    /// `other` is null only on an exit after the other collider was destroyed.
    virtual void OnTriggerEnter2D(Collider2D* /*other*/) { detail::g_contactCallLeftEmpty = true; }
    virtual void OnTriggerStay2D(Collider2D* /*other*/) { detail::g_contactCallLeftEmpty = true; }
    virtual void OnTriggerExit2D(Collider2D* /*other*/) { detail::g_contactCallLeftEmpty = true; }
};

}  // namespace yk
