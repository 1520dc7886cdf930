#pragma once

// The bodies of the game service's unary calls. A call without arguments sends nil (C0), one with a single argument
// that value alone, and one with several an array of them in declared order. Replies are one value of the declared
// type; a call without a result accepts only nil.

#include <cstdint>
#include <optional>
#include <span>

#include "wire/fields.h"

namespace service {

/// A MessagePack binary value (C4, C5 or C6). Wrap it in std::optional where nil may stand for it.
struct Binary {
    wire::Bytes bytes;
};

/// The reply of an operation that answers nothing: only nil decodes into it.
struct NoReply {};

template <class... Args>
wire::Bytes EncodeRequest(const Args&... args) {
    wire::Writer out;
    if constexpr (sizeof...(Args) == 0) {
        out.WriteNil();
    } else if constexpr (sizeof...(Args) == 1) {
        (wire::Write(out, args), ...);
    } else {
        out.WriteArrayHeader(sizeof...(Args));
        (wire::Write(out, args), ...);
    }
    return std::move(out).Take();
}

/// Decodes a reply body; throws wire::DecodeError when it is not one value of type T.
template <class T>
T DecodeReply(std::span<const std::uint8_t> body) {
    return wire::Deserialize<T>(body);
}

}  // namespace service

namespace wire {

template <>
struct Codec<service::Binary> {
    static void Write(Writer& out, const service::Binary& value) { out.WriteBin(value.bytes); }
    static service::Binary Read(Reader& in) {
        auto bytes = in.ReadBin();
        return {Bytes(bytes.begin(), bytes.end())};
    }
};

template <>
struct Codec<service::NoReply> {
    static void Write(Writer& out, const service::NoReply&) { out.WriteNil(); }
    static service::NoReply Read(Reader& in) {
        in.ReadNil();
        return {};
    }
};

}  // namespace wire
