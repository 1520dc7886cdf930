/*
 * Converts a Data tree to bytes and back by two matching recursive functions, Write and Read,
 * which must agree on the form of each kind. Only the values travel: a value's file and line are
 * not written, so a decoded tree has no source until a caller sets one.
 */
#include "platform/assets/data_io.h"

#include "wire/decode_error.h"
#include "wire/reader.h"
#include "wire/writer.h"

namespace yk {
namespace {

void Write(wire::Writer& w, const Data& d) {
    switch (d.GetKind()) {
        case Data::Kind::Null: w.WriteNil(); break;
        case Data::Kind::Bool: w.WriteBool(d.AsBool()); break;
        case Data::Kind::Int: w.WriteInt(d.AsInt()); break;
        // A float stays a float even when it is whole, so 3.0 is not stored as the integer 3.
        case Data::Kind::Float: w.WriteDouble(d.AsFloat()); break;
        case Data::Kind::String: w.WriteString(d.AsString()); break;
        case Data::Kind::List:
            w.WriteArrayHeader(static_cast<std::uint32_t>(d.Items().size()));
            for (auto& item : d.Items()) Write(w, item);
            break;
        case Data::Kind::Map:
            w.WriteMapHeader(static_cast<std::uint32_t>(d.Entries().size()));
            for (auto& [k, v] : d.Entries()) {
                w.WriteString(k);
                Write(w, v);
            }
            break;
    }
}

Data Read(wire::Reader& r) {
    switch (r.NextKind()) {
        case wire::Kind::Nil: r.ReadNil(); return {};
        case wire::Kind::Bool: return Data::Bool(r.ReadBool());
        case wire::Kind::Integer: return Data::Int(r.ReadInteger<std::int64_t>());
        case wire::Kind::Float: return Data::Float(r.ReadDouble());
        case wire::Kind::String: return Data::String(r.ReadString());
        case wire::Kind::Array: {
            // Lives until the list is complete, so during the recursion one guard stands for each
            // list or map still open.
            wire::Reader::Nesting nesting(r);
            std::uint32_t count = r.ReadArrayHeader();
            std::vector<Data> items;
            items.reserve(count);
            for (std::uint32_t i = 0; i < count; ++i) items.push_back(Read(r));
            return Data::List(std::move(items));
        }
        case wire::Kind::Map: {
            wire::Reader::Nesting nesting(r);
            std::uint32_t count = r.ReadMapHeader();
            std::vector<Data::Entry> entries;
            entries.reserve(count);
            for (std::uint32_t i = 0; i < count; ++i) {
                // Read into a local first: as two arguments of one call, key and value could be
                // read in either order, and the bytes hold the key first.
                std::string key = r.ReadString();
                entries.emplace_back(std::move(key), Read(r));
            }
            return Data::Map(std::move(entries));
        }
        // Kinds that Data cannot hold end here.
        default: r.Fail("unexpected value in a content file");
    }
}

}  // namespace

std::vector<std::uint8_t> EncodeData(const Data& data) {
    wire::Writer writer;
    Write(writer, data);
    return std::move(writer).Take();
}

Data DecodeData(std::span<const std::uint8_t> bytes) {
    try {
        wire::Reader reader(bytes);
        return Read(reader);
    } catch (const wire::DecodeError& error) {
        // Callers need to know only ContentError; the reader's own error type does not leave this
        // function.
        throw ContentError(std::string("damaged content file: ") + error.what());
    }
}

}  // namespace yk
