// Windows of home and the map as they end up on the screen: what each shows lies inside its card and clear of the
// rest, with its list full.
#include <gtest/gtest.h>

#include "outgame/sortie/map/sortie_scene.h"
#include "outgame/sortie/notices/mail_popup.h"
#include "platform/objects/runtime.h"
#include "platform/ui/image.h"
#include "shell/core/recovery_stamina_popup.h"
#include "support/driver_test.h"

namespace {

using yk::testing::kMapToHome;
using yk::testing::kToTheMap;
using yk::testing::ShotInBuild;

/// An object's rectangle in world space: left, bottom, right, top.
struct Box {
    float left, bottom, right, top;
    bool Overlaps(const Box& other) const {
        return left < other.right && other.left < right && bottom < other.top && other.bottom < top;
    }
    bool Inside(const Box& other) const {
        return left >= other.left && right <= other.right && bottom >= other.bottom && top <= other.top;
    }
};
std::ostream& operator<<(std::ostream& out, const Box& box) {
    return out << "[" << box.left << ", " << box.bottom << " - " << box.right << ", " << box.top << "]";
}

Box BoxOf(const yk::GameObject& object) {
    const auto corners = object.GetRectTransform()->WorldCorners();
    Box box{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
    for (const auto& corner : corners) {
        box.left = std::min(box.left, corner.x);
        box.right = std::max(box.right, corner.x);
        box.bottom = std::min(box.bottom, corner.y);
        box.top = std::max(box.top, corner.y);
    }
    return box;
}

const yk::GameObject& Child(const yk::GameObject& object, std::string_view path) {
    auto* found = object.GetTransform().Find(path);
    if (!found) throw std::runtime_error("no " + std::string(path) + " under " + object.Name());
    return found->Owner();
}

/// The image shows a picture: it has a sprite and is opaque.
::testing::AssertionResult ShowsAPicture(const yk::ui::Image* image) {
    if (!image) return ::testing::AssertionFailure() << "no image";
    if (!image->Sprite()) return ::testing::AssertionFailure() << image->Owner().Name() << " has no sprite";
    if (image->Color().a < 1) return ::testing::AssertionFailure() << image->Owner().Name() << " is see-through";
    return ::testing::AssertionSuccess();
}

class DrawnWindows : public yk::testing::DriverTest {
protected:
    /// A new account's road played to `stage`, and the map again, where the characters that joined on the way are
    /// presented one after another and confirmed; gives how many were.
    int BackOnTheMapPlayedTo(std::uint32_t stage) {
        EXPECT_TRUE(Run(kToTheMap));
        PlayTheRoadTo(stage);
        EXPECT_TRUE(Run(std::string(kMapToHome) + "frames 60\n" + std::string(yk::testing::kHomeToMap) + "frames 600"));
        int presented = 0;
        for (; presented < 6 && Drive().Find("\"OK\""); ++presented)
            EXPECT_TRUE(Run("frames 30\ntap \"OK\"\nframes 60"));
        return presented;
    }
};

// Eight attachments are more than a row of full-sized cells holds: the cells shrink, and every one, received mark
// and all, stays on the card.
TEST_F(DrawnWindows, AMailWithEightAttachmentsShowsEveryOneOnItsCard) {
    GiveNewAccounts(
        "mail_title\tようこそ\nmail_body\t旅の支度に。\nmail_gold\t100\nmail_item\t101\t1\nmail_item\t102\t1\n"
        "mail_item\t103\t1\nmail_item\t104\t1\nmail_item\t301\t1\nmail_item\t302\t1\nmail_item\t303\t1\n");
    ASSERT_TRUE(Run(std::string(kToTheMap) + std::string(kMapToHome) +
                    "frames 30\ntap MenuButton\nframes 10\ntap Mail\nwait \"ようこそ\"\ntap \"ようこそ\"\nframes 30\n" +
                    ShotInBuild("mail-eight.png")));
    const auto check = [&](bool received) {
        const auto icons =
            yk::Runtime::Current().FindObjectsOfType<Popup::MailPopup::Presentation::View::MailPresentView>();
        ASSERT_EQ(icons.size(), 8u);
        // The attachments' area lies on the mail's card.
        const Box card = BoxOf(icons.front()->Owner().GetTransform().Parent()->Parent()->Owner());
        for (std::size_t i = 0; i < icons.size(); ++i) {
            const Box cell = BoxOf(icons[i]->Owner());
            EXPECT_TRUE(cell.Inside(card)) << i << " " << cell << " on " << card;
            for (std::size_t j = 0; j < i; ++j) EXPECT_FALSE(cell.Overlaps(BoxOf(icons[j]->Owner()))) << i << "," << j;
            EXPECT_TRUE(ShowsAPicture(icons[i]->Image().Get())) << i;
            const auto& mark = Child(icons[i]->Owner(), "Received");
            EXPECT_EQ(mark.ActiveInHierarchy(), received) << i;
        }
    };
    check(false);
    ASSERT_TRUE(Run("tap Receive\nwait \"受け取りました。\"\ntap \"OK\"\nwait-gone \"受け取りました。\"\nframes 10\n" +
                    ShotInBuild("mail-eight-received.png")));
    check(true);
}

// With the orbs and all four stamina items, the five rows stand above the stamina's preview, and the window with its
// close button stays on the screen.
TEST_F(DrawnWindows, TheStaminaRecoveryHoldsTheOrbsAndEveryStaminaItemAboveItsPreview) {
    GiveNewAccounts("stamina\t60\nfree_orbs\t50\nitem\t101\t1\nitem\t102\t1\nitem\t103\t1\nitem\t104\t1\n");
    ASSERT_TRUE(Run(std::string(kToTheMap) + std::string(kMapToHome) +
                    "frames 30\ntap StaminaPlus\nwait \"スタミナ回復\"\nframes 30\n" +
                    ShotInBuild("stamina-five-rows.png") + "\ncheck"));
    auto* popup = yk::Runtime::Current().FindObjectOfType<RecoveryStaminaPopup>();
    ASSERT_NE(popup, nullptr);
    const auto& rows = Child(popup->Owner(), "Content/Rows");
    ASSERT_EQ(rows.Children().size(), 5u);
    const Box preview = BoxOf(Child(popup->Owner(), "Content/Preview"));
    const Box window = BoxOf(popup->Owner());
    for (const auto& row : rows.Children()) {
        const Box box = BoxOf(*row);
        EXPECT_GE(box.bottom, preview.top) << row->Name() << " " << box;
        EXPECT_TRUE(box.Inside(window)) << row->Name() << " " << box;
    }
}

// Chapter 2 with every node shown: no lantern on a node's face or name plate, and the leader on its first node
// clear of the home button above it.
TEST_F(DrawnWindows, TheSecondChaptersLanternsAndLeaderKeepOffTheNodesAndTheButtons) {
    BackOnTheMapPlayedTo(19);
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(
        Run("tap ChapterSelect\nwait \"第二章 黒き峰\"\nframes 10\ntap \"第二章 黒き峰\"\nframes 5\ntap \"決定\"\n"
            "frames 900\nwait StageNode11\nframes 120\n" +
            ShotInBuild("map-chapter2.png")));
    auto* scene = yk::Runtime::Current().FindObjectOfType<SortieScene>();
    ASSERT_NE(scene, nullptr);
    const auto& map = Child(scene->Owner(), "Screen/Map");
    std::vector<const yk::GameObject*> nodes, lanterns;
    for (const auto& child : map.Children()) {
        if (child->GetComponent<StageNode>()) nodes.push_back(child.get());
        if (child->GetTransform().Find("Light")) lanterns.push_back(child.get());
    }
    ASSERT_EQ(nodes.size(), 5u);
    ASSERT_FALSE(lanterns.empty());
    for (const auto* lantern : lanterns)
        for (const auto* node : nodes)
            for (const char* part : {"Face", "Name"})
                EXPECT_FALSE(BoxOf(*lantern).Overlaps(BoxOf(Child(*node, part))))
                    << node->GetComponent<StageNode>()->Data().Name.Str() << " " << part << " " << BoxOf(*lantern);

    // The leader stands on the chapter's first node, in the upper left corner.
    const auto& screen = Child(scene->Owner(), "Screen");
    EXPECT_FALSE(BoxOf(Child(map, "Leader")).Overlaps(BoxOf(Child(screen, "Home"))));
}

/// The leader's frame on the map against what it must not cover on the node it stands for: any node's name plate,
/// another node's face and the screen's buttons. It stands nearer to its own node than to any other.
::testing::AssertionResult LeaderStandsClear(const SortieScene& scene, std::string_view standing) {
    const auto& map = Child(scene.Owner(), "Screen/Map");
    const Box leader = BoxOf(Child(map, "Leader"));
    const glm::vec2 feet{(leader.left + leader.right) / 2, leader.bottom};
    const auto distance = [&](const Box& face) {
        return glm::distance(feet, glm::vec2{(face.left + face.right) / 2, (face.bottom + face.top) / 2});
    };
    const float own = distance(BoxOf(Child(map, std::string(standing) + "/Face")));
    for (const auto& child : map.Children()) {
        const auto* node = child->GetComponent<StageNode>();
        if (!node) continue;
        const std::string name = node->Data().Name.Str();
        if (leader.Overlaps(BoxOf(Child(*child, "Name"))))
            return ::testing::AssertionFailure() << "covers the name plate of " << name << ": " << leader;
        if (child->Name() == standing) continue;
        const Box face = BoxOf(Child(*child, "Face"));
        if (leader.Overlaps(face)) return ::testing::AssertionFailure() << "covers the face of " << name;
        if (distance(face) <= own) return ::testing::AssertionFailure() << "stands nearer " << name << ": " << leader;
    }
    for (const char* button : {"Home", "ChapterSelect"})
        if (leader.Overlaps(BoxOf(Child(scene.Owner(), std::string("Screen/") + button))))
            return ::testing::AssertionFailure() << "covers " << button << ": " << leader;
    return ::testing::AssertionSuccess();
}

// Chapter 1 with the road played to its last node: once the characters that joined on the way have been shown,
// the leader stands on the map again, and walked to 黒霧の淵 on the right it stays clear of the chapter button.
TEST_F(DrawnWindows, TheFirstChaptersLeaderComesBackAfterTheNewCharactersAndKeepsOffTheChapterButton) {
    ASSERT_GT(BackOnTheMapPlayedTo(9), 0);
    ASSERT_FALSE(HasFailure());
    auto* scene = yk::Runtime::Current().FindObjectOfType<SortieScene>();
    ASSERT_NE(scene, nullptr);
    auto* figure = yk::Runtime::Current().FindObjectOfType<SortieSceneRigAnim>();
    ASSERT_NE(figure, nullptr);
    EXPECT_TRUE(figure->HasModel());
    ASSERT_TRUE(
        Run("wait StageNode6\nframes 30\ntap StageNode6\nwait Stage8\ntap Close\nwait-gone Stage8\nframes 60\n" +
            ShotInBuild("map-chapter1-end.png") + "\ncheck"));
    EXPECT_TRUE(figure->HasModel());
    EXPECT_TRUE(LeaderStandsClear(*scene, "StageNode6"));
}

// Both chapters with every node shown: walked to each node in turn, the leader covers no name plate, no other
// node's face and neither button, the nodes under the top edge's buttons included.
TEST_F(DrawnWindows, OnEveryNodeOfBothChaptersTheLeaderCoversNoNamePlateAndNoButton) {
    BackOnTheMapPlayedTo(19);
    ASSERT_FALSE(HasFailure());
    auto* scene = yk::Runtime::Current().FindObjectOfType<SortieScene>();
    ASSERT_NE(scene, nullptr);
    const auto walkTo = [&](std::uint32_t node) {
        const std::string name = "StageNode" + std::to_string(node);
        ASSERT_TRUE(Run("tap " + name + "\nwait \"ステージ選択\"\ntap Close\nwait-gone \"ステージ選択\"\nframes 20\n" +
                        ShotInBuild("map-leader-" + std::to_string(node) + ".png")));
        EXPECT_TRUE(LeaderStandsClear(*scene, name)) << name;
    };
    for (const std::uint32_t node : {1, 2, 3, 4, 5, 6}) walkTo(node);
    ASSERT_TRUE(
        Run("tap ChapterSelect\nwait \"第二章 黒き峰\"\nframes 10\ntap \"第二章 黒き峰\"\nframes 5\ntap \"決定\"\n"
            "frames 900\nwait StageNode11\nframes 120"));
    EXPECT_TRUE(LeaderStandsClear(*scene, "StageNode7")) << "the chapter's first node, where the switch sets it";
    for (const std::uint32_t node : {8, 9, 10, 11, 10, 9, 8, 7}) walkTo(node);
}

// The stage list shows from its first frame with its pictures: the chapter's banner, the place, each stage's title.
TEST_F(DrawnWindows, TheStageListShowsOnlyOnceItsPicturesAreIn) {
    ASSERT_TRUE(Run(std::string(kToTheMap) + "tap StageNode2"));
    Drive().WaitFor("the stage list", [&] {
        const auto* button = Drive().Find("Stage2");
        return button && button->ActiveInHierarchy();
    });
    ASSERT_TRUE(Run(yk::testing::ShotInBuild("stage-list-first-frame.png") + "\ncheck"));
    // The button stands in the window's list of stages.
    const auto& content = Drive().Find("Stage2")->GetTransform().Parent()->Parent()->Owner();
    for (const char* path : {"Chapter", "Place", "Stages/Stage2/Title"})
        EXPECT_TRUE(ShowsAPicture(Child(content, path).GetComponent<yk::ui::Image>())) << path;
}

}  // namespace
