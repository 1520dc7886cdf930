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

std::atomic<std::uint64_t> g_nextClipId{1};

/// libsndfile reads from this instead of a file.
struct MemoryFile {
    std::span<const std::uint8_t> bytes;
    sf_count_t position = 0;
};

sf_count_t FileLength(void* user) {
    return static_cast<sf_count_t>(static_cast<MemoryFile*>(user)->bytes.size());
}

sf_count_t Seek(sf_count_t offset, int whence, void* user) {
    auto& file = *static_cast<MemoryFile*>(user);
    sf_count_t base = whence == SEEK_CUR ? file.position : whence == SEEK_END ? FileLength(user) : 0;
    file.position = std::clamp<sf_count_t>(base + offset, 0, FileLength(user));
    return file.position;
}

sf_count_t Read(void* buffer, sf_count_t count, void* user) {
    auto& file = *static_cast<MemoryFile*>(user);
    sf_count_t available = std::min(count, FileLength(user) - file.position);
    std::memcpy(buffer, file.bytes.data() + file.position, static_cast<std::size_t>(available));
    file.position += available;
    return available;
}

sf_count_t Tell(void* user) {
    return static_cast<MemoryFile*>(user)->position;
}

std::int16_t ToShort(float sample) {
    return static_cast<std::int16_t>(std::lround(std::clamp(sample, -1.0f, 1.0f) * 32767.0f));
}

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
    : _name(std::move(name)),
      _channels(channels),
      _frequency(frequency),
      _samples(std::move(samples)),
      _id(g_nextClipId++) {
    if (channels != 1 && channels != 2) throw std::invalid_argument("a clip has one or two channels");
    if (frequency <= 0) throw std::invalid_argument("a clip's frequency is positive");
    if (_samples.size() % static_cast<std::size_t>(channels) != 0)
        throw std::invalid_argument("a clip holds whole sample frames");
}

std::shared_ptr<AudioClip> AudioClip::Decode(std::string name, std::span<const std::uint8_t> bytes) {
    MemoryFile file{bytes};
    SF_VIRTUAL_IO io{FileLength, Seek, Read, nullptr, Tell};
    SF_INFO info{};
    SNDFILE* sound = sf_open_virtual(&io, SFM_READ, &info, &file);
    if (!sound) throw std::runtime_error(fmt::format("cannot decode {}: {}", name, sf_strerror(nullptr)));
    std::unique_ptr<SNDFILE, int (*)(SNDFILE*)> closer(sound, sf_close);
    if (info.channels != 1 && info.channels != 2)
        throw std::runtime_error(fmt::format("{} has {} channels", name, info.channels));

    // Decoded as floats and clamped here: the encoder may overshoot full scale, and the library's own conversion to
    // shorts does not clip. A piece at a time, so that a long piece of music never has a float copy of its own.
    constexpr sf_count_t kPiece = 16384;  // frames
    std::vector<std::int16_t> samples;
    samples.reserve(static_cast<std::size_t>(std::max<sf_count_t>(info.frames, 0) * info.channels));
    std::vector<float> piece(static_cast<std::size_t>(kPiece * info.channels));
    for (;;) {
        const sf_count_t frames = sf_readf_float(sound, piece.data(), kPiece);
        if (frames <= 0) break;
        std::transform(piece.begin(), piece.begin() + frames * info.channels, std::back_inserter(samples), ToShort);
    }
    return std::make_shared<AudioClip>(std::move(name), info.channels, info.samplerate, std::move(samples));
}

std::shared_ptr<AudioClip> AudioClip::Silence(std::string name, float seconds, int frequency) {
    auto frames = static_cast<std::size_t>(std::max(1.0, std::round(static_cast<double>(seconds) * frequency)));
    return std::make_shared<AudioClip>(std::move(name), 1, frequency, std::vector<std::int16_t>(frames));
}

}  // namespace audio
