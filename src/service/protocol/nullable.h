#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "wire/fields.h"
#include "wire/timestamp.h"

namespace ServerShared {

// The service tells nil apart from "" and from an empty array or map, and both must survive a round trip, so
// texts, arrays and maps of the wire records may be absent. A nested record is a shared pointer: nil is a null
// one, and screens may keep an element of a list after the list is replaced.
using Text = std::optional<std::string>;
template <class T>
using Array = std::optional<std::vector<T>>;
template <class K, class V>
using Map = std::optional<std::map<K, V>>;
using DateTime = wire::Timestamp;

}  // namespace ServerShared
