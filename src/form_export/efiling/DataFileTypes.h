#pragma once
// What the fill of the e-filing data files' items takes and gives: the request (taxpayer, year,
// tax agent), the items in the order they are written, and the fault of an item that cannot be
// worked out.

#include "platform/failure.h"

#include <QDate>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace efiling {

struct Item {
    QString code;
    QString value;
    bool operator==(const Item&) const = default;
};
using Items = std::vector<Item>;

// An item that cannot be worked out: a column that must hold a number or a text and does not,
// or an amount too large for its boxes. The text names the item, the column and the value.
class ItemError : public platform::DescribedError {
public:
    using DescribedError::DescribedError;
};

struct Request {
    QString prefix;  // the reference number's prefix shown in the window
    QString refNo;   // the three parts joined, trimmed
    QString ya;      // trimmed
    QString taxAgentKey;
    QDate today = QDate::currentDate();  // the firm's signing date
};

// Called with the fill's progress (0 to 100) at its fixed points.
using Progress = std::function<void(int)>;

struct Result {
    // In the order of writing; an item written twice appears twice and the later text wins.
    Items items;
    // The items whose text was cut to fit the form's boxes, for the completion message.
    QStringList cut;
    // Every code written, once each.
    QStringList codes() const
    {
        QStringList out;
        QSet<QString> seen;
        for (const Item& i : items)
            if (!seen.contains(i.code)) {
                seen.insert(i.code);
                out << i.code;
            }
        return out;
    }
};

}  // namespace efiling
