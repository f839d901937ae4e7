#pragma once
// What a store answers the window that saves through it, in one shape for every kind of record:
// the record was stored; it was refused, with the message that says why; it changed since the
// window read it (stale); or it was deleted meanwhile. A store takes what the window entered with
// the version the window loaded (not read: a new record), and a window reports the answer one
// way. A delete answers in the same shape: done (isStored(); a store that tells whether there was
// a record to delete answers its key, 0 for none), or refused with the message that says why. Failures
// of the work (the database, the computation) are no answer: they are thrown as
// platform::Failure and the window reports them.

#include "platform/msgbox.h"
#include "platform/db/record_version.h"

#include <QString>

#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace store {

// A check that failed: the box to show and where the window puts the focus. A refusal without a
// message stops the action without a box.
struct Refusal {
    QString message = {};
    int style = msgbox::vbInformation;
    QString title = msgbox::kCaution;  // empty: the application's title
    QString control = {};              // the control to focus, empty for none
    int tab = -1;                      // page of the outer tabs to show, -1: unchanged
    int subTab = -1;                   // page of the inner tabs, -1: unchanged
    // A text too long for its column (db::ValueTooLong): the text and the column's width, so
    // that the window names and focuses the box that holds it.
    QString tooLong = {};
    int width = 0;

    bool silent() const { return message.isEmpty(); }
    // The box the window shows for it; none for a silent refusal.
    std::optional<msgbox::Box> box() const
    {
        if (silent())
            return std::nullopt;
        return msgbox::Box{message, style, title};
    }
    bool operator==(const Refusal&) const = default;
};

// A store's refusal thrown from within its work (a check inside the transaction): nothing was
// stored. Answered() turns it into the store's answer.
class Refused : public std::runtime_error {
public:
    explicit Refused(Refusal r) : std::runtime_error(r.message.toStdString()), refusal_(std::move(r)) {}
    const Refusal& refusal() const { return refusal_; }

private:
    Refusal refusal_;
};

class Answer {
public:
    enum class Kind { Stored, Refused, Stale, Deleted };

    Answer() = default;  // stored
    static Answer stored(qint64 key = 0)
    {
        Answer a;
        a.key_ = key;
        return a;
    }
    static Answer refused(Refusal r)
    {
        Answer a;
        a.kind_ = Kind::Refused;
        a.refusal_ = std::move(r);
        return a;
    }
    // A record changed (stale) or deleted since the window read it: nothing was stored.
    static Answer changed(const db::RecordChanged& c);

    Kind kind() const { return kind_; }
    bool isStored() const { return kind_ == Kind::Stored; }
    explicit operator bool() const { return isStored(); }
    // The key of the record stored (a new record's new key), 0 where the store has none.
    qint64 key() const { return key_; }
    // Refused: why. Stale and Deleted: "This record was changed (deleted) ... Nothing was saved."
    const Refusal& refusal() const { return refusal_; }

private:
    Kind kind_ = Kind::Stored;
    qint64 key_ = 0;
    Refusal refusal_;
};

// Runs a store's work and answers for it: stored (with the key the work returns, when it returns
// one), or refused / stale / deleted where the work threw store::Refused or db::RecordChanged.
// Failures pass through.
template <class Work>
Answer Answered(Work&& work);

inline Answer Answer::changed(const db::RecordChanged& c)
{
    Answer a;
    a.kind_ = c.deleted() ? Kind::Deleted : Kind::Stale;
    a.refusal_.message = c.message();
    a.refusal_.style = msgbox::vbExclamation;
    return a;
}

template <class Work>
Answer Answered(Work&& work)
{
    try {
        if constexpr (std::is_void_v<decltype(work())>) {
            work();
            return Answer::stored();
        } else if constexpr (std::is_same_v<std::decay_t<decltype(work())>, Answer>) {
            return work();
        } else {
            return Answer::stored(static_cast<qint64>(work()));
        }
    } catch (const Refused& r) {
        return Answer::refused(r.refusal());
    } catch (const db::RecordChanged& c) {
        return Answer::changed(c);
    } catch (const db::ValueTooLong& e) {
        Refusal r;
        r.message = e.message();
        r.style = msgbox::vbExclamation;
        r.tooLong = e.value();
        r.width = e.width();
        return Answer::refused(r);
    }
}

}  // namespace store
