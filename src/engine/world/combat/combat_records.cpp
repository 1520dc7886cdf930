/*
 * Holds the arithmetic on lists of damage entries, the snapshot of a hit box used by the
 * line-of-sight check, and the running tally of a fight. The list operations leave their input
 * alone and return a new list. In the tally, `RecordDamageDealt` starts afresh while
 * `RecordDamage` adds to what is there.
 */
#include "engine/world/combat/combat_records.h"

#include "engine/world/combat/health.h"
#include "platform/objects/game_object.h"

namespace TorvaneEngine {
namespace {

// Changes the amounts only; kinds and order stay as they were.
template <class F>
std::vector<AttackDamage> Combine(std::span<const AttackDamage> list, F combine) {
    std::vector<AttackDamage> result(list.begin(), list.end());
    for (auto& entry : result) entry.damage = combine(entry.damage);
    return result;
}

}  // namespace

std::vector<AttackDamage> AttackDamage::Add(std::span<const AttackDamage> list, std::int32_t value) {
    return Combine(list, [value](std::int32_t d) {
        // Unsigned arithmetic makes an overflow wrap instead of being undefined: 2147483647 + 1
        // becomes -2147483648.
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(d) + static_cast<std::uint32_t>(value));
    });
}
std::vector<AttackDamage> AttackDamage::Subtract(std::span<const AttackDamage> list, std::int32_t value) {
    return Combine(list, [value](std::int32_t d) {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(d) - static_cast<std::uint32_t>(value));
    });
}
std::vector<AttackDamage> AttackDamage::Multiply(std::span<const AttackDamage> list, std::int32_t value) {
    return Combine(list, [value](std::int32_t d) {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(d) * static_cast<std::uint32_t>(value));
    });
}
std::vector<AttackDamage> AttackDamage::Divide(std::span<const AttackDamage> list, std::int32_t value) {
    // A divisor of 0 gives 0 for every entry. Otherwise the quotient is cut towards zero, so 7 / 2
    // is 3.
    return Combine(list, [value](std::int32_t d) { return value == 0 ? 0 : d / value; });
}

// Hit boxes without a damageable all get the target id 0 and so fall into one group in
// `TargetValidator`.
HitboxInfo::HitboxInfo(const Hitbox& hitbox)
    : TargetID(hitbox.Damageable() ? hitbox.Damageable()->GetInstanceID() : 0),
      Position(glm::vec2(hitbox.GetTransform().Position())),
      IsInvulnerable(hitbox.IsInvulnerable()),
      ColliderIDs(hitbox.CompositeColliderID()) {}

void CombatInfo::Reset() {
    AttackerDamageType.clear();
    DamageDealt.clear();
    PhysicalDamage = MagicDamage = TotalDamage = Heals = 0;
    IsCrit = false;
}

void CombatInfo::RecordDamageDealt(std::span<const AttackDamage> damage) {
    // Also clears `IsCrit` and `Heals`, so set those afterwards. `damage` must not view this
    // object's own `DamageDealt`, which is emptied here before it is read.
    Reset();
    DamageDealt.assign(damage.begin(), damage.end());
    for (const auto& entry : damage) {
        (AttackDamage::IsMagicAttack(entry.type) ? MagicDamage : PhysicalDamage) += entry.damage;
        TotalDamage += entry.damage;
        AttackerDamageType.push_back(entry.type);
    }
}

// A physical 5 followed by a magical 3 leaves 5, 3 and a total of 8. Both lists grow together, so
// equal indexes belong to the same hit.
void CombatInfo::RecordDamage(AttackType type, std::int32_t value) {
    (AttackDamage::IsMagicAttack(type) ? MagicDamage : PhysicalDamage) += value;
    TotalDamage += value;
    AttackerDamageType.push_back(type);
    DamageDealt.push_back({type, value});
}

}  // namespace TorvaneEngine
