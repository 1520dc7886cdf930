#include "shell/core/startup.h"

#include "masterdata/master_db_resolver.h"
#include "service/rpc/generated_resolver.h"
#include "service/rpc/rpc_resolver.h"
#include "wire/formatters.h"

void Startup::Initialize() {
    if (serializerRegistered) return;
    // The first resolver that knows a type supplies its formatter. The platform's resolvers of engine value types,
    // their raw-block arrays and untyped values would come before the standard one; no value of the game's wire is
    // of those kinds, so the chain has none of them.
    static const wire::CompositeResolver resolver(
        {&service::RpcResolver::Instance(), &master::MasterDbResolver::Instance(),
         &service::GeneratedResolver::Instance(), &wire::StandardResolver::Instance()});
    wire::SerializerOptions::SetDefault(wire::SerializerOptions::Standard().WithResolver(&resolver));
    serializerRegistered = true;
}
