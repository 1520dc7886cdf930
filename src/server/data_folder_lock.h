#pragma once

#include <filesystem>
#include <stdexcept>

namespace server {

/// Holds the server's data folder for this process: a second server on the same folder, in this process or
/// another, is refused rather than left to write the same database. The lock goes with the process, so a killed
/// server leaves nothing to clean up.
class DataFolderLock {
public:
    /// Throws std::runtime_error with one line naming the folder when another server holds it.
    explicit DataFolderLock(const std::filesystem::path& folder);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

private:
    int _fd = -1;
};

}  // namespace server
