/*
 * Copies server records into the profile and mail entities, and builds a profile record back from
 * the held values. The updates overwrite fields and merge nothing, so the last record applied
 * wins.
 */
#include "service/userdata/user_entities.h"

#include <algorithm>
#include <stdexcept>

#include "framework/debug.h"
#include "platform/os/log.h"

namespace userdata {

void UserEntity::Update(const out::GetUserOutput& output) {
    if (!output.PlayerData) throw std::invalid_argument("the user reply holds no snapshot");
    const ServerShared::PlayerData& data = *output.PlayerData;
    _id = data.ID;
    _name = data.Name;
    _accountConnectionToken = data.AccountConnectionToken;
    _level = data.Level;
    _currentExp = data.CurrentExp;
    _gold = data.Gold;
    _orb = output.Orb;
    _freeOrb = output.FreeOrb;
    // Skipping a stage is offered only with tickets left; a negative count means none.
    _skipTicket = static_cast<std::uint32_t>(std::max(data.SkipTicket, 0));
    _loaded = true;
}

// Takes the balances from the record itself, unlike the overload for a whole reply. The connection
// token, skip tickets and loaded flag keep their values, so this alone does not make Loaded true.
void UserEntity::Update(const ServerShared::PlayerData& data) {
    _id = data.ID;
    _name = data.Name;
    _level = data.Level;
    _currentExp = data.CurrentExp;
    _orb = data.Orb;
    _freeOrb = data.FreeOrb;
    _gold = data.Gold;
}

void UserEntity::UpdateFreeOrb(std::uint32_t freeOrb) {
    Debug::LogFormat("Update FreeOrb:{}", freeOrb);
    _freeOrb = freeOrb;
}

ServerShared::PlayerData UserEntity::ToAPIData() const {
    ServerShared::PlayerData data;
    data.ID = _id;
    data.Name = _name;
    data.Level = _level;
    data.CurrentExp = _currentExp;
    data.Orb = _orb;
    data.FreeOrb = _freeOrb;
    data.Gold = _gold;
    return data;
}

void UserMailEntity::Update(const Record& mail) {
    _id = mail.Id;
    _title = mail.Title;
    _content = mail.Content;
    // Built aside and then swapped in, so a repeated update replaces the attachments instead of
    // adding to them. Nil entries are dropped, so positions can differ from the record's.
    std::vector<Item> items;
    if (mail.Items)
        for (const auto& item : *mail.Items)
            if (item) items.emplace_back(*item);
    _items = std::move(items);
    _isReceivedItems = mail.IsReceivedItems;
    _isRead = mail.IsRead;
}

}  // namespace userdata
