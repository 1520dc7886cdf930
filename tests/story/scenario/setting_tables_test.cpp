/*
 * Feeds small in-memory sheets to the setting tables and checks what their rows turn into:
 * resource paths, registered files, graphics, sounds, layers and animation clips. A test usually
 * takes a table from the fixture's SettingDataManager, fills it with ParseGrid and reads the
 * entries back; where file registration matters, it calls BootInit next and inspects the recording
 * registry. Sheet mistakes don't stop parsing, so they are looked up in the captured error log.
 * The condition and component hooks on GraphicInfo are static state that outlives a test, so
 * whoever sets one has to clear it.
 */
#include <gtest/gtest.h>

#include "platform/objects/type.h"
#include "story/log_capture.h"
#include "story/presentation/graphic_object.h"
#include "story/scenario/setting_data_manager.h"
#include "story/scenario/sheet_file.h"

namespace story {
namespace {

// Remembers which files the tables registered and with which row objects.
class RecordingRegistry : public IStoryFileRegistry {
public:
    // Appends without merging duplicates, so sizes and indexes in the tests reflect the
    // registration calls in their order. Holding the shared pointer lets a test read the row
    // behind a path later.
    void GetFileCreateIfMissing(const std::string& path,
                                std::shared_ptr<const IAssetFileSettingData> setting) override {
        files.emplace_back(path, std::move(setting));
    }
    void Download(const std::string& path) override { downloads.push_back(path); }

    std::vector<std::pair<std::string, std::shared_ptr<const IAssetFileSettingData>>> files;
    std::vector<std::string> downloads;
};

// `registry` is declared before `settings`, which receives its raw address, so it is destroyed
// after the settings that point to it.
class SettingTablesTest : public ::testing::Test {
protected:
    SettingTablesTest() {
        // The registry is attached before booting. "Res" becomes the root that the expected paths
        // below start with.
        settings.SetFileRegistry(&registry);
        settings.BootSettingData().BootInit("Res");
    }
    // Condition callbacks are registered under the fixture's address and may capture a test's
    // locals by reference. Those locals are gone by now, so the callback must not survive into the
    // next test.
    ~SettingTablesTest() override { GraphicInfo::ClearCallbackExpression(this); }

    static std::shared_ptr<StringGrid> Sheet(std::string name, std::string_view text) {
        return ParseSheetText(std::move(name), text);
    }

    testing::LogCapture log;
    RecordingRegistry registry;
    SettingDataManager settings;
};

// A bare name gets the kind's folder and default extension, and a name with its own extension
// keeps it. Full URLs and paths already starting at the content root pass through unchanged, and
// an empty name stays empty instead of becoming a folder path.
TEST_F(SettingTablesTest, ResourcePathsUseTheKindsFolderAndExtension) {
    const BootSetting& boot = settings.BootSettingData();
    EXPECT_EQ(boot.CharacterDirInfo.defaultDir, "Res/Texture/Character");
    EXPECT_EQ(boot.CharacterDirInfo.FileNameToPath("Hero"), "Res/Texture/Character/Hero.png");
    EXPECT_EQ(boot.CharacterDirInfo.FileNameToPath("Hero.jpg"), "Res/Texture/Character/Hero.jpg");
    EXPECT_EQ(boot.CharacterDirInfo.FileNameToPath("https://cdn.example/a.png"), "https://cdn.example/a.png");
    EXPECT_EQ(boot.CharacterDirInfo.FileNameToPath("Texture/Character/001Vessa/a.png"),
              "Texture/Character/001Vessa/a.png")
        << "a name from the content's root keeps its one folder";
    EXPECT_EQ(boot.CharacterDirInfo.FileNameToPath(""), "");
    EXPECT_EQ(boot.GetLocalizeVoiceFilePath("v01"), "Res/Sound/Voice/v01.wav");
    // Desktop players play Ogg.
    EXPECT_EQ(boot.BgmDirInfo.FileNameToPath("Theme.mp3"), "Res/Sound/BGM/Theme.ogg");
}

TEST_F(SettingTablesTest, SettingListKeepsItsOrder) {
    // The list holds pointers to the manager's own tables, so identity is compared. Moving or
    // inserting a table shifts these indexes.
    const auto& list = settings.SettingDataList();
    ASSERT_EQ(list.size(), 12u);
    EXPECT_EQ(list[0], &settings.GetLayerSetting());
    EXPECT_EQ(list[4], &settings.DefaultParam());
    EXPECT_EQ(list[11], &settings.OtherObjectSetting());
}

TEST_F(SettingTablesTest, TexturesKeepTheFirstRowOfALabelAndRegisterTheirFiles) {
    auto& textures = settings.GetTextureSetting();
    // Three rows give two entries: the second "room" is reported and dropped, so the label keeps
    // the file of its first row.
    textures.ParseGrid(Sheet("Texture.tsv", "Label\tType\tFileName\nroom\tBg\troom\nroom\tBg\tother\ncg\tEvent\tCg01"));
    ASSERT_EQ(textures.List().size(), 2u);
    EXPECT_TRUE(log.HasError("<color=#ff0000ff>room</color>  is already contains"));
    textures.BootInit(settings);
    ASSERT_EQ(registry.files.size(), 2u);
    EXPECT_EQ(registry.files[0].first, "Res/Texture/BG/room.jpg");
    EXPECT_EQ(registry.files[1].first, "Res/Texture/Event/Cg01.jpg");
    // The registered setting still leads back to its sheet row, where the cell holds the name as
    // written, without folder or extension.
    EXPECT_EQ(registry.files[1].second->RowData()->Cell("FileName"), "Cg01");
    // A URL counts as a known label with no row of its own, whereas an unknown plain label gives
    // null and an error.
    EXPECT_TRUE(textures.ContainsLabel("https://cdn.example/x.png"));
    EXPECT_EQ(textures.LabelToGraphic("none"), nullptr);
    EXPECT_TRUE(log.HasError("Not contains none in Texture sheet"));
}

TEST_F(SettingTablesTest, CharacterPatternsDefaultsAndAlternatives) {
    auto& characters = settings.GetCharacterSetting();
    // Empty cells carry meaning. A row without a name continues the character above, so Smile
    // belongs to Hero and inherits its name text. A row lacking the pattern too adds another
    // graphic to the current pattern. Four rows therefore give three entries, and Hero,Smile has
    // two graphics.
    characters.ParseGrid(Sheet("Character.tsv",
                               "CharacterName\tPattern\tNameText\tFileName\tFileType\tConditional\n"
                               "Hero\tNormal\tヒーロー\thero_normal\t\t\n"
                               "\tSmile\t\thero_smile\t\t\n"
                               "\t\t\thero_smile_night\t\tnight\n"
                               "Mage\t\t\tmage\tDicing\t\n"));
    EXPECT_TRUE(log.errors.empty());
    EXPECT_EQ(characters.List().size(), 3u);
    const auto smile = characters.GetCharacterData("Hero", "Smile");
    ASSERT_TRUE(smile);
    EXPECT_EQ(smile->Key(), "Hero,Smile");
    EXPECT_EQ(smile->NameText, "ヒーロー");
    EXPECT_EQ(smile->Graphic->InfoList().size(), 2u);
    // Asking with an empty pattern gives the character's first row, here Normal.
    EXPECT_EQ(characters.GetCharacterData("Hero", "")->Key(), "Hero,Normal");
    // A plain-texture character has no fallback pattern; one drawn by a kind that picks patterns has.
    EXPECT_EQ(characters.GetCharacterData("Hero", "Angry"), nullptr);
    // Mage was entered without a pattern, so its key ends in the comma. Its Dicing type lets the
    // unknown "Angry" fall back to that entry, and its empty NameText falls back to the character
    // name.
    EXPECT_EQ(characters.GetCharacterData("Mage", "Angry")->Key(), "Mage,");
    EXPECT_EQ(characters.GetCharacterData("Mage", "")->NameText, "Mage");

    bool night = false;
    // The lambda reads `night` by reference and Main evaluates conditions on each call, so
    // flipping the variable switches the picture without registering again.
    GraphicInfo::SetCallbackExpression(this,
                                       [&night](std::string_view condition) { return condition == "night" && night; });
    EXPECT_EQ(smile->Graphic->Main()->FileName(), "hero_smile");
    night = true;
    EXPECT_EQ(smile->Graphic->Main()->FileName(), "hero_smile_night");

    characters.BootInit(settings);
    EXPECT_EQ(registry.files.front().first, "Res/Texture/Character/hero_normal.png");
}

TEST_F(SettingTablesTest, ACharacterRowWithoutAName) {
    // There is no earlier row to inherit a name from, so the row is reported and leaves no entry.
    settings.GetCharacterSetting().ParseGrid(Sheet("Character.tsv", "CharacterName\tPattern\tFileName\n\tSmile\ta"));
    EXPECT_TRUE(log.HasError("Not Found Chacter Name"));
    EXPECT_TRUE(settings.GetCharacterSetting().List().empty());
}

TEST_F(SettingTablesTest, GraphicRowsReadDrawingSettings) {
    settings.GetTextureSetting().ParseGrid(
        Sheet("Texture.tsv",
              "Label\tType\tFileName\tPivot\tScale\tX\tRenderTexture\tRenderRect\tFileType\n"
              "a\tSprite\ta\tBottomRight\t2\t10\tImage\t10,20,300,400\tOtherObject\n"
              "b\tSprite\tb\tsideways\tx=2 w=3\t\tImage\t10,20,300\t2d\n"));
    // One number in Scale applies to all three axes, and unset position axes stay 0. The render
    // rectangle "10,20,300,400" splits into an offset with x and y negated, (-10, -20), plus a
    // fixed depth of 1000, and a size of 300 by 400.
    const auto a = settings.GetTextureSetting().LabelToGraphic("a")->Main();
    EXPECT_EQ(a->Pivot(), glm::vec2(1, 0));
    EXPECT_EQ(a->Scale(), glm::vec3(2, 2, 2));
    EXPECT_EQ(a->Position(), glm::vec3(10, 0, 0));
    EXPECT_EQ(a->GetRenderTextureSetting().RenderTextureOffset, glm::vec3(-10, -20, 1000));
    EXPECT_EQ(a->GetRenderTextureSetting().RenderTextureSize, glm::vec2(300, 400));
    EXPECT_EQ(a->GetComponentType(), GraphicComponentType::Of<GraphicObjectRawImage>());
    EXPECT_TRUE(a->IsCanvasComponentType());

    // Bad cells cost only their own value. The unknown pivot name leaves (0, 0), and the bad "w"
    // part rejects the whole scale, so the valid x=2 is not kept either. Three numbers don't form
    // a rectangle, so the size stays zero although the Image type is kept.
    const auto b = settings.GetTextureSetting().LabelToGraphic("b")->Main();
    EXPECT_TRUE(log.HasError("PivotParse"));
    EXPECT_TRUE(log.HasError("Parse Scale3D Error x=2 w=3"));
    EXPECT_EQ(b->Pivot(), glm::vec2(0, 0));
    EXPECT_EQ(b->Scale(), glm::vec3(0, 0, 0));
    EXPECT_EQ(b->GetRenderTextureSetting().RenderTextureType, RenderTextureTypes::Image);
    EXPECT_EQ(b->GetRenderTextureSetting().RenderTextureSize, glm::vec2(0, 0));
    EXPECT_EQ(b->GetComponentType(), GraphicComponentType::Of<GraphicObjectRawImage>());
    // With no condition callback set, the check reports an error and answers false.
    EXPECT_FALSE(b->CheckConditionalExpression());
    EXPECT_TRUE(log.HasError("GraphicInfo CallbackExpression is nul"));
}

TEST_F(SettingTablesTest, FileTypesChooseTheirDrawingKindAndAHookMayChooseFirst) {
    // These rows follow the order of `cases` below. Row 0 is the header, so case i reads row i +
    // 1; a new file type has to be added at the same place in both.
    const auto rows = Sheet("Texture.tsv",
                            "FileName\tFileType\na\t2D\na\t\na\t2d\na\tSprite\na\tOtherObject\na\tDicing\na\tAvatar\n"
                            "a\t2DPrefab\na\t3D\na\t3DPrefab\na\tVideo\na\tParticle\na\tCustom\n");
    struct Case {
        std::string_view fileType;
        GraphicComponentType kind;
    };
    const auto raw = GraphicComponentType::Of<GraphicObjectRawImage>();
    const Case cases[] = {
        {"2D", raw},
        {"", raw},
        {"2d", raw},
        {"Sprite", raw},
        {"OtherObject", raw},
        {"Dicing", GraphicComponentType::Of<GraphicObjectDicing>()},
        {"Avatar", GraphicComponentType::Of<GraphicObjectAvatar>()},
        {"2DPrefab", GraphicComponentType::Of<GraphicObject2DPrefab>()},
        {"3D", GraphicComponentType::Of<GraphicObject3DPrefab>()},
        {"3DPrefab", GraphicComponentType::Of<GraphicObject3DPrefab>()},
        {"Video", GraphicComponentType::Of<GraphicObjectVideo>()},
        {"Particle", GraphicComponentType::Of<GraphicObjectParticle>()},
        {"Custom", GraphicComponentType::Of<GraphicObjectCustom>()},
    };
    std::vector<GraphicInfo> infos;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        GraphicInfo info("Texture", 0, "k", rows->Rows()[i + 1], nullptr);
        // Stops the test if the rows and the cases have drifted apart, before a wrong pair gives
        // misleading results.
        ASSERT_EQ(info.FileType(), cases[i].fileType);
        const auto kind = info.GetComponentType();
        EXPECT_EQ(kind.Type->shortName, cases[i].kind.Type->shortName) << cases[i].fileType;
        // Only the picture kinds draw into the layer's canvas and carry the graphic operations.
        const bool picture = kind == raw || kind == GraphicComponentType::Of<GraphicObjectDicing>();
        EXPECT_EQ(info.IsCanvasComponentType(), picture) << cases[i].fileType;
        EXPECT_EQ(kind.IsGraphic, picture) << cases[i].fileType;
        infos.push_back(info);
    }
    // A hook names a kind ahead of the table, and leaves the rest to it.
    GraphicInfo::CallbackCreateCustom = [](std::string_view fileType) -> std::optional<GraphicComponentType> {
        if (fileType == "Custom") return GraphicComponentType::Of<GraphicObjectDicing>();
        return std::nullopt;
    };
    EXPECT_EQ(infos[12].GetComponentType(), GraphicComponentType::Of<GraphicObjectDicing>());
    EXPECT_TRUE(infos[12].IsCanvasComponentType());
    EXPECT_EQ(infos[10].GetComponentType(), GraphicComponentType::Of<GraphicObjectVideo>());
    // The hook is static and the fixture doesn't reset it, so it is removed here. The next check
    // shows that Custom returns to its own kind.
    GraphicInfo::CallbackCreateCustom = nullptr;
    EXPECT_EQ(infos[12].GetComponentType(), GraphicComponentType::Of<GraphicObjectCustom>());
}

TEST_F(SettingTablesTest, ConditionsPickAmongAlternatives) {
    GraphicInfoList list("k");
    const auto rows = Sheet("Character.tsv", "FileName\tConditional\nplain\t\nflagged\tflag_a\nother\tflag_b");
    GraphicInfo::SetCallbackExpression(this, [](std::string_view condition) { return condition == "flag_a"; });
    // Entries are added in steps to show the precedence. "other" has a false condition but is
    // alone, so it is shown; "plain" then replaces it as the unconditional choice; "flagged" wins
    // over "plain" because its condition holds, even though it was added later.
    list.Add("Character", rows->Rows()[3], nullptr);
    EXPECT_EQ(list.Main()->FileName(), "other");  // a single entry is shown whatever its condition
    list.Add("Character", rows->Rows()[1], nullptr);
    EXPECT_EQ(list.Main()->FileName(), "plain");
    list.Add("Character", rows->Rows()[2], nullptr);
    EXPECT_EQ(list.Main()->FileName(), "flagged");
    // Setting a callback again for the same owner replaces the earlier one. With two or more
    // entries, all conditional and all false, there is nothing to show and Main is null.
    GraphicInfo::SetCallbackExpression(this, [](std::string_view) { return false; });
    GraphicInfoList conditional("c");
    conditional.Add("Character", rows->Rows()[2], nullptr);
    conditional.Add("Character", rows->Rows()[3], nullptr);
    EXPECT_EQ(conditional.Main(), nullptr);
}

TEST_F(SettingTablesTest, SoundsByLabelAndVoicesByRow) {
    auto& sounds = settings.GetSoundSetting();
    sounds.ParseGrid(Sheet("Sound.tsv",
                           "Label\tType\tFileName\tVolume\tIntroTime\n"
                           "Title\tBgm\tOpening\t\t\nHit\tSe\tse_hit.ogg\t0.5\t1.25\nV\tVoice\tv\t\t"));
    sounds.BootInit(settings);
    // The type in the sheet row decides the folder, not the one asked for: Title is a Bgm row and
    // resolves to the BGM folder even when requested as Se.
    EXPECT_EQ(sounds.LabelToFilePath("Title", SoundTypes::Se), "Res/Sound/BGM/Opening.wav");
    EXPECT_EQ(sounds.LabelToFilePath("Hit", SoundTypes::Se), "Res/Sound/SE/se_hit.ogg");
    EXPECT_EQ(sounds.LabelToFilePath("V", SoundTypes::Voice), "Res/Sound/BGM/v.wav");
    // A label without a row comes back unchanged as its own path.
    EXPECT_EQ(sounds.LabelToFilePath("unknown", SoundTypes::Bgm), "unknown");
    EXPECT_TRUE(sounds.Contains("https://cdn.example/a.ogg", SoundTypes::Voice));
    // An empty volume cell means full volume, 1.
    EXPECT_EQ(sounds.FindData("Title")->Volume(), 1.0f);
    EXPECT_EQ(sounds.FindData("Hit")->IntroTime(), 1.25f);
    ASSERT_EQ(registry.files.size(), 3u);
    // Sounds are registered in row order, so index 1 is Hit. The registry receives the general
    // interface, and the cast checks that the sound values can be reached through it.
    const auto* hit = dynamic_cast<const IAssetFileSoundSettingData*>(registry.files[1].second.get());
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->Volume(), 0.5f);

    const auto text = Sheet("s.tsv", "Text\tVoice\nhello\tv001");
    // A voice setting is built straight from a scenario text row. That sheet has no volume column,
    // so the volume defaults to 1.
    const VoiceSetting voice(text->Rows()[1]);
    EXPECT_EQ(voice.RowData()->Cell("Voice"), "v001");
    EXPECT_EQ(voice.Volume(), 1.0f);
}

TEST_F(SettingTablesTest, LayersGetDefaultsAndPlaceThemselves) {
    auto& layers = settings.GetLayerSetting();
    layers.ParseGrid(Sheet("Layer.tsv", "LayerName\tType\tOrder\tZ\nChara\tCharacter\t250\t\nBack\tBg\t10\t3"));
    EXPECT_EQ(layers.FindDefaultLayer(LayerSettingData::LayerTypes::Character)->Name(), "Chara");
    // An empty Z is derived from the order as -Order / 100, so 250 gives -2.5. A written Z, like
    // the 3 of Back, is taken as it is.
    EXPECT_EQ(layers.FindData("Chara")->Z, -2.5f);
    EXPECT_EQ(layers.FindData("Back")->Z, 3.0f);
    // A type with no row gets a generated layer named after the type plus " Default", and its Z
    // follows the same rule: order 50 gives -0.5.
    const auto between = layers.FindDefaultLayer(LayerSettingData::LayerTypes::BetweenCharaAndBG);
    ASSERT_TRUE(between);
    EXPECT_EQ(between->Name(), "BetweenCharaAndBG Default");
    EXPECT_EQ(between->Order, 50);
    EXPECT_EQ(between->Z, -0.5f);
    EXPECT_EQ(layers.FindDefaultLayer(LayerSettingData::LayerTypes::Sprite)->Z, -3.0f);
    // Back already serves the Bg type, so no default layer is generated for it.
    EXPECT_FALSE(layers.Contains("Bg Default"));
    EXPECT_TRUE(layers.Contains("Chara", LayerSettingData::LayerTypes::Character));
    EXPECT_FALSE(layers.Contains("Chara", LayerSettingData::LayerTypes::Bg));

    using Rect = LayerSettingData::RectSetting;
    using Border = LayerSettingData::BorderTypes;
    // Rect values are type, position, size, min border and max border; positions count from the
    // screen's centre. BorderMin: -640 + 100 + 400 / 2 = -340. BorderMax mirrors it to 340.
    // Streach ignores position and size: 1280 - 100 - 300 = 880 wide, centred at (100 - 300) / 2 =
    // -100. A size of 0 with the other types means the full screen length, as in the two 720 rows.
    const std::tuple<Rect, float, float, float> cases[] = {
        {{Border::BorderMin, 0, 400, 100, 0}, 1280, -340, 400}, {{Border::BorderMax, 0, 400, 0, 100}, 1280, 340, 400},
        {{Border::Streach, 50, 10, 100, 300}, 1280, -100, 880}, {{Border::Streach, 0, 0, 100, 100}, 1280, 0, 1080},
        {{Border::BorderMin, 0, 0, 20, 0}, 720, 20, 720},       {{Border::None, 12, 0, 0, 0}, 720, 12, 720},
    };
    for (const auto& [rect, screen, position, size] : cases) {
        float p = 0, s = 0;
        rect.GetBorderdPositionAndSize(screen, p, s);
        EXPECT_EQ(p, position);
        EXPECT_EQ(s, size);
    }
}

TEST_F(SettingTablesTest, LayerBordersChooseTheAxisType) {
    settings.GetLayerSetting().ParseGrid(
        Sheet("Layer.tsv",
              "LayerName\tType\tOrder\tBorderLeft\tBorderRight\tBorderTop\tBorderBottom\n"
              "L\tSprite\t1\t100\t\t\t20\nS\tSprite\t2\t1\t2\t3\t4"));
    // Which border cells are filled picks the type: one side anchors to that side, both sides
    // stretch. Left and bottom are the min ends, right and top the max ends, so L's bottom 20 is a
    // vertical BorderMin and S's top 3 a vertical BorderMax.
    const auto left = settings.GetLayerSetting().FindData("L");
    EXPECT_EQ(left->Horizontal.Type, LayerSettingData::BorderTypes::BorderMin);
    EXPECT_EQ(left->Vertical.Type, LayerSettingData::BorderTypes::BorderMin);
    EXPECT_EQ(left->Vertical.BorderMin, 20.0f);
    const auto both = settings.GetLayerSetting().FindData("S");
    EXPECT_EQ(both->Horizontal.Type, LayerSettingData::BorderTypes::Streach);
    EXPECT_EQ(both->Vertical.BorderMax, 3.0f);
}

// A component type of the system that a custom row may name.
class MyComponent : public yk::Component {};
// Registers the type by name, so the animation sheet's "MyComponent.speed" can be resolved.
// "Unknown.speed" below shows the error an unregistered name gives.
YK_COMPONENT(MyComponent)

TEST_F(SettingTablesTest, AnimationSheetsBecomeClips) {
    auto& animations = settings.GetAnimationSetting();
    // A "*" row opens a clip, optionally with its wrap mode, and the next row, with an empty first
    // cell, gives the key times. Later rows each name a property and hold one value per time. The
    // second clip has an unknown class and a row without a property name, and the last one has no
    // time row; all three clips are still listed.
    animations.ParseGrid(Sheet("Animation.tsv",
                               "*FadeUp\tLoop\n"
                               "\t0\t0.5\t1\n"
                               "Alpha\t0\t\t1\n"
                               "Scale\t1\t2\n"
                               "Alpha\t0\t1\t2\t3\n"
                               "MyComponent.speed\t1\n"
                               "Texture\tsmile\t\tangry\n"
                               "*FadeUp\n"
                               "\t0\n"
                               "Unknown.speed\t2\n"
                               "\t5\n"
                               "*Last"));
    ASSERT_EQ(animations.DataList().size(), 3u);
    const yk::anim::AnimationClip& clip = animations.Find("FadeUp")->Clip();
    // Both clips named FadeUp stay in the list, and Find returns the first.
    EXPECT_EQ(&clip, &animations.DataList()[0].Clip());
    EXPECT_EQ(clip.wrap, yk::anim::WrapMode::Loop);
    EXPECT_EQ(clip.length, 1.0f);
    // Five curves: one for Alpha, three for Scale (x, y, z) and one for MyComponent. The second
    // Alpha row has four values for three times, so it is reported and adds no curve. Texture
    // becomes events instead.
    ASSERT_EQ(clip.curves.size(), 5u);
    EXPECT_EQ(clip.curves[0].target.path, "");
    EXPECT_EQ(clip.curves[0].target.property, "EffectColor.animationColor.a");
    const auto& alpha = clip.curves[0].curve.Keys();
    // The blank cell at 0.5 makes no key, leaving keys at 0 and 1.
    ASSERT_EQ(alpha.size(), 2u);
    EXPECT_EQ(std::pair(alpha[0].time, alpha[0].value), std::pair(0.0f, 0.0f));
    EXPECT_EQ(std::pair(alpha[1].time, alpha[1].value), std::pair(1.0f, 1.0f));
    // Linear interpolation gives 0.25 at a quarter of the way; a smooth ease with flat ends would
    // give about 0.16.
    EXPECT_FLOAT_EQ(clip.curves[0].curve.Evaluate(0.25f), 0.25f) << "straight from key to key";
    EXPECT_EQ(clip.curves[1].target.property, "localScale.x");
    EXPECT_EQ(clip.curves[3].target.property, "localScale.z");
    EXPECT_EQ(clip.curves[4].target.property, "MyComponent.speed") << "found among the registered types";
    // The Texture row fires ChangePattern at 0 and 1, with the pattern name as argument. Its blank
    // middle cell adds no event, so index 1 is "angry" at time 1.
    ASSERT_EQ(clip.events.size(), 2u);
    EXPECT_EQ(clip.events[1].time, 1.0f);
    EXPECT_EQ(clip.events[1].method, "ChangePattern");
    EXPECT_EQ(clip.events[1].argument->AsString(), "angry");
    EXPECT_TRUE(log.HasError("More values than the time row has times"));
    EXPECT_TRUE(log.HasError("Unknownis not class name"));
    EXPECT_TRUE(log.HasError("The property name is empty"));
    EXPECT_TRUE(log.HasError("TimeTbl is missing"));
    EXPECT_EQ(animations.DataList()[1].Clip().curves[0].target.property, "speed") << "bound to no type";
    EXPECT_FALSE(log.HasError("MyComponentis not class name"));
}

}  // namespace
}  // namespace story
