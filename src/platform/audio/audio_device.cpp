/*
 * Mixes voices on an OpenAL Soft loopback device into stereo floats. Depending on the output, a
 * feeder thread queues the result on the system device, silent catch-up throws it away, or Render
 * returns it to the caller. The sample clock moves only as frames are mixed, and scheduled starts
 * are placed on it. Clips play from shared buffers or, when streamed, from short pieces queued
 * ahead of each render. The mixing lock keeps the feeder and the runtime hook apart; most voice
 * and stream methods do not take it themselves, so their caller must hold it.
 */
#include "platform/audio/audio_device.h"

#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <chrono>
#include <deque>

#include "platform/audio/audio_clip.h"
#include "platform/audio/sound_source.h"
#include "platform/objects/runtime.h"
#include "platform/os/clock.h"
#include "platform/os/log.h"

namespace audio {
namespace {

// Voices the mixer can sound at once (OpenAL Soft keeps this many ready). Sources beyond it stay silent.
constexpr ALCint kVoices = 1024;
// The system device is fed in blocks; this many queued blocks are the output's latency (about 46 ms).
constexpr int kBlockFrames = 512;
constexpr int kQueuedBlocks = 4;
// A block lasts about a quarter of the latency above, some 11 ms, so checking this often finds a
// finished one well before the rest run out.
constexpr auto kFeedInterval = std::chrono::milliseconds(3);
// A silent device that falls further behind than this (a debugger stop, a clock moved by hours) mixes this much and
// lets the rest go, so the audio clock then runs behind the steady clock.
constexpr double kMaxCatchUpSeconds = 1.0;
constexpr std::int64_t kSilentChunkFrames = 4096;

// Set once the mixer's context is ready, so a constructor that throws before then leaves it null.
AudioDevice* g_current = nullptr;

// alGetError clears the error it returns. Callers clear any older error first, so that a failure
// reported here belongs to their own calls.
bool AlFailed(const char* what) {
    ALenum error = alGetError();
    if (error == AL_NO_ERROR) return false;
    yk::Log::Warning("audio: {} failed: {}", what, alGetString(error));
    return true;
}

// The loop start is part of the key because OpenAL Soft keeps loop points on the buffer, not on
// the voice: one clip looped from two places needs two buffers.
struct BufferKey {
    std::uint64_t clip;
    std::int64_t loopStart;
    auto operator<=>(const BufferKey&) const = default;
};

// The weak pointer lets the clip go while its buffer is cached. `users` counts the BufferFor calls
// not yet matched by ReleaseBuffer.
struct Buffer {
    ALuint name = 0;
    std::weak_ptr<const AudioClip> clip;
    int users = 0;
};

/// Fills a buffer with `frames` frames of a clip's samples. Mono is spread to both sides, so that every voice goes
/// straight to the output channels at unity gain (no panning law takes 3 dB off the middle).
void Fill(ALuint buffer, const AudioClip& clip, const std::int16_t* samples, std::int64_t frames,
          std::vector<std::int16_t>& stereo) {
    // Mono samples 5, -3 become 5, 5, -3, -3.
    if (clip.Channels() == 1) {
        stereo.resize(static_cast<std::size_t>(frames) * 2);
        for (std::size_t i = 0; i < static_cast<std::size_t>(frames); ++i)
            stereo[2 * i] = stereo[2 * i + 1] = samples[i];
        samples = stereo.data();
    }
    // OpenAL copies the samples during the call, so both the source and the `stereo` scratch space
    // may be reused right after it.
    alBufferData(buffer, AL_FORMAT_STEREO16, samples, static_cast<ALsizei>(frames * 2 * sizeof(std::int16_t)),
                 clip.Frequency());
}

// A clip that streams is queued on its voice in pieces of this many frames, decoded as the mixing reaches them: each
// render finds at least what it will play, and this much beyond it for the resampler, already queued.
constexpr std::int64_t kStreamPiece = 8192;
constexpr std::int64_t kStreamLead = 1024;

/// A piece of a clip queued on a voice.
struct Piece {
    ALuint buffer;
    std::int64_t start;  // in the clip
    std::int64_t frames;
};

/// A voice that plays a clip from its file.
struct Stream {
    std::shared_ptr<const AudioClip> clip;
    std::unique_ptr<ClipReader> reader;  // at the end of the last piece queued
    // For a loop that starts again past the clip's beginning: a second reader that decodes its way there while the
    // first plays on to the end, a share with each piece, so that no render pays for the whole way at the seam.
    std::unique_ptr<ClipReader> again;
    std::int64_t loopStart = 0;
    bool loop = false;
    std::deque<Piece> queued;
    // Buffers of pieces already played or dropped, filled again for later pieces.
    std::vector<ALuint> spare;
    std::vector<std::int16_t> samples, stereo;
};

/// Where in its clip a stream's voice plays: the voice counts its offset from the first piece still queued.
std::int64_t PositionOf(ALuint voice, const Stream& stream) {
    ALint offset = 0;
    alGetSourcei(voice, AL_SAMPLE_OFFSET, &offset);
    std::int64_t left = offset;
    // Walking the pieces keeps the answer right across a loop's seam. With a piece of 1808 frames
    // from 8192 followed by one from 2000, an offset of 2000 passes the first piece and leaves
    // 192, so the voice is at 2192.
    for (const auto& piece : stream.queued) {
        if (left < piece.frames) return piece.start + left;
        left -= piece.frames;
    }
    return 0;
}

}  // namespace

struct AudioDevice::Impl {
    ALCdevice* loopback = nullptr;
    ALCcontext* context = nullptr;
    std::vector<ALuint> freeVoices;
    std::size_t voices = 0;  // made, in use or free
    std::map<BufferKey, Buffer> buffers;
    // The way back from a buffer's OpenAL name to its entry in `buffers`; the two maps are filled
    // and erased together.
    std::map<ALuint, BufferKey> bufferKeys;
    std::map<ALuint, Stream> streams;  // by voice; guarded by the mixing lock
    struct Start {
        std::int64_t sample;
        ALuint voice;
        std::int64_t offset;
    };
    std::vector<Start> scheduled;  // by sample; guarded by the mixing lock

    // The system device, fed by its own thread.
    ALCdevice* hardware = nullptr;
    ALCcontext* hardwareContext = nullptr;
    ALuint output = 0;
    ALuint blocks[kQueuedBlocks] = {};
    std::thread feeder;
    // Cleared by the destructor while the feeder reads it, hence atomic.
    std::atomic<bool> running{false};
    std::atomic<bool> lost{false};  // the system device went away; the device carries on silently
    bool silentClockStarted = false;
};

AudioDevice::AudioDevice(AudioOutput output) : _output(output), _impl(std::make_unique<Impl>()) {
    if (g_current) throw std::logic_error("an audio device is already open");
    auto& impl = *_impl;
    impl.loopback = alcLoopbackOpenDeviceSOFT(nullptr);
    if (!impl.loopback) throw std::runtime_error("OpenAL Soft has no loopback device");
    // Stereo floats are why the mixing buffers have two floats to a frame. With the limiter off,
    // sums beyond full scale are left as they are. No mono voices are asked for, since Fill makes
    // every buffer stereo.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                 ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,
                                 ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY,
                                 kSampleRate,
                                 ALC_MONO_SOURCES,
                                 0,
                                 ALC_STEREO_SOURCES,
                                 kVoices,
                                 ALC_HRTF_SOFT,
                                 ALC_FALSE,
                                 ALC_OUTPUT_LIMITER_SOFT,
                                 ALC_FALSE,
                                 0};
    impl.context = alcCreateContext(impl.loopback, attributes);
    if (!impl.context || !alcMakeContextCurrent(impl.context)) {
        // No destructor runs after a throw here, so the context and device are closed by hand, the
        // context first.
        if (impl.context) alcDestroyContext(impl.context);
        alcCloseDevice(impl.loopback);
        throw std::runtime_error("cannot mix on OpenAL Soft's loopback device");
    }
    // Each source picks its own distance model: none for a flat one, its roll-off for one placed in space.
    alDistanceModel(AL_NONE);
    alEnable(AL_SOURCE_DISTANCE_MODEL);
    g_current = this;

    if (_output == AudioOutput::Automatic) {
        impl.hardware = alcOpenDevice(nullptr);
        impl.hardwareContext = impl.hardware ? alcCreateContext(impl.hardware, nullptr) : nullptr;
        // Reached both when there is no device and when its context cannot be made. Setting the
        // output to Silent makes ApplyCommands move the clock from then on.
        if (!impl.hardwareContext) {
            if (impl.hardware) alcCloseDevice(impl.hardware);
            impl.hardware = nullptr;
            _output = AudioOutput::Silent;
            yk::Log::Info("audio: no sound device, so the game runs silent");
        }
    }
    if (impl.hardwareContext) {
        // A thread context overrides the process-wide one for this thread only. Setting it back to
        // null makes later calls here reach the mixer's context again.
        alcSetThreadContext(impl.hardwareContext);
        alGenSources(1, &impl.output);
        alGenBuffers(kQueuedBlocks, impl.blocks);
        alSourcei(impl.output, AL_SOURCE_RELATIVE, AL_TRUE);
        alSourcei(impl.output, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
        alcSetThreadContext(nullptr);
        // Must be set before the thread starts, or the loop in Feed could find it false and end at
        // once.
        impl.running = true;
        impl.feeder = std::thread([this] { Feed(); });
    }
}

AudioDevice::~AudioDevice() {
    auto& impl = *_impl;
    // The feeder goes first, because it uses both contexts and everything in Impl. It is still
    // joinable if it ended by itself after losing the device.
    if (impl.feeder.joinable()) {
        impl.running = false;
        impl.feeder.join();
    }
    if (impl.hardwareContext) {
        alcSetThreadContext(impl.hardwareContext);
        alSourceStop(impl.output);
        alSourcei(impl.output, AL_BUFFER, 0);
        alDeleteSources(1, &impl.output);
        alDeleteBuffers(kQueuedBlocks, impl.blocks);
        alcSetThreadContext(nullptr);
        alcDestroyContext(impl.hardwareContext);
        alcCloseDevice(impl.hardware);
    }
    // The pointer is used only if it is still the current runtime; otherwise that runtime may be
    // gone already.
    if (_runtime && yk::Runtime::Exists() && &yk::Runtime::Current() == _runtime) _runtime->RemoveHook(_hook);
    for (auto* source : _sources) source->Detach();
    // A buffer cannot be deleted while a voice has it, so each voice is stopped and cleared before
    // its pieces go. For the same reason the voices below are deleted before the shared buffers.
    for (auto& [voice, stream] : impl.streams) {
        alSourceStop(voice);
        alSourcei(voice, AL_BUFFER, 0);
        for (auto& piece : stream.queued) alDeleteBuffers(1, &piece.buffer);
        if (!stream.spare.empty()) alDeleteBuffers(static_cast<ALsizei>(stream.spare.size()), stream.spare.data());
    }
    for (auto voice : impl.freeVoices) alDeleteSources(1, &voice);
    for (auto& [key, buffer] : impl.buffers) alDeleteBuffers(1, &buffer.name);
    // The context is made no longer current before it is destroyed, and destroyed before its
    // device is closed.
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(impl.context);
    alcCloseDevice(impl.loopback);
    g_current = nullptr;
}

AudioDevice& AudioDevice::Current() {
    if (!g_current) throw std::logic_error("no audio device is open");
    return *g_current;
}

bool AudioDevice::Exists() {
    return g_current != nullptr;
}

// Attaching again takes the hook off the earlier runtime first. The hook holds a bare `this`, so
// the destructor has to remove it as well.
void AudioDevice::Attach(yk::Runtime& runtime) {
    if (_runtime && yk::Runtime::Exists() && &yk::Runtime::Current() == _runtime) _runtime->RemoveHook(_hook);
    _runtime = &runtime;
    _hook = runtime.AddHook(yk::Phase::Sound, [this] { ApplyCommands(); });
}

void AudioDevice::ApplyCommands() {
    // Runs before the lock is taken, since it takes the lock itself. It also brings the clock up
    // to date before the sources act on it.
    if (_output == AudioOutput::Silent || _impl->lost) CatchUpSilently();
    auto lock = LockMixing();
    alListener3f(AL_POSITION, _listener.x, _listener.y, _listener.z);
    // All sources are applied under one lock, so the feeder cannot mix a block with only some of
    // this frame's changes made.
    for (auto* source : _sources) source->Apply();
    CollectBuffers();
}

// Only sources are told at once; OpenAL gets the position with the next ApplyCommands.
void AudioDevice::SetListenerPosition(glm::vec3 position) {
    if (position == _listener) return;
    _listener = position;
    for (auto* source : _sources) source->ListenerMoved();
}

std::vector<float> AudioDevice::Render(int frames) {
    // With the other outputs the feeder or the silent catch-up moves the clock, and a render on
    // request would take frames from them.
    if (_output != AudioOutput::Manual) throw std::logic_error("only a manual audio device renders on request");
    std::vector<float> samples(static_cast<std::size_t>(std::max(frames, 0)) * 2);
    auto lock = LockMixing();
    MixLocked(samples.data(), frames);
    return samples;
}

std::size_t AudioDevice::VoiceCount() const {
    return _impl->voices - _impl->freeVoices.size();
}

// The caller holds the mixing lock. The render is split at each scheduled start, so that a voice
// begins on its exact sample. With the clock at 1000, 512 frames wanted and a start at 1200, it
// mixes 200 frames, starts the voice, then mixes 312 and leaves the clock at 1512.
void AudioDevice::MixLocked(float* out, std::int64_t frames) {
    auto& scheduled = _impl->scheduled;
    std::int64_t done = 0;
    while (done < frames) {
        std::int64_t now = _clock.load();
        // A start whose sample has already passed begins now, from its own offset; the lateness is
        // not skipped over.
        while (!scheduled.empty() && scheduled.front().sample <= now) {
            StartVoice(scheduled.front().voice, scheduled.front().offset);
            scheduled.erase(scheduled.begin());
        }
        std::int64_t count = frames - done;
        // Due starts were removed above, so this is at least 1 and the loop moves on.
        if (!scheduled.empty()) count = std::min(count, scheduled.front().sample - now);
        // Comes after the starts, so that a streamed voice started just now is also filled for
        // this span.
        FeedStreams(count);
        alcRenderSamplesSOFT(_impl->loopback, out + 2 * done, static_cast<ALCsizei>(count));
        done += count;
        _clock += count;
    }
}

void AudioDevice::CatchUpSilently() {
    double steady = yk::Clock::Current().Steady();
    if (!_impl->silentClockStarted) {
        // Lines the steady clock up with the time already played, so a device lost midway goes on
        // from there instead of jumping.
        _silentStart = steady - DspTime();
        _impl->silentClockStarted = true;
    }
    std::int64_t target = std::llround((steady - _silentStart) * kSampleRate);
    std::int64_t behind = target - _clock.load();
    if (behind <= 0) return;
    auto limit = static_cast<std::int64_t>(kMaxCatchUpSeconds * kSampleRate);
    if (behind > limit) {
        // Moving the start forward forgets the excess for good. After a 5 second stop, the start
        // moves by 4 seconds and 1 second is mixed, so the next call does not find those 4 seconds
        // owing again.
        _silentStart += static_cast<double>(behind - limit) / kSampleRate;
        behind = limit;
    }
    std::vector<float> discard(static_cast<std::size_t>(std::min(behind, kSilentChunkFrames)) * 2);
    auto lock = LockMixing();
    while (behind > 0) {
        std::int64_t count = std::min(behind, kSilentChunkFrames);
        MixLocked(discard.data(), count);
        behind -= count;
    }
}

// Runs on the feeder thread and switches its context between the two devices: the mixer's for
// rendering, the system device's for queueing. `fill` leaves the latter current, which the calls
// in the loop below rely on.
void AudioDevice::Feed() {
    auto& impl = *_impl;
    std::vector<float> block(kBlockFrames * 2);
    auto fill = [&](ALuint buffer) {
        {
            alcSetThreadContext(impl.context);  // scheduled starts play voices of the mixer
            auto lock = LockMixing();
            MixLocked(block.data(), kBlockFrames);
        }
        // From here the mixing lock is free again, so handing the block to the system device does
        // not hold up the main thread.
        alcSetThreadContext(impl.hardwareContext);
        alBufferData(buffer, AL_FORMAT_STEREO_FLOAT32, block.data(), static_cast<ALsizei>(block.size() * sizeof(float)),
                     kSampleRate);
        alSourceQueueBuffers(impl.output, 1, &buffer);
    };
    // Every block is queued before playing starts, which gives the output its full latency as a
    // reserve from the first moment.
    for (ALuint buffer : impl.blocks) fill(buffer);
    alSourcePlay(impl.output);
    while (impl.running) {
        ALCint connected = ALC_TRUE;
        alcGetIntegerv(impl.hardware, ALC_CONNECTED, 1, &connected);
        if (!connected) {
            yk::Log::Warning("audio: the sound device went away, so the game goes on silent");
            // ApplyCommands sees this and mixes silently by the steady clock in place of this
            // thread.
            impl.lost = true;
            break;
        }
        ALint processed = 0;
        alGetSourcei(impl.output, AL_BUFFERS_PROCESSED, &processed);
        for (; processed > 0; --processed) {
            ALuint buffer = 0;
            alSourceUnqueueBuffers(impl.output, 1, &buffer);
            fill(buffer);
        }
        ALint state = AL_PLAYING;
        alGetSourcei(impl.output, AL_SOURCE_STATE, &state);
        // A source that has played all its blocks stops by itself. They were filled again just
        // above, so it can simply go on.
        if (state != AL_PLAYING) alSourcePlay(impl.output);  // after running dry
        std::this_thread::sleep_for(kFeedInterval);
    }
    alcSetThreadContext(nullptr);
}

// ---- for sources ----

void AudioDevice::Register(SoundSource& source) {
    // Bare pointers, so a source must unregister before it is destroyed. Sources are applied in
    // the order they registered.
    _sources.push_back(&source);
}

void AudioDevice::Unregister(SoundSource& source) {
    std::erase(_sources, &source);
}

// Returns 0 when no voice can be made. Voices given back are used again before new ones are made,
// and are deleted only with the device.
unsigned AudioDevice::AcquireVoice() {
    auto& impl = *_impl;
    ALuint voice = 0;
    if (!impl.freeVoices.empty()) {
        voice = impl.freeVoices.back();
        impl.freeVoices.pop_back();
        return voice;
    }
    alGetError();
    alGenSources(1, &voice);
    if (AlFailed("making a voice")) return 0;
    ++impl.voices;
    // Set once when the voice is made; ReleaseVoice leaves these in place, so a voice used again
    // still has them.
    alSourcei(voice, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcei(voice, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
    return voice;
}

// The order matters: a start still scheduled would play a voice that is free, and the stream's
// buffers can be deleted only once the voice is stopped and cleared. Other settings, such as gain
// and pitch, stay as they were for the next user to set.
void AudioDevice::ReleaseVoice(unsigned voice) {
    Unschedule(voice);
    alSourceStop(voice);
    alSourcei(voice, AL_BUFFER, 0);
    DropStream(voice);
    _impl->freeVoices.push_back(voice);
}

// Returns the buffer's name and counts one more user, to be matched by ReleaseBuffer, or returns 0
// if loading fails. A buffer made earlier for the same clip and loop start is shared.
unsigned AudioDevice::BufferFor(const std::shared_ptr<const AudioClip>& clip, std::int64_t loopStart) {
    auto& impl = *_impl;
    BufferKey key{clip->Id(), loopStart};
    auto found = impl.buffers.find(key);
    if (found != impl.buffers.end()) {
        ++found->second.users;
        return found->second.name;
    }
    Buffer buffer{0, clip, 1};
    alGetError();
    alGenBuffers(1, &buffer.name);
    {
        std::vector<std::int16_t> stereo;
        // The pointer from HeldSamples lives until the end of this whole statement, so the samples
        // outlast the call to Fill.
        Fill(buffer.name, *clip, clip->HeldSamples()->data(), clip->SampleCount(), stereo);
    }
    // A start of 0 or one outside the clip sets no points, and the buffer then loops as a whole.
    // Points have to be set before the buffer goes onto a voice.
    if (loopStart > 0 && loopStart < clip->SampleCount()) {
        const ALint points[2] = {static_cast<ALint>(loopStart), static_cast<ALint>(clip->SampleCount())};
        alBufferiv(buffer.name, AL_LOOP_POINTS_SOFT, points);
    }
    // Checked before either map is touched, so a failed load is not cached and is tried again on
    // the next call.
    if (AlFailed("loading a clip")) {
        alDeleteBuffers(1, &buffer.name);
        return 0;
    }
    impl.bufferKeys[buffer.name] = key;
    impl.buffers[key] = buffer;
    clip->LetSamplesGo();  // the buffer has them, for as long as the clip lasts
    return buffer.name;
}

// ---- streams ----

bool AudioDevice::StartStream(unsigned voice, const std::shared_ptr<const AudioClip>& clip, std::int64_t loopStart,
                              bool loop, std::int64_t from) {
    // Makes the entry if there is none; each failure below removes it again, so FeedStreams does
    // not meet a stream without a reader.
    auto& stream = _impl->streams[voice];
    try {
        stream.clip = clip;
        stream.reader = std::make_unique<ClipReader>(clip, from);
    } catch (const std::exception& error) {
        yk::Log::Warning("audio: cannot play {}: {}", clip->Name(), error.what());
        _impl->streams.erase(voice);
        return false;
    }
    // A loop start outside the clip counts as the beginning.
    stream.loopStart = loopStart > 0 && loopStart < clip->SampleCount() ? loopStart : 0;
    stream.loop = loop;
    alGetError();
    // Queues just the first piece and does not play it. A start at the very end of a clip that
    // does not loop has nothing to queue, and so fails here.
    if (!QueuePiece(voice) || AlFailed("queueing a clip")) {
        alSourcei(voice, AL_BUFFER, 0);
        DropStream(voice);
        return false;
    }
    return true;
}

// The voice must already be stopped and cleared, since this deletes the queued buffers along with
// the spare ones. Does nothing for a voice without a stream, so ReleaseVoice can call it for
// either kind.
void AudioDevice::DropStream(unsigned voice) {
    auto found = _impl->streams.find(voice);
    if (found == _impl->streams.end()) return;
    auto& spare = found->second.spare;
    for (auto& piece : found->second.queued) spare.push_back(piece.buffer);
    if (!spare.empty()) alDeleteBuffers(static_cast<ALsizei>(spare.size()), spare.data());
    _impl->streams.erase(found);
}

// Decodes the next piece and puts it at the end of the voice's queue. Returns false when nothing
// is left to play, which ends the filling loop in FeedStreams.
bool AudioDevice::QueuePiece(unsigned voice) {
    auto& stream = _impl->streams.at(voice);
    const AudioClip& clip = *stream.clip;
    if (stream.reader->Position() >= clip.SampleCount()) {
        if (!stream.loop) return false;
        // The second reader is already at the loop start or near it, so the Seek below has little
        // left to decode. Without one, the Seek takes the first reader back by opening its file
        // again.
        if (stream.again) stream.reader = std::move(stream.again);
        stream.reader->Seek(stream.loopStart);
    }
    auto& reader = *stream.reader;
    // The start is taken before Read moves the reader on.
    Piece piece{0, reader.Position(), 0};
    stream.samples.resize(static_cast<std::size_t>(kStreamPiece * clip.Channels()));
    // The last piece before the clip's end may be short. It is not topped up from the loop start,
    // so each piece covers one unbroken stretch, as PositionOf needs.
    piece.frames = reader.Read(stream.samples.data(), kStreamPiece);
    if (piece.frames <= 0) return false;
    if (stream.loop && stream.loopStart > 0) {
        if (!stream.again) stream.again = std::make_unique<ClipReader>(stream.clip, 0);
        // Splits what is left of the way over the pieces left, rounded up so that it is done by
        // the end. With 300000 frames, a loop start of 100000 and the first reader at 8192, 35
        // whole pieces are left and this share is 2858 frames. With less than two pieces left, it
        // does all the rest.
        const std::int64_t way = stream.loopStart - stream.again->Position();
        const std::int64_t piecesLeft =
            std::max<std::int64_t>((clip.SampleCount() - reader.Position()) / kStreamPiece, 1);
        if (way > 0) stream.again->Seek(stream.again->Position() + (way + piecesLeft - 1) / piecesLeft);
    }
    if (stream.spare.empty()) {
        alGenBuffers(1, &piece.buffer);
    } else {
        piece.buffer = stream.spare.back();
        stream.spare.pop_back();
    }
    Fill(piece.buffer, clip, stream.samples.data(), piece.frames, stream.stereo);
    alSourceQueueBuffers(voice, 1, &piece.buffer);
    stream.queued.push_back(piece);
    return true;
}

// Tops up each playing stream before `frames` frames are mixed. Voices that are paused or not yet
// started are passed over; they keep the pieces they have.
void AudioDevice::FeedStreams(std::int64_t frames) {
    for (auto& [voice, stream] : _impl->streams) {
        ALint state = AL_STOPPED, processed = 0, offset = 0;
        alGetSourcei(voice, AL_SOURCE_STATE, &state);
        if (state != AL_PLAYING) continue;
        alGetSourcei(voice, AL_BUFFERS_PROCESSED, &processed);
        for (; processed > 0 && !stream.queued.empty(); --processed) {
            ALuint buffer = 0;
            alSourceUnqueueBuffers(voice, 1, &buffer);
            stream.spare.push_back(buffer);
            stream.queued.pop_front();
        }
        ALfloat pitch = 1;
        alGetSourcef(voice, AL_PITCH, &pitch);
        // Read after the played buffers are taken off, because the offset counts from the first
        // one still queued. Read earlier, it would count their frames too, and `ahead` would come
        // out too small.
        alGetSourcei(voice, AL_SAMPLE_OFFSET, &offset);
        std::int64_t ahead = -offset;
        for (auto& piece : stream.queued) ahead += piece.frames;
        // Frames of the clip's own rate that the render takes.
        const double rate = static_cast<double>(stream.clip->Frequency()) / kSampleRate;
        // For 512 frames at pitch 2, a clip at half the device's rate needs 512 of its own frames,
        // plus 1024 of lead: 1536. Pieces are added until that many are ahead or the clip ends.
        const auto needed =
            static_cast<std::int64_t>(std::ceil(static_cast<double>(frames) * pitch * rate)) + kStreamLead;
        while (ahead < needed && QueuePiece(voice)) ahead += stream.queued.back().frames;
    }
}

// Takes the mixing lock itself, unlike the other stream methods. A voice without a stream gives 0.
std::int64_t AudioDevice::StreamPosition(unsigned voice) {
    auto lock = LockMixing();
    auto stream = _impl->streams.find(voice);
    return stream == _impl->streams.end() ? 0 : PositionOf(voice, stream->second);
}

void AudioDevice::SeekStream(unsigned voice, std::int64_t frame) {
    auto found = _impl->streams.find(voice);
    if (found == _impl->streams.end()) return;
    auto& stream = found->second;
    ALint state = AL_STOPPED;
    // Remembered before the stop below changes it, so that it can be restored at the end.
    alGetSourcei(voice, AL_SOURCE_STATE, &state);
    // Queued buffers come off a voice only once it has stopped. They go to the spare ones, and the
    // piece from the new position uses one of them again.
    alSourceStop(voice);
    alSourcei(voice, AL_BUFFER, 0);
    for (auto& piece : stream.queued) stream.spare.push_back(piece.buffer);
    stream.queued.clear();
    stream.reader->Seek(frame);
    QueuePiece(voice);
    // Only a playing voice can be paused, so a paused one is played first and paused right after.
    // One that had not started is rewound to that state, and one that had stopped stays stopped.
    if (state == AL_PLAYING || state == AL_PAUSED) alSourcePlay(voice);
    if (state == AL_PAUSED) alSourcePause(voice);
    if (state == AL_INITIAL) alSourceRewind(voice);
}

void AudioDevice::SetStreamLoop(unsigned voice, bool loop) {
    auto found = _impl->streams.find(voice);
    if (found == _impl->streams.end() || found->second.loop == loop) return;
    auto& stream = found->second;
    stream.loop = loop;
    // A loop given up after its start was queued again plays on from where it is, to the end.
    if (loop) return;
    const auto& queued = stream.queued;
    // A piece that starts before the one ahead of it shows that the loop's seam is in the queue,
    // as with starts 291808 and then 100000. Seeking to the present position drops the pieces
    // after the seam and decodes on to the clip's end instead.
    bool wrapped = false;
    for (std::size_t i = 1; i < queued.size(); ++i) wrapped |= queued[i].start < queued[i - 1].start;
    if (wrapped) SeekStream(voice, PositionOf(voice, stream));
}

// Only lowers the count. The buffer stays cached, so playing the clip again needs no new decoding,
// until CollectBuffers finds that the clip is gone. A name it does not know is ignored.
void AudioDevice::ReleaseBuffer(unsigned name) {
    auto& impl = *_impl;
    auto key = impl.bufferKeys.find(name);
    if (key != impl.bufferKeys.end()) --impl.buffers.at(key->second).users;
}

void AudioDevice::CollectBuffers() {
    auto& impl = *_impl;
    std::erase_if(impl.buffers, [&](auto& item) {
        auto& buffer = item.second;
        // Both must hold: a voice may still play a clip that nobody else has, and an idle buffer
        // is worth keeping while its clip lives. Clip ids are not reused, so no later clip can
        // match a buffer left behind.
        if (buffer.users > 0 || !buffer.clip.expired()) return false;
        impl.bufferKeys.erase(buffer.name);
        alDeleteBuffers(1, &buffer.name);
        return true;
    });
}

// Keeps the list sorted by sample, as MixLocked looks only at the front. Starts on the same sample
// stay in the order they were scheduled, because upper_bound inserts after equal ones.
void AudioDevice::Schedule(unsigned voice, std::int64_t sample, std::int64_t offset) {
    auto& scheduled = _impl->scheduled;
    auto at = std::upper_bound(scheduled.begin(), scheduled.end(), sample,
                               [](std::int64_t s, const auto& entry) { return s < entry.sample; });
    scheduled.insert(at, {sample, voice, offset});
}

void AudioDevice::Unschedule(unsigned voice) {
    std::erase_if(_impl->scheduled, [&](const auto& entry) { return entry.voice == voice; });
}

void AudioDevice::StartVoice(unsigned voice, std::int64_t offset) {
    // The offset goes after the start: OpenAL Soft 1.19 mistakes one given to a voice that has not started.
    alSourcePlay(voice);
    // OpenAL counts this from the first buffer on the voice, which for a stream is the first piece
    // queued and not the clip's beginning.
    if (offset > 0) alSourcei(voice, AL_SAMPLE_OFFSET, static_cast<ALint>(offset));
}

}  // namespace audio
