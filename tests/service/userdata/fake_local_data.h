// The device's record files, held in memory. Records the order of its start hook and of every access.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/objects/container.h"
#include "service/userdata/local_data_repository.h"

namespace userdata {

class FakeLocalData final : public ILocalDataRepository, public yk::IInitializable {
public:
    void Initialize() override { log.push_back("initialize"); }
    std::optional<wire::Bytes> Read(std::string_view fileName) override {
        log.push_back("read " + std::string(fileName));
        if (damaged.contains(std::string(fileName))) throw std::runtime_error("cannot decrypt");
        auto file = files.find(std::string(fileName));
        if (file == files.end()) return std::nullopt;
        return file->second;
    }
    void Write(std::string_view fileName, std::span<const std::uint8_t> value) override {
        log.push_back("write " + std::string(fileName));
        files[std::string(fileName)] = wire::Bytes(value.begin(), value.end());
    }
    void Remove(std::string_view fileName) override { files.erase(std::string(fileName)); }
    void SetAside(std::string_view fileName) override {
        damaged.erase(std::string(fileName));
        setAside.emplace_back(fileName);
    }

    std::map<std::string, wire::Bytes> files;
    std::set<std::string> damaged;
    std::vector<std::string> setAside;
    std::vector<std::string> log;
};

}  // namespace userdata
