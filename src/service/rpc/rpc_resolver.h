#pragma once

#include <memory>

#include "wire/formatters.h"

namespace service {

/// The resolver of the request bodies of the game's operations: the argument tuple of each operation with two or
/// more arguments, and the collections and nullable numbers inside them that need a formatter of their own
/// (arrays of records, maps, optional numbers). Every other type, a single text, a record or a date among them, it
/// leaves to the next resolver of the chain. Its table follows from the operations' parameter lists.
class RpcResolver final : public wire::IFormatterResolver {
public:
    static const RpcResolver& Instance();

protected:
    const wire::FormatterBase* FindFormatter(const wire::TypeKey& type) const override;

private:
    RpcResolver() = default;
};

/// The table behind RpcResolver: its rows by type, made once before their first use.
struct RpcResolverGetFormatterHelper {
    static const wire::FormatterTable& lookup();
    /// A new formatter of the type's row, or null for a type without one.
    static std::unique_ptr<wire::FormatterBase> GetFormatter(const wire::TypeKey& type);
};

}  // namespace service
