// The device's record files, held in memory as their plain values. Records the order of its start hook and reads.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/objects/container.h"
#include "resources/local_data_repository.h"

namespace userdata {

class FakeLocalData final : public OrvCA::LocalData::ILocalDataRepository, public yk::IInitializable {
public:
    void Initialize() override { log.push_back("initialize"); }

    /// The record's map as stored (without the file packing).
    wire::Bytes Plain(const std::string& fileName) const {
        const wire::Bytes& packed = files.at(fileName);
        wire::Reader in(packed);
        return wire::ReadLz4(in).value_or(packed);
    }

    std::map<std::string, wire::Bytes> files;
    std::vector<std::string> log;

protected:
    std::optional<std::vector<std::uint8_t>> Load(const std::string& fileName) override {
        log.push_back("read " + fileName);
        auto file = files.find(fileName);
        if (file == files.end()) return std::nullopt;
        wire::Reader in(file->second);
        return wire::ReadLz4(in).value_or(file->second);
    }
    void Store(const std::string& fileName, std::span<const std::uint8_t> packed) override {
        files[fileName] = wire::Bytes(packed.begin(), packed.end());
    }
    void Remove(const std::string& fileName) override { files.erase(fileName); }
};

}  // namespace userdata
