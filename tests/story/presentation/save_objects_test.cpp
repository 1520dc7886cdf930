// The engine's save objects: which parts every clear resets, the auto-save record and the system save.
#include "story/presentation/save_objects.h"

#include <gtest/gtest.h>

#include "platform/assets/template.h"
#include "platform/runtime_fixture.h"
#include "story/log_capture.h"
#include "story/presentation/adv_config.h"
#include "story/presentation/backlog.h"
#include "story/scenario/adv_engine.h"
#include "story/scenario/scenario_player.h"

namespace story {
namespace {

/// A part that counts the clears it sees.
class ClearCounter : public yk::Component, public UnsavedBinaryIO<ISaveData> {
public:
    void OnClear() override { ++clears; }
    int clears = 0;
};
YK_COMPONENT(ClearCounter)

class SaveObjectsTest : public yk::testing::RuntimeTest {
protected:
    // The engine and the save manager share one object, and that object is also the parent of the
    // parts meant to be found below the manager.
    SaveObjectsTest()
        : engineObject(Rt().CreateObject("Engine")),
          engine(engineObject.AddComponent<AdvEngine>()),
          saves(engineObject.AddComponent<SaveManager>()) {}

    // A null parent puts the part outside the engine's tree, where the manager's own search does
    // not find it.
    ClearCounter& PartOn(const char* name, yk::GameObject* parent) {
        return Rt().CreateObject(name, parent).AddComponent<ClearCounter>();
    }

    testing::LogCapture log;
    // This must stay declared before the two references below: members are initialised in
    // declaration order, and both initialisers add their component to this object.
    yk::GameObject& engineObject;
    AdvEngine& engine;
    SaveManager& saves;
};

TEST_F(SaveObjectsTest, EveryClearResetsThePartsBelowTheManagerAndTheCustomOnes) {
    auto& own = engineObject.AddComponent<ClearCounter>();
    auto& hidden = PartOn("Hidden", &engineObject);
    // The part is switched off to show that the search takes inactive children too.
    hidden.Owner().SetActive(false);
    auto& elsewhere = PartOn("Elsewhere", nullptr);
    auto& custom = PartOn("Custom", nullptr);
    auto& plain = Rt().CreateObject("Plain");
    // One custom object carries a save part and one has none. The second must be reported and left
    // out, without spoiling the list for the first.
    saves.CustomSaveDataObjects = {&custom.Owner(), &plain};

    // The order counts in this comparison: the part on the manager's own object comes before the
    // one on its child.
    const std::vector<ISaveData*> expected{&own, &hidden};
    EXPECT_EQ(saves.GetSaveIoListCreateIfMissing(engine), expected);
    EXPECT_EQ(saves.CustomSaveDataIOList(), std::vector<ISaveData*>{&custom});
    EXPECT_TRUE(log.HasError("Plainis not contains IAdvCustomSaveDataIO "));

    engine.ClearOnStart();
    EXPECT_EQ(own.clears, 1);
    EXPECT_EQ(hidden.clears, 1);
    EXPECT_EQ(custom.clears, 1);
    // This part is neither below the manager nor in the custom list, so no clear reaches it.
    EXPECT_EQ(elsewhere.clears, 0);

    // A part destroyed after the list was made drops out of it instead of being reached through a stale pointer.
    Rt().DestroyImmediate(hidden.Owner());
    EXPECT_EQ(saves.GetSaveIoListCreateIfMissing(engine), std::vector<ISaveData*>{&own});
    engine.ClearOnStart();
    EXPECT_EQ(own.clears, 2);
}

TEST_F(SaveObjectsTest, AnAutoSaveEmptiesTheRecordThenFindsThePlayerHasNoSaveForm) {
    SaveData& record = saves.CurrentAutoSaveData();
    // The record is a component on the manager's own object, so it can be looked up there like any
    // other part.
    EXPECT_EQ(engineObject.GetComponent<SaveData>(), &record);
    // Values that differ from the empty state make the reset visible: the title goes back to ""
    // and the version from 3 to -1.
    record.Title = "earlier";
    record.FileVersion = 3;
    // The checks after the throw fix the order of steps: the old record is emptied first, so a
    // failed auto-save leaves an empty record and not the earlier one.
    EXPECT_THROW(saves.UpdateAutoSaveData(engine), NotImplementedError);
    EXPECT_EQ(record.Title, "");
    EXPECT_EQ(record.FileVersion, -1);
    EXPECT_TRUE(record.Buffer.Buffers().empty());
    EXPECT_EQ(record.Texture(), nullptr);
}

TEST_F(SaveObjectsTest, TheSystemSaveListsItsHistoriesAndTheReaderSettingsAndWritesItsVersionFirst) {
    auto& system = engineObject.AddComponent<SystemSaveData>();
    // Three entries belong to the system save itself, while the reader settings come from the
    // engine on the same object. The comparison also fixes their order.
    const std::vector<IBinaryIO*> expected{&system.ReadData(), &system.SelectionData(), &engine.Config(),
                                           &system.GalleryData()};
    EXPECT_EQ(system.DataList(), expected);
    BinaryWriter writer;
    EXPECT_THROW(system.WriteBinary(writer), NotImplementedError);
    // The number 4 as a little-endian 32-bit integer. These bytes are in the writer although the
    // call threw, so the version goes out before the part that fails.
    EXPECT_EQ(writer.Bytes(), (std::vector<uint8_t>{4, 0, 0, 0}));
    // Unlike WriteBinary above, this call must not let an exception out to its caller.
    EXPECT_NO_THROW(system.Write());
}

class SaveTypeDataTest : public yk::testing::RuntimeTest {
protected:
    SaveTypeDataTest() {
        // The last part of the address becomes the component's "type" value: "Test/1" gives the
        // integer 1 and "Test/SavePoint" gives the string "SavePoint". An address without a slash
        // is used whole, because npos + 1 is 0.
        yk::TemplateLibrary::Instance().SetSource([](const std::string& address) -> std::optional<yk::Data> {
            const auto value = address.substr(address.rfind('/') + 1);
            yk::Data type = std::isdigit(static_cast<unsigned char>(value[0])) ? yk::Data::Int(std::stoi(value))
                                                                               : yk::Data::String(value);
            return yk::Data::Map(
                {{"components", yk::Data::Map({{"SaveManager", yk::Data::Map({{"type", std::move(type)}})}})}});
        });
    }
    // The library is a singleton that outlives the test, so the source is taken out again before
    // other tests use it.
    ~SaveTypeDataTest() override { yk::TemplateLibrary::Instance().SetSource(nullptr); }
};

TEST_F(SaveTypeDataTest, AScenePicksTheModeByNameOrNumber) {
    using S = SaveManager::SaveTypes;
    const std::pair<const char*, S> cases[] = {
        {"0", S::Default}, {"1", S::SavePoint}, {"2", S::Disable}, {"SavePoint", S::SavePoint}, {"Disable", S::Disable},
    };
    for (const auto& [text, type] : cases) {
        yk::GameObject* object = yk::Instantiate(std::string("Test/") + text);
        ASSERT_NE(object, nullptr) << text;
        EXPECT_EQ(object->GetComponent<SaveManager>()->Type(), type) << text;
    }
    // Added in code without a template, the component keeps its built-in mode.
    EXPECT_EQ(Rt().CreateObject("Fresh").AddComponent<SaveManager>().Type(), S::Default);
}

}  // namespace
}  // namespace story
