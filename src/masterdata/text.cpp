/*
 * Decides whether a decoded text shares a pooled string or gets one of its own. FromWire reads a
 * per-thread flag that FreshTexts sets and restores. With the flag off, the value goes to
 * Interned, which finds or adds it in one process-wide set while holding the pool's lock.
 */
#include "masterdata/text.h"

#include <mutex>
#include <unordered_set>

namespace master {
namespace {

// Hashes a stored pointer by its characters, as it does a string_view, so a lookup needs no
// allocation; if the two forms hashed differently, equal texts would be missed.
struct PooledHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
    size_t operator()(const std::shared_ptr<const std::string>& text) const { return (*this)(std::string_view(*text)); }
};

struct PooledEqual {
    using is_transparent = void;
    static std::string_view View(std::string_view text) { return text; }
    static std::string_view View(const std::shared_ptr<const std::string>& text) { return *text; }
    bool operator()(const auto& a, const auto& b) const { return View(a) == View(b); }
};

// The content tool loads tables on several threads, so the pool takes a lock.
struct Pool {
    std::mutex lock;
    std::unordered_set<std::shared_ptr<const std::string>, PooledHash, PooledEqual> texts;
};

thread_local bool t_freshTexts = false;

Pool& ThePool() {
    static Pool pool;
    return pool;
}

}  // namespace

Text Text::Interned(std::string_view value) {
    Pool& pool = ThePool();
    const std::scoped_lock hold(pool.lock);
    if (const auto found = pool.texts.find(value); found != pool.texts.end()) return Text(*found);
    return Text(*pool.texts.insert(std::make_shared<const std::string>(value)).first);
}

Text Text::FromWire(std::string_view value) {
    return t_freshTexts ? Text(value) : Interned(value);
}

// Remembers the earlier flag so that scopes can nest: an inner one puts back true, the outermost
// false.
FreshTexts::FreshTexts() : _before(t_freshTexts) {
    t_freshTexts = true;
}

FreshTexts::~FreshTexts() {
    t_freshTexts = _before;
}

}  // namespace master
