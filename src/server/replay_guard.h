#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "server/server_clock.h"
#include "wire/writer.h"

namespace server {

/// Remembers each user's latest request in memory, so that a copy resent by the client's retry is answered with
/// the first reply instead of applied again.
///
/// The client resends identical bytes, without a request id, after 25 s without a reply or a broken connection.
/// For operations whose identical repeats are also real play (buying twice), a twin is a resend only when it came
/// while the first was still unanswered, or when the first reply took 25 s or more or could not be sent; such a twin
/// waits for the first and gets its reply. For the others the stored reply of the account's last request decides,
/// and the guard only tells whether another request of the user came in between.
class ReplayGuard {
public:
    struct Arrival {
        std::uint64_t ticket = 0;
        /// Whether this process has seen an earlier request of the user, and whether that one was identical.
        bool historyKnown = false;
        bool sameAsPrevious = false;
        /// The reply to give without running the request.
        std::optional<wire::Bytes> replay;
    };

    explicit ReplayGuard(const Clock& clock) : _clock(clock) {}

    /// Notes a request of `user`. With `twinsReplay`, an identical twin of a request still unanswered, or whose
    /// reply did not reach the client in time, gets the first one's reply; a twin that comes while the first reply
    /// is on its way waits to learn which.
    Arrival Arrive(const std::string& user, const std::string& method, const wire::Bytes& body, bool twinsReplay);
    /// The request's outcome: its reply, or none when it was refused.
    void Answered(std::uint64_t ticket, std::optional<wire::Bytes> reply);
    /// Whether the reply reached the transport's peer.
    void Delivered(std::uint64_t ticket, bool sent);

private:
    // A reply is Sending from the moment it exists until the transport says whether it went through.
    enum class State { Unanswered, Sending, Delivered, Undelivered, Refused };
    struct Entry {
        std::string method;
        wire::Bytes body;
        SteadyTime arrived;
        State state = State::Unanswered;
        std::optional<wire::Bytes> reply;
    };

    void Forget();

    const Clock& _clock;
    std::mutex _mutex;
    std::condition_variable _changed;
    std::uint64_t _nextTicket = 1;
    std::unordered_map<std::string, std::shared_ptr<Entry>> _latest;
    std::map<std::uint64_t, std::shared_ptr<Entry>> _open;
};

}  // namespace server
