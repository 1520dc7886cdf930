#include "story/presentation/save_objects.h"

#include "story/presentation/backlog.h"
#include "story/presentation/lib/not_implemented.h"
#include "story/presentation/message_window.h"
#include "story/presentation/ui_manager.h"
#include "story/scenario/adv_engine.h"

namespace story {

void ReadHistorySaveData::AddReadPage(const std::string& label, int page) {
    auto [entry, added] = _pages.emplace(label, page);
    if (!added && entry->second < page) entry->second = page;
}

bool ReadHistorySaveData::CheckReadPage(const std::string& label, int page) const {
    const auto found = _pages.find(label);
    return found != _pages.end() && found->second >= page;
}

std::span<const std::pair<SaveManager::SaveTypes, const char*>> EnumNames(SaveManager::SaveTypes) {
    using S = SaveManager::SaveTypes;
    static constexpr std::pair<S, const char*> names[] = {
        {S::Default, "Default"}, {S::Disable, "Disable"}, {S::SavePoint, "SavePoint"}};
    return names;
}

void SaveManager::Describe(yk::Type<SaveManager>& type) {
    type.Field("type", &SaveManager::_type);
}

std::vector<ISaveData*> SaveManager::GetSaveIoListCreateIfMissing(AdvEngine& engine) const {
    std::vector<ISaveData*> list{&engine.BacklogManager()};
    if (auto* windows = engine.MessageWindowManager()) list.push_back(windows);
    if (auto* ui = engine.UiManager()) list.push_back(ui);
    return list;
}

void SaveManager::UpdateAutoSaveData(AdvEngine& /*engine*/) {
    throw NotImplementedError();
}

YK_COMPONENT(SystemSaveData)
YK_COMPONENT(SaveManager)

}  // namespace story
