#include "shell/forms/MenuWindows.h"

#include "platform/msgbox.h"
#include "shell/forms/FormHelpers.h"

#include <QHash>
#include <QPointer>

#include <map>

namespace menu {

namespace {

QHash<QString, WindowFactory>& windows()
{
    static QHash<QString, WindowFactory> w;
    return w;
}

QHash<QString, ComponentWindowFactory>& componentWindows()
{
    static QHash<QString, ComponentWindowFactory> w;
    return w;
}

QString componentKey(const QString& cls, const QString& entry)
{
    return cls + QLatin1Char('/') + entry;
}

}  // namespace

void registerMenuWindow(const QString& window, WindowFactory factory)
{
    windows().insert(window, std::move(factory));
}

WindowFactory findMenuWindow(const QString& window)
{
    return windows().value(window);
}

void registerComponentWindow(const QString& componentClass, const QString& entry, ComponentWindowFactory factory)
{
    componentWindows().insert(componentKey(componentClass, entry), std::move(factory));
}

ComponentWindowFactory findComponentWindow(const QString& componentClass, const QString& entry)
{
    return componentWindows().value(componentKey(componentClass, entry));
}

QStringList registeredMenuWindows()
{
    QStringList names = windows().keys();
    names.sort();
    return names;
}

QStringList registeredComponentWindows()
{
    QStringList keys = componentWindows().keys();
    keys.sort();
    return keys;
}

namespace {
ReportDialogOpener& reportDialogOpener();
}  // namespace

void clearRegistrations()
{
    windows().clear();
    componentWindows().clear();
    reportDialogOpener() = nullptr;
}

namespace {

std::map<WindowName::Registry, QStringList>& declared()
{
    static std::map<WindowName::Registry, QStringList> names;
    return names;
}

}  // namespace

WindowName::WindowName(Registry registry, const char* name) : name_(QString::fromLatin1(name))
{
    QStringList& names = declared()[registry];
    if (!names.contains(name_))
        names << name_;
}

QStringList declaredWindowNames(WindowName::Registry registry)
{
    QStringList names = declared()[registry];
    names.sort();
    return names;
}

namespace {

// The menu items that stand for windows of the companion programs (the capital-allowance and
// partnership components), which this system does not include, with this system's own windows
// for the same work where there are any.
struct Companion {
    const char* caption;
    const char* program;
    const char* instead;  // nullptr: no window of this system does that work
    // The work done here another way, said whole in place of `instead` (nullptr: none).
    const char* otherWay = nullptr;
};

constexpr const char* kCaProgram = "the capital-allowance companion program";
constexpr const char* kPartnershipProgram = "the partnership companion program";
constexpr const char* kPartnershipIncome =
    "\"C.3.1   Partnership Income\", whose pages hold the partnership's profit and loss account, balance sheet "
    "and business income with its adjusted income and capital allowances";

constexpr Companion kCompanions[] = {
    {"B.3.1   Capital Allowance", kCaProgram,
     "\"B.3.6   Capital Allowance - Opening\", \"B.3.7   Capital Allowance - Addition\" and \"B.3.8   Capital "
     "Allowance - Recalculate\""},
    {"B.3.2   Hire Purchase Schedule", kCaProgram,
     "\"B.3.7   Capital Allowance - Addition\" (the hire-purchase code of an asset) and \"B.3.13   Hire Purchase "
     "Report\""},
    {"B.3.3   Disposal", kCaProgram, "\"B.3.9   Capital Allowance - Disposal\""},
    {"B.3.4   Report", kCaProgram,
     "\"B.3.10   Capital Allowances Summary Report\" to \"B.3.13   Hire Purchase Report\""},
    {"B.3.5   Migration - Import from Old Database", kCaProgram,
     "the workbook import of \"B.3.6   Capital Allowance - Opening\" (Import/Export)"},
    {"A.2   Interest Restrict References - Monthly", kPartnershipProgram, nullptr},
    {"A.3   Capital Allowance Category", kPartnershipProgram, nullptr},
    {"A.4   Capital Allowance Rate", kPartnershipProgram, nullptr},
    {"A.6   Year of Assessment", kPartnershipProgram, nullptr},
    {"B.1   Partnership Balance Sheet", kPartnershipProgram, kPartnershipIncome},
    {"B.2   Partnership Profit And Loss", kPartnershipProgram, kPartnershipIncome},
    {"C.1.1   Partnership Capital Allowance", kCaProgram, kPartnershipIncome},
    {"C.1.2   Partnership Hire Purchase Schedule", kCaProgram, kPartnershipIncome},
    {"C.1.3   Partnership Disposal", kCaProgram, kPartnershipIncome},
    {"C.1.4   Partnership Report", kCaProgram, nullptr},
    {"C.2.1   Partnership Adjusted Income", kPartnershipProgram, kPartnershipIncome},
    // The partnership's records are kept by year: a new year is its sources and its figures
    // entered for that year; the partners carry their own records.
    {"E.1   Year End Processing", kPartnershipProgram, nullptr,
     "To begin a partnership's new year here: in \"A.1   Partnership Information\", Edit the partnership and, on "
     "its Partnership Source tab, Add each business source again with the new year ticked; then enter the new "
     "year's Form P figures in \"C.3.1   Partnership Income\". Each partner's own records are carried to his new "
     "year by \"J.1   Year End Processing\"."},
};

}  // namespace

QString CompanionNotice(const QString& caption)
{
    for (const Companion& c : kCompanions) {
        if (caption != QLatin1String(c.caption))
            continue;
        QString text = QStringLiteral("\"%1\" belongs to %2, which this system does not include.")
                           .arg(caption, QLatin1String(c.program));
        if (c.otherWay)
            text += QLatin1Char(' ') + QLatin1String(c.otherWay);
        else
            text += c.instead
                        ? QStringLiteral(" For the same work, use this system's own %1.").arg(QLatin1String(c.instead))
                        : QStringLiteral(" This system has no window of its own for that work.");
        return text;
    }
    return QString();
}

namespace {

ReportDialogOpener& reportDialogOpener()
{
    static ReportDialogOpener open;
    return open;
}

}  // namespace

void registerReportDialogOpener(ReportDialogOpener open)
{
    reportDialogOpener() = std::move(open);
}

QWidget* openReportDialog(QWidget* opener, const QString& report, const QString& refNo, const QString& ya)
{
    if (const ReportDialogOpener& open = reportDialogOpener())
        return open(opener, report, refNo, ya);
    SayNotAvailable(QStringLiteral("Report : ") + report);
    return nullptr;
}

void SayNotAvailable(const QString& what)
{
    const QString companion = CompanionNotice(what);
    msgbox::MsgBox(companion.isEmpty()
                       ? QStringLiteral("\"%1\" is not available in this version of Movrel Ombri yet.").arg(what)
                       : companion,
                   msgbox::vbInformation);
}

Component::Component(QString componentClass, QString title)
    : class_(std::move(componentClass)), title_(std::move(title))
{
}

void Component::OpenModule(const QStringList& arguments)
{
    arguments_ = arguments;
}

void Component::ShowForm(int)
{
    const ComponentWindowFactory factory = findComponentWindow(class_, arguments_.value(0));
    if (!factory) {
        SayNotAvailable(title_);
        return;
    }
    QWidget* w = factory(arguments_);
    if (!w)
        return;
    Q_EMIT EnableParent(false);
    QPointer<Component> self = this;
    forms::whenClosed(w, [self] {
        if (self)
            Q_EMIT self->EnableParent(true);
    });
    forms::showModeless(w);
}

}  // namespace menu
