/*
 * Reads, writes and checks the settings for new accounts. LoadOrCreate either writes the defaults
 * through Format and returns them, or reads the file and hands its text to Parse. Parse splits
 * each line at its tabs and wraps the cells in a LineReader, which converts values and turns a
 * failure into a SettingsError with file and line. CheckAgainst is a separate step that needs a
 * loaded catalog, so neither LoadOrCreate nor Parse notices an unknown item id.
 */
#include "server/new_account_settings.h"

#include <charconv>
#include <fstream>
#include <sstream>

#include <fmt/format.h>

namespace server {
namespace {

// Gives at least one cell, so the key can be read without a check; adjacent tabs give empty cells.
// On the last cell `tab` is npos, and npos - start is still at least the length left, so substr
// takes the rest.
std::vector<std::string> SplitTabs(const std::string& line) {
    std::vector<std::string> cells;
    std::size_t start = 0;
    while (true) {
        const std::size_t tab = line.find('\t', start);
        cells.push_back(line.substr(start, tab - start));
        if (tab == std::string::npos) return cells;
        start = tab + 1;
    }
}

// One line's cells with its place in the file. Number and Text do not check the index, so
// ExpectCells has to come first for anything but the key.
class LineReader {
public:
    LineReader(const std::string& fileName, int line, std::vector<std::string> cells)
        : _where(fmt::format("{}:{}", fileName, line)), _cells(std::move(cells)) {}

    [[noreturn]] void Fail(const std::string& what) const { throw SettingsError(_where + ": " + what); }

    // The count includes the key, while the message counts values only: "gold", "1", "2" against 2
    // reports 1 value wanted, not 2.
    void ExpectCells(std::size_t count) const {
        if (_cells.size() != count) {
            Fail(fmt::format("'{}' takes {} value(s), not {}", _cells[0], count - 1, _cells.size() - 1));
        }
    }

    template <class T>
    T Number(std::size_t index) const {
        const std::string& cell = _cells[index];
        T value{};
        const auto [end, error] = std::from_chars(cell.data(), cell.data() + cell.size(), value);
        // The whole cell must be consumed, so "12x", " 12" and an empty cell fail, as does
        // 4294967296 for a 32-bit unsigned setting.
        if (error != std::errc{} || end != cell.data() + cell.size()) Fail("'" + cell + "' is not a number in range");
        return value;
    }

    const std::string& Text(std::size_t index) const { return _cells[index]; }

private:
    std::string _where;
    std::vector<std::string> _cells;
};

}  // namespace

// A single-valued key that is absent keeps its default, and one given twice takes the later line;
// item and mail_item lines add up instead.
NewAccountSettings NewAccountSettings::Parse(const std::string& text, const std::string& fileName) {
    NewAccountSettings settings;
    // The defaults hold seven items; without clearing, a file with one item line would grant eight
    // entries. A file without item lines therefore grants none.
    settings.items.clear();
    settings.mailItems.clear();
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        // The file is read in binary, so a Windows line ending leaves its '\r' here. It must go
        // before the empty test and before "yes" is compared.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line.front() == '#') continue;
        const LineReader row(fileName, number, SplitTabs(line));
        const std::string& key = row.Text(0);
        const auto single = [&] { row.ExpectCells(2); };
        if (key == "stamina") {
            single();
            settings.stamina = row.Number<std::uint32_t>(1);
        } else if (key == "gold") {
            single();
            settings.gold = row.Number<std::uint32_t>(1);
        } else if (key == "free_orbs") {
            single();
            settings.freeOrbs = row.Number<std::uint32_t>(1);
        } else if (key == "skip_tickets") {
            single();
            settings.skipTickets = row.Number<std::int32_t>(1);
        } else if (key == "item") {
            row.ExpectCells(3);
            settings.items.emplace_back(row.Number<std::uint32_t>(1), row.Number<std::uint32_t>(2));
        } else if (key == "welcome_mail") {
            single();
            const std::string& value = row.Text(1);
            if (value != "yes" && value != "no") row.Fail("'" + value + "' is neither yes nor no");
            settings.welcomeMail = value == "yes";
        } else if (key == "mail_title") {
            single();
            settings.mailTitle = row.Text(1);
        } else if (key == "mail_body") {
            single();
            settings.mailBody = row.Text(1);
        } else if (key == "mail_gold") {
            single();
            settings.mailGold = row.Number<std::uint32_t>(1);
        } else if (key == "mail_item") {
            row.ExpectCells(3);
            settings.mailItems.emplace_back(row.Number<std::uint32_t>(1), row.Number<std::uint32_t>(2));
        } else {
            row.Fail("unknown setting '" + key + "'");
        }
    }
    return settings;
}

// Writes the same keys that Parse accepts, one line for each item, so a file made from the
// defaults reads back as the defaults.
std::string NewAccountSettings::Format() const {
    std::string text = "# What a new account starts with. One setting a line: key, a tab, value(s).\n";
    text +=
        fmt::format("stamina\t{}\ngold\t{}\nfree_orbs\t{}\nskip_tickets\t{}\n", stamina, gold, freeOrbs, skipTickets);
    for (const auto& [id, count] : items) text += fmt::format("item\t{}\t{}\n", id, count);
    text += fmt::format("welcome_mail\t{}\n", welcomeMail ? "yes" : "no");
    text += fmt::format("mail_title\t{}\nmail_body\t{}\nmail_gold\t{}\n", mailTitle, mailBody, mailGold);
    for (const auto& [id, count] : mailItems) text += fmt::format("mail_item\t{}\t{}\n", id, count);
    return text;
}

NewAccountSettings NewAccountSettings::LoadOrCreate(const std::filesystem::path& file) {
    if (!std::filesystem::exists(file)) {
        NewAccountSettings defaults;
        std::ofstream out(file, std::ios::binary);
        out << defaults.Format();
        // This one test also covers a file that did not open, since writing to a failed stream
        // does nothing and leaves it failed.
        if (!out) throw SettingsError("cannot write " + file.string());
        return defaults;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) throw SettingsError("cannot read " + file.string());
    std::stringstream text;
    text << in.rdbuf();
    return Parse(text.str(), file.string());
}

// Looks at ids only, not counts, and stops at the first unknown one. The mail's items are checked
// even when the welcome mail is off.
void NewAccountSettings::CheckAgainst(const MasterCatalog& master) const {
    for (const auto& [id, count] : items) {
        if (!master.Item(id)) throw SettingsError(fmt::format("new accounts get the unknown item {}", id));
    }
    for (const auto& [id, count] : mailItems) {
        if (!master.Item(id)) throw SettingsError(fmt::format("the welcome mail holds the unknown item {}", id));
    }
}

}  // namespace server
