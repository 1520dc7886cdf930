// Raised by members that the story engine declares but does not carry out.
#pragma once

#include <stdexcept>
#include <string>

namespace story {

class NotImplementedError : public std::logic_error {
public:
    explicit NotImplementedError(const std::string& what = "The method or operation is not implemented.")
        : std::logic_error(what) {}
};

}  // namespace story
