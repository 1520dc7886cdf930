#pragma once

#include "wire/formatters.h"

namespace service {

/// The table behind GeneratedResolver: its rows by type, made once before their first use.
struct GeneratedResolverGetFormatterHelper : wire::FormatterTableHelper<GeneratedResolverGetFormatterHelper> {
    static const wire::FormatterTable& lookup();
};

/// The resolver of the game's own records: the master records, the service's replies, the user-data wire records,
/// the two local save records, the earlier request and reply records that have a wire form and the local
/// asset-version file; besides them the enums and collections that those records hold as members. Each record is
/// written by the one record recipe of its field list. Every other type it leaves to the next resolver of the chain.
class GeneratedResolver final : public wire::TableResolver<GeneratedResolverGetFormatterHelper> {
public:
    static const GeneratedResolver& Instance();

private:
    GeneratedResolver() = default;
};

}  // namespace service
