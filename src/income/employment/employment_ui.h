#pragma once
// What the employment windows share: the entry's header as the item dialogs show it, the
// controls they build, and the way an item dialog is opened for the entry window.

#include "income/common/record_identity.h"
#include "shell/forms/AmountBox.h"
#include "shell/forms/WidgetsFwd.h"

#include <QString>

#include <functional>
#include <initializer_list>
#include <vector>

namespace employment_ui {

// The taxpayer and employment source of the entry an item dialog works for.
struct EntryHeader : income::RecordIdentity {
    QString sourceNo;
    QString source;
};

// The read-only header boxes of an item dialog (txtYA, lblPrefix, txtRefNo, txtName and either
// txtIc with txtSourceNo and txtSource, or txtFileNo), filled from `h`, from the twips row
// `top`; returns the next free row.
enum class HeaderKind { WithSource, WithFileNo };
int addHeader(QWidget* parent, const EntryHeader& h, int top, HeaderKind kind = HeaderKind::WithSource);

// A caption at a twips position.
QLabel* caption(QWidget* parent, const QString& text, int left, int top, int width, int height = 255);
// The tab control "SSTab1" of `parent` at a twips position, a page for each caption; the pages
// in their order.
std::vector<QWidget*> tabPages(QWidget* parent, QTabWidget*& tabs, int left, int top, int width, int height,
                               std::initializer_list<const char*> captions);
// The same in bold: the heading of a dialog or of one of its pages.
QLabel* heading(QWidget* parent, const QString& text, int left, int top, int width = 6000);
// An amount box showing "0"; locked (grey, out of the tab order) unless `typed`. A typed one
// holds whole ringgit, as every amount of an employment: an amount typed with sen is refused.
AmountBox* amountBox(QWidget* parent, const QString& name, bool typed);
// A box the user types a figure into that is no amount of money (a year, a portion, a number of
// months), read as amounts are but whole numbers only; empty, and at most `maxChars` characters
// when that is given.
AmountBox* numberBox(QWidget* parent, const QString& name, int maxChars = 0);
// A date picker ("dd MMM yyyy", or the format given).
QDateEdit* datePicker(QWidget* parent, const QString& name, const QString& format = QStringLiteral("dd MMM yyyy"));
QPushButton* button(QWidget* parent, const QString& name, const QString& text, int left, int top, int width = 1035,
                    int height = 375);

// Shows `dialog` without making it modal, `caller` disabled until it closes.
void showFor(QWidget* dialog, QWidget* caller);

// The exemption guide shipped in the program folder; a message when it cannot be opened.
void OpenExemptionGuide();
inline constexpr const char* kExemptionGuide = "Exemption.pdf";

}  // namespace employment_ui
