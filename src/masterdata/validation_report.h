#pragma once

#include <any>
#include <string>
#include <string_view>
#include <vector>

namespace master {

/// One row that failed a check: the row's full type name, what is wrong, and the row itself (a `Row<T>`).
struct ValidationFailure {
    std::string type;
    std::string message;
    std::any row;
};

/// Collects the failures of a database check. Checking never throws for bad data; it only adds failures here.
class ValidationReport {
public:
    void AddFailure(std::string type, std::string message, std::any row) {
        _failures.push_back({std::move(type), std::move(message), std::move(row)});
    }

    bool IsValidationFailed() const { return !_failures.empty(); }
    const std::vector<ValidationFailure>& Failures() const { return _failures; }

    /// One line per failure, "type: message", for a tool's error output.
    std::string FormatFailures() const {
        std::string text;
        for (const ValidationFailure& failure : _failures) text += failure.type + ": " + failure.message + "\n";
        return text;
    }

private:
    std::vector<ValidationFailure> _failures;
};

}  // namespace master
