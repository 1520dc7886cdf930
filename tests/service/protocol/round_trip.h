#pragma once

#include <gtest/gtest.h>

#include "wire/fields.h"

namespace ServerShared::testing {

/// Every listed record writes a map of all its keys and reads its own bytes back to the same bytes.
template <class... T>
void ExpectRoundTrips() {
    const auto check = []<class R>(R record) {
        const wire::Bytes bytes = wire::Serialize(record);
        wire::Reader in(bytes);
        EXPECT_EQ(in.ReadMapHeader(), wire::FieldCount<R>());
        EXPECT_EQ(wire::Serialize(wire::Deserialize<R>(bytes)), bytes);
    };
    (check(T{}), ...);
}

}  // namespace ServerShared::testing
