#pragma once
// The shared progress dialog as core code sees it. Long operations show it with a caption,
// move it from 0 to 100 (each step lets the windows repaint) and close it. The program shows
// the real dialog; without one (tests of core code) nothing is drawn and the value is kept.

#include <QString>

#include <memory>

namespace progress {

class Provider {
public:
    virtual ~Provider() = default;
    virtual void show(const QString& caption) = 0;
    virtual void setValue(double value) = 0;
    virtual double value() const = 0;
    virtual void close() = 0;
};

void Show(const QString& caption);
// Sets the value (clamped to 0..100) and lets pending events run.
void SetValue(double value);
// Sets the value and lets the windows repaint, but holds the user's clicks and keys back until
// the operation is over: for steps inside an open transaction, where a click could start other
// work on the same connection that the transaction would then take along or roll back.
void SetValueHoldingInput(double value);
double Value();
void Close();

// Installs a provider (nullptr: the silent one); returns the one it replaces.
std::shared_ptr<Provider> install(std::shared_ptr<Provider> provider);

}  // namespace progress
