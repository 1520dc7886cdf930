/*
 * Computes at compile time, from the signatures in kClientOperations, which types need a request
 * formatter, and builds the lookup table from that list. Parameters turns a signature into a
 * tuple, RowsOf turns the tuple into rows, and AllRows joins them.
 */
#include "service/rpc/rpc_resolver.h"

#include <tuple>
#include <type_traits>
#include <utility>

#include "service/rpc/service_clients.h"

namespace service {
namespace {

template <class Operation>
struct Parameters;
// Matches const member functions only; decay drops references and const from the row types.
template <class Client, class Result, class... A>
struct Parameters<Result (Client::*)(A...) const> {
    using type = std::tuple<std::decay_t<A>...>;
};

// Inside an argument tuple, the parts that the request writes through a formatter of their own shape.
template <class E>
constexpr bool kOwnRow = [] {
    if constexpr (wire::detail::IsVector<E>::value) {
        return wire::Record<typename E::value_type>;
    } else if constexpr (wire::detail::IsOptional<E>::value) {
        return wire::detail::WireInteger<typename E::value_type>;
    } else {
        return wire::detail::IsMap<E>::value;
    }
}();

template <class Arguments>
struct RowsOf {
    using type = std::tuple<>;  // none or one argument: the value goes alone
};
template <class... E>
    requires(sizeof...(E) >= 2)
struct RowsOf<std::tuple<E...>> {
    using type =
        decltype(std::tuple_cat(std::declval<std::tuple<std::tuple<E...>>>(),
                                std::declval<std::conditional_t<kOwnRow<E>, std::tuple<E>, std::tuple<>>>()...));
};

template <class Operations>
struct AllRows;
template <class... Op>
struct AllRows<std::tuple<Op...>> {
    using type = decltype(std::tuple_cat(std::declval<typename RowsOf<typename Parameters<Op>::type>::type>()...));
};

using Rows = AllRows<std::remove_cv_t<decltype(kClientOperations)>>::type;

}  // namespace

const RpcResolver& RpcResolver::Instance() {
    static const RpcResolver instance;
    return instance;
}

const wire::FormatterTable& RpcResolverGetFormatterHelper::lookup() {
    static const wire::FormatterTable table = wire::FormatterTableOf<Rows>::Make();
    return table;
}

}  // namespace service
