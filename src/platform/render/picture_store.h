// The content folder's pictures as textures, one per file: decoded ahead on loader threads while the screen is
// covered, uploaded on the main thread a slice a frame, and kept a while after their last user lets go, so that a
// scene that comes back finds its pictures in place. What is kept gives way before the pictures of the scene to
// come, and a few decoded pictures at most wait for their upload.
#pragma once

#include <compare>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/render/image.h"
#include "platform/render/texture.h"

namespace render {

/// A picture file, relative to the content folder, and how its texture wraps.
struct PictureFile {
    std::string file;
    bool repeat = false;
    auto operator<=>(const PictureFile&) const = default;
};

class PictureStore;

/// Pictures read ahead together. Done once each is in its texture or has failed; while it is held, the store keeps
/// them all.
class PictureBatch {
public:
    struct Entry;
    bool Done() const;
    std::size_t Size() const { return _entries.size(); }

private:
    friend class PictureStore;
    std::vector<std::shared_ptr<Entry>> _entries;
};

/// Made and used on the main thread; only decoding runs elsewhere.
class PictureStore {
public:
    struct Limits {
        std::size_t keptBytes = std::size_t{64} << 20;  // of textures that nobody but the store holds
        std::size_t keptCount = 32;
        std::size_t sliceBytes = std::size_t{16} << 20;  // uploaded a frame
        std::size_t aheadBytes = std::size_t{32} << 20;  // decoded and waiting for their upload
        /// Of every texture in the store and every picture decoded: what is kept for a return goes first, so that
        /// only the pictures in use can take the store beyond it.
        std::size_t totalBytes = std::size_t{160} << 20;
    };
    struct Figures {
        std::size_t textures = 0;  // in the store, used or not
        std::size_t bytes = 0;
        std::size_t unused = 0;  // held by the store alone
        std::size_t unusedBytes = 0;
        std::size_t waitingBytes = 0;  // decoded, not yet in a texture
        int decodedAhead = 0;          // since the last Clear
        int decodedOnDemand = 0;       // on the main thread, by a caller that could not wait
    };

    static PictureStore& Instance();
    ~PictureStore();

    /// The picture's texture: from the store, or finished from what was read ahead (waiting for its decoder if it is
    /// still at work), or else decoded now. Throws std::runtime_error when the file cannot be read.
    std::shared_ptr<Texture> Get(const PictureFile& picture);
    /// Whether each of the pictures is in its texture now, so that Get gives them without decoding or uploading.
    bool InTextures(const std::vector<PictureFile>& pictures) const;

    /// Starts decoding the pictures that the store has no texture of; each decoded is uploaded, a slice a frame,
    /// while the run time turns. Driven runs wait for the decoders before each frame, as for any worker. A batch is
    /// what the scene `scene` (any name that tells scenes apart) will show: unused pictures that it does not ask for
    /// go at once, unless they were last used while that scene was shown before.
    std::shared_ptr<PictureBatch> ReadAhead(const std::vector<PictureFile>& pictures, const std::string& scene = {});
    /// Reads the pictures ahead as ReadAhead does, but for the scene shown, and leaves what is kept for others; then
    /// calls `then` on a later frame, once they are all in their textures (or have failed).
    void Fetch(const std::vector<PictureFile>& pictures, std::function<void()> then);
    /// The scene now shown, whose name the pictures in use take. The pictures that it loads by itself this time are
    /// remembered, in place of those of the last time, and read ahead with its own when it is shown again.
    void EnterScene(std::string scene);

    /// While the result is held, what is read ahead waits to be decoded and uploaded: the scene that leaves has not
    /// yet let go of its own pictures.
    [[nodiscard]] std::shared_ptr<void> HoldUploads();

    /// Uploads up to `bytes` of what was decoded ahead, in the order asked, of the pictures given to the loaders
    /// before this frame (so that a driven run, which waits for them, uploads the same in every run), and lets go of
    /// unused textures beyond the limits, oldest use first. The run time's frames call it, one Step a frame.
    void Step(std::size_t bytes);
    /// Lets go of every texture that only the store holds (the system is short of memory).
    void ReleaseUnused();
    /// Forgets everything: the pictures of another mount or drawing context.
    void Clear();

    void SetLimits(const Limits& limits) { _limits = limits; }
    const Limits& GetLimits() const { return _limits; }
    Figures GetFigures() const;

private:
    struct Job {
        std::shared_ptr<PictureBatch::Entry> entry;
        std::filesystem::path path;
        std::uint64_t generation = 0;
    };

    PictureStore() = default;
    std::shared_ptr<PictureBatch::Entry>& Find(const PictureFile& picture);
    void Want(PictureBatch& batch, const PictureFile& picture);
    void Forget();
    std::size_t Finish(PictureBatch::Entry& entry, std::size_t bytes);  // the bytes uploaded
    void Trim(std::size_t keepBytes, std::size_t keepCount);
    void Release();                              // hands waiting pictures to the loaders
    void Discharge(PictureBatch::Entry& entry);  // no longer on its way
    void DropDecoded(PictureBatch::Entry& entry);
    void Hook();
    void StartLoaders();
    void Load();

    Limits _limits;
    std::map<PictureFile, std::shared_ptr<PictureBatch::Entry>> _entries;
    std::deque<std::shared_ptr<PictureBatch::Entry>> _uploads;  // read ahead, in the order asked
    std::deque<std::shared_ptr<PictureBatch::Entry>> _waiting;  // read ahead, not yet given to a loader
    std::map<std::string, std::set<PictureFile>> _sceneLoads;   // what each scene loaded by itself when last shown
    std::weak_ptr<void> _hold;
    std::vector<std::pair<std::shared_ptr<PictureBatch>, std::function<void()>>> _fetches;
    std::uint64_t _use = 0;
    std::string _scene;
    std::uint64_t _context = 0;
    std::filesystem::path _root;
    bool _hooked = false;
    int _decodedAhead = 0;
    int _decodedOnDemand = 0;
    std::uint64_t _frame = 0;  // Steps so far
    std::size_t _charged = 0;  // expected of the pictures given to the loaders and not yet in their textures

    // Shared with the loader threads.
    mutable std::mutex _mutex;
    std::condition_variable _work;
    std::condition_variable _decoded;
    std::deque<Job> _jobs;
    std::uint64_t _generation = 0;  // of the pictures the store knows; one more at each Forget
    std::size_t _decodedBytes = 0;  // decoded, not yet uploaded
    std::vector<std::thread> _loaders;
    bool _stopping = false;
};

}  // namespace render
