// The character screens in the running game against its own server: the roster's drag and drop, the detail window
// with its model, skills, the limit break, and windows closed while their calls and pictures are on the way. Each
// change must survive a restart.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

#include "framework/util/engine_utility.h"
#include "outgame/collection/characters/character_detail_popup.h"
#include "outgame/collection/characters/character_evolution_popup.h"
#include "outgame/collection/characters/character_popup.h"
#include "outgame/collection/characters/character_preview.h"
#include "outgame/collection/characters/party_list.h"
#include "platform/animation/skeleton_animation.h"
#include "platform/objects/runtime.h"
#include "platform/render/draw_list.h"
#include "platform/stage/camera.h"
#include "service/rpc/rpc_context.h"
#include "service/userdata/server_use_cases.h"
#include "shell/core/app_popups.h"
#include "shell/core/game_manager.h"
#include "support/driver_test.h"

namespace collection {
namespace {

using OrvLib::Extensions::Utility::EngineUtility;

const std::string kBackHome = std::string(yk::testing::kBackToHome) + "frames 30";

constexpr std::uint32_t kRuneOfTheHero = 401;

class CharacterScreensTest : public yk::testing::DriverTest {
protected:
    void SetUp() override {
        options.game.debug = true;  // the debug service hands out characters and runes
        ASSERT_TRUE(Run(yk::testing::kToTheFirstStory));
        ASSERT_NO_FATAL_FAILURE(Restart());
    }

    yk::Container& Services() { return yk::Runtime::Current().Services(); }
    GameManager& Manager() { return *GameManager::Instance(); }
    userdata::Text UserId() { return Services().Resolve<userdata::AccountEntity>()->Account().UserID; }

    /// Gives the user more characters and items on the server, and reloads the user's data.
    void Grant(std::vector<std::uint32_t> characters, std::uint32_t runes = 0) {
        const auto& debug = Services().Resolve<service::RpcContext>()->DebugService();
        for (auto id : characters) Await(debug.AddCharacter(UserId(), id));
        if (runes > 0) Await(debug.AddItem(UserId(), kRuneOfTheHero, runes));
        Await(Services().Resolve<userdata::IUserUseCase>()->GetAsync());
    }

    std::shared_ptr<userdata::UserCharacterEntity> Character(std::uint32_t masterId) {
        for (const auto& character : *Manager().Characters()->List())
            if (character->MasterID() == masterId) return character;
        return nullptr;
    }

    std::vector<std::uint32_t> PartyMasters() {
        std::vector<std::uint32_t> masters;
        for (const auto& id : Manager().Parties()->List()->at(0)->CharacterIDs()) {
            const auto character = FindUserCharacter(id);
            masters.push_back(character ? character->MasterID() : 0);
        }
        return masters;
    }

    /// Opens a window as the home does.
    template <class T>
    T* Open(const char* path) {
        auto* window = EngineUtility::Instantiate<T>(nullptr, std::string_view(path));
        EXPECT_NE(window, nullptr) << path;
        if (!window) return nullptr;
        PopupManager::Open(window, false, true).Subscribe();
        return window;
    }

    CharacterPopup* OpenRoster() {
        auto* roster = Open<CharacterPopup>("Prefab/Home/CharacterPopup");
        EXPECT_TRUE(Run("wait CharacterIcon1\nframes 30"));
        DismissTutorial();
        return roster;
    }

    /// Each screen's tutorial shows the first time it opens: two pages, then its close button.
    void DismissTutorial() { EXPECT_TRUE(Run("wait Tutorial/Right\n" + std::string(yk::testing::kCloseTutorial))); }

    void OpenDetailOfTheHero() {
        ASSERT_TRUE(Run("tap CharacterIcon1\nwait \"限界突破\"\nframes 10"));
        DismissTutorial();
    }

    void Restart() {
        ASSERT_TRUE(Run("restart"));
        ASSERT_TRUE(Run(kBackHome));
    }

    /// Saves a picture of the screen into the folder named by COLLECTION_SHOTS, when it is set.
    void Shot(std::string_view name) {
        const char* folder = std::getenv("COLLECTION_SHOTS");
        if (!folder) return;
        EXPECT_TRUE(Run(fmt::format("shot {}/{}-{}.png", folder, name, ::getpid())));
    }

    yk::ui::Button* Button(std::string_view name) {
        yk::GameObject* object = yk::Runtime::Current().Find(name);
        EXPECT_NE(object, nullptr) << name;
        return object ? object->GetComponent<yk::ui::Button>() : nullptr;
    }

    /// The name of the sprite on the image of a named object's child.
    std::string SpriteName(std::string_view object, std::string_view child) {
        yk::GameObject* parent = yk::Runtime::Current().Find(object);
        EXPECT_NE(parent, nullptr) << object;
        if (!parent) return {};
        for (const auto& each : parent->Children())
            if (each->Name() == child)
                if (auto* image = each->GetComponent<yk::ui::Image>(); image && image->Sprite())
                    return image->Sprite()->name;
        return {};
    }

    /// Which of the party strip's three slots show the frame of a slot without a member.
    std::vector<bool> FramedSlots() {
        std::vector<bool> framed;
        for (const char* slot : {"Slot0", "Slot1", "Slot2"}) {
            yk::GameObject* object = yk::Runtime::Current().Find(slot);
            EXPECT_NE(object, nullptr) << slot;
            framed.push_back(object && object->Children().at(1)->ActiveInHierarchy());
        }
        return framed;
    }

    /// The icon of a skill slot on the detail window.
    yk::ui::Image* SkillIcon(int slot) {
        yk::GameObject* skills = yk::Runtime::Current().Find("Skills");
        EXPECT_NE(skills, nullptr);
        auto& cell = *skills->Children().at(static_cast<std::size_t>(slot));
        return cell.Children().at(0)->GetComponent<yk::ui::Image>();
    }

    std::vector<yk::anim::SkeletonAnimation*> Models() {
        return yk::Runtime::Current().FindObjectsOfType<yk::anim::SkeletonAnimation>();
    }
};

TEST_F(CharacterScreensTest, APartyIsEditedByDragAndDropAndKeptOnTheServer) {
    Grant({2, 3});
    OpenRoster();
    EXPECT_TRUE(Run("expect \"1/1\""));
    EXPECT_EQ(FramedSlots(), (std::vector<bool>{false, true, true}));
    // The roster lists by master id: the hero, then characters 2 and 3.
    EXPECT_TRUE(Run("drag CharacterIcon2 Slot1\nframes 10"));
    EXPECT_EQ(PartyMasters(), (std::vector<std::uint32_t>{1, 2, 0}));
    EXPECT_EQ(FramedSlots(), (std::vector<bool>{false, false, true}));
    EXPECT_TRUE(Run("drag CharacterIcon3 Slot2\nframes 10"));
    EXPECT_EQ(PartyMasters(), (std::vector<std::uint32_t>{1, 2, 3}));
    Shot("roster_party");

    // A member moved onto an occupied slot takes it; the old holder leaves, and its old slot empties.
    EXPECT_TRUE(Run("drag Slot1 Slot2\nframes 10"));
    EXPECT_EQ(PartyMasters(), (std::vector<std::uint32_t>{1, 0, 2}));
    EXPECT_EQ(FramedSlots(), (std::vector<bool>{false, true, false}));
    // The main slot cannot be dragged, and a party member in the roster is dimmed and does not drag.
    EXPECT_TRUE(Run("drag Slot0 Slot1\nframes 10\ndrag CharacterIcon2 Slot1\nframes 10"));
    EXPECT_EQ(PartyMasters(), (std::vector<std::uint32_t>{1, 0, 2}));
    // Dropped on the roster itself, a member leaves the party.
    EXPECT_TRUE(Run("drag Slot2 Content/Page\nframes 10"));
    EXPECT_EQ(PartyMasters(), (std::vector<std::uint32_t>{1, 0, 0}));
    EXPECT_EQ(FramedSlots(), (std::vector<bool>{false, true, true}));
    EXPECT_TRUE(Run("drag CharacterIcon3 Slot1\nframes 10"));
    EXPECT_EQ(PartyMasters(), (std::vector<std::uint32_t>{1, 3, 0}));
    // No drag ever opened the detail window.
    EXPECT_EQ(yk::Runtime::Current().FindObjectOfType<CharacterDetailPopup>(), nullptr);
    EXPECT_TRUE(Run("tap Close\nwait-gone CharacterIcon1"));
    // Closing put the leader's model into the scene.
    ASSERT_EQ(Models().size(), 1u);
    EXPECT_EQ(Models().front()->CurrentAnimationName(), "sk0001_wait01");

    Restart();
    EXPECT_EQ(PartyMasters(), (std::vector<std::uint32_t>{1, 3, 0}));
}

TEST_F(CharacterScreensTest, EachPartyTabEditsItsOwnParty) {
    Grant({2});
    OpenRoster();
    ASSERT_TRUE(Run("drag CharacterIcon2 Slot1\nframes 10"));
    ASSERT_TRUE(Run("tap Toggle3\nframes 10"));
    EXPECT_EQ(Manager().CurrentPartyNum(), 2);
    EXPECT_EQ(SpriteName("Slot1", "Face"), "wf000");  // party 3 has no first sub
    // Character 2 is dimmed in the first party only: here it drags into the third one.
    ASSERT_TRUE(Run("drag CharacterIcon2 Slot2\nframes 10"));
    const auto parties = Manager().Parties()->List();
    EXPECT_EQ(FindUserCharacter(parties->at(0)->SubCharacter1ID())->MasterID(), 2u);
    EXPECT_EQ(FindUserCharacter(parties->at(2)->SubCharacter2ID())->MasterID(), 2u);
    EXPECT_EQ(parties->at(2)->SubCharacter1ID(), "");
    EXPECT_EQ(parties->at(1)->SubCharacter2ID(), "");

    Restart();
    EXPECT_EQ(FindUserCharacter(Manager().Parties()->List()->at(2)->SubCharacter2ID())->MasterID(), 2u);
}

TEST_F(CharacterScreensTest, DetailShowsTheCharacterWithItsAnimatedModel) {
    OpenRoster();
    OpenDetailOfTheHero();
    EXPECT_TRUE(Run("frames 20"));
    EXPECT_TRUE(Run("expect \"レベル     ：1\""));
    const auto models = Models();
    ASSERT_EQ(models.size(), 1u);
    yk::anim::SkeletonAnimation* model = models.front();
    EXPECT_EQ(model->CurrentAnimationName(), "sk0001_wait01");
    ASSERT_NE(model->GetSkeleton().CurrentSkin(), nullptr);
    EXPECT_FALSE(model->GetSkeleton().CurrentSkin()->Empty());  // the weapon's and the costume's attachments
    const float before = model->State().Current(0)->TrackTime();
    EXPECT_TRUE(Run("frames 30"));
    EXPECT_GT(model->State().Current(0)->TrackTime(), before);
    Shot("character_detail");
}

TEST_F(CharacterScreensTest, SkillsAreTakenOutAndPutIntoSlotsAndKept) {
    OpenRoster();
    OpenDetailOfTheHero();
    const auto hero = Character(1);
    const std::uint32_t skill = hero->Skill01Id();
    ASSERT_NE(skill, 0u);
    // Accepted without a tap, the slot's skill comes out; the slot's icon on the detail window goes with it.
    ASSERT_TRUE(Run("tap Skills/Skill0\nwait \"スロット01\"\nframes 10\nexpect \"外す\"\ntap Accept\nframes 20"));
    EXPECT_EQ(hero->Skill01Id(), 0u);
    EXPECT_FALSE(SkillIcon(0)->Enabled());
    // Now free, the skill goes into the second slot.
    ASSERT_TRUE(Run("tap Skills/Skill1\nwait \"スロット02\"\nframes 20"));
    Shot("character_skill");
    ASSERT_TRUE(Run("tap Icons/Skill0\nframes 5\nexpect \"決定\"\ntap Accept\nframes 20"));
    EXPECT_EQ(hero->Skill02Id(), skill);
    EXPECT_TRUE(SkillIcon(1)->Enabled());
    EXPECT_NE(SkillIcon(1)->Sprite(), nullptr);

    Restart();
    EXPECT_EQ(Character(1)->Skill01Id(), 0u);
    EXPECT_EQ(Character(1)->Skill02Id(), skill);
}

TEST_F(CharacterScreensTest, ALimitBreakTakesTheRunesAndIsKept) {
    Grant({}, 3);
    // The home holds the presentation canvas with the break animation.
    EngineUtility::Instantiate(nullptr, std::string_view("Prefab/Home/AnimCanvas"))->SetName("AnimCanvas");
    OpenRoster();
    // Opened from the party strip's main slot, the detail window refreshes that slot and the roster icon.
    ASSERT_TRUE(Run("tap Slot0\nwait \"限界突破\"\nframes 10"));
    DismissTutorial();
    ASSERT_TRUE(Run("tap Evolution\nwait \"突破する\"\nframes 10"));
    Shot("limit_break_before");
    ASSERT_TRUE(Run("tap Break\nframes 80"));
    Shot("limit_break_animation");
    // The model of the animation is the character's, and the window waits for the animation's end.
    ASSERT_EQ(Models().size(), 1u);
    EXPECT_EQ(Models().front()->CurrentAnimationName(), "sk0001_technique02");
    EXPECT_FALSE(Button("Cancel")->IsInteractable());
    EXPECT_TRUE(Run("frames 240"));
    EXPECT_TRUE(Button("Cancel")->IsInteractable());
    EXPECT_EQ(Character(1)->EvolutionNum(), 1u);
    Shot("limit_break_after");
    // Two runes are left: enough for the second break, which costs two.
    ASSERT_TRUE(Run("tap Break\nframes 300"));
    EXPECT_EQ(Character(1)->EvolutionNum(), 2u);
    EXPECT_EQ(FindUserItem(*Manager().ItemData(), kRuneOfTheHero)->Num(), 0u);
    EXPECT_FALSE(Button("Break")->IsInteractable());  // the third break needs three
    ASSERT_TRUE(Run("tap Cancel\nwait-gone Break\nframes 5"));
    EXPECT_EQ(SpriteName("Info", "Star"), "star02");
    ASSERT_TRUE(Run("tap DetailClose\nwait-gone DetailClose\nframes 5"));
    EXPECT_EQ(SpriteName("Slot0", "Star"), "star02");
    EXPECT_EQ(SpriteName("CharacterIcon1", "Star"), "star02");

    Restart();
    EXPECT_EQ(Character(1)->EvolutionNum(), 2u);
    EXPECT_EQ(FindUserItem(*Manager().ItemData(), kRuneOfTheHero)->Num(), 0u);
}

// Every camera that films the limit break's model sees the whole of it, frame after frame of the swing: none cuts
// off the sword at its edge.
TEST_F(CharacterScreensTest, TheLimitBreakFilmsTheWholeSwing) {
    Grant({}, 1);
    EngineUtility::Instantiate(nullptr, std::string_view("Prefab/Home/AnimCanvas"))->SetName("AnimCanvas");
    OpenRoster();
    ASSERT_TRUE(Run("tap Slot0\nwait \"限界突破\"\nframes 10"));
    DismissTutorial();
    ASSERT_TRUE(Run("tap Evolution\nwait \"突破する\"\nframes 10\ntap Break"));
    int filmed = 0;
    for (int frame = 0; frame < 300 && !Button("Cancel")->IsInteractable(); ++frame) {
        ASSERT_TRUE(Run("frames 1"));
        for (auto* model : Models()) {
            render::DrawList list;
            model->Draw(list);
            if (list.Items().empty()) continue;
            render::Rect drawn = list.Items().front().bounds;
            for (const auto& item : list.Items()) {
                const glm::vec2 low = glm::min(drawn.Min(), item.bounds.Min());
                const glm::vec2 high = glm::max(drawn.Max(), item.bounds.Max());
                drawn = {low.x, low.y, high.x - low.x, high.y - low.y};
            }
            for (auto* camera : yk::Runtime::Current().FindObjectsOfType<yk::stage::Camera>()) {
                if (!camera->Enabled() || !camera->CullingMask().Contains(model->Owner().Layer())) continue;
                const render::Rect view = camera->ViewRect();
                ++filmed;
                EXPECT_TRUE(drawn.x >= view.x && drawn.XMax() <= view.XMax() && drawn.y >= view.y &&
                            drawn.YMax() <= view.YMax())
                    << "frame " << frame << ": " << model->CurrentAnimationName() << " drawn over [" << drawn.x << ", "
                    << drawn.XMax() << "] x [" << drawn.y << ", " << drawn.YMax() << "], " << camera->Owner().Name()
                    << " sees [" << view.x << ", " << view.XMax() << "] x [" << view.y << ", " << view.YMax() << "]";
            }
        }
        if (::testing::Test::HasFailure()) break;
    }
    EXPECT_GT(filmed, 0);
    EXPECT_EQ(Character(1)->EvolutionNum(), 1u);
}

TEST_F(CharacterScreensTest, ClosingWhileACallOrAPictureIsOnTheWayDoesNoHarm) {
    Grant({2});
    auto* roster = OpenRoster();
    ASSERT_NE(roster, nullptr);
    // A party change sent, and the roster closed in the same frame: the call still arrives.
    roster->OnDragCharacterStart(Character(2));
    roster->OnChangePartyCharacter(1, false);
    roster->OnTapClose();
    // A detail window closed before its pictures arrive, and another one whose faces never get to land.
    auto* detail = Open<CharacterDetailPopup>("Prefab/Home/CharacterDetailPopup");
    detail->SetCharacterData(Character(2));
    detail->OnTapClose();
    auto* second = Open<CharacterPopup>("Prefab/Home/CharacterPopup");
    yk::Destroy(&second->Owner());
    EXPECT_TRUE(Run("frames 60"));
    EXPECT_EQ(PartyMasters(), (std::vector<std::uint32_t>{1, 2, 0}));

    Restart();
    EXPECT_EQ(PartyMasters(), (std::vector<std::uint32_t>{1, 2, 0}));
}

}  // namespace
}  // namespace collection
