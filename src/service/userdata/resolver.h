#pragma once

namespace userdata {

/// Picks one of several implementations: IResolver<Result> with no argument, IResolver<Param, Result> with one.
template <class... T>
class IResolver;

template <class Result>
class IResolver<Result> {
public:
    virtual ~IResolver() = default;
    virtual Result Resolve() = 0;
};

template <class Param, class Result>
class IResolver<Param, Result> {
public:
    virtual ~IResolver() = default;
    virtual Result Resolve(Param param) = 0;
};

}  // namespace userdata
