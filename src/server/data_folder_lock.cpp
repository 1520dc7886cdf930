#include "server/data_folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace server {

DataFolderLock::DataFolderLock(const std::filesystem::path& folder) {
    const std::filesystem::path file = folder / "lock";
    _fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (_fd < 0) throw std::runtime_error("cannot open " + file.string() + ": " + std::strerror(errno));
    // flock belongs to the open file, so a second open in this same process is refused too.
    if (::flock(_fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(_fd);
        if (error == EWOULDBLOCK) {
            throw std::runtime_error("the data folder " + folder.string() + " is in use by another server");
        }
        throw std::runtime_error("cannot lock " + file.string() + ": " + std::strerror(error));
    }
}

DataFolderLock::~DataFolderLock() {
    ::close(_fd);
}

}  // namespace server
