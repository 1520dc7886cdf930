/*
 * Creates the shared resolver and its formatter table on first use, as local statics that C++
 * initializes once even when threads race.
 */
#include "masterdata/master_db_resolver.h"

#include <vector>

#include "masterdata/records.h"

namespace master {

const MasterDbResolver& MasterDbResolver::Instance() {
    static const MasterDbResolver instance;
    return instance;
}

const wire::FormatterTable& MasterDbResolverGetFormatterHelper::lookup() {
    // Expands the record list in order, giving one vector formatter per record.
    static const wire::FormatterTable table = []<class... T>(RecordList<T...>) {
        return wire::FormatterTable::Of<std::vector<T>...>();
    }(AllRecords());
    return table;
}

}  // namespace master
