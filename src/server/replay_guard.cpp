#include "server/replay_guard.h"

namespace server {
namespace {

// The client gives up on an attempt after this long and offers to send it again.
constexpr auto kClientPatience = std::chrono::seconds(25);
// A twin waits at most this long for its first to be answered before it is run itself.
constexpr auto kTwinWait = std::chrono::seconds(30);
// Users remembered at most; any caller can name a new one, so the oldest settled ones are forgotten past this.
constexpr std::size_t kMaxUsers = 100'000;

}  // namespace

ReplayGuard::Arrival ReplayGuard::Arrive(const std::string& user, const std::string& method, const wire::Bytes& body,
                                         bool twinsReplay) {
    std::unique_lock lock(_mutex);
    Arrival arrival;
    std::shared_ptr<Entry> previous;
    if (const auto found = _latest.find(user); found != _latest.end()) previous = found->second;
    arrival.historyKnown = previous != nullptr;
    arrival.sameAsPrevious = previous && previous->method == method && previous->body == body;

    if (_latest.size() >= kMaxUsers) Forget();
    auto entry = std::make_shared<Entry>(Entry{.method = method, .body = body, .arrived = _clock.Steady()});
    arrival.ticket = _nextTicket++;
    _latest[user] = entry;
    _open[arrival.ticket] = entry;

    if (twinsReplay && arrival.sameAsPrevious) {
        const bool cameUnanswered = previous->state == State::Unanswered;
        _changed.wait_for(lock, kTwinWait,
                          [&] { return previous->state != State::Unanswered && previous->state != State::Sending; });
        const bool lost = previous->state == State::Undelivered;
        if (previous->reply && previous->state != State::Refused && (cameUnanswered || lost)) {
            arrival.replay = previous->reply;
        }
    }
    if (arrival.replay) entry->reply = arrival.replay;
    return arrival;
}

void ReplayGuard::Forget() {
    // Forgetting a settled request only makes its twin run as a new one, as after a restart.
    std::erase_if(_latest, [](const auto& latest) {
        const State state = latest.second->state;
        return state != State::Unanswered && state != State::Sending;
    });
}

void ReplayGuard::Answered(std::uint64_t ticket, std::optional<wire::Bytes> reply) {
    const std::lock_guard lock(_mutex);
    const auto found = _open.find(ticket);
    if (found == _open.end()) return;
    if (!reply) {
        found->second->state = State::Refused;
        _open.erase(found);
        _changed.notify_all();
        return;
    }
    found->second->reply = std::move(reply);
    found->second->state = State::Sending;
    _changed.notify_all();
}

void ReplayGuard::Delivered(std::uint64_t ticket, bool sent) {
    const std::lock_guard lock(_mutex);
    const auto found = _open.find(ticket);
    if (found == _open.end()) return;
    Entry& entry = *found->second;
    const bool inTime = _clock.Steady() - entry.arrived < kClientPatience;
    entry.state = sent && inTime ? State::Delivered : State::Undelivered;
    _open.erase(found);
    _changed.notify_all();
}

}  // namespace server
