#include "shell/Progress.h"

#include <QCoreApplication>

#include <algorithm>

namespace progress {

namespace {

class Silent : public Provider {
public:
    void show(const QString&) override { value_ = 0; }
    void setValue(double v) override { value_ = v; }
    double value() const override { return value_; }
    void close() override {}

private:
    double value_ = 0;
};

std::shared_ptr<Provider>& current()
{
    static std::shared_ptr<Provider> p = std::make_shared<Silent>();
    return p;
}

}  // namespace

void Show(const QString& caption)
{
    current()->show(caption);
}

void SetValue(double value)
{
    current()->setValue(std::clamp(value, 0.0, 100.0));
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

void SetValueHoldingInput(double value)
{
    current()->setValue(std::clamp(value, 0.0, 100.0));
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

double Value()
{
    return current()->value();
}

void Close()
{
    current()->close();
}

std::shared_ptr<Provider> install(std::shared_ptr<Provider> provider)
{
    auto previous = current();
    current() = provider ? std::move(provider) : std::make_shared<Silent>();
    return previous;
}

}  // namespace progress
