#include "reports/frmReportPrinting.h"

#include "platform/msgbox.h"
#include "session/MainModule.h"
#include "shell/Questions.h"
#include "shell/forms/FormHelpers.h"
#include "shell/forms/WhyDisabled.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <utility>

namespace {

// The From and To rows of a frame from `row` on: the caption, the picker's box, the prefix shown
// beside a reference number (none beside a year) and the lookup bar.
void addFromTo(QGridLayout* g, int row, QWidget* frame,
               std::initializer_list<std::pair<reportui::LookupPicker*, QWidget*>> pickers)
{
    bool first = true;
    for (const auto& [p, prefix] : pickers) {
        p->lookupCaller = QStringLiteral("Report Printing");
        g->addWidget(new QLabel(first ? QStringLiteral("From") : QStringLiteral("To"), frame), row, 0);
        g->addWidget(p->combo, row, 1);
        if (prefix)
            g->addWidget(prefix, row, 2);
        g->addWidget(p->bar, row, prefix ? 3 : 2);
        first = false;
        ++row;
    }
}

}  // namespace

frmReportPrinting::frmReportPrinting()
{
    setObjectName(QStringLiteral("frmReportPrinting"));
    setWindowTitle(QStringLiteral("Report Printing"));
    QGroupBox* refFrame = buildReferenceFrame();
    QGroupBox* yaFrame = buildYearFrame();
    chkAll = forms::namedChild<QCheckBox>(this, QStringLiteral("chkAll"), QStringLiteral("All Records"));
    lblPrintBy = forms::namedChild<QLabel>(this, QStringLiteral("lblPrintBy"), QStringLiteral("Print By :"));
    optRate = forms::namedChild<QRadioButton>(this, QStringLiteral("optRate"), QStringLiteral("Rate"));
    optCategory = forms::namedChild<QRadioButton>(this, QStringLiteral("optCategory"), QStringLiteral("Category"));
    for (QWidget* w : std::initializer_list<QWidget*>{lblPrintBy, optRate, optCategory})
        w->hide();
    cmdPrint = forms::namedChild<QPushButton>(this, QStringLiteral("cmdPrint"), QStringLiteral("&Print"));

    auto* v = new QVBoxLayout(this);
    v->addWidget(refFrame);
    v->addWidget(yaFrame);
    v->addWidget(chkAll);
    auto* printBy = new QHBoxLayout;
    printBy->addWidget(lblPrintBy);
    printBy->addWidget(optRate);
    printBy->addWidget(optCategory);
    printBy->addStretch();
    v->addLayout(printBy);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdPrint);
    v->addLayout(buttons);

    connectEvents();
}

// The reference numbers from and to.
QGroupBox* frmReportPrinting::buildReferenceFrame()
{
    auto* refFrame = new QGroupBox(QStringLiteral("Reference No"), this);
    auto* rg = new QGridLayout(refFrame);
    refFrom = new reportui::RefPicker(refFrame, QStringLiteral("cboRefNo"), QStringLiteral("lblPrefix"),
                                      QStringLiteral("Toolbar1"));
    refTo = new reportui::RefPicker(refFrame, QStringLiteral("cboRefNoTo"), QStringLiteral("lblPrefixTo"),
                                    QStringLiteral("Toolbar2"));
    addFromTo(rg, 0, refFrame, {{refFrom, refFrom->prefix}, {refTo, refTo->prefix}});
    return refFrame;
}

// The years of assessment from and to.
QGroupBox* frmReportPrinting::buildYearFrame()
{
    auto* yaFrame = new QGroupBox(QStringLiteral("Year of Assessment"), this);
    auto* yg = new QGridLayout(yaFrame);
    lblYear = forms::namedChild<QLabel>(yaFrame, QStringLiteral("lblYear"), QStringLiteral("Purchase Y/A"));
    yg->addWidget(lblYear, 0, 0, 1, 3);
    yaFrom = new reportui::YearPicker(yaFrame, QStringLiteral("cboYA"), QStringLiteral("Toolbar3"), reportui::OnMiss::Empty);
    yaTo = new reportui::YearPicker(yaFrame, QStringLiteral("cboYATo"), QStringLiteral("Toolbar4"), reportui::OnMiss::Empty);
    addFromTo(yg, 1, yaFrame, {{yaFrom, nullptr}, {yaTo, nullptr}});
    return yaFrame;
}

// A reference number and year picked are checked for the right to print them.
void frmReportPrinting::connectEvents()
{
    // Once both boxes hold a text, the first year is checked with the reference number of `ref`.
    const auto checkWhenBoth = [this](const reportui::LookupPicker* a, const reportui::LookupPicker* b,
                                      const reportui::LookupPicker* ref) {
        return [this, a, b, ref] {
            if (!a->text().isEmpty() && !b->text().isEmpty())
                CheckPrintRight(yaFrom->text(), ref->text());
        };
    };
    refFrom->onChange = checkWhenBoth(refFrom, yaFrom, refFrom);
    refTo->onChange = checkWhenBoth(refTo, yaFrom, refTo);
    yaFrom->onChange = checkWhenBoth(yaFrom, refFrom, refFrom);
    yaTo->afterLostFocus = checkWhenBoth(yaTo, refTo, refFrom);
    connect(chkAll, &QCheckBox::toggled, this, [this] { chkAll_Click(); });
    connect(optRate, &QRadioButton::clicked, this, [this] { file_ = QStringLiteral("CA_Opening_Rate.rpt"); });
    connect(optCategory, &QRadioButton::clicked, this, [this] { file_ = QStringLiteral("CA_Opening_Category.rpt"); });
    connect(cmdPrint, &QPushButton::clicked, this, &frmReportPrinting::cmdPrint_Click);
}

void frmReportPrinting::Form_Load(QWidget* opener, const QString& identity)
{
    SetUpReportKind(opener, identity);
}

void frmReportPrinting::SetUpReportKind(QWidget* opener, const QString& identity)
{
    reportui::LoadFromOpener(this, opener, rights_, OpenerForm);
    reportui::Guarded([&] {
        FillRefNoCombo(refFrom->combo);
        FillRefNoCombo(refTo->combo);
        FillYearCombo(yaFrom->combo);
        FillYearCombo(yaTo->combo);
    });
    for (QComboBox* c : {refFrom->combo, refTo->combo, yaFrom->combo, yaTo->combo}) {
        const QSignalBlocker block(c);
        c->setCurrentIndex(-1);
        c->setEditText(QString());
    }
    refFrom->prefix->clear();
    refTo->prefix->clear();
    refFrom->setText(gCurRefNo.trimmed());
    yaFrom->setText(gCurYA.trimmed());
    lblYear->hide();
    report_ = reports::CAListReportFor(!identity.isEmpty() ? identity : reportui::CaptionOf(opener));
    if (report_.kind == reports::CAListKind::None)
        return;
    file_ = report_.file;
    setWindowTitle(report_.caption);
    if (report_.kind == reports::CAListKind::Opening) {
        for (QWidget* w : std::initializer_list<QWidget*>{lblYear, lblPrintBy, optRate, optCategory})
            w->show();
    }
}

void frmReportPrinting::CheckPrintRight(const QString& ya, const QString& refNo)
{
    forms::EnableByRight(cmdPrint, rights_.askPrint(ya, refNo), rights_.moduleNo, ya, refNo, QStringLiteral("Print"));
}

void frmReportPrinting::chkAll_Click()
{
    const bool on = !chkAll->isChecked();
    for (reportui::RefPicker* p : {refFrom, refTo})
        p->setEnabled(on);
    for (reportui::YearPicker* p : {yaFrom, yaTo})
        p->setEnabled(on);
}

void frmReportPrinting::cmdPrint_Click()
{
    if (msgbox::Show(questions::PrintingQuestion()) != msgbox::vbYes)
        return;
    reportui::BusyPointer busy;
    reports::CAListChoice c;
    c.refFrom = refFrom->text();
    c.refTo = refTo->text();
    c.yaFrom = yaFrom->text();
    c.yaTo = yaTo->text();
    c.allRecords = chkAll->isChecked();
    c.file = file_;
    reportui::Guarded([&] { reports::PrintCAList(report_, c, rights_); });
}
