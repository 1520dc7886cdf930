/*
 * Decodes compiled sounds with libsndfile from bytes in memory into interleaved 16-bit samples,
 * and registers a loader so that clips come by address from the content. A clip either holds its
 * decoded samples or goes back to its file bytes for them. The clip's mutex guards the pointer to
 * held samples, which can be let go while other threads read; a reader takes its own share of them
 * when it is made. A reader without held samples decodes strictly forward, so going back means
 * opening the file again.
 */
#include "platform/audio/audio_clip.h"

#include <sndfile.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <iterator>
#include <stdexcept>

#include "platform/assets/content.h"

namespace audio {
namespace {

// Starts at 1, so 0 is no clip's id. Atomic because clips may be made on several threads at once.
std::atomic<std::uint64_t> g_nextClipId{1};

/// libsndfile reads from this instead of a file.
struct MemoryFile {
    std::span<const std::uint8_t> bytes;
    sf_count_t position = 0;
};

sf_count_t FileLength(void* user) {
    return static_cast<sf_count_t>(static_cast<MemoryFile*>(user)->bytes.size());
}

// Any `whence` but SEEK_CUR and SEEK_END counts from the beginning. The result is clamped to the
// file, which keeps the subtraction in FileRead from going negative: in 100 bytes, a seek to 130
// lands on 100 and the next read gives 0.
sf_count_t FileSeek(sf_count_t offset, int whence, void* user) {
    auto& file = *static_cast<MemoryFile*>(user);
    sf_count_t base = whence == SEEK_CUR ? file.position : whence == SEEK_END ? FileLength(user) : 0;
    file.position = std::clamp<sf_count_t>(base + offset, 0, FileLength(user));
    return file.position;
}

sf_count_t FileRead(void* buffer, sf_count_t count, void* user) {
    auto& file = *static_cast<MemoryFile*>(user);
    sf_count_t available = std::min(count, FileLength(user) - file.position);
    std::memcpy(buffer, file.bytes.data() + file.position, static_cast<std::size_t>(available));
    file.position += available;
    return available;
}

sf_count_t FileTell(void* user) {
    return static_cast<MemoryFile*>(user)->position;
}

std::int16_t ToShort(float sample) {
    return static_cast<std::int16_t>(std::lround(std::clamp(sample, -1.0f, 1.0f) * 32767.0f));
}

/// An open compiled sound, decoded in order.
struct Compiled {
    static constexpr sf_count_t kPiece = 16384;  // frames

    Compiled(const std::string& name, std::span<const std::uint8_t> bytes) : file{bytes} {
        // libsndfile keeps the pointer to `file` and calls back through it on each read, so this
        // object must stay where it is; that is why copying is deleted.
        sound = sf_open_virtual(&io, SFM_READ, &info, &file);
        if (!sound) throw std::runtime_error(fmt::format("cannot decode {}: {}", name, sf_strerror(nullptr)));
        if (info.channels != 1 && info.channels != 2) {
            // The destructor does not run when a constructor throws, so the handle is closed here
            // by hand.
            sf_close(sound);
            throw std::runtime_error(fmt::format("{} has {} channels", name, info.channels));
        }
    }
    ~Compiled() { sf_close(sound); }
    Compiled(const Compiled&) = delete;
    Compiled& operator=(const Compiled&) = delete;

    /// Up to `frames` frames into `out`; fewer at the end. Decoded as floats and clamped here: the encoder may
    /// overshoot full scale, and the library's own conversion to shorts does not clip. A piece at a time, so that
    /// a long piece of music never has a float copy of its own.
    std::int64_t Read(std::int16_t* out, std::int64_t frames) {
        piece.resize(static_cast<std::size_t>(std::min<std::int64_t>(frames, kPiece) * info.channels));
        std::int64_t done = 0;
        while (done < frames) {
            const sf_count_t got = sf_readf_float(sound, piece.data(), std::min<std::int64_t>(frames - done, kPiece));
            if (got <= 0) break;
            std::transform(piece.begin(), piece.begin() + got * info.channels, out + done * info.channels, ToShort);
            done += got;
        }
        return done;
    }

    MemoryFile file;
    // The empty slot is the write callback, which a sound opened with SFM_READ does not need.
    SF_VIRTUAL_IO io{FileLength, FileSeek, FileRead, nullptr, FileTell};
    SF_INFO info{};
    SNDFILE* sound = nullptr;
    std::vector<float> piece;
};

// With no slash, rfind gives npos, and npos + 1 wraps to 0, so the whole address is the name.
std::string LastPart(const std::string& address) {
    return address.substr(address.rfind('/') + 1);
}

// Clips load by address from the compiled content, and template fields of type std::shared_ptr<AudioClip> with them.
[[maybe_unused]] const bool g_registered = [] {
    yk::Resources::RegisterLoader<AudioClip>([](const yk::ContentEntry& entry) {
        return AudioClip::Decode(LastPart(entry.address), yk::Content::Read(entry));
    });
    return true;
}();

}  // namespace

AudioClip::AudioClip(std::string name, int channels, int frequency, std::vector<std::int16_t> samples)
    : _name(std::move(name)), _channels(channels), _frequency(frequency), _id(g_nextClipId++) {
    // Checked before the modulo below, which would otherwise divide by zero for a clip of no
    // channels.
    if (channels != 1 && channels != 2) throw std::invalid_argument("a clip has one or two channels");
    if (frequency <= 0) throw std::invalid_argument("a clip's frequency is positive");
    if (samples.size() % static_cast<std::size_t>(channels) != 0)
        throw std::invalid_argument("a clip holds whole sample frames");
    _frames = static_cast<std::int64_t>(samples.size()) / channels;
    _samples = std::make_shared<const std::vector<std::int16_t>>(std::move(samples));
}

AudioClip::AudioClip(FileTag, std::string name, std::vector<std::uint8_t> file)
    : _name(std::move(name)), _file(std::move(file)), _id(g_nextClipId++) {
    Compiled sound(_name, _file);
    _channels = sound.info.channels;
    _frequency = sound.info.samplerate;
    // The decoder gives the largest count when it cannot tell the length, as of a file cut short.
    if (sound.info.frames == SF_COUNT_MAX)
        throw std::runtime_error(
            fmt::format("cannot decode {}: its length is unknown (the file is cut short?)", _name));
    _frames = std::max<sf_count_t>(sound.info.frames, 0);
    // Compares frames, not bytes, with the limit: 1048576 bytes are 262144 stereo frames or 524288
    // mono ones. A clip of exactly that length is still decoded at once.
    _streams = _frames > kStreamBytes / (_channels * static_cast<std::int64_t>(sizeof(std::int16_t)));
    if (_streams) return;
    std::vector<std::int16_t> samples(static_cast<std::size_t>(_frames * _channels));
    // The count really decoded replaces the one in the header, so a held clip's length matches its
    // samples. A streamed clip keeps the header's count, and ClipReader fills any shortfall with
    // silence.
    _frames = sound.Read(samples.data(), _frames);
    samples.resize(static_cast<std::size_t>(_frames * _channels));
    _samples = std::make_shared<const std::vector<std::int16_t>>(std::move(samples));
}

std::shared_ptr<AudioClip> AudioClip::Decode(std::string name, std::span<const std::uint8_t> bytes) {
    // Uses new because make_shared cannot reach the private constructor. The bytes are copied, so
    // the caller's span may go afterwards.
    return std::shared_ptr<AudioClip>(new AudioClip(FileTag{}, std::move(name), {bytes.begin(), bytes.end()}));
}

std::shared_ptr<AudioClip> AudioClip::Silence(std::string name, float seconds, int frequency) {
    // At least one frame, even for zero seconds; half a second at 44100 gives 22050.
    auto frames = static_cast<std::size_t>(std::max(1.0, std::round(static_cast<double>(seconds) * frequency)));
    return std::make_shared<AudioClip>(std::move(name), 1, frequency, std::vector<std::int16_t>(frames));
}

std::vector<std::int16_t> AudioClip::Samples() const {
    auto held = HeldSamples();
    return {held->begin(), held->end()};
}

// The lock covers only the copying of the pointer. Decoding runs outside it, on the name, file and
// frame count, which stay fixed after construction, so a long decode does not hold up other
// threads.
std::shared_ptr<const std::vector<std::int16_t>> AudioClip::HeldSamples() const {
    {
        std::lock_guard lock(_mutex);
        if (_samples) return _samples;
    }
    Compiled sound(_name, _file);
    auto samples = std::make_shared<std::vector<std::int16_t>>(static_cast<std::size_t>(_frames * _channels));
    samples->resize(static_cast<std::size_t>(sound.Read(samples->data(), _frames) * _channels));
    return samples;
}

void AudioClip::LetSamplesGo() const {
    // Samples given to the public constructor have no file to be decoded from again, so they stay.
    if (_file.empty()) return;
    std::lock_guard lock(_mutex);
    _samples.reset();
}

// ---- ClipReader ----

struct ClipReader::File : Compiled {
    using Compiled::Compiled;
};

ClipReader::ClipReader(std::shared_ptr<const AudioClip> clip, std::int64_t from) : _clip(std::move(clip)) {
    {
        std::lock_guard lock(_clip->_mutex);
        // The reader's own share keeps these samples alive even if LetSamplesGo runs on the clip
        // later.
        _samples = _clip->_samples;
    }
    if (!_samples) Open();
    Seek(from);
}

// Defined here, where File is a complete type, as the unique_ptr needs to delete it.
ClipReader::~ClipReader() = default;

void ClipReader::Open() {
    _file = std::make_unique<File>(_clip->Name(), _clip->_file);
    _position = 0;
}

std::int64_t ClipReader::Read(std::int16_t* out, std::int64_t frames) {
    // The position stays between 0 and the clip's length, so the upper bound here is not negative;
    // at the end it is 0.
    frames = std::clamp<std::int64_t>(frames, 0, _clip->SampleCount() - _position);
    const int channels = _clip->Channels();
    std::int64_t read = frames;
    if (_samples) {
        std::copy_n(_samples->begin() + _position * channels, frames * channels, out);
    } else {
        read = _file->Read(out, frames);
        // A file that ends early is heard as silence to the length it gave.
        std::fill(out + read * channels, out + frames * channels, std::int16_t{0});
    }
    _position += frames;
    return frames;
}

// With held samples this only sets the position. From a file, going from frame 50000 to 20000
// opens it again and decodes 16384 and then 3616 frames, which are thrown away.
void ClipReader::Seek(std::int64_t frame) {
    frame = std::clamp<std::int64_t>(frame, 0, _clip->SampleCount());
    if (!_samples) {
        // Decoding goes on from where it is, or starts again from the beginning: a decoder set down anywhere else
        // may not give the samples that decoding in order does.
        if (frame < _position) Open();
        std::vector<std::int16_t> skipped;
        while (_position < frame) {
            const std::int64_t count = std::min<std::int64_t>(frame - _position, Compiled::kPiece);
            skipped.resize(static_cast<std::size_t>(count * _clip->Channels()));
            const std::int64_t got = _file->Read(skipped.data(), count);
            if (got <= 0) break;
            _position += got;
        }
    }
    // Set even when the file ended early; Read then gives silence from here on.
    _position = frame;
}

}  // namespace audio
