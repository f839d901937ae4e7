#pragma once
// A piece of work that could not be done, with what a message box shows of it. The database's
// failures, a computation that could not be worked out and the other failures of a save share
// it, so that a window reports any of them one way.

#include <QString>

#include <stdexcept>

namespace platform {

// An error that carries the text a message box shows of it; what() holds the same text.
class DescribedError : public std::runtime_error {
public:
    explicit DescribedError(const QString& description)
        : std::runtime_error(description.toStdString()), description_(description)
    {
    }
    const QString& description() const { return description_; }

private:
    QString description_;
};

class Failure : public DescribedError {
public:
    using DescribedError::DescribedError;
};

}  // namespace platform
