#pragma once

#include <array>
#include <span>

#include "casino/random_int.h"

namespace OrvSlot {

inline constexpr int FlagCount = 45;
inline constexpr int SettingCount = 6;
inline constexpr int StopTableSize = 20;

/// One weight per flag, for one machine setting.
using FlagWeights = std::array<int, FlagCount>;
/// The weight rows of settings 1 to 6.
using FlagTableSet = std::array<FlagWeights, SettingCount>;
/// How many cells a stopping reel slides, by the index of the cell last seen in its bottom row.
using StopTable = std::array<int, StopTableSize>;

/// The machine's bonus states.
struct MainBoardListener {
    static constexpr int STATE_NORMAL = 0;
    static constexpr int STATE_BIG = 1;
    static constexpr int STATE_JAC = 2;
};

/// The core of a slot machine: each spin draws the outcome flag from the weight row of the machine's setting before
/// any reel stops, and the flag decides how far a stopping reel slides.
class MainBoardBase {
public:
    explicit MainBoardBase(casino::RandomInt random) : _random(std::move(random)) {}
    virtual ~MainBoardBase() = default;

    /// A machine prepares its own state; the base has none and throws std::logic_error.
    virtual void Setup();

    /// Draws the flag of a new spin.
    void Run();

    int CurrentFlag() const { return _currentFlag; }

    static constexpr int GetRandomMax() { return 65536; }

    /// The first index whose running sum of weights exceeds a draw in [0, bound); 0 when none does.
    int GetTableIndex(std::span<const int> table, int bound);

    /// A uniform integer in [0, max).
    int Random(int max) { return _random(0, max); }

    virtual const FlagTableSet& GetFlagTable() const = 0;
    /// The stop table of a flag, or null for a flag that stops without sliding.
    virtual const StopTable* GetReelTable(int flag) const = 0;

protected:
    bool _cancel = false;
    int _settei = 1;
    int _currentFlag = -1;

private:
    casino::RandomInt _random;
};

}  // namespace OrvSlot
