// The engine's save objects. Nothing of a story is written anywhere: the read history lives in memory for the
// scene, and the save manager only hands the engine's parts to each clear.
#pragma once

#include <map>
#include <span>
#include <string>
#include <vector>

#include "platform/objects/component.h"
#include "platform/objects/type.h"

namespace story {

class AdvEngine;

/// A part of the engine reset at every engine clear.
class ISaveData {
public:
    virtual ~ISaveData() = default;
    virtual void OnClear() = 0;
};

/// The highest page read of each label.
class ReadHistorySaveData {
public:
    /// Reading page n marks pages 0 to n of the label as read.
    void AddReadPage(const std::string& label, int page);
    bool CheckReadPage(const std::string& label, int page) const;
    void Clear() { _pages.clear(); }

private:
    std::map<std::string, int> _pages;
};

/// The system save data: only its read history is used.
class SystemSaveData : public yk::Component {
public:
    ReadHistorySaveData& ReadData() { return _readData; }
    /// Nothing is written: the story keeps its history in memory.
    void Write() {}

private:
    ReadHistorySaveData _readData;
};

class SaveManager : public yk::Component {
public:
    enum class SaveTypes { Default = 0, Disable = 1, SavePoint = 2 };

    static void Describe(yk::Type<SaveManager>& type);
    friend std::span<const std::pair<SaveTypes, const char*>> EnumNames(SaveTypes);

    SaveTypes Type() const { return _type; }
    void SetType(SaveTypes type) { _type = type; }
    /// The engine's parts that every clear resets.
    std::vector<ISaveData*> GetSaveIoListCreateIfMissing(AdvEngine& engine) const;
    std::vector<ISaveData*>& CustomSaveDataIOList() { return _customSaveDataIOList; }
    /// Auto-saves are not written in this game.
    [[noreturn]] void UpdateAutoSaveData(AdvEngine& engine);

private:
    SaveTypes _type = SaveTypes::Disable;
    std::vector<ISaveData*> _customSaveDataIOList;
};

}  // namespace story
