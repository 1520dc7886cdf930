#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "server/master_catalog.h"

namespace server {

/// A settings file that cannot be used; the message names the file and line.
class SettingsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// What every new account starts with besides its hero, parties and first stage. Read from a tab-separated file
/// of `key<TAB>value...` lines in the server's data folder, so that it can be tuned without a rebuild; the file is
/// written with these defaults when it is missing.
struct NewAccountSettings {
    std::uint32_t stamina = 120;  // also the fixed maximum
    std::uint32_t gold = 1000;
    std::uint32_t freeOrbs = 50;
    std::int32_t skipTickets = 10;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> items = {{101, 3}, {201, 3}, {202, 3}, {203, 3},
                                                                  {301, 3}, {302, 3}, {303, 3}};
    bool welcomeMail = true;  // without it a new account's mailbox starts empty
    std::string mailTitle = "ようこそ";
    std::string mailBody = "宵灯りへようこそ。旅の支度にお使いください。";
    std::uint32_t mailGold = 3000;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> mailItems = {{102, 2}};

    /// The settings of that file, or the defaults after writing them there when it does not exist.
    static NewAccountSettings LoadOrCreate(const std::filesystem::path& file);
    static NewAccountSettings Parse(const std::string& text, const std::string& fileName);
    std::string Format() const;

    /// Throws SettingsError when an item is not in the master data.
    void CheckAgainst(const MasterCatalog& master) const;
};

}  // namespace server
