/*
 * Loads the packaged master blob from disk and turns blobs into databases. Reading and building
 * are separate steps, so a fetched blob takes the same build path as a packaged one. Failures
 * leave as exceptions, and a database is returned only once it is complete.
 */
#include "masterdata/master_db_file.h"

#include <fstream>
#include <stdexcept>
#include <string>

#include "wire/decode_error.h"

namespace master {

wire::Bytes ReadMasterDbFile(const std::filesystem::path& contentFolder) {
    const std::filesystem::path path = contentFolder / kMasterDbFile;
    std::ifstream file(path, std::ios::binary);
    if (!file) throw std::runtime_error("cannot open the master data " + path.string());
    std::error_code error;
    // The overload with an error code does not throw on a file system error, so the message below
    // can name the master data.
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error) throw std::runtime_error("cannot read the master data " + path.string() + ": " + error.message());

    wire::Bytes bytes(static_cast<std::size_t>(size));
    std::size_t done = 0;
    // An empty file skips the loop and yields no bytes, which BuildMasterDb then rejects.
    while (done < bytes.size()) {
        file.read(reinterpret_cast<char*>(bytes.data() + done), static_cast<std::streamsize>(bytes.size() - done));
        const auto count = static_cast<std::size_t>(file.gcount());
        if (count == 0) {
            throw std::runtime_error("the master data " + path.string() + " ends after " + std::to_string(done) +
                                     " of " + std::to_string(bytes.size()) + " bytes");
        }
        done += count;
        // A short read sets the end and fail bits, which would block the next read. With 6 of 10
        // bytes read, clearing them allows one more try; if that brings 0 bytes, the error reports
        // 6 of 10.
        file.clear();
    }
    return bytes;
}

std::shared_ptr<const MemoryDatabase> BuildMasterDb(std::span<const std::uint8_t> blob) {
    if (blob.empty()) throw wire::DecodeError("master blob: no bytes");
    return std::make_shared<const MemoryDatabase>(blob, true);
}

std::shared_ptr<const MemoryDatabase> BuildMasterDb(std::span<const std::uint8_t> blob,
                                                    const wire::IFormatterResolver* formatterResolver) {
    if (blob.empty()) throw wire::DecodeError("master blob: no bytes");
    return std::make_shared<const MemoryDatabase>(blob, true, formatterResolver);
}

}  // namespace master
