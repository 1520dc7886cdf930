/*
 * Keeps a character's derived combat numbers in step with its attributes, weapon and armour.
 * Changes arrive as events: a weapon's damage list or an attribute changes, the matching Update
 * method recomputes its group of totals, and Changed tells the listeners. Flat bonuses to attack,
 * magic attack and defense are kept apart from the totals, so each recomputation can start from
 * the sources again. The attributes and equipment are held by reference and must outlive the stats
 * object, whose destructor still uses them to remove its handlers.
 */
#include "engine/player/player_stats.h"

#include <algorithm>

#include "engine/world/combat/health.h"

namespace TorvaneEngine {
namespace Equipments {

// Holds one entry per attack type: adding 5 to an existing entry of 10 makes it 15, while a new
// type gets its own entry. The event lets PlayerCharacterStats rebuild its damages.
void Weapon::AddDamage(AttackType type, std::int32_t value) {
    auto it = std::ranges::find(_damageList, type, &AttackDamage::type);
    if (it != _damageList.end())
        it->damage += value;
    else
        _damageList.push_back({type, value});
    _valueChanged.Invoke(this, EventActionArgs::Empty());
}

void Weapon::ReduceDamage(AttackType type, std::int32_t value) {
    auto it = std::ranges::find(_damageList, type, &AttackDamage::type);
    if (it == _damageList.end()) return;
    // An entry that would reach zero or less is removed: taking 10 from 10 erases it, taking 4
    // leaves 6. An absent type returns above without raising the event.
    if (it->damage - value <= 0)
        _damageList.erase(it);
    else
        it->damage -= value;
    _valueChanged.Invoke(this, EventActionArgs::Empty());
}

// A new type stores the chance as given; a known type adds to its chance through SetChance. No
// event is raised, and the damage totals do not read this list.
void Weapon::AddStatusInfliction(StatusEffectType type, float chance) {
    auto it = std::ranges::find(_statusToInflict, type, &StatusInflictionInfo::_effect);
    if (it == _statusToInflict.end()) {
        StatusInflictionInfo info;
        info._effect = type;
        info._chance = chance;
        _statusToInflict.push_back(info);
        return;
    }
    it->SetChance(it->Chance() + chance);
}

void Weapon::ReduceStatusInfliction(StatusEffectType type, float chance) {
    auto it = std::ranges::find(_statusToInflict, type, &StatusInflictionInfo::_effect);
    if (it == _statusToInflict.end()) return;
    it->SetChance(it->Chance() - chance);
    // The chance is read back after SetChance, so removal depends on the value actually stored.
    if (it->Chance() <= 0) _statusToInflict.erase(it);
}

}  // namespace Equipments

PlayerCharacterStats::PlayerCharacterStats(CharacterAttributes& attributes, Equipment& equipment, BasicHealth* health,
                                           Magic* magic)
    : _attributes(attributes), _equipment(equipment), _health(health), _magic(magic) {
    _damages = _equipment.Weapon().DamageList();
    // Kept outside SubscribeListeners, so the weapon stays connected even while the attribute
    // listeners are removed. The handler captures this object and therefore has to be removed in
    // the destructor.
    _weaponListener =
        _equipment.Weapon().ValueChanged().Add([this](const void*, const EventActionArgs&) { UpdateDamages(); });
    _totalStats._defense = _equipment.Armor().Defense();
    _totalStats._magicDefense = _equipment.Armor().MagicDefense();
    _totalStats._critChance = BaseCritChance;
    _totalStats._statusChance = BaseStatusChance;
    // Starting maxima only; ApplyAttributes below replaces both with values derived from the
    // attributes.
    if (_health) _health->SetMaxHealth(100);
    if (_magic) _magic->SetMax(100);
    SubscribeListeners();
    ApplyAttributes();
}

PlayerCharacterStats::~PlayerCharacterStats() {
    UnsubscribeListeners();
    _equipment.Weapon().ValueChanged().Remove(_weaponListener);
}

void PlayerCharacterStats::SubscribeListeners() {
    // Guards against a second subscription, which would run every update twice and overwrite the
    // tokens needed to remove the first handlers.
    if (_subscribed) return;
    _subscribed = true;
    _vitalityListener = _attributes.Vitality().ValueChanged().Add([this](const void*, const EventActionArgs&) {
        UpdateHealth();
        UpdateDefenses();
    });
    _strengthListener =
        _attributes.Strength().ValueChanged().Add([this](const void*, const EventActionArgs&) { UpdateDamages(); });
    // Intelligence feeds three groups: maximum magic, the magic defense bonus, and the magic
    // attack added to magic weapon entries.
    _intelligenceListener = _attributes.Intelligence().ValueChanged().Add([this](const void*, const EventActionArgs&) {
        UpdateMagic();
        UpdateDefenses();
        UpdateDamages();
    });
    _luckListener =
        _attributes.Luck().ValueChanged().Add([this](const void*, const EventActionArgs&) { UpdateChances(); });
}

void PlayerCharacterStats::UnsubscribeListeners() {
    if (!_subscribed) return;
    _subscribed = false;
    _attributes.Vitality().ValueChanged().Remove(_vitalityListener);
    _attributes.Strength().ValueChanged().Remove(_strengthListener);
    _attributes.Intelligence().ValueChanged().Remove(_intelligenceListener);
    _attributes.Luck().ValueChanged().Remove(_luckListener);
}

// Recomputes everything from the current attributes. Defenses, damages and chances each raise
// StatsChanged, so a listener is called three times and may see the later groups not yet updated.
void PlayerCharacterStats::ApplyAttributes() {
    UpdateHealth();
    UpdateMagic();
    UpdateDefenses();
    UpdateDamages();
    UpdateChances();
}

void PlayerCharacterStats::UpdateHealth() {
    if (_health) _health->SetMaxHealth(_attributes.Vitality().ToHealth());
}

void PlayerCharacterStats::UpdateMagic() {
    if (_magic) _magic->SetMax(_attributes.Intelligence().ToMagic() + _attributes.Intelligence().BonusMagic());
}

// Rebuilt from its parts each time: armour 10, vitality bonus 3 and additional defense 5 give 18.
void PlayerCharacterStats::UpdateDefenses() {
    _totalStats._defense =
        _equipment.Armor().Defense() + _attributes.Vitality().BonusDefense() + _additionalStats._defense;
    _totalStats._magicDefense = _equipment.Armor().MagicDefense() + _attributes.Vitality().BonusMagicDefense() +
                                _attributes.Intelligence().BonusMagicDefense();
    Changed();
}

// Both attack totals must be set before the loop, which adds one of them to each weapon entry.
// With attack 7 and magic attack 12, a physical entry of 20 becomes 27 and a magic entry of 5
// becomes 17. The weapon's own list is not changed, so repeated calls do not pile up bonuses.
void PlayerCharacterStats::UpdateDamages() {
    _totalStats._magicAttack = _attributes.Intelligence().BonusMagicAttack() + _additionalStats._magicAttack;
    _totalStats._attack = _attributes.Strength().ToAttack() + _additionalStats._attack;
    _damages.clear();
    for (const AttackDamage& entry : _equipment.Weapon().DamageList()) {
        const std::int32_t bonus =
            AttackDamage::IsMagicAttack(entry.type) ? _totalStats._magicAttack : _totalStats._attack;
        _damages.push_back({entry.type, entry.damage + bonus});
    }
    Changed();
}

void PlayerCharacterStats::UpdateChances() {
    _totalStats._critChance = _attributes.Luck().CritChance();
    _totalStats._statusChance = _attributes.Luck().StatusChance();
    Changed();
}

void PlayerCharacterStats::Changed() {
    if (StatsChanged.HasHandlers()) StatsChanged.Invoke(this, EventActionArgs::Empty());
}

// The bonus goes into the additional stats, because a value written straight into the total would
// be lost at the next recomputation.
void PlayerCharacterStats::AddDefense(std::int32_t value) {
    _additionalStats._defense += value;
    UpdateDefenses();
}

void PlayerCharacterStats::ReduceDefense(std::int32_t value) {
    _additionalStats._defense -= value;
    UpdateDefenses();
}

void PlayerCharacterStats::AddCritChance(float value) {
    // The result stays between the base chance and 1: 0.95 plus 0.1 gives 1.
    _totalStats._critChance = std::clamp(_totalStats._critChance + value, BaseCritChance, 1.0f);
    Changed();
}

void PlayerCharacterStats::ReduceCritChance(float value) {
    _totalStats._critChance = std::clamp(_totalStats._critChance - value, BaseCritChance, 1.0f);
    Changed();
}

void PlayerCharacterStats::AddAttack(std::int32_t value) {
    _additionalStats._attack += value;
    UpdateDamages();
}

// There is no lower limit, so reducing by more than was added leaves a negative bonus that lowers
// the total.
void PlayerCharacterStats::ReduceAttack(std::int32_t value) {
    _additionalStats._attack -= value;
    UpdateDamages();
}

void PlayerCharacterStats::AddMagicAttack(std::int32_t value) {
    _additionalStats._magicAttack += value;
    UpdateDamages();
}

// Reaches only the weapon entries that count as magic attacks; the others take the plain attack
// bonus.
void PlayerCharacterStats::ReduceMagicAttack(std::int32_t value) {
    _additionalStats._magicAttack -= value;
    UpdateDamages();
}

}  // namespace TorvaneEngine
