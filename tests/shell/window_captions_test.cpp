// Every window that the menu can open, and the windows those open from their add, edit, view and
// detail buttons, shows its captions whole at its default size, opens inside the screen of
// 1024 x 768 the tests run on, and stays above the window that opened it; every amount box in
// them takes an amount as typed or refuses it by name. The walk goes over whatever is
// registered, so a window is checked from the day its subsystem registers it.

#include "TestEnvironment.h"
#include "TypeKeys.h"
#include "WholeProgramFixture.h"
#include "caption_check.h"

#include "app/frmMainMenu.h"
#include "app/registerWindows.h"
#include "computation/save/recompute.h"
#include "platform/amount.h"
#include "session/MainModule.h"
#include "shell/forms/AmountBox.h"
#include "shell/forms/FormHelpers.h"
#include "shell/forms/LineDialog.h"
#include "shell/forms/MenuWindows.h"
#include "shell/forms/RecordEntryWindow.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSet>
#include <QTabWidget>
#include <QWindow>

namespace {

// The room of a title bar that its icon, its buttons and their margins take.
constexpr int kTitleBarButtons = 100;

class WindowCaptionsTest : public shelltest::WholeProgramTest {
protected:
    void SetUp() override
    {
        WholeProgramTest::SetUp();
        if (HasFatalFailure())
            return;
        seed();
    }

    void TearDown() override
    {
        closeAllBut({});
        WholeProgramTest::TearDown();
    }

    // A taxpayer with a computation, as the working account: the lists have a row to edit.
    void seed()
    {
        connection(schema::DataSource::MovrelB)
            .insertRow(QStringLiteral("TAXP_PROFILE"), {{QStringLiteral("TP_REF_NO_PREFIX"), QStringLiteral("OG")},
                                                        {QStringLiteral("TP_REF_NO1"), QStringLiteral("123456")},
                                                        {QStringLiteral("TP_REF_NO2"), QStringLiteral("78")},
                                                        {QStringLiteral("TP_REF_NO3"), QStringLiteral("9")},
                                                        {QStringLiteral("TP_FILE_NO"), QStringLiteral("F-1")},
                                                        {QStringLiteral("TP_NAME"), QStringLiteral("ALI BIN ABU")},
                                                        {QStringLiteral("TP_NONRESIDENT"), QStringLiteral("No")}});
        ASSERT_TRUE(computation::UpdateComputation(QStringLiteral("2012"), QStringLiteral("OG"),
                                                   QStringLiteral("123456789"), QStringLiteral("F-1"),
                                                   QStringLiteral("ALI BIN ABU"), QString()));
        gCurRefNo = QStringLiteral("123456789");
        gCurYA = QStringLiteral("2012");
    }

    void expectWhole(QWidget* window)
    {
        // An add and an edit window may share a class: they differ by their caption.
        const QString key = window ? window->objectName() + QLatin1Char('|') + window->windowTitle() : QString();
        if (!window || checked_.contains(key))
            return;
        checked_.insert(key);
        reached_.insert(window->objectName());
        if (window != main_ && window->isWindow()) {
            const QRect room = window->screen()->availableGeometry();
            EXPECT_TRUE(room.contains(window->frameGeometry()))
                << window->objectName().toStdString() << " \"" << window->windowTitle().toStdString() << "\" at "
                << window->frameGeometry().x() << "," << window->frameGeometry().y() << " "
                << window->frameGeometry().width() << "x" << window->frameGeometry().height();
            EXPECT_TRUE(window->windowHandle() && window->windowHandle()->transientParent())
                << window->objectName().toStdString() << " has no window it stays above";
            // The window manager draws the title in bold between the window's icon and its three
            // buttons, and cuts what does not fit there.
            QFont bold = QApplication::font();
            bold.setBold(true);
            const int needed = QFontMetrics(bold).horizontalAdvance(window->windowTitle()) + kTitleBarButtons;
            EXPECT_LE(needed, window->frameGeometry().width()) << window->objectName().toStdString() << ": title \""
                                                               << window->windowTitle().toStdString() << "\" is cut";
        }
        for (const captions::CutCaption& c : captions::cutCaptions(window))
            ADD_FAILURE() << c.describe().toStdString();
        // A column the user sees is captioned in words, not with a stored column's name.
        static const QRegularExpression internal(QStringLiteral("^[A-Za-z]+_[A-Za-z_]+$"));
        for (QHeaderView* h : window->findChildren<QHeaderView*>()) {
            if (!h->isVisibleTo(window) || h->orientation() != Qt::Horizontal || !h->model())
                continue;
            for (int i = 0; i < h->count(); ++i) {
                const QString text = h->model()->headerData(i, Qt::Horizontal).toString();
                if (!h->isSectionHidden(i) && h->sectionSize(i) > 0 && internal.match(text).hasMatch())
                    ADD_FAILURE() << window->objectName().toStdString() << ": column \"" << text.toStdString() << "\"";
            }
        }
    }

    // Checks what `open` shows, then what those windows open in turn, and closes them again.
    void walk(const std::function<void()>& open, int depth, const QString& openerTitle = QString())
    {
        std::vector<QPointer<QWidget>> opened;
        captions::whileOpening(open, [&](QWidget* w) {
            if (w->isWindow() && !openerTitle.isEmpty() && w->windowTitle() == openerTitle &&
                !qobject_cast<QMessageBox*>(w))
                sameTitles_ << w->objectName() + QStringLiteral(" \"") + openerTitle + QLatin1Char('"');
            visit_(w);
            opened.emplace_back(w);
        });
        for (const QPointer<QWidget>& w : opened) {
            if (w && w->isVisible() && depth > 0)
                for (QPushButton* b : openers(w))
                    walk(
                        [this, b = QPointer<QPushButton>(b)] {
                            if (b && b->isEnabled()) {
                                openedBy_ = b->objectName();
                                b->click();
                            }
                            openedBy_.clear();
                        },
                        depth - 1, w->windowTitle());
            if (w && w->isVisible() && leave_)
                leave_(w);
            if (w) {
                w->setAttribute(Qt::WA_DeleteOnClose, false);
                delete w.data();
            }
        }
        QApplication::processEvents();
    }

    // The buttons that open further windows: add, edit, view and detail buttons.
    static QList<QPushButton*> openers(QWidget* w)
    {
        static const QRegularExpression name(
            QStringLiteral("^cmd(Add|Edit|View|CF|ExemptionClaim|IncTax|Others|Note|Reliefs|Rebate|DonationGift)|"
                           "^cmd[A-Za-z]+(Add|Edit)$"));
        QList<QPushButton*> out;
        for (QPushButton* b : w->findChildren<QPushButton*>())
            if (name.match(b->objectName()).hasMatch())
                out << b;
        return out;
    }

    void closeAllBut(const QList<QWidget*>& keep)
    {
        for (QWidget* w : forms::loadedForms()) {
            if (keep.contains(w))
                continue;
            w->setAttribute(Qt::WA_DeleteOnClose, false);
            delete w;
        }
        QApplication::processEvents();
    }

    // Every amount box the user can type into takes what an office types as the amount written,
    // or refuses it with a message: an amount with more decimals than the box keeps is never
    // taken rounded (sen where it keeps whole ringgit, a third decimal where it keeps sen).
    void expectAmountsAsTyped(QWidget* window)
    {
        const QString key = window ? window->objectName() + QLatin1Char('|') + window->windowTitle() : QString();
        if (!window || checked_.contains(key))
            return;
        checked_.insert(key);
        reached_.insert(window->objectName());
        QApplication::processEvents();
        for (AmountBox* b : window->findChildren<AmountBox*>()) {
            for (QWidget* p = b->parentWidget(); p && p != window; p = p->parentWidget())
                if (auto* tabs = qobject_cast<QTabWidget*>(p))
                    for (int i = 0; i < tabs->count(); ++i)
                        if (tabs->widget(i)->isAncestorOf(b))
                            tabs->setCurrentIndex(i);
            if (b->isReadOnly() || !b->isEnabled() || !b->isVisibleTo(window))
                continue;
            for (const char* typed : {"25,000.50", "1234.567", "10.5"}) {
                const QString given = QString::fromLatin1(typed);
                const QString before = b->text();
                boxes->shown.clear();
                testing_support::typeInto(b, given);
                if (b->text() != given) {  // a box of a few characters, not of an amount
                    b->setText(before);
                    continue;
                }
                testing_support::leaveBox(b);
                QApplication::processEvents();
                bool ok = false;
                const double shown = amount::parse(b->text(), &ok);
                if (boxes->shown.empty() && (!ok || shown != amount::parse(given)))
                    ADD_FAILURE() << window->objectName().toStdString() << " " << b->objectName().toStdString()
                                  << " (\"" << b->caption().toStdString() << "\"): " << typed << " became \""
                                  << b->text().toStdString() << "\" without a word";
                b->setText(before);
            }
        }
    }

    // Walks every registered window and what opens from it, checking each with `visit_`.
    void walkEveryWindow()
    {
        const QStringList windows = menu::registeredMenuWindows();
        ASSERT_FALSE(windows.isEmpty());
        for (const QString& name : windows) {
            SCOPED_TRACE(name.toStdString());
            walk(
                [&] {
                    if (QWidget* w = menu::findMenuWindow(name)())
                        forms::ShowMenuForm(w);
                },
                3);
            closeAllBut({main_});
            main_->setEnabled(true);
        }
        for (const QString& key : menu::registeredComponentWindows()) {
            SCOPED_TRACE(key.toStdString());
            walk(
                [&] {
                    if (QWidget* w = menu::findComponentWindow(key.section(QLatin1Char('/'), 0, 0),
                                                               key.section(QLatin1Char('/'), 1))(QStringList()))
                        forms::showModeless(w);
                },
                2);
            closeAllBut({main_});
            main_->setEnabled(true);
        }
    }

    // What a clerk needs of every window on his way: a read-only box that looks read-only and
    // takes the focus when clicked (so that what he types next goes nowhere rather than into the
    // box he left), and a way out (Close, Cancel, OK) in a window that stays open after its save.
    void expectClerkDay(QWidget* window)
    {
        const QString key = window ? window->objectName() + QLatin1Char('|') + window->windowTitle() : QString();
        if (!window || checked_.contains(key) || window == main_ || qobject_cast<QMessageBox*>(window))
            return;
        checked_.insert(key);
        reached_.insert(window->objectName());
        QApplication::processEvents();
        const QColor editable = QApplication::palette().color(QPalette::Active, QPalette::Base);
        for (QLineEdit* b : window->findChildren<QLineEdit*>()) {
            if (!b->isVisibleTo(window) || !b->isEnabled() || qobject_cast<QAbstractSpinBox*>(b->parentWidget()) ||
                qobject_cast<QComboBox*>(b->parentWidget()))
                continue;
            const QString name = window->objectName() + QLatin1Char('.') + b->objectName() + QStringLiteral(" (\"") +
                                 BoxCaption(b) + QStringLiteral("\")");
            if (b->isReadOnly() && b->palette().color(QPalette::Active, QPalette::Base) == editable)
                plainReadOnly_ << name;
            if (b->focusPolicy() == Qt::NoFocus)
                noFocus_ << name;
        }
        bool staysOpen = false;
        if (auto* entry = qobject_cast<forms::RecordEntryWindow*>(window))
            staysOpen = entry->staysOpenAfterSave();
        else if (auto* line = dynamic_cast<forms::LineDialog*>(window))
            staysOpen = line->staysOpenAfterSave();
        const QString named = window->objectName() + QStringLiteral(" \"") + window->windowTitle() + QLatin1Char('"');
        if (staysOpen && !forms::hasWayOut(window))
            noWayOut_ << named;
        // The Close button added stands free, inside the window.
        if (auto* close = window->findChild<QPushButton*>(QStringLiteral("cmdClose"));
            close && close->isVisibleTo(window)) {
            const QRect at = close->geometry();
            if (!close->parentWidget()->rect().contains(at))
                noWayOut_ << named + QStringLiteral(": Close outside the window");
            for (QWidget* other : close->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                if (other != close && other->isVisibleTo(window) && other->geometry().intersects(at))
                    noWayOut_ << named + QStringLiteral(": Close over ") + other->objectName();
        }
    }

    // ClerkThird: every window that opens on its own has an enabled button that leaves it (Close,
    // Cancel), Escape closes it (no question: nothing was typed), and one opened by an Edit
    // button is not titled as an Add.
    void expectWayOut(QWidget* window)
    {
        const QString key = window ? window->objectName() + QLatin1Char('|') + window->windowTitle() : QString();
        if (!window || !window->isWindow() || checked_.contains(key) || window == main_ ||
            qobject_cast<QMessageBox*>(window))
            return;
        checked_.insert(key);
        reached_.insert(window->objectName());
        const QString named = window->objectName() + QStringLiteral(" \"") + window->windowTitle() + QLatin1Char('"');
        static const QRegularExpression out(QStringLiteral("^(Close|Cancel|OK|Exit)$"),
                                            QRegularExpression::CaseInsensitiveOption);
        // A window disabled while one it opened is up (a picker over it) counts its buttons as
        // they are once it is enabled again.
        bool wayOut = false;
        for (QPushButton* b : window->findChildren<QPushButton*>())
            if (b->isVisibleTo(window) && b->isEnabledTo(window) &&
                out.match(b->text().remove(QLatin1Char('&'))).hasMatch())
                wayOut = true;
        if (!wayOut)
            noWayOut_ << named;
        if (!forms::ClosesOnEscape(window))
            noEscape_ << named;
        if (openedBy_.contains(QStringLiteral("Edit")) && window->windowTitle().endsWith(QStringLiteral("- Add")))
            editAsAdd_ << named + QStringLiteral(" opened by ") + openedBy_;
        if (window->isModal()) {
            // Checked here, while its own loop runs: Escape must end it (it is hidden at once, and
            // deleted only once the loop it runs in is left).
            pressEscape(window, false);
            if (window->isVisible())
                noEscape_ << named + QStringLiteral(" (stays open)");
        }
    }

    static void pressEscape(QWidget* window, bool thenEvents = true)
    {
        QWidget* target = window->focusWidget() ? window->focusWidget() : window;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
        if (thenEvents)
            QApplication::processEvents();
    }

    QString openedBy_;
    std::function<void(QWidget*)> leave_;
    QStringList noEscape_;
    QStringList editAsAdd_;
    QStringList sameTitles_;
    QStringList plainReadOnly_;
    QStringList noFocus_;
    QStringList noWayOut_;
    QSet<QString> checked_;
    QSet<QString> reached_;
    std::function<void(QWidget*)> visit_ = [this](QWidget* w) { expectWhole(w); };
};

TEST_F(WindowCaptionsTest, EveryRegisteredWindowShowsItsCaptionsWholeInsideTheScreenAboveItsOpener)
{
    expectWhole(main_);
    for (QAction* a : {main_->mnuLogin, main_->mnuHelpAbout})
        walk([a] { a->trigger(); }, 1);

    walkEveryWindow();
    // The walk reached the windows behind the buttons, not only the menu's own.
    EXPECT_TRUE(reached_.contains(QStringLiteral("frmIncomeCalculationEdit")));
    EXPECT_TRUE(reached_.contains(QStringLiteral("frmIncomeCALEmploymentIncomeView")));
}

// Sen typed into a box of whole ringgit, or a third decimal into one of sen, in any window: refused
// by name, never taken rounded.
TEST_F(WindowCaptionsTest, AmountInputOfEveryBoxIsTakenAsTypedOrRefusedByName)
{
    visit_ = [this](QWidget* w) { expectAmountsAsTyped(w); };
    walkEveryWindow();
    EXPECT_TRUE(reached_.contains(QStringLiteral("frmIncomeCalculationEdit")));
    EXPECT_TRUE(reached_.contains(QStringLiteral("frmIncomeCALGiftAndDonationAdd")));
}

TEST_F(WindowCaptionsTest, ClerkDayEveryWindowHasAWayOutAUniqueTitleAndReadOnlyBoxesThatLookReadOnly)
{
    visit_ = [this](QWidget* w) { expectClerkDay(w); };
    walkEveryWindow();
    auto list = [](QStringList l) {
        l.removeDuplicates();
        return l.join(QLatin1Char('\n')).toStdString();
    };
    EXPECT_TRUE(sameTitles_.isEmpty()) << "opened with its opener's title:\n" << list(sameTitles_);
    EXPECT_TRUE(plainReadOnly_.isEmpty()) << "read-only but drawn as a box to type in:\n" << list(plainReadOnly_);
    EXPECT_TRUE(noFocus_.isEmpty()) << "a click leaves the focus in another box:\n" << list(noFocus_);
    EXPECT_TRUE(noWayOut_.isEmpty()) << "stays open after its save without Close:\n" << list(noWayOut_);
    EXPECT_TRUE(reached_.contains(QStringLiteral("frmIncomeCALReliefsAdd")));
}

}  // namespace

namespace {

TEST_F(WindowCaptionsTest, ClerkThirdEveryWindowHasAWayOutAndEscapeClosesIt)
{
    visit_ = [this](QWidget* w) { expectWayOut(w); };
    // After what it opened is checked and closed, Escape closes the window itself.
    leave_ = [this](QWidget* w) {
        const QPointer<QWidget> window(w);
        const QString named = w->objectName() + QStringLiteral(" \"") + w->windowTitle() + QLatin1Char('"');
        if (w == main_ || !w->isWindow() || qobject_cast<QMessageBox*>(w))
            return;
        pressEscape(w);
        if (window && window->isVisible())
            noEscape_ << named + QStringLiteral(" (stays open)");
    };
    walkEveryWindow();
    auto list = [](QStringList l) {
        l.removeDuplicates();
        return l.join(QLatin1Char('\n')).toStdString();
    };
    EXPECT_TRUE(noWayOut_.isEmpty()) << "no Close or Cancel that can be pressed:\n" << list(noWayOut_);
    EXPECT_TRUE(noEscape_.isEmpty()) << "Escape does not close it:\n" << list(noEscape_);
    EXPECT_TRUE(editAsAdd_.isEmpty()) << "opened by Edit, titled as an Add:\n" << list(editAsAdd_);
    // The walk reached the windows the clerk met without a way out.
    for (const char* name : {"frmUpdateYear", "frmIncomeCalculationEdit", "frmPartnershipInfoPartnersAdd"})
        EXPECT_TRUE(reached_.contains(QLatin1String(name))) << name;
}

}  // namespace
