// Failures that were dealt with where they arose.
#pragma once

namespace yk {

/// Marks a failure that was dealt with where it arose: the player was told and the game has moved on. It still ends
/// every operation it passes through, but the run time's safety net (Log::Exception) writes it as a plain line and
/// counts no error.
class HandledFailure {
protected:
    HandledFailure() = default;
    ~HandledFailure() = default;
};

}  // namespace yk
