// The engine's save objects. Nothing of a story is written anywhere: the read history lives in memory for the
// scene, the save manager hands the engine's parts to each clear, and an auto-save record gathers the parts only to
// find that none of them has a save form.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/objects/component.h"
#include "platform/objects/type.h"
#include "platform/render/texture.h"
#include "story/presentation/lib/binary_io.h"

namespace story {

class AdvEngine;

/// A part of the engine reset at every engine clear.
class ISaveData : public IBinaryIO {
public:
    virtual void OnClear() = 0;
};

/// The highest page read of each label.
class ReadHistorySaveData : public UnsavedBinaryIO<> {
public:
    /// Reading page n marks pages 0 to n of the label as read.
    void AddReadPage(const std::string& label, int page);
    bool CheckReadPage(const std::string& label, int page) const;
    void Clear() { _pages.clear(); }

private:
    std::map<std::string, int> _pages;
};

/// The choices made so far; the game offers none, so it stays empty.
class SelectedHistorySaveData : public UnsavedBinaryIO<> {};

/// What the gallery has unlocked; the game has no gallery, so it stays empty.
class GallerySaveData : public UnsavedBinaryIO<> {};

/// The state kept across stories. Only the read history is used; writing it does nothing.
class SystemSaveData : public yk::Component {
public:
    static constexpr int32_t Version = 4;

    static void Describe(yk::Type<SystemSaveData>& type);

    ReadHistorySaveData& ReadData() { return _readData; }
    SelectedHistorySaveData& SelectionData() { return _selectionData; }
    GallerySaveData& GalleryData() { return _galleryData; }
    bool DontUseSystemSaveData() const { return _dontUseSystemSaveData; }
    /// The engine set in the scene, else the one on this object.
    AdvEngine* Engine() const;

    /// Read history, selection history, reader settings, gallery, then the system parameters when there are any.
    std::vector<IBinaryIO*> DataList();
    /// The story keeps its history in memory: nothing is written.
    void Write() {}
    /// The version, then the keyed blocks of `DataList`.
    void WriteBinary(BinaryWriter& writer);

    std::string Path;

private:
    bool _dontUseSystemSaveData = false;
    bool _isInit = false;
    yk::Ref<AdvEngine> _engine;
    ReadHistorySaveData _readData;
    SelectedHistorySaveData _selectionData;
    GallerySaveData _galleryData;
};

/// One save record: the saved parts' blocks with a picture, a title and the time it was made.
class SaveData : public yk::Component {
public:
    const std::shared_ptr<render::Texture>& Texture() const { return _texture; }
    /// A saved picture is never tiled.
    void SetTexture(std::shared_ptr<render::Texture> texture);

    /// Empties the record: no blocks, no picture, no title, version -1.
    void Clear();
    /// Clears the record, then packs the engine's parts, the custom parts and the save manager's parts into the
    /// buffer. Throws NotImplementedError: the scenario player, first in the list, has no save form.
    void UpdateAutoSaveData(AdvEngine& engine, std::shared_ptr<render::Texture> texture,
                            std::span<IBinaryIO* const> customSaveIoList, std::span<IBinaryIO* const> saveIoList);

    BinaryBuffer Buffer;
    std::string Title;
    int FileVersion = -1;
    std::chrono::system_clock::time_point Date{};

private:
    std::shared_ptr<render::Texture> _texture;
};

class SaveManager : public yk::Component {
public:
    /// When the scenario thread auto-saves: at every page top, only at the first page of a save-point label, or
    /// never.
    enum class SaveTypes { Default = 0, SavePoint = 1, Disable = 2 };

    static void Describe(yk::Type<SaveManager>& type);
    friend std::span<const std::pair<SaveTypes, const char*>> EnumNames(SaveTypes);

    SaveTypes Type() const { return _type; }
    void SetType(SaveTypes type) { _type = type; }
    /// The record set in the scene, else the one on this object (added when missing).
    SaveData& CurrentAutoSaveData();

    /// Every part on this object and below it, inactive ones included, in the order found; collected on the first
    /// call. Parts destroyed since are left out.
    std::vector<ISaveData*> GetSaveIoListCreateIfMissing(AdvEngine& engine);
    /// The part of each custom object, in order; an object without one is logged and left out.
    std::vector<ISaveData*> CustomSaveDataIOList() const;
    /// Packs the engine's state into the current auto-save record (see SaveData::UpdateAutoSaveData).
    void UpdateAutoSaveData(AdvEngine& engine);

    std::vector<yk::Ref<yk::GameObject>> CustomSaveDataObjects;

private:
    SaveTypes _type = SaveTypes::Default;
    yk::Ref<SaveData> _currentAutoSaveData;
    std::optional<std::vector<yk::Ref<ISaveData>>> _saveIoList;
};

}  // namespace story
