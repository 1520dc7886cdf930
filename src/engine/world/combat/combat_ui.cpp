/*
 * Queues damage and heal numbers, turns a few of them into scene objects on each release, and
 * keeps a health bar in step with a watched pool. The Show...Values methods store a jittered
 * position, a colour entry and flags; Release takes entries from the front, and Show picks a
 * template, instantiates it and calls Load, then SpawnAt. From there the number runs on its own:
 * Update fades it and hands it to the pool. Initialize has to come before the first release, since
 * it supplies the scene the numbers are created in. The health bar shares none of this state and
 * polls its pool in LateUpdate.
 */
#include "engine/world/combat/combat_ui.h"

#include <fmt/format.h>

#include "engine/world/combat/health.h"
#include "engine/world/gameplay_system.h"
#include "framework/debug.h"
#include "platform/objects/game_object.h"
#include "platform/objects/runtime.h"
#include "platform/os/random.h"
#include "platform/physics/rigidbody_2d.h"
#include "platform/ui/canvas.h"

namespace TorvaneEngine {
namespace {

constexpr int kNumberSortingOrder = 20;
// An opaque number needs about 100 updates to clear, so its time on screen follows the frame rate,
// not the clock.
constexpr float kFadePerFrame = 0.01f;
constexpr float kNumberLift = 4.0f;

}  // namespace

// Destroys the whole game object, not just this component.
void UIObject::DestroyItem() {
    yk::Destroy(&Owner());
}

void DamageNumberUI::Awake() {
    _rigidbody = yk::Ref<yk::Rigidbody2D>(Owner().GetComponent<yk::Rigidbody2D>());
}

void DamageNumberUI::Load(std::int32_t value, const IDamageUIConfig*, bool isCrit) {
    if (_text) _text->SetText(std::to_string(value));
    if (m_critText) m_critText->SetActive(isCrit);
}

std::string DamageNumberUI::Shown() const {
    return _text ? _text->GetText() : std::string();
}

// Position and colour are set before activation, so the number does not appear at its template's
// place first. The push relies on the body stored by Awake; without one the number just fades.
void DamageNumberUI::SpawnAt(glm::vec3 position) {
    if (_renderer) _renderer->SetSortingOrder(kNumberSortingOrder);
    if (_text) _text->SetColor(render::Color::White());
    GetTransform().SetPosition(position);
    Owner().SetActive(true);
    _fading = true;
    if (_rigidbody) _rigidbody->AddForce({_popVelocityX.GenerateRandomValue(), _popVelocityY.GenerateRandomValue()});
}

void DamageNumberUI::Update() {
    if (!_fading) return;
    // Stays 0 when there is no text, so such a number finishes on its first update instead of
    // lingering forever.
    float alpha = 0;
    if (_text) {
        auto color = _text->Color();
        color.a -= kFadePerFrame;
        // Keeps the unclamped value for the test below; only the colour written back is held at 0.
        alpha = color.a;
        _text->SetColor({1, 1, 1, std::max(0.0f, color.a)});
    }
    if (alpha > 0) return;
    // Cleared before the hand-over, so later updates return early and cannot add the same number
    // to the pool twice.
    _fading = false;
    if (auto* pools = GameplaySystem::PoolManager())
        pools->GetOrCreatePool<UIObjectPool>().AddToPool(*this);
    else
        DestroyItem();
}

void CombatUIHandler::Describe(yk::Type<CombatUIHandler>& type) {
    type.Field("_damageValueUI", &CombatUIHandler::_damageValueUI)
        .Field("_healValueUI", &CombatUIHandler::_healValueUI)
        .Field("_enemyDamageValueUI", &CombatUIHandler::_enemyDamageValueUI)
        .Field("_critDamageValueUI", &CombatUIHandler::_critDamageValueUI)
        .Field("_positionOffset", &CombatUIHandler::_positionOffset)
        .Field("_maxInstanceSpawned", &CombatUIHandler::_maxInstanceSpawned);
}

void CombatUIHandler::Initialize(yk::Scene* scene) {
    _damageUIConfigurations = nullptr;
    if (auto* databases = GameplaySystem::DatabaseManager())
        _damageUIConfigurations = databases->GetDatabase<DamageUIConfigurations>();
    // Waiting entries hold raw pointers into the colour table looked up above, so they are dropped
    // whenever that table is fetched anew.
    _uiInfoList.clear();
    _pool = nullptr;
    if (auto* pools = GameplaySystem::PoolManager()) _pool = &pools->GetOrCreatePool<UIObjectPool>();
    _scene = scene;
}

// Spreads numbers that share a spot. With an offset of 0.5, x = 10 lands between 9.5 and 10.5; y
// varies likewise and z is kept.
glm::vec3 CombatUIHandler::Offset(glm::vec3 position) const {
    auto& random = yk::Random::Shared();
    const float rx = random.Range(-1.0f, 1.0f), ry = random.Range(-1.0f, 1.0f);
    return position + glm::vec3(rx, ry, 0.0f) * _positionOffset;
}

const IDamageUIConfig* CombatUIHandler::DamageConfiguration(AttackType type) const {
    return _damageUIConfigurations ? &_damageUIConfigurations->FindDamageConfiguration(type) : nullptr;
}

// The trailing flags are crit, heal and player, in the member order of UIInfo. The crit argument
// is dropped, so a critical hit on the player looks like a plain one.
void CombatUIHandler::ShowPlayerDamageValues(glm::vec3 position, AttackDamage damage, bool) {
    _uiInfoList.push_front({Offset(position), DamageConfiguration(damage.type), damage.damage, false, false, true});
}

void CombatUIHandler::ShowEnemyDamageValues(glm::vec3 position, AttackDamage damage, bool isCrit) {
    _uiInfoList.push_front({Offset(position), DamageConfiguration(damage.type), damage.damage, isCrit, false, false});
}

// With all three flags false, Show falls through to the enemy template.
void CombatUIHandler::ShowDamageValues(glm::vec3 position, AttackDamage damage, bool) {
    _uiInfoList.push_front({Offset(position), DamageConfiguration(damage.type), damage.damage, false, false, false});
}

void CombatUIHandler::ShowHealValues(glm::vec3 position, std::int32_t healValue, bool) {
    const IDamageUIConfig* config = _damageUIConfigurations ? &_damageUIConfigurations->HealConfiguration() : nullptr;
    _uiInfoList.push_front({Offset(position), config, healValue, false, true, false});
}

void CombatUIHandler::Release() {
    // The limit is raised to at least 0 before the cast, because a negative one would become a
    // huge unsigned count. With 5 queued and a limit of 3, two entries stay behind.
    const auto count =
        std::min<std::size_t>(_uiInfoList.size(), static_cast<std::size_t>(std::max(0, _maxInstanceSpawned)));
    for (std::size_t i = 0; i < count; ++i) {
        // Copied, since pop_front would leave a reference to the entry dangling.
        UIInfo info = _uiInfoList.front();
        _uiInfoList.pop_front();
        Show(info);
    }
}

// Heal wins over player, and player over crit; what remains uses the enemy template. The entry has
// already left the queue, so a missing template means the number is skipped, not retried.
void CombatUIHandler::Show(const UIInfo& info) {
    const yk::TemplateRef* source = &_enemyDamageValueUI;
    if (info.IsHeal) {
        source = &_healValueUI;
    } else if (info.IsPlayer) {
        source = &_damageValueUI;
    } else if (info.IsCrit) {
        Debug::Log("クリティカル");
        source = &_critDamageValueUI;
    }
    if (!*source) return;
    auto node = source->Get();
    yk::InstantiateOptions options;
    options.scene = _scene;
    yk::GameObject* number = node ? yk::Instantiate(*node, options) : nullptr;
    auto* ui = number ? number->GetComponentInChildren<IDamageUI>(true) : nullptr;
    if (!ui) return;
    // Load precedes SpawnAt so that the text and crit marker are right by the time the object is
    // activated.
    ui->Load(info.Value, info.Configurations, info.IsCrit);
    ui->SpawnAt(info.Position + glm::vec3(0.0f, kNumberLift, 0.0f));
}

void HealthUI::Describe(yk::Type<HealthUI>& type) {
    type.Field("_ui", &HealthUI::_ui)
        .Field("_txtMaxHealth", &HealthUI::_txtMaxHealth)
        .Field("_txtCurrentHealth", &HealthUI::_txtCurrentHealth)
        .Field("_txtName", &HealthUI::_txtName)
        .Field("_txtLv", &HealthUI::_txtLv);
}

// A slider assigned in the template is kept; the search among the children is only a fallback.
void HealthUI::Awake() {
    if (!_ui) _ui = yk::Ref<yk::ui::Slider>(Owner().GetComponentInChildren<yk::ui::Slider>(true));
}

void HealthUI::SetName(const std::string& name) {
    if (_txtName) _txtName->SetText(name);
}

void HealthUI::SetLv(std::uint32_t lv) {
    if (_txtLv) _txtLv->SetText(fmt::format("Lv.{}", lv));
}

// Passing null stops the polling but leaves the last values on display.
void HealthUI::MonitorInfoOf(IHealthInfo* health) {
    _health = yk::Ref<IHealthInfo>(health);
    if (health) UpdateUI();
}

void HealthUI::UpdateUI() {
    auto* health = _health.Get();
    if (!health) return;
    _currentHealth = static_cast<float>(health->CurrentHealth());
    _maxHealth = static_cast<float>(health->MaxHealth());
    if (_ui) {
        // The range goes first, so the new value is set against the new maximum rather than the
        // previous one.
        _ui->SetRange(0, _maxHealth);
        _ui->SetValueWithoutNotify(_currentHealth);
    }
    if (_txtMaxHealth) _txtMaxHealth->SetText(fmt::format("{}", _maxHealth));
    if (_txtCurrentHealth) _txtCurrentHealth->SetText(fmt::format("{}", _currentHealth));
}

// Polling also catches changes that raise no event, such as Health::Reset or
// BasicHealth::AddCurrentValue. Exact float comparison works because both sides come from the same
// integer conversion.
void HealthUI::LateUpdate() {
    auto* health = _health.Get();
    if (!health) return;
    if (static_cast<float>(health->CurrentHealth()) != _currentHealth ||
        static_cast<float>(health->MaxHealth()) != _maxHealth)
        UpdateUI();
}

YK_COMPONENT(DamageUIDataComponent)
YK_COMPONENT(DamageValueUI)
YK_COMPONENT(EnemyDamageValueUI)
YK_COMPONENT(HealValueUI)
YK_COMPONENT(HealthUI)

}  // namespace TorvaneEngine
