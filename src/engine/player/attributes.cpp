/*
 * Derives a character's combat numbers from five attribute values, each attribute applying its own
 * formula whenever its value is set.
 */
#include "engine/player/attributes.h"

#include <cmath>

namespace TorvaneEngine {

void Attribute::SetValue(int value) {
    _value = value;
    CalculateBonuses();
    _valueChanged.Invoke(this, EventActionArgs::Empty());
}

void Vitality::CalculateBonuses() {
    _toHealth = _value;
    // Bonuses rise in whole steps: a value of 20 gives 3, 4 and 1, and 14 gives no magic defence
    // at all.
    _bonusHealth = _value / 6;
    _bonusDefense = _value / 5;
    _bonusMagicDefense = _value / 15;
}

void Intelligence::CalculateBonuses() {
    _toMagic = 5 * _value;
    _bonusMagic = _value / 10;
    _bonusMagicAttack = _value / 12;
    _bonusMagicDefense = _value / 10;
}

void Strength::CalculateBonuses() {
    _toAttack = _value;
    _bonusAttack = _value / 5;
}

void Luck::CalculateBonuses() {
    const float scaled = 0.3f * static_cast<float>(_value);
    // Rounding up gives even luck 1 a chance of 0.01.
    _critChance = std::ceil(scaled) / 100.0f;
    // The integer division comes first, so luck 4 gives 0 and luck 9 gives 0.01.
    _statusChance = static_cast<float>(_value / 5) / 100.0f;
}

void Speed::CalculateBonuses() {
    _toSpeed = _value;
}

void CharacterAttributes::Describe(yk::Type<CharacterAttributes>& type) {
    type.Field("_vitality", &CharacterAttributes::_vitality)
        .Field("_intelligence", &CharacterAttributes::_intelligence)
        .Field("_strength", &CharacterAttributes::_strength)
        .Field("_luck", &CharacterAttributes::_luck);
}

void CharacterAttributes::LoadData(const PlayerAttributeData& data) {
    // Listeners run inside each call, so one told of the new vitality still reads the previous
    // strength and luck.
    _vitality.SetValue(data.Vitality());
    _intelligence.SetValue(data.Intelligence());
    _strength.SetValue(data.Strength());
    _luck.SetValue(data.Luck());
    _speed.SetValue(data.Spd());
    CalculateBonuses();
}

void CharacterAttributes::CalculateBonuses() {
    _vitality.CalculateBonuses();
    _strength.CalculateBonuses();
    _intelligence.CalculateBonuses();
    _luck.CalculateBonuses();
    _speed.CalculateBonuses();
}

}  // namespace TorvaneEngine
