// Damage and heal numbers, their queue and pool, the colour table, and the health bar of enemies and the HUD.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/world/actors/combat_character.h"
#include "engine/world/actors/pool_item.h"
#include "engine/world/combat/combat_records.h"
#include "engine/world/combat/health.h"
#include "engine/world/database.h"
#include "engine/world/range_codec.h"
#include "platform/assets/template.h"
#include "platform/render/color.h"
#include "platform/ui/canvas.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

namespace yk {
class Rigidbody2D;
class Scene;
}  // namespace yk

namespace TorvaneEngine {

class IHealthInfo;

/// A colour gradient for a number's text: top-left, top-right, bottom-left, bottom-right.
class IDamageUIConfig {
public:
    virtual ~IDamageUIConfig() = default;
};

struct DamageUIConfiguration final : IDamageUIConfig {
    std::vector<glm::vec4> m_vertexGradient{glm::vec4(1), glm::vec4(1), glm::vec4(1), glm::vec4(1)};
    static void Describe(yk::Type<DamageUIConfiguration>& type) {
        type.Field("m_vertexGradient", &DamageUIConfiguration::m_vertexGradient);
    }
};

/// The colours of damage and heal numbers.
class DamageUIConfigurations final : public ScriptableDatabase {
public:
    static void Describe(yk::Type<DamageUIConfigurations>& type) {
        type.Field("_damageConfigurations", &DamageUIConfigurations::_damageConfigurations)
            .Field("_healConfiguration", &DamageUIConfigurations::_healConfiguration);
    }
    const IDamageUIConfig& HealConfiguration() const { return _healConfiguration; }
    /// The first entry, whatever the kind; the table holds at least one.
    const IDamageUIConfig& FindDamageConfiguration(AttackType) const { return _damageConfigurations.at(0); }

private:
    std::vector<DamageUIConfiguration> _damageConfigurations;
    DamageUIConfiguration _healConfiguration;
};

class DamageUIDataComponent final : public DatabaseComponent<DamageUIConfigurations> {
public:
    static void Describe(yk::Type<DamageUIDataComponent>& type) {
        type.Base<DatabaseComponent<DamageUIConfigurations>>();
    }
};

class IDamageUI {
public:
    virtual ~IDamageUI() = default;
    virtual void Load(std::int32_t value, const IDamageUIConfig* config, bool isCrit) = 0;
    virtual void SpawnAt(glm::vec3 position) = 0;
};

/// A pooled actor shown in the stage's interface layer.
class UIObject : public Actor, public IPoolItem {
public:
    void DestroyItem() override;
    void SetParent(yk::Transform* parent) override { GetTransform().SetParent(parent, true); }
};

/// A number that pops up with a small impulse, fades by 0.01 of alpha a frame and parks itself when clear. Each
/// instance is used once; the pool only holds finished numbers until it disposes of them.
class DamageNumberUI : public UIObject, public IDamageUI {
public:
    void Load(std::int32_t value, const IDamageUIConfig* config, bool isCrit) override;
    void SpawnAt(glm::vec3 position) override;
    std::string Shown() const;

    void Awake() override;
    void Update() override;

protected:
    template <class T>
    static void DescribeNumber(yk::Type<T>& type, const char* textField) {
        type.Field("_renderer", &T::_renderer)
            .Field(textField, &T::_text)
            .Field("m_critText", &T::m_critText)
            .Field("_popVelocityY", &T::_popVelocityY)
            .Field("_popVelocityX", &T::_popVelocityX);
    }

    yk::Ref<yk::ui::Canvas> _renderer;
    yk::Ref<yk::ui::Text> _text;
    yk::Ref<yk::GameObject> m_critText;
    OrvLib::Modules::RangeFloat _popVelocityY{300, 700};
    OrvLib::Modules::RangeFloat _popVelocityX{-200, 200};
    yk::Ref<yk::Rigidbody2D> _rigidbody;
    bool _fading = false;
};

class DamageValueUI final : public DamageNumberUI {
public:
    static void Describe(yk::Type<DamageValueUI>& type) { DescribeNumber(type, "_damageText"); }
};
class EnemyDamageValueUI final : public DamageNumberUI {
public:
    static void Describe(yk::Type<EnemyDamageValueUI>& type) { DescribeNumber(type, "_enemyDamageText"); }
};
class HealValueUI final : public DamageNumberUI {
public:
    static void Describe(yk::Type<HealValueUI>& type) { DescribeNumber(type, "_healText"); }
};

class UIObjectPool final : public TypedPool<UIObject> {};

/// The queue of numbers: requests go in at the front and a few are released each frame after all updates, so the
/// newest show first and the older ones wait for later frames.
class CombatUIHandler {
public:
    struct UIInfo {
        glm::vec3 Position{0.0f};
        const IDamageUIConfig* Configurations = nullptr;
        std::int32_t Value = 0;
        bool IsCrit = false, IsHeal = false, IsPlayer = false;
    };

    static void Describe(yk::Type<CombatUIHandler>& type);

    void Initialize(yk::Scene* scene);
    void Release();
    void ShowPlayerDamageValues(glm::vec3 position, AttackDamage damage, bool isCrit);
    void ShowEnemyDamageValues(glm::vec3 position, AttackDamage damage, bool isCrit);
    void ShowDamageValues(glm::vec3 position, AttackDamage damage, bool isCrit);
    void ShowHealValues(glm::vec3 position, std::int32_t healValue, bool isCrit);
    std::size_t Queued() const { return _uiInfoList.size(); }

private:
    glm::vec3 Offset(glm::vec3 position) const;
    const IDamageUIConfig* DamageConfiguration(AttackType type) const;
    void Show(const UIInfo& info);

    yk::TemplateRef _damageValueUI, _healValueUI, _enemyDamageValueUI, _critDamageValueUI;
    float _positionOffset = 0.5f;
    std::int32_t _maxInstanceSpawned = 3;
    const DamageUIConfigurations* _damageUIConfigurations = nullptr;
    std::deque<UIInfo> _uiInfoList;
    UIObjectPool* _pool = nullptr;
    yk::Scene* _scene = nullptr;
};

/// A health bar: name, level, and the watched pool's current and maximum values, refreshed after all updates
/// whenever they changed (silent heals included).
class HealthUI final : public yk::Component {
public:
    static void Describe(yk::Type<HealthUI>& type);

    void SetName(const std::string& name);
    void SetLv(std::uint32_t lv);
    void MonitorInfoOf(IHealthInfo* health);
    void UpdateUI();
    IHealthInfo* Watched() const { return _health.Get(); }

    void Awake() override;
    void LateUpdate() override;

private:
    yk::Ref<yk::ui::Slider> _ui;
    yk::Ref<yk::ui::Text> _txtMaxHealth, _txtCurrentHealth, _txtName, _txtLv;
    yk::Ref<IHealthInfo> _health;
    float _currentHealth = -1, _maxHealth = -1;
};

}  // namespace TorvaneEngine
