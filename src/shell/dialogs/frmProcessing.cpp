#include "shell/dialogs/frmProcessing.h"

#include "shell/Progress.h"
#include "shell/forms/FormHelpers.h"

#include <QLabel>
#include <QProgressBar>
#include <QStyle>

frmProcessing::frmProcessing()
{
    forms::setUpDialog(this, QStringLiteral("frmProcessing"), QStringLiteral("Processing"), 5200, 1500);
    // It stands while the work goes on and goes with it: Escape does not take it away.
    setProperty(forms::kKeepsOnEscape, true);
    ProgressBar1 = forms::placedTwips<QProgressBar>(this, QStringLiteral("ProgressBar1"), {240, 240, 4700, 360});
    Label1 = forms::placedTwips<QLabel>(this, QStringLiteral("Label1"), {240, 780, 4700, 300},
                                        QStringLiteral("Processing..... Please Wait."));
    Form_Load();
}

void frmProcessing::Form_Load()
{
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
}

frmDownload::frmDownload()
{
    forms::setUpDialog(this, QStringLiteral("frmDownload"), QStringLiteral("Document Downloading"), 5200, 2100);
    // It stands while the work goes on and goes with it: Escape does not take it away.
    setProperty(forms::kKeepsOnEscape, true);
    Animation1 = forms::placedTwips<QLabel>(this, QStringLiteral("Animation1"), {240, 120, 600, 600});
    Animation1->setPixmap(style()->standardIcon(QStyle::SP_ArrowDown).pixmap(32, 32));
    ProgressBar1 = forms::placedTwips<QProgressBar>(this, QStringLiteral("ProgressBar1"), {240, 840, 4700, 360});
    Label1 = forms::placedTwips<QLabel>(this, QStringLiteral("Label1"), {240, 1380, 4700, 300},
                                        QStringLiteral("Downloading ..."));
}

namespace {

class ProgressDialog : public progress::Provider {
public:
    void show(const QString& caption) override
    {
        frmProcessing* w = forms::form<frmProcessing>();
        forms::showModeless(w);
        w->setWindowTitle(caption);
        value_ = 0;
        w->ProgressBar1->setValue(0);
    }
    void setValue(double v) override
    {
        value_ = v;
        if (frmProcessing* w = forms::loaded<frmProcessing>())
            w->ProgressBar1->setValue(static_cast<int>(v));
    }
    double value() const override { return value_; }
    void close() override
    {
        if (frmProcessing* w = forms::loaded<frmProcessing>())
            w->close();
    }

private:
    double value_ = 0;
};

}  // namespace

void installProgressDialog()
{
    progress::install(std::make_shared<ProgressDialog>());
}
