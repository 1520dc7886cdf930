#pragma once

#include "wire/formatters.h"

namespace service {

/// The table behind RpcResolver: its rows by type, made once before their first use.
struct RpcResolverGetFormatterHelper : wire::FormatterTableHelper<RpcResolverGetFormatterHelper> {
    static const wire::FormatterTable& lookup();
};

/// The resolver of the request bodies of the game's operations: the argument tuple of each operation with two or
/// more arguments, and the collections and nullable numbers inside them that need a formatter of their own
/// (arrays of records, maps, optional numbers). Every other type, a single text, a record or a date among them, it
/// leaves to the next resolver of the chain. Its table follows from the operations' parameter lists.
class RpcResolver final : public wire::TableResolver<RpcResolverGetFormatterHelper> {
public:
    static const RpcResolver& Instance();

private:
    RpcResolver() = default;
};

}  // namespace service
