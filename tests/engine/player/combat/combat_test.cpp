// The player's attacks and skills, played by keys on the real loop in the test yard: the chain and the air attack
// against a training dummy, and every hero's three skills firing, hurting and cooling down.
#include <gtest/gtest.h>

#include <optional>

#include "engine/player/combat/basic_attack.h"
#include "engine/player/combat/combat_controller.h"
#include "engine/player/combat/combo_skill.h"
#include "engine/player/on_screen_button.h"
#include "engine/player/player_animation.h"
#include "engine/player/player_controller.h"
#include "engine/player/player_hud.h"
#include "engine/player/player_stage.h"
#include "engine/player/player_voices.h"
#include "engine/world/actors/combat_character.h"
#include "engine/world/actors/pools.h"
#include "engine/world/combat/health.h"
#include "engine/world/gameplay_system.h"
#include "masterdata/master_db_entity.h"
#include "masterdata/memory_database.h"
#include "platform/objects/game_object.h"
#include "platform/objects/runtime.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"

namespace player_test {
namespace {

using namespace TorvaneEngine;
using yk::input::Key;

/// Something to hit: health, one tall hit box, and a count of the blows it took.
class Dummy final : public CombatCharacter {
public:
    static void Describe(yk::Type<Dummy>& type) { type.Base<CombatCharacter>(); }
    bool IsAlive() const override { return Health()->CurrentHealth() > 0; }
    IAttackResistance* AttackResistance() override { return nullptr; }
    IStatusEffectState* StatusEffectState() override { return nullptr; }
    // The blow is counted before the health changes, so one that deals no damage still counts. The
    // damage is taken off as it arrives, with no defense applied.
    void TakeDamage(const AttackInfo& attack) override {
        ++blows;
        Health()->Damage(attack.Damage.damage);
    }
    void Heal(std::int32_t) override {}
    void SetFacing(HorizontalDirection direction) override { _facing = direction; }
    void DisableController() override {}
    void EnableController() override {}
    // The hit boxes are collected from the children, inactive ones included, so the template needs
    // a Hitbox child for the dummy to have something to strike.
    void Awake() override {
        for (auto* hitbox : Owner().GetComponentsInChildren<Hitbox>(true)) _hitboxes.emplace_back(hitbox);
        Health()->Reset();
    }
    BasicHealth* Health() const { return Owner().GetComponent<BasicHealth>(); }
    int Lost() const { return Health()->MaxHealth() - Health()->CurrentHealth(); }

    int blows = 0;
};
YK_COMPONENT(Dummy)

constexpr const char* kDummy = R"(
layer: 9
tag: Enemy
components:
  Rigidbody2D: {gravityScale: 0, freezeX: true, freezeY: true, freezeRotation: true}
  BasicHealth: {_maxHealth: 100000}
  Dummy: {_model: .}
children:
  Hitbox:
    layer: 9
    tag: Hitbox
    at: [0, 4]
    components:
      BoxCollider2D: {size: [6, 8], isTrigger: true}
      Hitbox: {}
)";

// The tens of an id give the character and the last digit the slot: 23 is the third skill of
// character 2.
struct SkillRow {
    std::uint32_t id;
    const char* prefab;
};
// The order matters: three rows for each hero, heroes in turn, because the skill test finds a row
// at hero * 3 + slot. It also takes the hero's prefab name from the text before the slash.
constexpr SkillRow kSkills[] = {
    {11, "001Vessa/CrescentSlash"}, {12, "001Vessa/DashThrust"},   {13, "001Vessa/FlameDance"},
    {21, "002Tavi/TripleArrow"},    {22, "002Tavi/ArrowRain"},     {23, "002Tavi/FireArrow"},
    {31, "003Ostrel/FoxFire"},      {32, "003Ostrel/HealingBell"}, {33, "003Ostrel/ThunderTalisman"},
    {41, "004Dovi/GreatWall"},      {42, "004Dovi/GroundSmash"},   {43, "004Dovi/WarDrum"},
    {51, "005Ylvan/WhirlingSpear"}, {52, "005Ylvan/DivingLeap"},   {53, "005Ylvan/Gale"},
};

// Base of the combat tests: it registers the dummy, fills the skill table and builds the yard. A
// test then calls Hero for a member to control and Target for something to strike.
class Combat : public PlayerStage {
protected:
    Combat() {
        Template("Test/Dummy", kDummy);
        std::vector<master::CharacterSkill> rows;
        for (const auto& row : kSkills) {
            master::CharacterSkill skill;
            skill.ID = row.id;
            // Integer division drops the slot digit, so 43 belongs to character 4.
            skill.CharacterID = row.id / 10;
            skill.PrefabName = row.prefab;
            skill.IconName = "Sprite/Skill/vessa_1.png";
            rows.push_back(skill);
        }
        // The rows are moved into an immutable table and must not be used after this.
        auto db = master::MemoryDatabase().With(
            std::make_shared<const master::MasterTable<master::CharacterSkill>>(std::move(rows)));
        // The service is handed a whole new database holding the skill table, in place before the
        // yard is built and before a hero looks up its skills.
        Rt().Services().Resolve<master::IMasterDbEntity>()->UpdateDataBase(
            std::make_shared<const master::MemoryDatabase>(std::move(db)));
        Yard();
    }

    /// One member on the field, with the skills of these ids, as the battle loads it.
    Player& Hero(const std::string& character, std::array<std::uint32_t, 3> skills = {}) {
        yk::InstantiateOptions options;
        // Heroes start at x = 10, and the distances passed to Target in the tests are chosen from
        // that point.
        options.position = glm::vec3(10, 2, 0);
        auto* object =
            yk::Instantiate(*yk::TemplateLibrary::Instance().Get("Prefab/Battle/Characters/" + character), options);
        auto* player = object->GetComponent<Player>();
        PlayerCharacterData data;
        // Fixed attributes keep the outcome independent of stored player data. The death test
        // relies on the health they give being below its blow of 1000.
        data.AttributeData.SetVitality(100);
        data.AttributeData.SetStrength(10);
        data.AttributeData.SetSpd(100);
        player->LoadData(data);
        player->SetIsMainCharacter(true);
        // An id of 0 leaves the slot empty, which is what the default argument does for all three.
        player->SetOwndCharacterData({skills[0], skills[1], skills[2]});
        // The party gets one member, and index 0 points at it.
        battle->characterIndex = {0};
        party->Register({player}, {}, battle->characterIndex);
        Settle();
        return *player;
    }

    // The hit box is 6 wide and centred on x, so Target(12.5f) covers 9.5 to 15.5 and already
    // overlaps a hero standing at 10. The dummy belongs to the runtime; a test that wants it gone
    // early destroys its owner.
    Dummy& Target(float x, float y = 2) {
        yk::InstantiateOptions options;
        options.position = glm::vec3(x, y, 0);
        return *yk::Instantiate(*yk::TemplateLibrary::Instance().Get("Test/Dummy"), options)->GetComponent<Dummy>();
    }

    std::string Playing() const { return Current().Animation()->CurrentName(); }
    BasicAttack& Chain() const { return *Current().Owner().GetComponentInChildren<BasicAttack>(true); }
    /// Waits for the attack in progress to let the character go.
    bool Released() {
        // Both conditions are needed: an attack holds the character's behaviour as well as barring
        // the next attack. The result is false if the limit runs out, so callers assert it.
        return Until([this] { return State().CanAttack() && !State().WaitForBehaviour(); }, 2);
    }
};

// The list holds the first step twice, so the fourth tap proves that the chain wraps round.
// Waiting for release and no longer keeps each tap within the pause that the chain allows.
TEST_F(Combat, TheChainPlaysItsThreeStepsInTurnEachHurtingAndThenStartsAgain) {
    Hero("001Vessa");
    Dummy& dummy = Target(12.5f);
    Settle();
    for (const char* step : {"sk0001_attack01", "sk0001_attack02", "sk0001_attack03", "sk0001_attack01"}) {
        // Blows are compared with the count before the tap, so each step must land exactly one by
        // itself.
        const int before = dummy.blows;
        Tap(Key::J);
        EXPECT_EQ(Playing(), step);
        EXPECT_TRUE(State().IsAttacking());
        EXPECT_TRUE(State().WaitForBehaviour());  // held from the request on
        EXPECT_FLOAT_EQ(Velocity().x, 0);
        ASSERT_TRUE(Released()) << step;
        EXPECT_EQ(dummy.blows, before + 1) << step;  // each step may strike the same target again
    }
    EXPECT_GT(dummy.Lost(), 0);
}

TEST_F(Combat, AfterThePauseTheChainStartsAgainAtItsFirstStep) {
    Hero("001Vessa");
    Tap(Key::J);
    ASSERT_TRUE(Released());
    // The index counts from 1 and names the step that comes next: after the first attack it is
    // already 2.
    EXPECT_EQ(Chain().CurrentComboIndex(), 2);
    Seconds(0.6f);  // longer than the chain waits
    Tap(Key::J);
    EXPECT_EQ(Playing(), "sk0001_attack01");
}

TEST_F(Combat, AnAttackInTheAirKeepsTheBodyMovingStopsTheRiseAndHurts) {
    Hero("001Vessa");
    Dummy& dummy = Target(12.5f);
    Settle();
    Press(Key::Space);
    Frames(6);
    // Without these two checks the tap could test a ground attack, or one made while already
    // falling.
    ASSERT_FALSE(State().IsGrounded());
    const float rising = Velocity().y;
    ASSERT_GT(rising, 0);
    // Space is still held when the attack key goes down, so the attack meets a jump whose key has
    // not been let go.
    Tap(Key::J);
    Release(Key::Space);
    EXPECT_EQ(Playing(), "sk0001_attack01");
    EXPECT_FALSE(State().CanHighJump());
    EXPECT_NE(Velocity().y, 0);  // a jump attack does not stop the body
    ASSERT_TRUE(Released());
    EXPECT_EQ(dummy.blows, 1);
    EXPECT_EQ(Chain().CurrentComboIndex(), 1);  // the chain is not advanced
    EXPECT_TRUE(Until([this] { return State().IsGrounded(); }, 3));
}

TEST_F(Combat, NoAttackStartsDuringADashAndNothingIsKeptForLater) {
    Hero("001Vessa");
    Press(Key::Right);
    Frames(10);
    Press(Key::LeftShift);
    Frames(2);
    ASSERT_TRUE(State().IsDashing());
    Tap(Key::J);
    EXPECT_FALSE(State().IsAttacking());
    Release(Key::LeftShift);
    Release(Key::Right);
    // The dash has to end first, and two more frames follow, because a remembered key press would
    // start its attack only then.
    Until([this] { return !State().IsDashing(); }, 1);
    Frames(2);
    EXPECT_FALSE(State().IsAttacking());
    // rfind with position 0 returns 0 just when the name begins with the prefix, so this rules out
    // every step of the chain and not only the first.
    EXPECT_NE(Playing().rfind("sk0001_attack", 0), 0u);
}

/// Every hero's three skills, each by its key: it fires once, hurts the dummy, holds and protects the character
/// while it plays, then cools down, refuses meanwhile and fires again once the cool-down is over.
TEST_F(Combat, EverySkillFiresHurtsAndCoolsDown) {
    // In slot order: the key at index 0 fires the first skill passed to Hero.
    const Key keys[] = {Key::U, Key::I, Key::O};
    for (int hero = 0; hero < 5; ++hero) {
        // For hero 1 the row is 3, "002Tavi/TripleArrow", and the text before the slash gives
        // "002Tavi".
        const std::string name =
            std::string(kSkills[hero * 3].prefab).substr(0, std::string(kSkills[hero * 3].prefab).find('/'));
        Player& player = Hero(name, {kSkills[hero * 3].id, kSkills[hero * 3 + 1].id, kSkills[hero * 3 + 2].id});
        ASSERT_EQ(player.ComboSkills().size(), 3u);
        for (int slot = 0; slot < 3; ++slot) {
            SCOPED_TRACE(kSkills[hero * 3 + slot].prefab);
            // The list holds skills by a more general type; the cast gives null if the prefab
            // carries another kind of skill, which the next line catches.
            auto* skill = dynamic_cast<ComboSkill*>(player.ComboSkills()[slot].Get());
            ASSERT_NE(skill, nullptr);
            // The dummy goes 5 units ahead on the side the member faces. It is measured from the
            // feet as they are now, since an earlier skill may have moved or turned the member.
            // With a box 6 wide, its near edge is 2 units away.
            Dummy& dummy = Target(Feet().x + (player.CurrentFacingDirection() == HorizontalDirection::Left ? -5 : 5));
            Settle();
            // The counter is static and carries over between skills and tests, so only the
            // difference from this value means anything.
            const int count = GameplaySystem::PlayerSkillCount;
            Tap(keys[slot]);
            EXPECT_EQ(GameplaySystem::PlayerSkillCount, count + 1);
            EXPECT_TRUE(skill->IsRunning());
            EXPECT_TRUE(State().WaitForBehaviour());
            // The protection sits on the hit box, not on the player object; the death test depends
            // on that difference.
            EXPECT_TRUE(player.Hitboxes().front()->IsInvulnerable());
            ASSERT_TRUE(Until([&] { return !skill->IsRunning(); }, 4));
            EXPECT_FALSE(State().WaitForBehaviour());
            EXPECT_TRUE(State().CanAttack());
            // PercentTime is the share of the cool-down still left. A value near 1 right after the
            // last step shows that the wait begins when the skill ends, not when the key is
            // pressed.
            EXPECT_GT(skill->CooldownDuration().PercentTime(), 0.9f);
            // The blows are read a second after the steps end, so that a strike landing late still
            // counts.
            Seconds(1);
            EXPECT_GT(dummy.blows, 0);
            Tap(keys[slot]);  // still cooling down
            EXPECT_EQ(GameplaySystem::PlayerSkillCount, count + 1);
            // The limit of 13 must exceed the longest cool-down among the fifteen skills; raise it
            // if a skill is given a longer one.
            ASSERT_TRUE(Until([&] { return skill->CanUseSkill(); }, 13));
            EXPECT_LT(skill->CooldownDuration().PercentTime(), 0);
            Tap(keys[slot]);
            // Two more than at the start: the first and third taps fired, the second was refused.
            EXPECT_EQ(GameplaySystem::PlayerSkillCount, count + 2);
            ASSERT_TRUE(Until([&] { return !skill->IsRunning(); }, 4));
            // Each skill gets its own dummy with a count of 0. An old one left standing could take
            // the blows meant for the next, and the pause lets what remains of this skill run out.
            yk::Destroy(&dummy.Owner());
            Seconds(1.5f);
        }
        // The old member goes before the next is registered, so the keys have one hero to act on.
        yk::Destroy(&player.Owner());
        Frames(2);
    }
}

/// The effects of one template that show now.
std::vector<FX*> Shown(const std::string& address) {
    std::vector<FX*> found;
    // The false argument leaves out inactive objects, so effects parked for reuse are not
    // reported.
    for (auto* fx : yk::Runtime::Current().FindObjectsOfType<FX>(false))
        if (fx->FxName() == address) found.push_back(fx);
    return found;
}

// Left, right, left makes the second and third uses start from an effect that has already been
// turned. If the side were multiplied onto the leftover scale, the second use would give -1 * 1 =
// -1 where 1 is expected.
TEST_F(Combat, AReusedEffectStartsFromItsTemplatesScaleAndFacesTheSideOfEachUse) {
    Player& player = Hero("001Vessa", {11, 0, 0});
    auto* skill = dynamic_cast<ComboSkill*>(player.ComboSkills().front().Get());
    ASSERT_NE(skill, nullptr);
    const std::string slash = "Prefab/Battle/Skills/Effect/SlashWide";
    for (HorizontalDirection side :
         {HorizontalDirection::Left, HorizontalDirection::Right, HorizontalDirection::Left}) {
        Tap(side == HorizontalDirection::Left ? Key::Left : Key::Right);
        // The effect takes its side from the member, so the turn must have happened before the
        // skill key is tapped.
        ASSERT_EQ(player.CurrentFacingDirection(), side);
        Tap(Key::U);
        ASSERT_TRUE(Until([&] { return !Shown(slash).empty(); }, 1));
        ASSERT_EQ(Shown(slash).size(), 1u);
        const float x = Shown(slash).front()->GetTransform().LocalScale().x;
        EXPECT_FLOAT_EQ(x, side == HorizontalDirection::Left ? -1.0f : 1.0f);
        // Waiting for the effect to vanish as well as for the cool-down frees it for reuse and
        // keeps the next count at one.
        ASSERT_TRUE(Until([&] { return skill->CanUseSkill() && Shown(slash).empty(); }, 10));
    }
    EXPECT_EQ(Shown(slash).size(), 0u);
}

TEST_F(Combat, ALoopingStepSpawnsItsEffectsOncePerPass) {
    Player& player = Hero("005Ylvan", {51, 0, 0});
    auto* skill = dynamic_cast<ComboSkill*>(player.ComboSkills().front().Get());
    ASSERT_NE(skill, nullptr);
    Tap(Key::U);
    ASSERT_TRUE(Until([&] { return !skill->IsRunning(); }, 4));
    Seconds(0.5f);
    std::uint32_t total = 0;
    // Inactive effects are included because those that have finished would otherwise be missed.
    // Adding up the spawn counts gives the same total whether one effect was used twice or two
    // were used once.
    for (auto* fx : yk::Runtime::Current().FindObjectsOfType<FX>(true))
        if (fx->FxName() == "Prefab/Battle/Skills/Effect/Whirl") total += fx->SpawnCount();
    EXPECT_EQ(total, 2u);  // the step loops twice
}

TEST_F(Combat, ADeathDuringASkillEndsItAndStartsTheCoolDown) {
    Player& player = Hero("001Vessa", {12, 0, 0});
    auto* skill = dynamic_cast<ComboSkill*>(player.ComboSkills().front().Get());
    ASSERT_NE(skill, nullptr);
    Tap(Key::U);
    // Ten frames bring the skill into the middle of its run, which the assertion confirms before
    // the blow falls.
    Frames(10);
    ASSERT_TRUE(skill->IsRunning());
    // The blow goes straight to the player, past the hit box that the running skill makes
    // invulnerable; sent through the hit box it would not test a death.
    player.TakeDamage({Feet(), 0, 1, {AttackType::True, 1000}});
    ASSERT_FALSE(player.IsAlive());
    Frames(2);
    // An interrupted skill must undo everything it set: the running state, the bar on attacking
    // and the invulnerability. A leftover would stay with the member after it is revived.
    EXPECT_FALSE(skill->IsRunning());
    EXPECT_TRUE(State().CanAttack());
    EXPECT_FALSE(player.Hitboxes().front()->IsInvulnerable());
    EXPECT_GT(skill->CooldownDuration().PercentTime(), 0.9f);
    EXPECT_NE(Playing(), "sk0001_technique02");  // the death keeps its own animation
}

// A foe the combat check can see: a solid body on the enemies' layer (hit boxes are triggers and do not count).
constexpr const char* kFoe = R"(
layer: 9
components:
  Rigidbody2D: {gravityScale: 0, freezeX: true, freezeY: true, freezeRotation: true}
  BoxCollider2D: {size: [1, 2], offset: [0, 1]}
)";

TEST_F(Combat, ABlowPutsTheMemberInCombatUntilACheckFindsNoFoeNearAndItsOwnSwingsDoNot) {
    Hero("001Vessa");
    // The tracker is enabled only while the member is in combat, so its enabled state is checked
    // next to InCombat throughout.
    auto& tracker = *Current().Owner().GetComponentInChildren<PlayerCombatTracker>(true);
    std::vector<bool> changes;
    State().CombatModeChanged().Add(
        [&changes](const void*, const CombatStateEventArgs& args) { changes.push_back(args.InCombat); });
    EXPECT_FALSE(State().InCombat());
    EXPECT_FALSE(tracker.Enabled());

    // Swinging at the air is no fight.
    Tap(Key::J);
    ASSERT_TRUE(State().IsAttacking());
    EXPECT_FALSE(State().InCombat());
    EXPECT_FALSE(tracker.Enabled());
    // Lets the swing finish before the timed part begins.
    Seconds(1.5f);

    // A blow starts the fight; a second one 1.5 s on does not put the check off.
    Hit(5, {Feet().x + 1, 2});
    EXPECT_TRUE(State().InCombat());
    EXPECT_TRUE(tracker.Enabled());
    Seconds(1.5f);
    Hit(5, {Feet().x + 1, 2});
    // Now 2.5 s after the first blow, just before the check. If the second blow had restarted the
    // wait, the fight would last until 4.5 s and the test at 3.1 s would fail.
    Seconds(1.0f);
    EXPECT_TRUE(State().InCombat());
    Seconds(0.6f);  // three seconds after the first blow: nothing is near
    EXPECT_FALSE(State().InCombat());
    EXPECT_FALSE(tracker.Enabled());

    // A blow with a foe within reach: the check finds it and the fight goes on.
    Template("Test/Foe", kFoe);
    yk::InstantiateOptions options;
    // The foe stands 8 units off, which must stay within the reach of the tracker's check.
    options.position = glm::vec3(Feet().x + 8, 2, 0);
    yk::Instantiate(*yk::TemplateLibrary::Instance().Get("Test/Foe"), options);
    Hit(5, {Feet().x + 8, 2});
    EXPECT_TRUE(State().InCombat());
    // Longer than the 3 s wait, so at least one check has run with the foe there.
    Seconds(3.5f);
    EXPECT_TRUE(State().InCombat());
    // An event is raised only on a real change: the second blow of the first fight adds no further
    // true, and the check that finds the foe adds nothing.
    EXPECT_EQ(changes, (std::vector<bool>{true, false, true}));
}

/// The battle HUD over the yard, connected to the party as the battle screen's is.
class Hud : public Combat {
protected:
    // The base constructor has already built the yard and its party. The handlers are connected
    // here, before a test calls Hero, so the HUD is in place when the member is registered.
    Hud() {
        Template("Test/HudScreen", R"(
size: [1280, 720]
components: {Canvas: {}}
children:
  Hud: {use: Prefab/Battle/Hud/PlayerHud}
)");
        screen = yk::Instantiate("Test/HudScreen");
        party->SetHud(screen->GetComponentInChildren<PlayerStatUIHandler>(),
                      screen->GetComponentInChildren<PlayerSkillUIHandler>());
    }
    // The path starts below the screen object and must name a part that exists in the HUD prefab.
    yk::GameObject& Part(const char* path) const { return screen->GetTransform().Find(path)->Owner(); }
    yk::ui::Image& Face(const char* slot) const { return *Part(slot).GetComponent<yk::ui::Image>(); }
    yk::ui::Image& Shade(const char* slot) const {
        return *Part((std::string(slot) + "/Shade").c_str()).GetComponent<yk::ui::Image>();
    }
    std::string KeyOf(const char* button) const {
        return Part((std::string(button) + "/Key/Text").c_str()).GetComponent<yk::ui::Text>()->GetText();
    }
    /// A touch on an on-screen button, held for a frame.
    void Touch(const char* button) {
        auto& control = *Part(button).GetComponent<OnScreenButton>();
        yk::ui::PointerEventData event;
        control.OnPointerDown(event);
        Frames(1);
        control.OnPointerUp(event);
        Frames(1);
    }
    /// The mouse at a point of the screen (reference pixels from the bottom left), its left button down or up.
    void Pointer(glm::vec2 at, std::optional<bool> down = std::nullopt) {
        // The move is queued before the button, so a press lands at the new point and not at the
        // previous one. Without a value for down only the move is sent, which drags if the button
        // is already held.
        const glm::vec2 window = input->Screen().ToWindow(at);
        input->Queue(yk::input::MouseMoveEvent{window});
        if (down) input->Queue(yk::input::MouseButtonEvent{yk::input::MouseButton::Left, *down, window});
    }

    // Pointer events reach the canvas through the UI system, as in the game.
    std::unique_ptr<yk::ui::UiSystem> ui = std::make_unique<yk::ui::UiSystem>(Rt());
    // Owned by the runtime; kept here only to look up parts.
    yk::GameObject* screen = nullptr;
};

TEST_F(Hud, DraggingTheStickRunsAndCrouchesTheMemberAndLettingGoStopsIt) {
    Hero("001Vessa");
    auto& knob = *Part("Hud/Stick/Knob").GetRectTransform();
    // The stick is 200 across with its lower right corner at (480, 30).
    const glm::vec2 middle{380, 130};
    // Half of 200 is 100, so the middle lies at (480 - 100, 30 + 100) = (380, 130).
    const float start = Feet().x;
    // A press at the exact middle is no push, so the member must stay where it is.
    Pointer(middle, true);
    Frames(3);
    EXPECT_NEAR(Feet().x, start, 0.01f);

    // A push moves the member as soon as a key would, and a frame later: the stick's axis is read from the next
    // frame on.
    Pointer({middle.x + 100, middle.y});
    Frames(3);
    EXPECT_GT(Velocity().x, 0.0f);
    Seconds(0.5f);
    EXPECT_GT(Feet().x, start + 4.0f);
    EXPECT_EQ(Current().CurrentFacingDirection(), HorizontalDirection::Right);
    // The pointer is 100 from the middle but the knob stops at 80, so the knob's travel is limited
    // while the finger may go further.
    EXPECT_NEAR(knob.anchoredPosition.x, 80.0f, 0.5f);

    // The button has not been released: the same drag crosses to the other side and must turn the
    // member round.
    Pointer({middle.x - 100, middle.y});
    Seconds(0.5f);
    EXPECT_LT(Velocity().x, 0.0f);
    EXPECT_EQ(Current().CurrentFacingDirection(), HorizontalDirection::Left);

    Pointer({middle.x, middle.y - 100});  // pulled down: a crouch
    Seconds(0.3f);
    EXPECT_TRUE(State().IsCrouched());

    // Released at the point where it was held, so letting go is the only thing that can end the
    // crouch.
    Pointer({middle.x, middle.y - 100}, false);
    Seconds(0.5f);
    EXPECT_FALSE(State().IsCrouched());
    EXPECT_NEAR(Velocity().x, 0.0f, 0.01f);
    // The knob has to return exactly to its centre, and the axis to 0, or the member would go on
    // drifting with no finger on the stick.
    EXPECT_EQ(knob.anchoredPosition, glm::vec2(0.0f));
    EXPECT_FLOAT_EQ(yk::input::Input::Find()->GetAxis("Horizontal"), 0.0f);
}

TEST_F(Hud, TheControlsShowTheirKeys) {
    Hero("001Vessa");
    // The labels are what the player reads, not the names of the key constants: the dash, on
    // LeftShift, shows as "Shift".
    const std::pair<const char*, const char*> table[] = {{"Hud/Controls/Attack", "J"},   {"Hud/Controls/Jump", "Space"},
                                                         {"Hud/Controls/Dash", "Shift"}, {"Hud/Skills/Primary", "U"},
                                                         {"Hud/Skills/Secondary", "I"},  {"Hud/Skills/Tertiary", "O"}};
    for (const auto& [control, key] : table) EXPECT_EQ(KeyOf(control), key) << control;
}

TEST_F(Hud, TheAttackButtonAttacksWhenTouched) {
    Hero("001Vessa");
    // No key is pressed, so the attack can only come from the button.
    Touch("Hud/Controls/Attack");
    EXPECT_EQ(Playing(), "sk0001_attack01");
    EXPECT_TRUE(State().IsAttacking());
}

// Only the first slot gets a skill; the two zero ids leave the others empty, so filled and empty
// slots are compared on one screen.
TEST_F(Hud, OnlyTheSlotWithASkillShowsItsIconTakesTapsAndShowsItsCoolDown) {
    Player& player = Hero("001Vessa", {11, 0, 0});
    auto* skill = dynamic_cast<ComboSkill*>(player.ComboSkills().front().Get());
    ASSERT_NE(skill, nullptr);
    EXPECT_TRUE(Face("Hud/Skills/Primary").RaycastTarget());
    EXPECT_TRUE(Part("Hud/Skills/Primary/Icon").ActiveSelf());
    EXPECT_NE(Part("Hud/Skills/Primary/Icon").GetComponent<yk::ui::Image>()->Sprite(), nullptr);
    for (const char* empty : {"Hud/Skills/Secondary", "Hud/Skills/Tertiary"}) {
        // With the ray cast off, a pointer finds nothing to press in an empty slot.
        EXPECT_FALSE(Face(empty).RaycastTarget()) << empty;
        EXPECT_EQ(Face(empty).Sprite(), Face("Hud/Skills/Tertiary").Sprite());
        EXPECT_NE(Face(empty).Sprite(), Face("Hud/Skills/Primary").Sprite());
        EXPECT_FALSE(Part((std::string(empty) + "/Icon").c_str()).ActiveSelf());
        EXPECT_FALSE(Shade(empty).Enabled());
    }
    const int count = GameplaySystem::PlayerSkillCount;
    Touch("Hud/Skills/Primary");
    EXPECT_EQ(GameplaySystem::PlayerSkillCount, count + 1);
    EXPECT_FLOAT_EQ(Shade("Hud/Skills/Primary").FillAmount(), 0);  // empty while the steps play
    ASSERT_TRUE(Until([&] { return !skill->IsRunning(); }, 3));
    Frames(2);
    // The shade follows the share of the cool-down left, so it starts nearly full once the steps
    // are over and shrinks from there. The two frames before give the HUD time to show it.
    const float full = Shade("Hud/Skills/Primary").FillAmount();
    EXPECT_GT(full, 0.9f);
    Seconds(2);
    EXPECT_LT(Shade("Hud/Skills/Primary").FillAmount(), full);
    ASSERT_TRUE(Until([&] { return skill->CanUseSkill(); }, 8));
    Frames(2);
    EXPECT_FLOAT_EQ(Shade("Hud/Skills/Primary").FillAmount(), 0);  // ended: the fraction is negative
}

/// How many times effects of this template have been spawned, parked ones included.
std::uint32_t Spawns(const std::string& address) {
    std::uint32_t total = 0;
    for (auto* fx : yk::Runtime::Current().FindObjectsOfType<FX>(true))
        if (fx->FxName() == address) total += fx->SpawnCount();
    return total;
}

// The targets stand half a unit apart, both within reach of the first step, so a single swing has
// to give one spark for each of them.
TEST_F(Combat, EveryWeaponHitShowsOneSparkAndJumpsAndLandingsRaiseDust) {
    Hero("001Vessa");
    Target(12.5f);
    Target(13);
    Settle();
    Tap(Key::J);
    ASSERT_TRUE(Released());
    EXPECT_EQ(Spawns("Prefab/Battle/Effect/Hit"), 2u);  // one swing, two targets
    // Taken after the attack, so dust raised while the hero arrived is left out of the differences
    // below.
    const std::uint32_t dust = Spawns("Prefab/Battle/Effect/Dust");
    Tap(Key::Space);
    EXPECT_EQ(Spawns("Prefab/Battle/Effect/Dust"), dust + 1);
    // Leaving the ground is awaited first; otherwise the wait for landing could succeed at once on
    // a member that has not yet taken off.
    ASSERT_TRUE(Until([this] { return !State().IsGrounded(); }, 1));
    ASSERT_TRUE(Until([this] { return State().IsGrounded(); }, 3));
    Frames(2);
    EXPECT_EQ(Spawns("Prefab/Battle/Effect/Dust"), dust + 2);
}

// Steps count from 1. Asking for a sixth must answer false, which shows that the search for clips
// stops where the voices end.
TEST_F(Combat, TheVoicesOfTheChainsFiveStepsLoadAndNoSixth) {
    Player& player = Hero("002Tavi");
    auto* voices = player.Owner().GetComponentInChildren<AttackSE>(true);
    ASSERT_NE(voices, nullptr);
    for (int step = 1; step <= 5; ++step) EXPECT_TRUE(voices->HasClip(step)) << step;
    EXPECT_FALSE(voices->HasClip(6));
    for (bool line : {player.Owner().GetComponentInChildren<DeathSE>(true)->HasClip(),
                      player.Owner().GetComponentInChildren<FlinchSE>(true)->HasClip(),
                      player.Owner().GetComponentInChildren<GoalSE>(true)->HasClip(),
                      player.Owner().GetComponentInChildren<ReviveSE>(true)->HasClip(),
                      player.Owner().GetComponentInChildren<AppearanceSE>(true)->HasClip()})
        EXPECT_TRUE(line);
}

}  // namespace
}  // namespace player_test
