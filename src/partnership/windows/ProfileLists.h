#pragma once
// What the source and partner dialogs of a partnership profile window work on: the window's
// two lists and its apportionment basis. The profile window provides it; the dialogs reach it
// through the window that opened them, and stop using it once that window is gone.

#include "partnership/register/partnership_register.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <vector>

class PartnershipProfileLists {
public:
    // The selected row is the one the dialogs act on; with rows listed and none selected, the
    // first.
    virtual std::vector<partnership::SourceRow> sourceRows() const = 0;
    virtual void setSourceRows(const std::vector<partnership::SourceRow>& rows) = 0;
    virtual int selectedSource() const = 0;
    virtual std::vector<partnership::PartnerRow> partnerRows() const = 0;
    virtual void setPartnerRows(const std::vector<partnership::PartnerRow>& rows) = 0;
    virtual int selectedPartner() const = 0;
    // The partnership's apportionment basis as its box shows it.
    virtual QString apportionmentText() const = 0;

protected:
    ~PartnershipProfileLists() = default;
};

// The lists of the window that opened a dialog: empty when that window is no profile window,
// or once it is closed.
class ProfileListsOpener {
public:
    ProfileListsOpener& operator=(QWidget* window)
    {
        lists_ = dynamic_cast<PartnershipProfileLists*>(window);
        window_ = lists_ ? window : nullptr;
        return *this;
    }
    PartnershipProfileLists* get() const { return window_ ? lists_ : nullptr; }
    PartnershipProfileLists* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    QPointer<QWidget> window_;
    PartnershipProfileLists* lists_ = nullptr;
};
