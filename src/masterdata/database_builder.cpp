/*
 * Packs serialized tables into one growing byte area and notes where they start and how long they
 * are. Append checks the name, then sorts and serializes the rows, and AppendRun records and
 * stores the bytes. Output puts the header before the area, so offsets count from the header's end
 * and do not depend on its size.
 */
#include "masterdata/database_builder.h"

#include <limits>
#include <stdexcept>
#include <string>

namespace master {
namespace {

constexpr std::size_t kInitialAreaSize = 1024;

}  // namespace

DatabaseBuilder::DatabaseBuilder() {
    _area.reserve(kInitialAreaSize);
}

// Runs before any sorting or serializing, so a repeated table leaves both the header and the area
// unchanged.
void DatabaseBuilder::CheckNotAppended(std::string_view name, const std::string& typeName) const {
    for (const Entry& entry : _header) {
        if (entry.name != name) continue;
        throw std::logic_error("TableName is already appended in builder. TableName: " + std::string(name) +
                               " Type:" + typeName);
    }
}

void DatabaseBuilder::AppendRun(std::string_view name, std::span<const std::uint8_t> run) {
    // Offsets and lengths travel as signed 32-bit numbers.
    constexpr auto kLimit = static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max());
    // Checked before either member changes; a table that is too large leaves the earlier ones
    // intact.
    if (_area.size() + run.size() > kLimit) throw std::length_error("master tables over 2 GiB do not fit a blob");
    // The offset is the area's size before the insert: runs of 10 and 5 bytes give [0, 10] and
    // [10, 5]. The entry keeps only a view of the name, whose characters must outlive the builder.
    _header.push_back({name, static_cast<std::int32_t>(_area.size()), static_cast<std::int32_t>(run.size())});
    _area.insert(_area.end(), run.begin(), run.end());
}

wire::Bytes DatabaseBuilder::Header() const {
    wire::Writer out;
    out.WriteMapHeader(static_cast<std::uint32_t>(_header.size()));
    for (const Entry& entry : _header) {
        out.WriteString(entry.name);
        out.WriteArrayHeader(2);
        out.WriteInt32Forced(entry.offset);
        out.WriteInt32Forced(entry.length);
    }
    return std::move(out).Take();
}

wire::Bytes DatabaseBuilder::Build() const {
    wire::Bytes blob = Header();
    blob.insert(blob.end(), _area.begin(), _area.end());
    return blob;
}

void DatabaseBuilder::WriteToStream(std::ostream& stream) const {
    const wire::Bytes header = Header();
    stream.write(reinterpret_cast<const char*>(header.data()), static_cast<std::streamsize>(header.size()));
    stream.write(reinterpret_cast<const char*>(_area.data()), static_cast<std::streamsize>(_area.size()));
}

}  // namespace master
