/*
 * Runs coroutines in steps tied to frames. Each await_transform turns an awaited value into a Wait
 * record in the promise; Step tests these records once per phase and hands the ready ones to
 * Resume, which runs the coroutine to its next suspension. Entries sit in one list sorted by id,
 * which FindEntry searches by halves, so new ones may only be appended with a rising id. Stopping
 * merely marks an entry; its frame goes later, in Sweep or EndAll.
 */
#include "platform/async/routine.h"

#include <algorithm>

#include "platform/objects/game_object.h"
#include "platform/objects/runtime.h"
#include "platform/os/log.h"

namespace yk {

namespace {
RoutineScheduler& Scheduler() {
    return Runtime::Current().Routines();
}
std::int64_t Frame() {
    return Scheduler().CurrentFrame();
}
}  // namespace

using Promise = Routine::promise_type;

Promise::Suspend Promise::await_transform(NextFrame) {
    // Awaited in frame 10, this gives notBefore 11, so a further Frame step numbered 10 passes it
    // over.
    wait = {WaitPhase::Frame, nullptr, Frame() + 1};
    return {};
}
Promise::Suspend Promise::await_transform(WaitForEndOfFrame) {
    // The current frame is allowed, so an EndOfFrame step still to come in this frame ends the
    // wait.
    wait = {WaitPhase::EndOfFrame, nullptr, Frame()};
    return {};
}
Promise::Suspend Promise::await_transform(WaitForFixedUpdate) {
    wait = {WaitPhase::FixedStep, nullptr, Frame()};
    return {};
}
Promise::Suspend Promise::await_transform(WaitForSeconds w) {
    // Counting starts with the next frame's delta. With 0.1 seconds awaited in frame 10 and deltas
    // of 0.05, frame 11 leaves 0.05 and frame 12 resumes.
    wait = {WaitPhase::Frame, nullptr, Frame() + 1, w.seconds};
    return {};
}
Promise::Suspend Promise::await_transform(WaitForSecondsRealtime w) {
    double due = Runtime::Current().Time().unscaledTime + w.seconds;
    // The due time is fixed here and compared with the unscaled clock, so no delta is counted; the
    // small margin absorbs rounding.
    wait = {WaitPhase::Frame, [due] { return Runtime::Current().Time().unscaledTime >= due - 1e-9; }, Frame() + 1};
    return {};
}
Promise::Suspend Promise::await_transform(WaitFrames w) {
    // Zero or negative counts still wait one frame.
    wait = {WaitPhase::Frame, nullptr, Frame() + std::max(1, w.frames)};
    return {};
}
Promise::Suspend Promise::await_transform(WaitUntil w) {
    wait = {WaitPhase::Frame, std::move(w.condition), Frame()};
    return {};
}
Promise::Suspend Promise::await_transform(WaitWhile w) {
    wait = {WaitPhase::Frame, [c = std::move(w.condition)] { return !c(); }, Frame()};
    return {};
}

// Turns the awaited routine into an entry of its own, linked by id to the one awaiting it, and
// runs it up to its first wait before deciding whether the parent suspends.
Promise::Nested Promise::await_transform(Routine routine) {
    auto& scheduler = Scheduler();
    auto* self = scheduler.FindEntry(id);
    auto handle = routine.Release();
    // This wait never passes by itself; Finish replaces it when the child ends.
    wait = {WaitPhase::Frame, [] { return false; }, Frame()};
    if (!handle) return {this, 0};
    // The child is linked before its first step, so that one which ends (or fails) at once still wakes this one.
    auto entry = std::make_unique<RoutineScheduler::Entry>();
    entry->id = scheduler._nextId++;
    entry->handle = handle;
    // The child shares its parent's owner, so losing that owner or deactivating its object ends
    // both.
    entry->owned = self && self->owned;
    if (entry->owned) {
        entry->owner = self->owner;
        if (auto* owner = self->owner.Get()) entry->epoch = owner->ActivationEpoch();
    }
    entry->parent = self ? id : 0;
    handle.promise().id = entry->id;
    handle.promise().scheduler = &scheduler;
    std::uint64_t child = entry->id;
    scheduler._routines.push_back(std::move(entry));
    // Must be set before Resume: a child that ends in its first step clears it again in Finish.
    if (self) self->waitingForChild = true;
    scheduler.Resume(child);
    auto* started = scheduler.FindEntry(child);
    // If the child has already ended, child becomes 0 and the parent goes straight on without
    // suspending.
    bool pending = started && !started->done && !started->stopped;
    return {this, pending ? child : 0};
}

bool Promise::Nested::await_ready() const noexcept {
    return child == 0;
}

void Promise::Nested::await_resume() const {
    auto* self = Scheduler().FindEntry(parent->id);
    // The error is taken out as it is rethrown, so a later nested await does not see it again.
    if (self && self->childError) std::rethrow_exception(std::exchange(self->childError, nullptr));
}

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (_handle) _handle.destroy();
        _handle = std::exchange(other._handle, nullptr);
    }
    return *this;
}

Routine::~Routine() {
    if (_handle) _handle.destroy();
}

RoutineScheduler::~RoutineScheduler() {
    EndAll();
}

// Repeats until a pass finds nothing to free, because destroyed locals may start further routines.
// With two suspended and one running, the first pass frees two and the second returns true.
bool RoutineScheduler::EndAll() {
    bool ended = false;
    for (;;) {
        // The list is emptied before any frame goes, so that a frame's locals find it whole, as in a sweep.
        std::vector<std::unique_ptr<Entry>> ending;
        std::vector<std::unique_ptr<Entry>> running;
        for (auto& entry : _routines) {
            if (entry->running) {
                // A coroutine may be destroyed only while suspended, so a running one keeps its
                // entry and is marked.
                entry->stopped = true;
                running.push_back(std::move(entry));
            } else {
                ending.push_back(std::move(entry));
            }
        }
        _routines = std::move(running);
        if (ending.empty()) return ended;
        ended = true;
        for (auto& entry : ending)
            if (entry->handle) entry->handle.destroy();
        // Routines started meanwhile come after the running ones, so the list stays sorted by id.
    }
}

// The routine runs to its first wait before this returns, so the handle may name one that has
// already ended. An empty routine gives an empty handle.
RoutineHandle RoutineScheduler::Start(Routine routine, Component* owner) {
    auto handle = routine.Release();
    if (!handle) return {};
    auto entry = std::make_unique<Entry>();
    entry->id = _nextId++;
    entry->handle = handle;
    entry->owned = owner != nullptr;
    if (owner) {
        entry->owner = Ref<Component>(owner);
        entry->epoch = owner->ActivationEpoch();
    }
    handle.promise().id = entry->id;
    handle.promise().scheduler = this;
    std::uint64_t id = entry->id;
    _routines.push_back(std::move(entry));
    Resume(id);
    return RoutineHandle(id);
}

RoutineScheduler::Entry* RoutineScheduler::FindEntry(std::uint64_t id) {
    // Ids rise with the position, so the list is sorted by id.
    auto it =
        std::lower_bound(_routines.begin(), _routines.end(), id, [](auto& e, std::uint64_t v) { return e->id < v; });
    // The search yields the first id not below the wanted one: with 3, 5 and 8 listed, looking for
    // 6 finds 8, hence the equality test. Entries are separate heap objects, so the pointer
    // survives growth of the list, but not removal of the entry.
    return it != _routines.end() && (*it)->id == id ? it->get() : nullptr;
}

bool RoutineScheduler::Alive(const Entry& entry) const {
    if (entry.stopped || entry.done) return false;
    // The flag is kept apart from the reference so that a routine whose owner has gone is not
    // taken for a global one.
    if (!entry.owned) return true;
    auto* owner = entry.owner.Get();
    return owner && owner->ActivationEpoch() == entry.epoch && owner->Owner().ActiveInHierarchy();
}

void RoutineScheduler::Stop(const RoutineHandle& handle) {
    // Only marks, since a routine may stop itself while its frame is executing.
    if (auto* entry = FindEntry(handle.Id())) entry->stopped = true;
}

void RoutineScheduler::StopAll(const Component& owner) {
    for (auto& entry : _routines)
        if (entry->owned && entry->owner.Get() == &owner) entry->stopped = true;
}

bool RoutineScheduler::IsRunning(const RoutineHandle& handle) const {
    auto* entry = const_cast<RoutineScheduler*>(this)->FindEntry(handle.Id());
    return entry && Alive(*entry);
}

void RoutineScheduler::Resume(std::uint64_t id) {
    auto* entry = FindEntry(id);
    // The running test matters when a child ends within its first step: Finish then tries to
    // resume a parent that is still executing.
    if (!entry || !Alive(*entry) || entry->running) return;
    entry->running = true;
    ++_depth;
    entry->handle.resume();
    --_depth;
    entry = FindEntry(id);  // the list may have grown
    entry->running = false;
    auto& promise = entry->handle.promise();
    if (promise.error) {
        std::string where = entry->owned && entry->owner ? entry->owner->Path() : std::string("routine");
        if (entry->parent) {
            // Stored before Finish wakes the parent, whose await_resume rethrows it.
            if (auto* parent = FindEntry(entry->parent)) parent->childError = promise.error;
        } else {
            Log::Exception(promise.error, where);
        }
        promise.error = nullptr;
        Finish(*entry);
    } else if (entry->handle.done()) {
        Finish(*entry);
    }
}

// Wakes the waiting parent at once, within the same call. If that parent ends too, its own Finish
// wakes the next one up.
void RoutineScheduler::Finish(Entry& entry) {
    entry.done = true;
    std::uint64_t parent = entry.parent;
    entry.parent = 0;
    if (parent) {
        if (auto* p = FindEntry(parent)) {
            p->waitingForChild = false;
            p->handle.promise().wait = {WaitPhase::Frame, nullptr, 0};
            Resume(parent);
        }
    }
}

void RoutineScheduler::Step(WaitPhase phase, std::int64_t frame, float delta, float /*unscaledDelta*/) {
    // Set before anything resumes, as new waits compute their frame from it.
    _frame = frame;
    std::size_t count = _routines.size();  // routines started during this step wait for the next one
    // The second bound covers a resumed routine calling EndAll, which shortens the list.
    for (std::size_t i = 0; i < count && i < _routines.size(); ++i) {
        Entry& entry = *_routines[i];
        if (!Alive(entry) || entry.running || entry.waitingForChild) continue;
        auto& wait = entry.handle.promise().wait;
        if (wait.phase != phase) {
            // A frame wait counts its seconds only in the frame phase.
            continue;
        }
        if (frame < wait.notBefore) continue;
        if (wait.seconds >= 0) {
            wait.seconds -= delta;
            // The tolerance keeps a rounding remainder from costing another frame.
            if (wait.seconds > 1e-6f) continue;
        }
        bool ready = true;
        if (wait.ready) {
            try {
                ready = wait.ready();
            } catch (...) {
                Log::Exception(std::current_exception(), entry.owned && entry.owner ? entry.owner->Path() : "routine");
                // A throwing condition ends only its own routine; the loop goes on with the
                // others.
                entry.stopped = true;
                continue;
            }
        }
        if (!ready) continue;
        Resume(entry.id);
    }
    // A step made from inside a routine leaves sweeping to a later one, since callers further up
    // still use entries and positions in the list.
    if (_depth == 0) Sweep();
}

void RoutineScheduler::Sweep() {
    // Ended routines leave the list before their frames go: a frame's locals may start or stop routines as they
    // are destroyed, and the list must be whole then. Kept ones keep their order, which is that of their ids.
    std::vector<std::unique_ptr<Entry>> ended;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < _routines.size(); ++i) {
        auto& entry = _routines[i];
        if (entry->running || Alive(*entry)) {
            if (kept != i) _routines[kept] = std::move(entry);
            ++kept;
        } else {
            ended.push_back(std::move(entry));
        }
    }
    if (ended.empty()) return;
    // Drops the emptied slots before any frame is destroyed, as FindEntry would dereference them.
    // With 2 ended out of 1, 2, 3, entry 3 moves to the second slot and the size becomes 2.
    _routines.resize(kept);
    for (auto& entry : ended) {
        if (!entry->waitingForChild) continue;
        // A stopped parent takes its children with it; they go in the next sweep.
        for (auto& other : _routines)
            if (other->parent == entry->id) other->stopped = true;
    }
    for (auto& entry : ended) entry->handle.destroy();
}

}  // namespace yk
