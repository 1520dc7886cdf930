/*
 * Compiles the kit's pictures and templates once for the suite, mounts the result for each test
 * and builds a full screen from it. The suite setup copies the sources into a temporary folder and
 * keeps the build's problems, which the fixture's constructor then reports. The test instantiates
 * templates by address, fills in their texts and sprites, runs two frames, then probes the main
 * button's colour and taps it. Build, mount and loader registration have to come before the first
 * Make, because it needs the compiled templates.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "content/content_builder.h"
#include "platform/assets/content.h"
#include "platform/assets/template.h"
#include "platform/render/content_assets.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_fixture.h"

namespace yk::ui::testing {
namespace {

namespace fs = std::filesystem;

/// The kit's pictures and templates, compiled on their own into a temporary folder and mounted.
class KitTest : public UiTest {
protected:
    // Runs once before the suite's first test. The process id in the folder name keeps test
    // programs running side by side apart, and a leftover folder of the same name is removed
    // first. The "content" paths are relative, so the tests must be started from the directory
    // that holds it.
    static void SetUpTestSuite() {
        root = fs::temp_directory_path() / ("yoiakari-kit-" + std::to_string(::getpid()));
        fs::remove_all(root);
        const fs::path source = root / "source";
        // The copies keep their folders below the source root, because addresses such as
        // "Prefab/Kit/Window" follow that layout.
        for (const char* part : {"Sprite/Kit", "Prefab/Kit"}) {
            fs::create_directories(source / part);
            fs::copy(fs::path("content") / part, source / part, fs::copy_options::recursive);
        }
        fs::copy_file("content/_defs.svg", source / "_defs.svg");
        // The problems are kept rather than asserted here, so that the constructor can report them
        // in the test that is running.
        problems = content::Build({.source = source, .output = root / "out"});
        output = root / "out";
    }
    static void TearDownTestSuite() {
        // With an error code the removal does not throw, so a folder that cannot be deleted does
        // not fail the suite.
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    KitTest() {
        // The message is evaluated just when the check fails, so front() is not called on an empty
        // list.
        EXPECT_TRUE(problems.empty()) << problems.front();
        Content::Mount(output);
        UseMountedContent();
        render::RegisterContentLoaders();
        // The template library is one instance shared by the whole process. It is cleared at both
        // ends, so that templates do not pass between this fixture and others.
        TemplateLibrary::Instance().Clear();
    }
    ~KitTest() override {
        TemplateLibrary::Instance().Clear();
        Content::Unmount();
    }

    // Replaces the position the template came with and leaves its anchors and size alone, so `at`
    // counts from wherever the template is anchored.
    GameObject& Make(const std::string& address, GameObject& parent, glm::vec2 at) {
        GameObject* object = Instantiate(address, &parent);
        EXPECT_NE(object, nullptr) << address;
        object->GetRectTransform()->anchoredPosition = at;
        return *object;
    }
    // The path "." means the object itself, for templates such as TitleText whose root carries the
    // Text. Another path must lead to a descendant that has one.
    static void SetText(GameObject& object, const std::string& path, const std::string& text) {
        GameObject& target = path == "." ? object : object.GetTransform().Find(path)->Owner();
        target.GetComponent<Text>()->SetText(text);
    }

    // Static because the suite's setup fills them once, while gtest makes a new fixture object for
    // each test.
    static inline std::vector<std::string> problems;
    static inline fs::path root;
    static inline fs::path output;
};

TEST_F(KitTest, AWindowOfTheKitLooksTheWayThePicturesSay) {
    GameObject& canvas = MakeCanvas();
    // Made first, so that later siblings are drawn over this full-screen backdrop.
    MakeBox(canvas, "Dusk", {0, 0}, {1280, 720}, render::Color{0.29f, 0.23f, 0.47f, 1});
    GameObject& window = Make("Prefab/Kit/Window", canvas, {330, 40});
    window.GetRectTransform()->sizeDelta = {480, 440};
    SetText(window, "TitlePlate/Title", "出撃準備");
    GameObject& content = window.GetTransform().Find("Content")->Owner();
    GameObject& heading = Make("Prefab/Kit/TitleText", content, {0, 150});
    SetText(heading, ".", "1-1  宵の参道");
    // Goals as the sortie screen shows them: a star before each, gold once it is earned.
    const char* goals[] = {"ステージをクリアする", "罠にかからない", "コンティニューしない"};
    for (int i = 0; i < 3; ++i) {
        // Rows are 68 px apart, which puts the three cards at y 80, 12 and -56.
        GameObject& card = Make("Prefab/Kit/Card", content, {0, 80 - 68.0f * i});
        SetText(card, "Label", goals[i]);
        RectTransform& label = *card.GetTransform().Find("Label")->Owner().GetRectTransform();
        // Moving the label 24 px right and making it 48 px narrower shifts its left edge by 48
        // and, with a centred pivot, leaves the right edge in place. That clears the room for the
        // star.
        label.anchoredPosition.x += 24;
        label.sizeDelta.x -= 48;
        Image& star = MakeRect(card, "Star", {-172, 0}, {40, 40}).AddComponent<Image>();
        star.SetSprite(Resources::Load<render::Sprite>(i < 2 ? "Sprite/Kit/star_on" : "Sprite/Kit/star_off"));
        // Without this the star would catch the pointer in front of the card.
        star.SetRaycastTarget(false);
    }
    GameObject& back = Make("Prefab/Kit/SecondaryButton", content, {-100, -150});
    SetText(back, "Label", "もどる");
    GameObject& go = Make("Prefab/Kit/PrimaryButton", content, {100, -150});
    SetText(go, "Label", "出撃");
    int sorties = 0;
    go.GetComponent<Button>()->onClick.AddListener([&] { ++sorties; });

    SetText(Make("Prefab/Kit/GoldCounter", canvas, {-500, 320}), "Value", "12,800");
    SetText(Make("Prefab/Kit/OrbCounter", canvas, {-260, 320}), "Value", "1,250");
    GameObject& gauge = Make("Prefab/Kit/Gauge", canvas, {-400, 200});
    gauge.GetTransform().Find("Fill")->Owner().GetComponent<Image>()->SetFillAmount(0.6f);
    // The loose pieces on a paper panel under a row of tabs, as a screen holds them.
    Image& sheet = MakeRect(canvas, "Sheet", {-330, -98}, {600, 380}).AddComponent<Image>();
    sheet.SetSprite(Resources::Load<render::Sprite>("Sprite/Kit/panel"));
    sheet.SetImageType(ImageType::Sliced);
    GameObject& firstTab = Make("Prefab/Kit/Tab", canvas, {-500, 116});
    SetText(firstTab, "Label", "装備");
    firstTab.GetComponent<Toggle>()->SetIsOn(true);
    SetText(Make("Prefab/Kit/Tab", canvas, {-330, 116}), "Label", "アイテム");
    SetText(Make("Prefab/Kit/ListRow", canvas, {-330, 30}), "Label", "お知らせ");
    GameObject& cell = Make("Prefab/Kit/IconCell", canvas, {-520, -80});
    Image& icon = *cell.GetTransform().Find("Icon")->Owner().GetComponent<Image>();
    icon.SetSprite(Resources::Load<render::Sprite>("Sprite/Kit/star_on"));
    icon.SetColor(render::Color::White());
    SetText(cell, "Count", "×3");
    Make("Prefab/Kit/Switch", canvas, {-380, -80});
    SetText(Make("Prefab/Kit/CheckToggle", canvas, {-300, -160}), "Label", "音を鳴らす");
    Make("Prefab/Kit/Slider", canvas, {-330, -240});
    Make("Prefab/Kit/CloseButton", window, {-8, -8});
    Step(2);

    const render::Image shot = Shot();
    SavePicture(shot, "kit.png");
    // The point adds up the nesting: the picture's centre, the window's {330, 40}, 20 px down to
    // the centre of Content, and the button's {100, -150}. That gives (1070, 230), and it has to
    // follow when one of these is moved.
    const render::Color32 face = PixelAt(shot, {640 + 330 + 100, 360 + 40 - 20 - 150});
    EXPECT_GT(face.r, 180) << "the main action is vermilion";
    EXPECT_LT(face.b, 110);
    // Beyond the colour, the tap shows that nothing made later lies over the button and takes the
    // pointer.
    Tap({640 + 330 + 100, 360 + 40 - 20 - 150});
    EXPECT_EQ(sorties, 1);
}

}  // namespace
}  // namespace yk::ui::testing
