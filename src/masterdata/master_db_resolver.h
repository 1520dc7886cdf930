#pragma once

#include "wire/formatters.h"

namespace master {

/// The table behind MasterDbResolver: the record arrays in database order, rows 0 to 35.
struct MasterDbResolverGetFormatterHelper : wire::FormatterTableHelper<MasterDbResolverGetFormatterHelper> {
    static const wire::FormatterTable& lookup();
};

/// The resolver of the master tables' values: exactly the 36 record arrays, each an array whose rows are read and
/// written through the record formatters of the options' resolver. Every other type it leaves to the next resolver
/// of the chain.
class MasterDbResolver final : public wire::TableResolver<MasterDbResolverGetFormatterHelper> {
public:
    static const MasterDbResolver& Instance();

private:
    MasterDbResolver() = default;
};

}  // namespace master
