// Master tables: content/master/<Table>.tsv compiled into the blob "Master/Master.bin" that the server serves and
// the game reads. The format is described in docs/master-data.md.
#include <charconv>
#include <fstream>
#include <map>
#include <set>

#include "content/content_step.h"
#include "masterdata/database_builder.h"
#include "masterdata/records.h"

namespace yk::content {
namespace {

struct Cell {
    std::string text;
    bool empty() const { return text.empty(); }
};

class TableError : public BuildError {
public:
    using BuildError::BuildError;
};

template <class N>
N Number(const std::string& text, const std::string& where) {
    N value{};
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        throw TableError(fmt::format("{}: \"{}\" is not a number that fits the column", where, text));
    return value;
}

/// Reads one cell into a member. An empty cell is absent for texts and optional columns and 0 otherwise; "" is an
/// empty text; a list is written 1,2,3 and an empty list [].
template <class M>
struct CellReader {
    static M Read(const std::string& text, const std::string& where) {
        if constexpr (std::is_same_v<M, master::Text>) {
            if (text.empty()) return master::Text();
            if (text == "\"\"") return master::Text(std::string_view());
            return master::Text(text);
        } else if constexpr (std::is_enum_v<M>) {
            return static_cast<M>(text.empty() ? 0 : Number<std::underlying_type_t<M>>(text, where));
        } else if constexpr (std::is_arithmetic_v<M>) {
            return text.empty() ? M{} : Number<M>(text, where);
        } else {
            return ReadComposite(text, where);
        }
    }
    static M ReadComposite(const std::string& text, const std::string& where);
};

template <class V>
struct CellReader<std::optional<V>> {
    static std::optional<V> Read(const std::string& text, const std::string& where) {
        if (text.empty()) return std::nullopt;
        return CellReader<V>::Read(text, where);
    }
};

template <class E>
struct CellReader<std::vector<E>> {
    static std::vector<E> Read(const std::string& text, const std::string& where) {
        std::vector<E> items;
        if (text.empty() || text == "[]") return items;
        for (std::size_t start = 0; start <= text.size();) {
            auto comma = text.find(',', start);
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

/// Columns that name a row of another table; 0 names none.
const std::map<std::string, std::string, std::less<>> kReferences = {
    {"CharacterID", "Character"},  {"LimitBreakItemID", "Item"},      {"StageNodeID", "StageNode"},
    {"ChapterID", "Chapter"},      {"MonsterID", "Monster"},          {"TreasureID", "Treasure"},
    {"EquipmentID", "Equipment"},  {"MissionID", "Mission"},          {"LoginBonusID", "LoginBonus"},
    {"SkillID", "CharacterSkill"}, {"OpenCharacterIDs", "Character"}, {"MissionIDs", "StageMission"},
};

struct ParsedTable {
    std::string file;
    std::set<std::uint32_t> keys;
    // (column, value, where) of every reference, checked once every table is read.
    std::vector<std::tuple<std::string, std::uint32_t, std::string>> references;
};

std::vector<std::vector<std::string>> SplitLines(const std::string& text) {
    std::vector<std::vector<std::string>> lines;
    std::size_t start = 0;
    if (text.starts_with("\xEF\xBB\xBF")) start = 3;
    while (start < text.size()) {
        auto end = text.find('\n', start);
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<std::string> cells;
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

template <class T>
std::vector<T> ReadTable(const std::filesystem::path& path, const std::string& name, ParsedTable& parsed) {
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto lines = SplitLines(text);
    std::vector<T> rows;
    if (lines.empty()) throw TableError(name + ":1: a table needs a header row of column names");
    const auto& header = lines[0];
    // Which field each column fills.
    std::vector<std::function<void(T&, const std::string&, const std::string&)>> setters(header.size());
    std::vector<std::string> known;
    wire::ForEachField<T>([&](const auto& field) { known.emplace_back(field.name); });
    for (std::size_t c = 0; c < header.size(); ++c) {
        bool found = false;
        wire::ForEachField<T>([&](const auto& field) {
            if (field.name != header[c]) return;
            found = true;
            if constexpr (requires { field.member; }) {
                using M = std::remove_cvref_t<decltype(std::declval<T&>().*(field.member))>;
                auto member = field.member;
                setters[c] = [member](T& row, const std::string& cell, const std::string& where) {
                    row.*member = CellReader<M>::Read(cell, where);
                };
            }
        });
        if (!found) {
            std::string nearest;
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
            throw TableError(fmt::format("{}:1: {} has no column \"{}\"{}", name, master::TableName<T>(), header[c],
                                         nearest.empty() ? "" : fmt::format(" (did you mean \"{}\"?)", nearest)));
        }
    }
    for (std::size_t l = 1; l < lines.size(); ++l) {
        const auto& cells = lines[l];
        if (cells.size() == 1 && cells[0].empty()) continue;
        if (!cells[0].empty() && cells[0][0] == '#') continue;
        std::string where = fmt::format("{}:{}", name, l + 1);
        if (cells.size() > header.size()) throw TableError(where + ": more cells than columns");
        T row{};
        for (std::size_t c = 0; c < cells.size(); ++c) {
            if (!setters[c]) continue;
            setters[c](row, cells[c], where + " (" + header[c] + ")");
            if (auto ref = kReferences.find(header[c]); ref != kReferences.end() && !cells[c].empty())
                for (auto& id : CellReader<std::vector<std::uint32_t>>::Read(cells[c], where))
                    if (id != 0) parsed.references.emplace_back(ref->second, id, where + " (" + header[c] + ")");
        }
        std::uint32_t key = row.*(master::kKeyColumn<T>.member);
        if (!parsed.keys.insert(key).second) throw TableError(fmt::format("{}: the key {} is given twice", where, key));
        rows.push_back(std::move(row));
    }
    return rows;
}

class MasterStep final : public ContentStep {
public:
    std::string Name() const override { return "master tables"; }

    std::vector<Job> Plan(const BuildContext& context) override {
        Job job;
        job.name = "master tables";
        for (auto& relative : context.files)
            if (relative.starts_with("master/") && EndsWith(relative, ".tsv"))
                job.inputs.push_back(context.source / relative);
        if (job.inputs.empty()) return {};
        job.outputs = {{"Master/Master", "master", "Master/Master.bin"}};
        job.run = [source = context.source, output = context.output, files = context.files] {
            master::DatabaseBuilder builder;
            std::map<std::string, ParsedTable> tables;
            std::set<std::string> expected;
#define YOIAKARI_READ_TABLE(Record)                                                      \
    {                                                                                    \
        std::string name = "master/" #Record ".tsv";                                     \
        expected.insert(name);                                                           \
        if (std::filesystem::exists(source / name)) {                                    \
            auto rows = ReadTable<master::Record>(source / name, name, tables[#Record]); \
            builder.Append(rows);                                                        \
        }                                                                                \
    }
            YOIAKARI_MASTER_TABLES(YOIAKARI_READ_TABLE)
#undef YOIAKARI_READ_TABLE
            for (auto& file : files)
                if (file.starts_with("master/") && EndsWith(file, ".tsv") && !expected.contains(file))
                    throw TableError(file + ":1: no master table has this name");
            for (auto& [table, parsed] : tables)
                for (auto& [target, id, where] : parsed.references) {
                    auto it = tables.find(target);
                    if (it == tables.end() || !it->second.keys.contains(id))
                        throw TableError(fmt::format("{}: no {} with the key {}", where, target, id));
                }
            auto blob = builder.Build();
            WriteFile(output / "Master" / "Master.bin", blob.data(), blob.size());
        };
        return {std::move(job)};
    }
};

YK_CONTENT_STEP(MasterStep)

}  // namespace
}  // namespace yk::content
