/*
 * Wraps zlib for gzip, OpenSSL for digests and std::filesystem for copying and clearing folders,
 * all through static or free functions. The HMAC key is the one piece of shared state and has its
 * own mutex. The deleting functions build on each other: Clean hands subfolders to Delete, which
 * removes files that IsFileLocked does not report and then lets DeleteEmpty clear the folders left
 * empty. Clone throws on file system errors, while the deleting functions mostly take error codes
 * and go on past what they cannot remove.
 */
#include "resources/file_utility.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <sys/file.h>
#include <unistd.h>
#include <zlib.h>

#include <fstream>
#include <mutex>

#include "platform/os/log.h"

namespace OrvLib::Extensions {
namespace fs = std::filesystem;
namespace {

// 268,435,456 bytes. Bounds the memory that a small compressed input can claim when it is
// inflated.
constexpr std::size_t kMaxInflated = std::size_t{256} << 20;

// Writes the high four bits first: 0xAF gives 10 and then 15, so "af" or "AF".
std::string Hex(std::span<const unsigned char> bytes, bool upper) {
    static constexpr char lower[] = "0123456789abcdef";
    static constexpr char higher[] = "0123456789ABCDEF";
    const char* digits = upper ? higher : lower;
    std::string text;
    text.reserve(bytes.size() * 2);
    for (unsigned char b : bytes) {
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    return text;
}

std::string Md5(const void* data, std::size_t size) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(data, size, digest, &length, EVP_md5(), nullptr);
    return Hex(std::span(digest, length), false);
}

struct HmacKey {
    std::mutex mutex;
    std::string key;
};
// The function-local static is built on first use, and the language makes that construction
// thread-safe.
HmacKey& TheHmacKey() {
    static HmacKey key;
    return key;
}

}  // namespace

// Compresses in a single deflate call. Empty input still gives a gzip header and trailer, so the
// result is not an empty array.
std::vector<std::uint8_t> GZipExtensions::Compress(std::span<const std::uint8_t> bytes) {
    z_stream stream{};
    // 15 is the largest window, 32 KiB; adding 16 makes zlib write a gzip wrapper instead of its
    // own. Decompress passes the same sum and so accepts gzip only.
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("gzip cannot start");
    // deflateBound gives the worst case for this stream, so one Z_FINISH call has room to reach
    // Z_STREAM_END.
    std::vector<std::uint8_t> out(deflateBound(&stream, static_cast<uLong>(bytes.size())) + 32);
    stream.next_in = const_cast<Bytef*>(bytes.data());
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    int result = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    // Comes before the result check, so zlib's memory is freed on the throwing path as well.
    deflateEnd(&stream);
    if (result != Z_STREAM_END) throw std::runtime_error("gzip failed");
    return out;
}

// Inflates in pieces of 1 KiB up to the end of the first gzip member; bytes behind it are not
// read. Each throw inside the loop frees the zlib state first.
std::optional<std::vector<std::uint8_t>> GZipExtensions::Decompress(
    const std::optional<std::vector<std::uint8_t>>& bytes) {
    if (!bytes) return std::nullopt;
    if (bytes->empty()) return std::vector<std::uint8_t>();
    z_stream stream{};
    if (inflateInit2(&stream, 15 + 16) != Z_OK) throw std::runtime_error("gzip cannot start");
    std::vector<std::uint8_t> out;
    stream.next_in = const_cast<Bytef*>(bytes->data());
    stream.avail_in = static_cast<uInt>(bytes->size());
    unsigned char piece[1024];
    int result = Z_OK;
    while (result != Z_STREAM_END) {
        stream.next_out = piece;
        stream.avail_out = sizeof piece;
        result = inflate(&stream, Z_NO_FLUSH);
        if (result != Z_OK && result != Z_STREAM_END) {
            inflateEnd(&stream);
            throw std::runtime_error("not a gzip stream");
        }
        // avail_out is the unused rest of the piece: with 24 left, 1000 of the 1024 bytes are
        // appended.
        out.insert(out.end(), piece, piece + (sizeof piece - stream.avail_out));
        // Tested after every piece, so the output passes the limit by at most 1 KiB before the
        // throw.
        if (out.size() > kMaxInflated) {
            inflateEnd(&stream);
            throw std::runtime_error("gzip data inflates beyond 256 MiB");
        }
        // Input used up, room left in the piece and no end mark means that nothing more can come.
        // If the piece is full, zlib may still hold output, so the loop goes round once more.
        if (result == Z_OK && stream.avail_in == 0 && stream.avail_out != 0) {
            inflateEnd(&stream);
            throw std::runtime_error("the gzip stream is cut short");
        }
    }
    inflateEnd(&stream);
    return out;
}

std::string Md5Hex(std::string_view text) {
    return Md5(text.data(), text.size());
}

namespace Utility {

// Feeds the file to the digest in pieces of 64 KiB, so its size does not matter for memory.
std::optional<std::string> FileUtility::GetHash(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        yk::Log::Error("cannot read {} for its digest", path.string());
        return std::nullopt;
    }
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    EVP_DigestInit_ex(context.get(), EVP_md5(), nullptr);
    char buffer[1 << 16];
    while (in) {
        in.read(buffer, sizeof buffer);
        // The last read usually comes up short and sets the fail state, but gcount still tells how
        // much arrived. A file of 150,000 bytes is hashed as 65,536, 65,536 and 18,928.
        EVP_DigestUpdate(context.get(), buffer, static_cast<std::size_t>(in.gcount()));
    }
    // The loop also ends at the normal end of file; only bad() tells a real read error from it,
    // and a digest of part of the file must not be returned.
    if (in.bad()) {
        yk::Log::Error("cannot read {} for its digest", path.string());
        return std::nullopt;
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(context.get(), digest, &length);
    return Hex(std::span(digest, length), false);
}

void FileUtility::ConfigureHmacKey(std::string key) {
    std::lock_guard lock(TheHmacKey().mutex);
    TheHmacKey().key = std::move(key);
}

std::string FileUtility::GetHashSHA256(std::span<const std::uint8_t> data) {
    // Copies the key under the lock, so that hashing large data does not hold up ConfigureHmacKey
    // or other callers.
    std::string key;
    {
        std::lock_guard lock(TheHmacKey().mutex);
        key = TheHmacKey().key;
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), data.data(), data.size(), digest, &length);
    return Hex(std::span(digest, length), true);
}

// Tries an flock without waiting and gives it back at once. Any failure to open counts as locked,
// including a missing write permission, a folder, or a symbolic link because of O_NOFOLLOW;
// callers must therefore test for links first. It sees locks taken with flock, not every kind of
// lock.
bool FileUtility::IsFileLocked(const fs::path& path) {
    int fd = ::open(path.c_str(), O_RDWR | O_NOFOLLOW);
    if (fd < 0) return true;
    bool locked = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    if (!locked) ::flock(fd, LOCK_UN);
    ::close(fd);
    return locked;
}

// Copies a folder tree and returns the paths it created or wrote: the folder if new, then its
// files, then each subfolder's. The check applies to files alone, so a subfolder whose files are
// all refused is still created. Symbolic links are left out.
std::vector<std::string> DirectoryUtility::Clone(const fs::path& sourcePath, const fs::path& copyPath,
                                                 const std::function<bool(const std::string&)>& check, bool attributes,
                                                 bool overwrite) {
    std::vector<std::string> made;
    if (!fs::exists(copyPath)) {
        fs::create_directories(copyPath);
        // Only a folder created here gets the source's permissions; an existing one keeps its own.
        if (attributes) fs::permissions(copyPath, fs::status(sourcePath).permissions());
        made.push_back(copyPath.string());
    }
    std::vector<fs::path> folders;
    for (auto& entry : fs::directory_iterator(sourcePath)) {
        if (entry.is_symlink()) continue;
        if (entry.is_directory()) {
            folders.push_back(entry.path());
            continue;
        }
        if (check && !check(entry.path().string())) continue;
        fs::path destination = copyPath / entry.path().filename();
        bool exists = fs::exists(destination);
        if (!exists || overwrite) {
            fs::copy_file(entry.path(), destination, fs::copy_options::overwrite_existing);
            made.push_back(destination.string());
        }
    }
    for (auto& folder : folders)
        for (auto& path : Clone(folder, copyPath / folder.filename(), check, attributes, overwrite))
            made.push_back(path);
    return made;
}

namespace {
// Visits children before testing the folder itself, so a chain of empty folders goes in one pass:
// for a/b/c without files the order is c, b, a.
void DeleteEmptyInternal(const fs::path& folder, std::vector<std::string>& removed) {
    std::error_code error;
    for (auto& entry : fs::directory_iterator(folder, error))
        if (!entry.is_symlink(error) && entry.is_directory(error)) DeleteEmptyInternal(entry.path(), removed);
    if (fs::is_empty(folder, error) && !error) {
        if (fs::remove(folder, error)) removed.push_back(folder.string());
    }
}
}  // namespace

std::vector<std::string> DirectoryUtility::DeleteEmpty(const fs::path& targetDir) {
    std::vector<std::string> removed;
    std::error_code error;
    // A target that is missing, not a folder or a symbolic link gives an empty list.
    if (!fs::is_directory(targetDir, error) || fs::is_symlink(targetDir, error)) return removed;
    for (auto& entry : fs::directory_iterator(targetDir, error))
        if (!entry.is_symlink(error) && entry.is_directory(error)) DeleteEmptyInternal(entry.path(), removed);
    return removed;
}

// Collects the files first and removes them afterwards, so the walk does not run over a tree that
// is changing. A target that is itself a symbolic link is left alone.
void DirectoryUtility::Delete(const fs::path& target) {
    std::error_code error;
    if (!fs::exists(target, error) || fs::is_symlink(target, error)) return;
    std::vector<fs::path> files;
    for (auto it = fs::recursive_directory_iterator(target, error); it != fs::recursive_directory_iterator();
         it.increment(error)) {
        if (error) break;
        if (it->is_symlink(error)) {
            files.push_back(it->path());  // the link itself goes, never what it points to
            it.disable_recursion_pending();
            continue;
        }
        if (!it->is_directory(error)) files.push_back(it->path());
    }
    for (auto& file : files) {
        // The link test must come first: IsFileLocked reports a link as locked, and the link would
        // then stay and hold its folder.
        if (!fs::is_symlink(file, error) && FileUtility::IsFileLocked(file)) continue;
        fs::remove(file, error);
    }
    DeleteEmpty(target);
    // remove takes a folder only when it is empty, so a locked file that was kept also keeps the
    // target and the folders leading to it.
    fs::remove(target, error);
}

// Removes direct files and links at once and passes the collected subfolders to Delete. Locked
// files remain, along with the subfolders that contain them.
void DirectoryUtility::Clean(const fs::path& target) {
    std::error_code error;
    std::vector<fs::path> folders;
    for (auto& entry : fs::directory_iterator(target, error)) {
        if (!entry.is_symlink(error) && entry.is_directory(error)) {
            folders.push_back(entry.path());
        } else if (entry.is_symlink(error) || !FileUtility::IsFileLocked(entry.path())) {
            fs::remove(entry.path(), error);
        }
    }
    for (auto& folder : folders) Delete(folder);
}

}  // namespace Utility
}  // namespace OrvLib::Extensions
