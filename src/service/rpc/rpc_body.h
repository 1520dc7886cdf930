#pragma once

// The bodies of the game service's unary calls. A call without arguments sends nil (C0), one with a single argument
// that value alone, and one with several an array of them in declared order. Replies are one value of the declared
// type; a call without a result accepts only nil.

#include <cstdint>
#include <optional>
#include <span>
#include <tuple>

#include "wire/fields.h"
#include "wire/formatters.h"

namespace service {

/// A MessagePack binary value (C4, C5 or C6). Wrap it in std::optional where nil may stand for it.
struct Binary {
    wire::Bytes bytes;
};

/// The reply of an operation that answers nothing: only nil decodes into it.
struct NoReply {};

/// The body of a call with these arguments, through the options' resolver: several arguments go as their argument
/// tuple, whose formatter only a resolver that lists the tuple has. Throws wire::FormatterNotFound when the chain
/// lacks a formatter.
template <class... Args>
wire::Bytes EncodeRequest(const wire::SerializerOptions& options, const Args&... args) {
    wire::Writer out;
    if constexpr (sizeof...(Args) == 0) {
        out.WriteNil();
    } else if constexpr (sizeof...(Args) == 1) {
        (options.FormatterOf<Args>().Serialize(out, args, options), ...);
    } else {
        options.FormatterOf<std::tuple<Args...>>().Serialize(out, std::tuple<Args...>(args...), options);
    }
    return std::move(out).Take();
}

/// Decodes a reply body through the options' resolver; throws wire::DecodeError when it is not one value of type T.
template <class T>
T DecodeReply(std::span<const std::uint8_t> body, const wire::SerializerOptions& options) {
    return wire::Deserialize<T>(body, options);
}

/// The same with the forms known at compile time, for the programs that are not the game.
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
