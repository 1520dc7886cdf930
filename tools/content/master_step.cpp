// Master tables: content/master/<Table>.tsv compiled into the blob "Master/Master.bin" that the server serves and
// the game reads. The format is described in docs/master-data.md.
#include <fmt/ranges.h>

#include <charconv>
#include <fstream>
#include <map>
#include <set>

#include "content/content_step.h"
#include "masterdata/database_builder.h"
#include "masterdata/records.h"
#include "platform/assets/content.h"

namespace yk::content {
namespace {

namespace fs = std::filesystem;

// Ends the reading of the tables at the first defect. Its message starts with the file and line.
class TableError : public BuildError {
public:
    using BuildError::BuildError;
};

// Accepts a cell only if the whole of it is a number in the range of N. For an 8-bit unsigned
// column "300" is out of range, "12a" stops before its end, and "-1", "+1" and " 1" do not parse.
template <class N>
N Number(const std::string& text, const std::string& where) {
    N value{};
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        throw TableError(fmt::format("{}: \"{}\" is not a number that fits the column", where, text));
    return value;
}

/// A cell cannot hold a line break, so texts spell it `\n`.
std::string Unescape(const std::string& text) {
    // Only a backslash followed by `n` is replaced; other backslashes stay as they are, including
    // one at the very end. There is no way to escape the pair itself: two backslashes and an `n`
    // give one backslash and a line break.
    std::string result;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            result += '\n';
            ++i;
        } else {
            result += text[i];
        }
    }
    return result;
}

/// Reads one cell into a member. An empty cell is absent for texts and optional columns and 0 otherwise; "" is an
/// empty text; a list is written 1,2,3 and an empty list [].
template <class M>
struct CellReader {
    static M Read(const std::string& text, const std::string& where) {
        if constexpr (std::is_same_v<M, master::Text>) {
            if (text.empty()) return master::Text();
            if (text == "\"\"") return master::Text(std::string_view());
            return master::Text(Unescape(text));
        } else if constexpr (std::is_enum_v<M>) {
            // The cell holds the enum's number, not its name, and the number is checked only
            // against the range of the underlying type, not against the named values.
            return static_cast<M>(text.empty() ? 0 : Number<std::underlying_type_t<M>>(text, where));
        } else if constexpr (std::is_arithmetic_v<M>) {
            return text.empty() ? M{} : Number<M>(text, where);
        } else {
            return ReadComposite(text, where);
        }
    }
    static M ReadComposite(const std::string& text, const std::string& where);
};

// Tests for an empty cell before the inner reader would turn it into 0, so absent and 0 stay
// apart: an empty cell gives no value, "0" gives a value of 0. In an optional list, likewise, "[]"
// is a list that is present but empty.
template <class V>
struct CellReader<std::optional<V>> {
    static std::optional<V> Read(const std::string& text, const std::string& where) {
        if (text.empty()) return std::nullopt;
        return CellReader<V>::Read(text, where);
    }
};

template <class E>
struct CellReader<std::vector<E>> {
    // Each part goes through the reader of the element type, without the spaces around it, so "1,
    // 2,3" reads as 1, 2, 3. An empty part is still an element: in a list of numbers "1,,2" reads
    // as 1, 0, 2.
    static std::vector<E> Read(const std::string& text, const std::string& where) {
        std::vector<E> items;
        if (text.empty() || text == "[]") return items;
        // The `<=` allows one more pass after a trailing comma, which reads an empty last part:
        // "1,2," yields three elements.
        for (std::size_t start = 0; start <= text.size();) {
            auto comma = text.find(',', start);
            // Without a further comma the count is huge and `substr` cuts it to the rest of the
            // text.
            std::string part = text.substr(start, comma - start);
            while (!part.empty() && part.front() == ' ') part.erase(part.begin());
            while (!part.empty() && part.back() == ' ') part.pop_back();
            items.push_back(CellReader<E>::Read(part, where));
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
        return items;
    }
};

/// Columns that name a row of another table; 0 names none. "Table.Column" applies to that table only.
const std::map<std::string, std::string, std::less<>> kReferences = {
    {"CharacterID", "Character"},
    {"LimitBreakItemID", "Item"},
    {"StageNodeID", "StageNode"},
    {"ChapterID", "Chapter"},
    {"MonsterID", "Monster"},
    {"TreasureID", "Treasure"},
    {"EquipmentID", "Equipment"},
    {"MissionID", "Mission"},
    {"LoginBonusID", "LoginBonus"},
    {"SkillID", "CharacterSkill"},
    {"OpenCharacterIDs", "Character"},
    {"MissionIDs", "StageMission"},
    {"CharacterStandingImage.StatusID", "EquipmentStatus"},
    {"Equipment.StatusID", "EquipmentStatus"},
    {"Event.StartStageMasterId", "ValentineStage"},
    {"LoginBonusDetail.LoginBonusMasterID", "LoginBonus"},
    {"MissionDetails.MissionMasterID", "Mission"},
    {"MonsterDrop.Box01TreasureID", "Treasure"},
    {"MonsterDrop.Box02TreasureID", "Treasure"},
    {"MonsterDrop.Box03TreasureID", "Treasure"},
    {"MonsterStatus.DropMasterID", "MonsterDrop"},
    {"OtherShop.ItemID", "Item"},
    {"RewardList.ItemID", "Item"},
};

// Decides which catalogue kinds satisfy an address: "sprite" or "texture" for a picture, "audio"
// for a sound.
enum class AssetKind { Picture, Sound };

// For example, the cell "cave" under `StageBgName` is looked up as "Texture/Battle/BG/cave".
struct AddressColumn {
    std::string_view prefix;  // put before the cell, when the column holds only the end of the address
    AssetKind kind;
};

/// Columns whose cell is loaded by address; a missing asset is no error at run time, only a blank or silence, so the
/// build looks them up in the catalogue. `News.BannerImgName` is shown as text and is not listed.
const std::map<std::string, AddressColumn, std::less<>> kAddresses = {
    {"ThumbnailName", {"", AssetKind::Picture}},
    {"IconName", {"", AssetKind::Picture}},
    {"StageImageName", {"", AssetKind::Picture}},
    {"StageTitleImageName", {"", AssetKind::Picture}},
    {"StageBgName", {"Texture/Battle/BG/", AssetKind::Picture}},
    {"FilePath", {"", AssetKind::Picture}},
    {"CharacterHomeVoice.FilePath", {"", AssetKind::Sound}},
    {"ShopVoice.FilePath", {"", AssetKind::Sound}},
};

// Finds the rule for a column, or null if it has none. The name with its table is tried first so
// that it can override the general one: `FilePath` is a picture, but in `ShopVoice` it is a sound.
// The pointer leads into the map passed in.
template <class Map>
const typename Map::mapped_type* ColumnRule(const Map& rules, std::string_view table, const std::string& column) {
    if (auto it = rules.find(fmt::format("{}.{}", table, column)); it != rules.end()) return &it->second;
    if (auto it = rules.find(column); it != rules.end()) return &it->second;
    return nullptr;
}

// A promise that a row exists, noted while its table is read. It cannot be settled on the spot,
// because the target may be in a table that is read later.
struct Reference {
    std::vector<std::string> targets;  // any of them
    std::uint32_t id;
    std::string where;
};

// The full address, prefix included. ReadTables only collects these; MasterStep::Check compares
// them with the catalogue.
struct Address {
    std::string address;
    AssetKind kind;
    std::string where;
};

// What is left of a table once its rows are read: enough to check it against other tables and the
// catalogue without knowing its record type.
struct ParsedTable {
    std::map<std::uint32_t, std::string> keys;  // and where each is given
    std::vector<Reference> references;          // checked once every table is read
    std::vector<Address> addresses;             // checked against the catalogue
};

using Tables = std::map<std::string, ParsedTable, std::less<>>;

[[noreturn]] void Fail(const std::string& where, std::string_view message) {
    throw TableError(fmt::format("{}: {}", where, message));
}

/// Rules on single rows that the screens and the formulas rely on and that the blob cannot express.
template <class T>
void CheckRow(const T& row, const std::string& where, ParsedTable& parsed) {
    // An id of 0 names nothing and is not looked up. The column goes into the message, since
    // `where` gives just the line.
    auto refer = [&](std::vector<std::string> targets, std::uint32_t id, std::string_view column) {
        if (id != 0) parsed.references.push_back({std::move(targets), id, fmt::format("{} ({})", where, column)});
    };
    if constexpr (std::is_same_v<T, master::Character> || std::is_same_v<T, master::EquipmentStatus>) {
        // The growth formulas take Max - Min unsigned.
        if (row.MaxHP < row.MinHP || row.MaxATK < row.MinATK || row.MaxSPD < row.MinSPD)
            Fail(where, "a Max stat is below its Min");
    } else if constexpr (std::is_same_v<T, master::EquipmentUpgrade>) {
        // For example 10, 20, 40 and 30 pass, while 10, 20, 40 and 29 fail.
        if (row.MinusRate2 + row.MinusRate1 + row.PlusRate0 + row.PlusRate1 != 100)
            Fail(where, "the four rates do not add up to 100");
    } else if constexpr (std::is_same_v<T, master::MonsterStatus>) {
        // A multiplier of 1.9 passes and 0.9 does not. The test ignores the chances, so an attack
        // that is never chosen still needs a multiplier of at least 1.
        if (row.Attack01Mult < 1 || row.Attack02Mult < 1 || row.Attack03Mult < 1)
            Fail(where, "an attack multiplier below 1 (only its whole part counts)");
        if (row.Attack01Chance + row.Attack02Chance + row.Attack03Chance == 0) Fail(where, "no attack has a chance");
    } else if constexpr (std::is_same_v<T, master::Stage> || std::is_same_v<T, master::ValentineStage>) {
        // Other stage types may leave the list out. Only its length is tested here; that the
        // missions exist is checked through the `MissionIDs` entry of kReferences.
        if (row.StageType == 1 && (!row.MissionIDs || row.MissionIDs->size() != 3))
            Fail(where, "a battle stage needs exactly three MissionIDs");
    } else if constexpr (std::is_same_v<T, master::LoginBonusDetail>) {
        // `Type` decides which table `ItemID` points into, so the column cannot have a fixed entry
        // in kReferences. An absent id becomes 0, which `refer` skips.
        if (row.Type == 3) refer({"Item"}, row.ItemID.value_or(0), "ItemID");
        if (row.Type == 4) refer({"Equipment"}, row.ItemID.value_or(0), "ItemID");
    } else if constexpr (std::is_same_v<T, master::CharacterSkillOpenCondition>) {
        // Either table may hold the id. This is why ReadTables forbids an id that characters and
        // equipment share.
        refer({"Character", "Equipment"}, row.Arg1, "Arg1");
    } else if constexpr (std::is_same_v<T, master::Treasure>) {
        if (row.MinGold > row.MaxGold) Fail(where, "MinGold is above MaxGold");
        using Slot = std::tuple<std::uint8_t T::*, std::uint32_t T::*>;
        // Pairs each slot's type with its id through member pointers, so that one loop covers the
        // ten numbered column pairs.
        static constexpr Slot kSlots[] = {
            {&T::Item01Type, &T::Item01ID}, {&T::Item02Type, &T::Item02ID}, {&T::Item03Type, &T::Item03ID},
            {&T::Item04Type, &T::Item04ID}, {&T::Item05Type, &T::Item05ID}, {&T::Item06Type, &T::Item06ID},
            {&T::Item07Type, &T::Item07ID}, {&T::Item08Type, &T::Item08ID}, {&T::Item09Type, &T::Item09ID},
            {&T::Item10Type, &T::Item10ID},
        };
        for (std::size_t n = 0; n < std::size(kSlots); ++n) {
            auto [type, id] = kSlots[n];
            // Slots count from 1 in the column names: n = 0 gives "Item01ID" and n = 9 gives
            // "Item10ID".
            std::string column = fmt::format("Item{:02}ID", n + 1);
            // As with login bonuses, the type chooses the table. Types other than 1, 2 and 3 pass
            // without a check on their id.
            if (row.*type == 1) refer({"Item"}, row.*id, column);
            if (row.*type == 2) refer({"Equipment"}, row.*id, column);
            if (row.*type == 3 && row.*id != 999)
                Fail(where, fmt::format("{} of a party-equipment slot must be 999", column));
        }
    }
}

/// Levels are looked up by `Level` and walked one by one: no gaps, and a cost for each step.
template <class T>
void CheckRows(const std::vector<T>& rows, const std::vector<std::string>& wheres) {
    // Only these two tables are checked as a whole; for other record types the function does
    // nothing. `wheres` runs parallel to `rows`, so one index serves both.
    if constexpr (std::is_same_v<T, master::CharacterLevel> || std::is_same_v<T, master::UserRank>) {
        // Character levels are counted from 1, user ranks from 2.
        constexpr std::uint32_t first = std::is_same_v<T, master::CharacterLevel> ? 1 : 2;
        // Sorted by id, so the rows may stand in any order in the file. With the ids 1, 2 and 4
        // the third step expects 3 and reports "level 3 is missing" at the line of row 4.
        std::map<std::uint32_t, std::size_t> byId;
        for (std::size_t i = 0; i < rows.size(); ++i) byId.emplace(rows[i].ID, i);
        std::uint32_t expected = first;
        for (auto [id, i] : byId) {
            const T& row = rows[i];
            if (row.ID != row.Level) Fail(wheres[i], "ID and Level differ");
            if (row.Level != expected) Fail(wheres[i], fmt::format("level {} is missing", expected));
            if (row.NextExp == 0) Fail(wheres[i], "NextExp is 0");
            ++expected;
        }
    }
}

// Splits a file into lines and tab-separated cells. Blank lines are kept, because ReadTable works
// out line numbers from the index; a line break at the end of the file adds no further line.
std::vector<std::vector<std::string>> SplitLines(const std::string& text) {
    std::vector<std::vector<std::string>> lines;
    std::size_t start = 0;
    // Skips a UTF-8 byte order mark, which would otherwise become part of the first column's name
    // and keep it from matching a field.
    if (text.starts_with("\xEF\xBB\xBF")) start = 3;
    while (start < text.size()) {
        auto end = text.find('\n', start);
        std::string line = text.substr(start, end - start);
        // Files with Windows line ends would otherwise carry the carriage return into their last
        // cell.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<std::string> cells;
        // Yields at least one cell, even for a blank line, so callers may use `cells[0]` freely. A
        // tab at the end adds an empty cell.
        for (std::size_t s = 0;;) {
            auto tab = line.find('\t', s);
            cells.push_back(line.substr(s, tab - s));
            if (tab == std::string::npos) break;
            s = tab + 1;
        }
        lines.push_back(std::move(cells));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

// Each table's reader stays a function of its own: inlined into ReadTables, the readers of all the tables make one
// function that takes the optimiser longer than the rest of the file.
template <class T>
[[gnu::noinline]] std::vector<T> ReadTable(const fs::path& path, const std::string& name, ParsedTable& parsed) {
    // Works in two stages: the header is matched to the fields of T once, then each line is read
    // through the setters found. Column order is therefore free, and a field without a column
    // keeps its initial value.
    constexpr std::string_view table = master::TableName<T>();
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto lines = SplitLines(text);
    std::vector<T> rows;
    std::vector<std::string> wheres;
    if (lines.empty()) throw TableError(name + ":1: a table needs a header row of column names");
    const auto& header = lines[0];
    // Which field each column fills.
    std::vector<std::function<void(T&, const std::string&, const std::string&)>> setters(header.size());
    std::vector<std::string> known;
    wire::ForEachField<T>([&](const auto& field) { known.emplace_back(field.name); });
    for (std::size_t c = 0; c < header.size(); ++c) {
        bool found = false;
        // Looks the column up by its exact name. A field that has no `member` counts as found but
        // gets no setter, so its column is accepted and its cells are ignored.
        wire::ForEachField<T>([&](const auto& field) {
            if (field.name != header[c]) return;
            found = true;
            if constexpr (requires { field.member; }) {
                using M = std::remove_cvref_t<decltype(std::declval<T&>().*(field.member))>;
                // Copied for the lambda, which is called long after this visit to the field has
                // ended.
                auto member = field.member;
                setters[c] = [member](T& row, const std::string& cell, const std::string& where) {
                    row.*member = CellReader<M>::Read(cell, where);
                };
            }
        });
        if (!found) {
            std::string nearest;
            // A name is suggested only if fewer than four positions differ; on a tie the earlier
            // field wins. Letters are compared place by place, so "MaxHp" is one away from
            // "MaxHP", but "MxHP" is four away because each letter after the gap has shifted.
            std::size_t best = 4;
            for (auto& k : known) {
                std::size_t d = 0;
                for (std::size_t i = 0; i < std::max(k.size(), header[c].size()); ++i)
                    d += i >= k.size() || i >= header[c].size() || k[i] != header[c][i];
                if (d < best) {
                    best = d;
                    nearest = k;
                }
            }
            throw TableError(fmt::format("{}:1: {} has no column \"{}\"{}", name, table, header[c],
                                         nearest.empty() ? "" : fmt::format(" (did you mean \"{}\"?)", nearest)));
        }
    }
    for (std::size_t l = 1; l < lines.size(); ++l) {
        const auto& cells = lines[l];
        // Only a wholly empty line is skipped. One that holds just tabs has several cells and is
        // read as a row of empty ones.
        if (cells.size() == 1 && cells[0].empty()) continue;
        // A line is a remark if its first cell starts with `#`; the sign means nothing in later
        // cells.
        if (!cells[0].empty() && cells[0][0] == '#') continue;
        std::string where = fmt::format("{}:{}", name, l + 1);
        // Too few cells are fine, and the missing ones leave their fields as initialised. A
        // surplus cell has no column to go to.
        if (cells.size() > header.size()) throw TableError(where + ": more cells than columns");
        T row{};
        for (std::size_t c = 0; c < cells.size(); ++c) {
            if (!setters[c]) continue;
            std::string cellWhere = where + " (" + header[c] + ")";
            setters[c](row, cells[c], cellWhere);
            // An empty cell names neither a row nor an asset, so the rules below do not apply to
            // it.
            if (cells[c].empty()) continue;
            // The cell is read a second time, now as a list, so that columns with one id and
            // columns with several share this path: "12" adds one reference, "3,4" adds two.
            if (auto* target = ColumnRule(kReferences, table, header[c]))
                for (auto& id : CellReader<std::vector<std::uint32_t>>::Read(cells[c], cellWhere))
                    if (id != 0) parsed.references.push_back({{*target}, id, cellWhere});
            // A quoted empty text is a deliberate blank, not an address to look up.
            if (auto* address = ColumnRule(kAddresses, table, header[c]); address && cells[c] != "\"\"")
                parsed.addresses.push_back({std::string(address->prefix) + cells[c], address->kind, cellWhere});
        }
        // Keys must be unique within a table, since references find their rows by them. The
        // message points at the second row.
        std::uint32_t key = master::KeyOf(row);
        if (!parsed.keys.emplace(key, where).second)
            throw TableError(fmt::format("{}: the key {} is given twice", where, key));
        // Has to come before the row and its `where` are moved away.
        CheckRow(row, where, parsed);
        rows.push_back(std::move(row));
        wheres.push_back(std::move(where));
    }
    // Needs the full set of rows, because a gap between levels shows only once they are all read.
    CheckRows(rows, wheres);
    return rows;
}

/// Reads and checks every table of the content folder, appending the rows to `builder` when given.
Tables ReadTables(const fs::path& source, const std::vector<std::string>& files, master::DatabaseBuilder* builder) {
    Tables tables;
    std::set<std::string> expected;
    // Every record type is a table of the blob: one without a file is there, empty.
#define YOIAKARI_READ_TABLE(Record)                                                                            \
    {                                                                                                          \
        std::string name = "master/" #Record ".tsv";                                                           \
        expected.insert(name);                                                                                 \
        std::vector<master::Record> rows;                                                                      \
        if (fs::exists(source / name)) rows = ReadTable<master::Record>(source / name, name, tables[#Record]); \
        if (builder) builder->Append(rows);                                                                    \
    }
    // Expands to one block per record type, so tables are appended in the order of that list. A
    // table gets an entry in `tables` only if its file exists.
    YOIAKARI_MASTER_TABLES(YOIAKARI_READ_TABLE)
#undef YOIAKARI_READ_TABLE
    for (auto& file : files)
        if (file.starts_with("master/") && EndsWith(file, ".tsv") && !expected.contains(file))
            throw TableError(file + ":1: no master table has this name");
    // A table without a file has no entry and so no keys, which makes a reference to it fail.
    // `find` is used so that a lookup does not add an empty entry while the loop below walks the
    // map.
    auto has = [&](const std::string& table, std::uint32_t id) {
        auto it = tables.find(table);
        return it != tables.end() && it->second.keys.contains(id);
    };
    // Runs after the last table is read, so references may point forwards, backwards or into their
    // own table. One matching target is enough; a failure reads like "no Character or Equipment
    // with the key 7".
    for (auto& [table, parsed] : tables)
        for (auto& [targets, id, where] : parsed.references)
            if (std::ranges::none_of(targets, [&](const std::string& target) { return has(target, id); }))
                Fail(where, fmt::format("no {} with the key {}", fmt::join(targets, " or "), id));
    // A skill condition tells a character from an equipment piece by its id alone.
    if (auto equipment = tables.find("Equipment"); equipment != tables.end())
        for (auto& [id, where] : equipment->second.keys)
            if (has("Character", id)) Fail(where, fmt::format("the equipment id {} is also a character id", id));
    return tables;
}

// Plans a single job for the tables together, because they refer to each other and end up in one
// blob. A change to one file compiles them all again.
class MasterStep final : public ContentStep {
public:
    std::string Name() const override { return "master tables"; }

    std::vector<Job> Plan(const BuildContext& context) override {
        Job job;
        job.name = "master tables";
        for (auto& relative : context.files)
            if (relative.starts_with("master/") && EndsWith(relative, ".tsv"))
                job.inputs.push_back(context.source / relative);
        // Without tables there is no job, and so no catalogue entry for the blob.
        if (job.inputs.empty()) return {};
        job.outputs = {{"Master/Master", "master", "Master/Master.bin"}};
        // Captures copies, so the job does not depend on the context of the plan when a worker
        // thread runs it later.
        job.run = [source = context.source, output = context.output, files = context.files] {
            master::DatabaseBuilder builder;
            // Throws on a bad table before anything is written.
            ReadTables(source, files, &builder);
            auto blob = builder.Build();
            WriteFile(output / "Master" / "Master.bin", blob.data(), blob.size());
        };
        return {std::move(job)};
    }

    /// Every address in the tables names a picture or a sound of the build. The tables are read again: the blob may
    /// be up to date while the pictures changed.
    std::vector<std::string> Check(const BuildContext& context, const std::vector<Output>& catalogue) override {
        if (std::ranges::none_of(context.files, [](const std::string& f) { return f.starts_with("master/"); }))
            return {};
        // The addresses of the catalogue and those of the tables both pass through `Content::Key`,
        // so that they are compared in the same form.
        std::map<std::string, std::string> kinds;
        for (auto& entry : catalogue) kinds.emplace(Content::Key(entry.address), entry.kind);
        std::vector<std::string> problems;
        try {
            // Without a builder the tables are read and checked but no rows are gathered.
            for (auto& [table, parsed] : ReadTables(context.source, context.files, nullptr))
                for (auto& [address, kind, where] : parsed.addresses) {
                    auto it = kinds.find(Content::Key(address));
                    // The kind has to match as well as the address: a sound where a picture is
                    // wanted counts as missing.
                    bool fits = it != kinds.end() &&
                                (kind == AssetKind::Sound ? it->second == "audio"
                                                          : it->second == "sprite" || it->second == "texture");
                    // Unlike the errors inside ReadTables, which stop at the first, these are
                    // collected, so one build lists each address that fails.
                    if (!fits)
                        problems.push_back(fmt::format("{}: no {} at \"{}\"", where,
                                                       kind == AssetKind::Sound ? "sound" : "picture", address));
                }
        } catch (const std::exception& error) {
            // A table that cannot be read is reported like any other problem instead of ending the
            // build with an exception.
            problems.push_back(error.what());
        }
        return problems;
    }
};

// Registers the step during static initialisation, before `main` calls Build.
YK_CONTENT_STEP(MasterStep)

}  // namespace
}  // namespace yk::content
