/*
 * Keeps the one shared trace sink in a function-local static, built on first use.
 */
#include "battle/formulas/formulas_log.h"

namespace BattleUtility {

namespace {
DebugSink& Sink() {
    static DebugSink sink;
    return sink;
}
}  // namespace

void SetDebugSink(DebugSink sink) {
    Sink() = std::move(sink);
}

const DebugSink& GetDebugSink() {
    return Sink();
}

}  // namespace BattleUtility
