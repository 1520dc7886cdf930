#pragma once

#include <memory>

#include "wire/formatters.h"

namespace master {

/// The resolver of the master tables' values: exactly the 36 record arrays, each an array whose rows are read and
/// written through the record formatters of the options' resolver. Every other type it leaves to the next resolver
/// of the chain.
class MasterDbResolver final : public wire::IFormatterResolver {
public:
    static const MasterDbResolver& Instance();

protected:
    const wire::FormatterBase* FindFormatter(const wire::TypeKey& type) const override;

private:
    MasterDbResolver() = default;
};

/// The table behind MasterDbResolver: the record arrays in database order, rows 0 to 35.
struct MasterDbResolverGetFormatterHelper {
    static const wire::FormatterTable& lookup();
    /// A new array formatter for one of the 36 record arrays, or null for any other type.
    static std::unique_ptr<wire::FormatterBase> GetFormatter(const wire::TypeKey& type);
};

}  // namespace master
