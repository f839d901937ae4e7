#pragma once
// A write that a record store refused before anything was stored: the taxpayer and year (or
// section) have a record already, the record is gone, or the user may not do it. The window
// shows the refusal; nothing else happens.

#include "taxpayer/common.h"

#include <stdexcept>

namespace income {

class Refused : public std::runtime_error {
public:
    explicit Refused(taxpayer::Refusal r) : std::runtime_error(r.message.toStdString()), refusal_(std::move(r)) {}
    const taxpayer::Refusal& refusal() const { return refusal_; }

private:
    taxpayer::Refusal refusal_;
};

}  // namespace income
