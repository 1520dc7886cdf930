#include "masterdata/master_db_resolver.h"

#include <vector>

#include "masterdata/records.h"

namespace master {

const MasterDbResolver& MasterDbResolver::Instance() {
    static const MasterDbResolver instance;
    return instance;
}

const wire::FormatterBase* MasterDbResolver::FindFormatter(const wire::TypeKey& type) const {
    return Own(MasterDbResolverGetFormatterHelper::GetFormatter(type));
}

const wire::FormatterTable& MasterDbResolverGetFormatterHelper::lookup() {
    static const wire::FormatterTable table = []<class... T>(RecordList<T...>) {
        return wire::FormatterTable::Of<std::vector<T>...>();
    }(AllRecords());
    return table;
}

std::unique_ptr<wire::FormatterBase> MasterDbResolverGetFormatterHelper::GetFormatter(const wire::TypeKey& type) {
    return lookup().Make(type);
}

}  // namespace master
