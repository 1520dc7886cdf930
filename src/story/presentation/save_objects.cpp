/*
 * Collects the parts of the engine that take part in saving and packs them as blocks into a
 * buffer. SaveManager finds the parts on its object and on the custom objects, and SaveData puts
 * them behind the engine's own parts and fills the record. SystemSaveData does the same for state
 * kept across stories, with the read history as its main content. The lists hold plain pointers,
 * so the parts must stay alive until the packing is done.
 */
#include "story/presentation/save_objects.h"

#include "framework/sound/novel_sound_manager.h"
#include "story/presentation/adv_config.h"
#include "story/presentation/graphic_manager.h"
#include "story/presentation/lib/story_log.h"
#include "story/presentation/novel_camera.h"
#include "story/presentation/page.h"
#include "story/scenario/adv_engine.h"
#include "story/scenario/param_manager.h"
#include "story/scenario/scenario_player.h"

namespace story {
namespace {

/// The sound front as one module of a save: its own save members speak bytes, not the story's streams.
class SoundSaveIO final : public IBinaryIO {
public:
    explicit SoundSaveIO(Mirrorleaf::NovelSoundManager& sound) : _sound(sound) {}
    std::string SaveKey() const override { return _sound.SaveKey(); }
    void OnWrite(BinaryWriter& writer) override {
        std::vector<uint8_t> bytes;
        _sound.OnWrite(bytes);
        writer.WriteBytes(bytes);
    }
    // Takes everything left in the reader as the sound's bytes, so the reader must end where this
    // block ends.
    void OnRead(BinaryReader& reader) override { _sound.OnRead(reader.ReadBytes(reader.Remaining())); }

private:
    Mirrorleaf::NovelSoundManager& _sound;
};

}  // namespace

// emplace leaves an existing entry alone, so the stored page is raised by hand and never lowered:
// with 3 stored, page 5 makes it 5 and a later page 2 changes nothing.
void ReadHistorySaveData::AddReadPage(const std::string& label, int page) {
    auto [entry, added] = _pages.emplace(label, page);
    if (!added && entry->second < page) entry->second = page;
}

// One number per label is enough because reading counts as covering the earlier pages: with 5
// stored, page 3 is read and page 6 is not. An unknown label has no page read, not even page 0.
bool ReadHistorySaveData::CheckReadPage(const std::string& label, int page) const {
    const auto found = _pages.find(label);
    return found != _pages.end() && found->second >= page;
}

void SystemSaveData::Describe(yk::Type<SystemSaveData>& type) {
    type.Field("_dontUseSystemSaveData", &SystemSaveData::_dontUseSystemSaveData)
        .Field("_engine", &SystemSaveData::_engine);
}

AdvEngine* SystemSaveData::Engine() const {
    if (auto* engine = _engine.Get()) return engine;
    return GetComponent<AdvEngine>();
}

// The pointers refer to members of this object and of the engine. Without an engine the list
// shrinks to read history, selection history and gallery.
std::vector<IBinaryIO*> SystemSaveData::DataList() {
    std::vector<IBinaryIO*> list{&_readData, &_selectionData};
    AdvEngine* engine = Engine();
    if (engine) list.push_back(&engine->Config());
    list.push_back(&_galleryData);
    if (engine) {
        if (IoInerface* systemParams = engine->Param().SystemData()) list.push_back(systemParams);
    }
    return list;
}

void SystemSaveData::WriteBinary(BinaryWriter& writer) {
    // The version goes first, ahead of the blocks, so a reader can check it before it interprets
    // them.
    writer.WriteInt32(Version);
    BinaryBuffer::Write(writer, DataList());
}

void SaveData::SetTexture(std::shared_ptr<render::Texture> texture) {
    // Null is accepted and means no picture. The wrap mode is changed on the shared texture
    // itself, so other holders see it too.
    if (texture && texture->Wrap() != render::TextureWrap::Clamp) texture->SetWrap(render::TextureWrap::Clamp);
    _texture = std::move(texture);
}

// Date keeps its old value; only the buffer, picture, version and title are reset.
void SaveData::Clear() {
    Buffer = BinaryBuffer();
    _texture.reset();
    FileVersion = -1;
    Title.clear();
}

void SaveData::UpdateAutoSaveData(AdvEngine& engine, std::shared_ptr<render::Texture> texture,
                                  std::span<IBinaryIO* const> customSaveIoList,
                                  std::span<IBinaryIO* const> saveIoList) {
    // Clearing comes first, so if the packing throws, the record is left empty and does not keep
    // the previous save's content.
    Clear();
    std::vector<IBinaryIO*> ioList{&engine.ScenarioPlayer(), &engine.Param().DefaultData(), &engine.GraphicManager()};
    if (auto* cameras = engine.CameraManager()) ioList.push_back(cameras);
    // Declared outside the if because the list keeps a pointer to the adapter, which must live
    // until MakeBuffer has run.
    std::optional<SoundSaveIO> sound;
    if (auto* front = engine.SoundManager()) ioList.push_back(&sound.emplace(*front));
    ioList.insert(ioList.end(), customSaveIoList.begin(), customSaveIoList.end());
    ioList.insert(ioList.end(), saveIoList.begin(), saveIoList.end());
    Buffer.MakeBuffer(ioList);
    Date = std::chrono::system_clock::now();
    SetTexture(std::move(texture));
    Title = engine.Page().SaveDataTitle();
}

std::span<const std::pair<SaveManager::SaveTypes, const char*>> EnumNames(SaveManager::SaveTypes) {
    using S = SaveManager::SaveTypes;
    // Static storage keeps the returned span valid after the function ends.
    static constexpr std::pair<S, const char*> names[] = {
        {S::Default, "Default"}, {S::SavePoint, "SavePoint"}, {S::Disable, "Disable"}};
    return names;
}

void SaveManager::Describe(yk::Type<SaveManager>& type) {
    type.Field("type", &SaveManager::_type)
        .Field("_currentAutoSaveData", &SaveManager::_currentAutoSaveData)
        .Field("CustomSaveDataObjects", &SaveManager::CustomSaveDataObjects);
}

// Resolved once and remembered; if the remembered record has been destroyed, the next call looks
// again or adds a new one.
SaveData& SaveManager::CurrentAutoSaveData() {
    if (!_currentAutoSaveData) {
        auto* own = GetComponent<SaveData>();
        _currentAutoSaveData = own ? own : &Owner().AddComponent<SaveData>();
    }
    return *_currentAutoSaveData;
}

// What is cached is the set of references, while the plain pointers are rebuilt on each call. A
// part added below this object after the first call is therefore not picked up.
std::vector<ISaveData*> SaveManager::GetSaveIoListCreateIfMissing(AdvEngine& /*engine*/) {
    if (!_saveIoList) {
        _saveIoList.emplace();
        for (ISaveData* part : Owner().GetComponentsInChildren<ISaveData>(true)) _saveIoList->emplace_back(part);
    }
    std::vector<ISaveData*> list;
    for (const auto& part : *_saveIoList)
        if (ISaveData* live = part.Get()) list.push_back(live);
    return list;
}

std::vector<ISaveData*> SaveManager::CustomSaveDataIOList() const {
    std::vector<ISaveData*> list;
    for (const auto& object : CustomSaveDataObjects) {
        if (!object) continue;
        if (auto* part = object->GetComponent<ISaveData>()) {
            list.push_back(part);
        } else {
            LogError(object->Name() + "is not contains IAdvCustomSaveDataIO ");
        }
    }
    return list;
}

void SaveManager::UpdateAutoSaveData(AdvEngine& engine) {
    // A vector of ISaveData pointers does not convert to a span of IBinaryIO pointers, so each
    // pointer is converted into a new vector. These temporaries last until the call below returns,
    // which is as long as the spans are used.
    const auto asIo = [](const std::vector<ISaveData*>& parts) {
        return std::vector<IBinaryIO*>(parts.begin(), parts.end());
    };
    CurrentAutoSaveData().UpdateAutoSaveData(engine, nullptr, asIo(CustomSaveDataIOList()),
                                             asIo(GetSaveIoListCreateIfMissing(engine)));
}

YK_COMPONENT(SystemSaveData)
YK_COMPONENT(SaveData)
YK_COMPONENT(SaveManager)

}  // namespace story
