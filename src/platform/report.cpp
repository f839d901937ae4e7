#include "platform/report.h"

#include "platform/msgbox.h"

namespace report {

namespace {

class NotAvailable : public Engine {
public:
    bool print(const Request& request) override
    {
        const QString what = request.title.isEmpty() ? request.file : request.title;
        msgbox::MsgBox(
            QStringLiteral("Reports cannot be printed by this version of the program yet (\"%1\").").arg(what),
            msgbox::vbInformation);
        return false;
    }
};

std::shared_ptr<Engine>& current()
{
    static std::shared_ptr<Engine> e = std::make_shared<NotAvailable>();
    return e;
}

}  // namespace

bool Print(const Request& request)
{
    return current()->print(request);
}

std::shared_ptr<Engine> install(std::shared_ptr<Engine> engine)
{
    auto previous = current();
    current() = engine ? std::move(engine) : std::make_shared<NotAvailable>();
    return previous;
}

}  // namespace report
