#include "computation/engine/Worksheet.h"

#include "computation/ComputationContext.h"
#include "computation/engine/statutory_state.h"
#include "platform/amount.h"
#include "platform/text_chars.h"

#include <QScopeGuard>

#include <algorithm>
#include <stdexcept>
#include <unordered_map>

namespace computation {

Worksheet::Worksheet(ComputationContext& context)
    : statutory(std::make_unique<StatutoryState>()), context_(context), catalog_(figureCatalog())
{
    values_.reserve(static_cast<size_t>(catalog_.size()));
    for (int i = 0; i < catalog_.size(); ++i)
        values_.emplace_back(catalog_.at(i).initial);
}

Worksheet::~Worksheet() = default;

db::Connection& Worksheet::db() const
{
    return context_.main;
}

Fig Worksheet::named(const QString& name) const
{
    const std::string box = name.toStdString();
    const std::optional<Fig> f = figureNamed(box);
    if (!f)
        throw std::logic_error("no figure named " + box);
    return *f;
}

void Worksheet::Slot::read() const
{
    if (reading != Reading::Unread)
        return;
    bool ok = false;
    amount = amount::parse(text, &ok);
    if (!ok)
        amount = 0;
    // Blank when it holds nothing but white space (seen at the first character of nearly every
    // figure).
    reading = amount::isBlank(text) ? Reading::Blank : ok ? Reading::Amount : Reading::NotAnAmount;
}

void Worksheet::set(Fig figure, const QString& text)
{
    setLeaving(figure, text, nullptr);
}

void Worksheet::setLeaving(Fig figure, const QString& text, Rule leaving)
{
    const int i = figureIndex(figure);
    Slot& value = values_[static_cast<size_t>(i)];
    // A text shared with the one held (a figure written again from a text kept for it) is the
    // same text, its characters unread.
    if (text::sameText(value.text, text))
        return;
    value.text = text;
    ++changes_;
    value.reading = Slot::Reading::Unread;
    for (const auto& o : observers_)
        o.second(figureName(figure));
    const FigureCatalog::Figure& f = catalog_.at(i);
    if (deferring_ && (f.deferredInLoad || holdingAll_)) {
        if (!pending_[static_cast<size_t>(i)]) {
            pending_[static_cast<size_t>(i)] = true;
            pendingFigures_.push_back(i);
        }
        return;
    }
    // The rule list of a figure never changes after the catalogue is built, so iterating it
    // while a rule writes further figures is safe.
    for (const Rule rule : f.rules)
        if (rule != leaving)
            rule(*this);
}

void Worksheet::runDeferring(Rule stage)
{
    // A nested run leaves the rules to the outer one.
    if (deferring_) {
        stage(*this);
        return;
    }
    holdPending();
    deferring_ = true;
    {
        // A stage that fails leaves no rule waiting.
        auto dropPending = qScopeGuard([&] {
            deferring_ = false;
            pending_.clear();
            pendingFigures_.clear();
        });
        stage(*this);
        dropPending.dismiss();
    }
    deferring_ = false;
    // The rules run as a change of the figure runs them, in the catalogue's order of the figures:
    // what they write runs its own rules at once (nothing waits any more).
    const std::vector<int> figures = takePending();
    for (const int i : figures)
        for (const Rule rule : catalog_.at(i).rules)
            rule(*this);
}

void Worksheet::holdPending()
{
    pending_.assign(values_.size(), false);
    pendingFigures_.clear();
}

std::vector<int> Worksheet::takePending()
{
    // The figures that changed, not all of the catalogue's, are looked at: a stage changes a
    // few dozen of a thousand.
    std::vector<int> figures = std::move(pendingFigures_);
    pendingFigures_.clear();
    pending_.clear();
    std::sort(figures.begin(), figures.end());
    return figures;
}

void Worksheet::setTogether(const std::function<void()>& writes)
{
    if (deferring_) {
        writes();
        return;
    }
    holdPending();
    deferring_ = true;
    holdingAll_ = true;
    {
        // Writes that fail leave no rule waiting.
        auto dropPending = qScopeGuard([&] {
            deferring_ = holdingAll_ = false;
            pending_.clear();
            pendingFigures_.clear();
        });
        writes();
        dropPending.dismiss();
    }
    deferring_ = holdingAll_ = false;
    // A rule that several of the figures share runs once: it reads them all as they now stand,
    // and what it writes runs its own rules at once.
    std::vector<Rule> rules;
    for (const int i : takePending())
        for (const Rule rule : catalog_.at(i).rules)
            if (std::find(rules.begin(), rules.end(), rule) == rules.end())
                rules.push_back(rule);
    for (const Rule rule : rules)
        rule(*this);
}

void Worksheet::setAllOrNothing(Fig figure, const QString& text)
{
    transact([&] { set(figure, text); });
}

void Worksheet::transact(const std::function<void()>& change)
{
    const std::vector<Slot> before = values_;
    const ComputationRecord record = gCurComputation;
    const auto notes = lvNote;
    const auto others = lvOther;
    const auto s132 = lstviewTax;
    const auto s133 = LstViewtax2;
    const auto withdrawals = lvWithdrawal;
    const auto notional = notionalAllowances;
    std::optional<StatutoryState> sources;
    if (statutory)
        sources = *statutory;
    try {
        change();
    } catch (...) {  // any failure is undone first; the undoing calls the observers, so it is no guard
        gCurComputation = record;
        lvNote = notes;
        lvOther = others;
        lstviewTax = s132;
        LstViewtax2 = s133;
        lvWithdrawal = withdrawals;
        notionalAllowances = notional;
        if (sources)
            *statutory = *sources;
        for (size_t i = 0; i < before.size(); ++i) {
            if (values_[i].text == before[i].text)
                continue;
            values_[i] = before[i];
            ++changes_;
            for (const auto& o : observers_)
                o.second(kFigureNames[i]);
        }
        for (const char* list : {"lvNote", "lvOther", "lstviewTax", "LstViewtax2", "lvWithdrawal", "lstView",
                                 "lstViewCA", "lstRABusiness", "lstEABusiness", "lstViewAdjLossBuss", "lstViewP",
                                 "lstViewCAPI", "lstRAPartnership", "lstEAPartnership", "lstViewAdjLossPartnership"})
            changed(list);
        throw;
    }
}

double Worksheet::value(Fig figure) const
{
    const Slot& s = slot(figure);
    s.read();
    if (s.reading != Slot::Reading::Amount)
        throw ComputationError(
            QStringLiteral("Type mismatch: %1 holds \"%2\", which is not a number")
                .arg(QString::fromLatin1(figureName(figure).data(), static_cast<int>(figureName(figure).size())),
                     s.text));
    return s.amount;
}

std::optional<double> Worksheet::amountOfText(const QString& text) const
{
    // The steps read the same cells of the working record at every change: a cell's text is
    // found again by where it is held, which the entry keeps alive (so that no other text can
    // come to be held there, and a text shared with the entry is copied before it is changed).
    TextReading& kept = textReadings_[(reinterpret_cast<quintptr>(text.constData()) >> 4) % textReadings_.size()];
    if (kept.text.constData() == text.constData() && kept.text.size() == text.size() && kept.read)
        return kept.amount;
    bool ok = false;
    const double v = amount::parse(text, &ok);
    // A blank text reads as 0 but holds no amount.
    kept = {text, ok && !amount::isBlank(text) ? std::optional<double>(v) : std::nullopt, true};
    return kept.amount;
}

double Worksheet::number(Fig figure) const
{
    const Slot& s = slot(figure);
    s.read();
    return s.amount;
}

bool Worksheet::isNumber(Fig figure) const
{
    const Slot& s = slot(figure);
    s.read();
    return s.reading == Slot::Reading::Amount;
}

void Worksheet::blankGuard(Fig figure)
{
    const Slot& s = slot(figure);
    s.read();
    if (s.reading == Slot::Reading::Blank)
        set(figure, QStringLiteral("0"));
}

void Worksheet::numericGuard(Fig figure, const char* replacement)
{
    if (!isNumber(figure))
        set(figure, QString::fromLatin1(replacement));
}

bool Worksheet::hasFigure(const QString& name) const
{
    return figureNamed(name.toStdString()).has_value();
}

QString Worksheet::figure(const QString& name) const
{
    return text(named(name));
}

void Worksheet::setFigure(const QString& name, const QString& text)
{
    set(named(name), text);
}

const Worksheet::ControlState* Worksheet::control(ControlName name) const
{
    const auto it = controls_.find(std::string(name));
    return it == controls_.end() ? nullptr : &it->second;
}

Worksheet::ControlState Worksheet::controlState(ControlName c) const
{
    const ControlState* s = control(c);
    return s ? *s : ControlState{};
}

bool Worksheet::controlFlag(ControlName c, std::optional<bool> ControlState::*flag, bool fallback) const
{
    const ControlState* s = control(c);
    return s ? (s->*flag).value_or(fallback) : fallback;
}

void Worksheet::setControlFlag(ControlName c, std::optional<bool> ControlState::*flag, bool value)
{
    auto& s = controls_[std::string(c)];
    if (s.*flag != value) {
        s.*flag = value;
        changed(c);
    }
}

bool Worksheet::isEnabled(ControlName c) const
{
    return controlFlag(c, &ControlState::enabled, true);
}

void Worksheet::setEnabled(ControlName c, bool enabled)
{
    setControlFlag(c, &ControlState::enabled, enabled);
}

bool Worksheet::isVisible(ControlName c) const
{
    return controlFlag(c, &ControlState::visible, true);
}

void Worksheet::setVisible(ControlName c, bool visible)
{
    setControlFlag(c, &ControlState::visible, visible);
}

bool Worksheet::isLocked(ControlName c) const
{
    return controlFlag(c, &ControlState::locked, false);
}

void Worksheet::setLocked(ControlName c, bool locked)
{
    setControlFlag(c, &ControlState::locked, locked);
}

int Worksheet::addObserver(Observer observer)
{
    const int id = nextObserver_++;
    observers_.emplace_back(id, std::move(observer));
    return id;
}

void Worksheet::removeObserver(int id)
{
    std::erase_if(observers_, [id](const auto& o) { return o.first == id; });
}

void Worksheet::changed(std::string_view name)
{
    for (const auto& o : observers_)
        o.second(name);
}

}  // namespace computation
