#pragma once
// What the allowance dialogs of the computation worksheet do, without their windows: the
// reinvestment-allowance dialog (frmRA) and the export-allowance dialog (frmEA) on one source
// row of the worksheet's allowance lists, and the list of withdrawal or adjustment items
// (frmRAITA, with its detail frmRAITADetail). A window shows a model's boxes, passes the
// user's edits to set() and its buttons to the model's commands.
//
// Every box is a text; writing a box runs its change handling when the text changes, as the
// dialogs' boxes do. What a model tells the user it hands its window as boxes (Told).

#include "computation/engine/Worksheet.h"
#include "platform/msgbox.h"

#include <QString>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace computation {

// What a dialog's model tells the user (a refusal, a limit reached, a step done), each as a box
// in the order given: kept for whoever reads them (a test), and handed at once to `show` when
// the window set it, so that the window shows each box when the rule gives it.
struct Told {
    std::vector<msgbox::Box> boxes;
    std::function<void(const msgbox::Box&)> show;
    void operator()(msgbox::Box box)
    {
        if (show)
            show(box);
        boxes.push_back(std::move(box));
    }
};

// The boxes of a dialog by name, each with the handler its change runs. A window binds its
// boxes to them by name: what the user types is set() here, and the observer tells the window
// of every text a handler writes.
class DialogBoxes {
public:
    using Handler = std::function<void()>;
    void declare(const char* name, const char* initial, Handler onChange = {});
    // Declares a box whose change runs `onChange` with its own name (one handler for an array
    // of boxes).
    void declareNamed(const std::string& name, const char* initial, std::function<void(const std::string&)> onChange);
    bool has(std::string_view name) const;
    const QString& text(std::string_view name) const;
    void set(std::string_view name, const QString& text);
    double value(std::string_view name) const;  // empty or no number: 0
    std::vector<std::string> names() const;

    // Told of every change of a box's text, before its handler runs.
    std::function<void(const std::string& name, const QString& text)> observer;
    // What the dialog tells the user (a rule of a const check tells too).
    mutable Told told;

private:
    struct Box {
        QString text;
        Handler onChange;
    };
    std::map<std::string, Box, std::less<>> boxes_;
};

// What every dialog model with boxes has: its window binds its boxes to them by name.
class BoxDialog {
public:
    DialogBoxes& boxes() { return boxes_; }
    const QString& text(std::string_view box) const { return boxes_.text(box); }
    void set(std::string_view box, const QString& text) { boxes_.set(box, text); }

protected:
    DialogBoxes boxes_;
};

// What the allowance dialogs of one source row share: the worksheet, whether the row is a
// partnership's, the row of its list, the caption and the boxes.
class SourceRowDialog : public BoxDialog {
protected:
    SourceRowDialog(Worksheet& ws, bool partnership, size_t row, QString caption)
        : ws_(ws), partnership_(partnership), row_(row), caption_(std::move(caption))
    {
    }
    Worksheet& ws_;
    bool partnership_;
    size_t row_;
    QString caption_;
};

// frmRA: the reinvestment allowance of one source row.
class RADialog : public SourceRowDialog {
public:
    // `fRAMode` "Business" (a row of lstRABusiness) or "Partnership" (lstRAPartnership);
    // `row` is the list's selected row.
    RADialog(Worksheet& ws, const QString& fRAMode, const QString& fCaptionName, size_t row);

    // The allowance for the year may be changed on a partnership row only.
    bool isReinvestEditable() const { return partnership_; }
    const QString& lblCaption() const { return caption_; }

    // The source's withdrawal ("RAW") and adjustment ("RAA") items while the dialog is open.
    std::vector<WithdrawalItem> lvWithdrawal;
    // cmdWithdraw / cmdAdjustment: the mode of the item list they open ("RAWITHDRAW",
    // "RAADJUSTED"); the list writes its total into txtRAWithdraw or txtRAAdjustment.
    void setItemTotal(const QString& gRADetailMode, const QString& total);

    // cmdSave: refuses a negative balance carried forward (after its message); otherwise writes
    // the figures and the items back into the worksheet, has it recompute its rows and shows
    // "Record Saved !".
    bool save();

private:
    void recalculate();
};

// frmEA: the export allowance of one source row; a business row is only shown.
class EADialog : public SourceRowDialog {
public:
    EADialog(Worksheet& ws, const QString& fEAMode, size_t row);

    const QString& caption() const { return caption_; }
    // Save and the allowance for the year are open on a partnership row only.
    bool isSaveEnabled() const { return partnership_; }

    bool save();

private:
    void recalculate();
};

// frmRAITA with frmRAITADetail: the items of one mode that a calling window holds in its
// lvWithdrawal. Closing always hands the items and their total back.
class RAITAList {
public:
    struct Item {
        QString no;
        QString description;
        QString amount;
        QString note;
    };

    // `callerItems` is the caller's lvWithdrawal; `setCallerTotal` writes the total into the
    // caller's box for the mode (txtRAWithdraw, txtRAAdjustment or txtWithdrawal).
    RAITAList(const QString& gRADetailMode, std::vector<WithdrawalItem>& callerItems,
              std::function<void(const QString&)> setCallerTotal);

    const QString& caption() const { return caption_; }
    const QString& detailCaption() const { return detailCaption_; }
    const QString& itemMode() const { return fItemMode_; }
    const std::vector<Item>& lstViewRAITA() const { return items_; }
    const QString& txtTotalAmount() const { return total_; }
    void CalculateTotal();

    // Whether the detail's amount may be negative (adjustments only).
    bool acceptsNegative() const;
    // The detail's Save in add mode (a new item numbered after the last) or edit mode (the
    // selected item); false, after its message, when the description or the amount is missing.
    bool saveDetail(std::optional<size_t> editRow, const QString& description, const QString& amount,
                    const QString& note);
    // cmdEdit: false after "No record is listed !" when there is no item.
    bool canEdit();
    // cmdDelete, before its window asks: false after "No record is listed !" when there is no
    // item, and without a selected item.
    bool mayDelete(std::optional<size_t> selected);
    // cmdDelete, once the user agreed: removes the item and numbers the rest 1, 2, ...
    void deleteItem(size_t selected);
    // What the list and its detail tell the user.
    Told told;
    // Closing: the caller's items of the mode are replaced by the list's, and its box gets the
    // total.
    void close();

private:
    std::vector<WithdrawalItem>& caller_;
    std::function<void(const QString&)> setCallerTotal_;
    QString caption_;
    QString detailCaption_;
    QString fItemMode_;
    QString mode_;
    std::vector<Item> items_;
    QString total_ = QStringLiteral("0");
};

}  // namespace computation
