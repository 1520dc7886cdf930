#pragma once

#include <optional>

#include "server/master_catalog.h"
#include "server/new_account_settings.h"
#include "server/random_id.h"
#include "server/server_clock.h"
#include "wire/fields.h"

namespace server {

/// What every rule reads besides the account: the master data of this request, the new-account stock, the time
/// the request is handled at (one instant for the whole request), where new ids come from and whether the debug
/// services are on.
struct RuleContext {
    const MasterCatalog& master;
    const NewAccountSettings& settings;
    WallTime now;
    const IdSource& ids;
    bool debugEnabled = false;

    std::string NewId() const { return ids.NewId(); }
};

/// The reply of an operation without a result: a nil.
struct Nil {};

/// An argument that the game sends after those of a call's first form; a request that leaves it out is still whole.
template <class T>
struct Appended {
    std::optional<T> value;
};

}  // namespace server

template <>
struct wire::Codec<server::Nil> {
    static void Write(Writer& out, server::Nil) { out.WriteNil(); }
    static server::Nil Read(Reader& in) {
        in.ReadNil();
        return {};
    }
};
