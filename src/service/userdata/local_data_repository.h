#pragma once

#include <concepts>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "wire/fields.h"

namespace userdata {

/// A record that the device keeps in a file of its own, named by the record type.
template <class T>
concept LocalRecord = wire::Record<T> && std::default_initializable<T> && requires {
    { T::kFileName } -> std::convertible_to<std::string_view>;
};

/// The device's encrypted record files. Implementations compress, encrypt and place the bytes; this side sees each
/// record as its plain MessagePack value. Everything runs synchronously on the caller's thread, and every failure
/// (a file that cannot be read, decrypted or decoded; a write that cannot finish) is thrown to the caller.
class ILocalDataRepository {
public:
    virtual ~ILocalDataRepository() = default;

    /// The stored value of the record, or nothing when its file does not exist.
    virtual std::optional<wire::Bytes> Read(std::string_view fileName) = 0;
    /// Creates or replaces the record's file; a failed write leaves the old file whole.
    virtual void Write(std::string_view fileName, std::span<const std::uint8_t> value) = 0;
    /// Deletes the record's file; nothing happens when there is none.
    virtual void Remove(std::string_view fileName) = 0;
    /// Moves a damaged file out of the way, to its name plus ".bad", so that the next save starts afresh.
    virtual void SetAside(std::string_view fileName) = 0;

    /// The stored record, or a new one (its constructor values) when there is no file or it holds nil.
    template <LocalRecord T>
    T Get() {
        std::optional<wire::Bytes> value = Read(T::kFileName);
        if (!value) return T{};
        wire::Reader in(*value);
        if (in.TryReadNil()) return T{};
        return wire::Read<T>(in);
    }
    template <LocalRecord T>
    void Save(const T& record) {
        Write(T::kFileName, wire::Serialize(record));
    }
    template <LocalRecord T>
    void Delete() {
        Remove(T::kFileName);
    }
};

}  // namespace userdata
