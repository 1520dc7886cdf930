/*
 * Answers which formatter writes and reads a type, and keeps each answer so that later requests
 * take no lock. A request goes from the options to their resolver, which looks in its cache and,
 * on a miss, runs its own search under the cache's lock and stores the result, null included. A
 * composite resolver's search sends the same request to its children, so each child asked fills
 * its own cache too. The process-wide default options sit behind a separate lock and are handed
 * out as copies.
 */
#include "wire/formatters.h"

#include <cxxabi.h>

#include <cstdlib>

namespace wire {
namespace {

// Stands for "none" in a filled slot, so that an empty slot still means "not asked yet".
class NoFormatter final : public FormatterBase {};
const NoFormatter kNoFormatter;

// A function's static is built on the first call, so the lock is ready even for code that runs
// during static initialisation.
std::mutex& DefaultLock() {
    static std::mutex lock;
    return lock;
}

SerializerOptions& DefaultOptions() {
    static SerializerOptions options;
    return options;
}

}  // namespace

namespace detail {

// Numbers follow the order in which types are first asked for, so they can differ between runs and
// must not be stored.
std::uint32_t NextTypeId() {
    static std::atomic<std::uint32_t> next = 0;
    return next++;
}

std::string TypeName(const std::type_info& type) {
    int status = 0;
    // Given no buffer, the call allocates one with malloc, hence std::free below and not delete.
    char* readable = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    if (status != 0 || readable == nullptr) return type.name();
    std::string name(readable);
    std::free(readable);
    return name;
}

}  // namespace detail

std::string TypeKey::Name() const {
    return detail::TypeName(type);
}

FormatterCache::FormatterCache() {
    for (auto& chunk : _chunks) chunk.store(nullptr, std::memory_order_relaxed);
}

// Frees the chunks only; the slots merely point at formatters, which belong to _owned or to
// another resolver.
FormatterCache::~FormatterCache() {
    for (auto& chunk : _chunks) delete chunk.load(std::memory_order_relaxed);
}

bool FormatterCache::Find(std::uint32_t id, const FormatterBase*& answer) const {
    // Id 600 lies in chunk 2, slot 88. An id of 16384 or more counts as unanswered here, and Fill
    // then throws for it.
    if (id >= kChunkSize * kChunkCount) return false;
    const Chunk* chunk = _chunks[id / kChunkSize].load(std::memory_order_acquire);
    if (!chunk) return false;
    const FormatterBase* kept = chunk->slots[id % kChunkSize].load(std::memory_order_acquire);
    if (!kept) return false;
    answer = kept == &kNoFormatter ? nullptr : kept;
    return true;
}

void FormatterCache::Fill(std::uint32_t id, const FormatterBase* answer) {
    if (id >= kChunkSize * kChunkCount) throw std::length_error("more types than a formatter cache has room for");
    std::atomic<Chunk*>& place = _chunks[id / kChunkSize];
    Chunk* chunk = place.load(std::memory_order_relaxed);
    if (!chunk) {
        chunk = new Chunk;
        // The slots must be null before the release store below publishes the chunk, as Find reads
        // it without the lock.
        for (auto& slot : chunk->slots) slot.store(nullptr, std::memory_order_relaxed);
        place.store(chunk, std::memory_order_release);
    }
    chunk->slots[id % kChunkSize].store(answer ? answer : &kNoFormatter, std::memory_order_release);
}

// Growing the vector moves the unique_ptrs, not the formatters, so pointers returned earlier stay
// valid.
const FormatterBase* FormatterCache::Own(std::unique_ptr<FormatterBase> formatter) {
    const std::scoped_lock hold(_fillLock);
    _owned.push_back(std::move(formatter));
    return _owned.back().get();
}

const FormatterBase* IFormatterResolver::GetFormatter(const TypeKey& type) const {
    const FormatterBase* answer = nullptr;
    if (_cache.Find(type.id, answer)) return answer;
    // The lock must be recursive: FindFormatter may call Own, which takes it again on the same
    // thread.
    const std::scoped_lock hold(_cache.FillLock());
    if (_cache.Find(type.id, answer)) return answer;  // another thread filled it meanwhile
    answer = FindFormatter(type);
    // The typed GetFormatter and FormatterOf use an unchecked static_cast, so a mismatch has to
    // stop here, before it is kept.
    if (answer && !type.formats(*answer)) {
        throw std::logic_error("a resolver answered a formatter of another type for " + type.Name());
    }
    _cache.Fill(type.id, answer);
    return answer;
}

const FormatterBase* IFormatterResolver::Own(std::unique_ptr<FormatterBase> formatter) const {
    if (!formatter) return nullptr;
    return _cache.Own(std::move(formatter));
}

CompositeResolver::CompositeResolver(std::vector<const IFormatterResolver*> resolvers)
    : _resolvers(std::move(resolvers)) {
    for (const IFormatterResolver* resolver : _resolvers) {
        if (!resolver) throw std::invalid_argument("a composite resolver was given an empty resolver");
    }
}

const FormatterBase* CompositeResolver::FindFormatter(const TypeKey& type) const {
    for (const IFormatterResolver* resolver : _resolvers) {
        if (const FormatterBase* formatter = resolver->GetFormatter(type)) return formatter;
    }
    return nullptr;
}

const StandardResolver& StandardResolver::Instance() {
    static const StandardResolver instance;
    return instance;
}

const FormatterBase* StandardResolver::FindFormatter(const TypeKey& type) const {
    // Records and argument tuples give null, which Own passes through as "none".
    return Own(type.makeStandard());
}

SerializerOptions SerializerOptions::Standard() {
    return SerializerOptions().WithResolver(&StandardResolver::Instance());
}

SerializerOptions SerializerOptions::Default() {
    const std::scoped_lock hold(DefaultLock());
    return DefaultOptions();
}

// Affects later calls of Default only; copies already taken keep their resolver. The resolver is
// held by plain pointer, so it must outlive every copy.
void SerializerOptions::SetDefault(SerializerOptions options) {
    const std::scoped_lock hold(DefaultLock());
    DefaultOptions() = options;
}

SerializerOptions SerializerOptions::WithResolver(const IFormatterResolver* resolver) const {
    SerializerOptions options = *this;
    options._resolver = resolver;
    return options;
}

SerializerOptions SerializerOptions::WithCompression(wire::Compression compression) const {
    SerializerOptions options = *this;
    options._compression = compression;
    return options;
}

const FormatterBase& SerializerOptions::RequireFormatter(const TypeKey& type) const {
    if (!_resolver) {
        throw FormatterNotFound("no formatter resolver in the serializer options, so " + type.Name() +
                                " cannot be serialised: the program's start-up has not set the default yet");
    }
    const FormatterBase* formatter = _resolver->GetFormatter(type);
    if (!formatter) throw FormatterNotFound("no resolver of the chain has a formatter for " + type.Name());
    return *formatter;
}

}  // namespace wire
