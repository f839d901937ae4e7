#include "TestEnvironment.h"

#include "shell/FormHelpers.h"

#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QWidget>

namespace {

class Window : public QWidget {};
class OtherWindow : public QWidget {};

TEST(FormHelpers, OneInstancePerWindowKindUntilItCloses)
{
    Window* a = forms::form<Window>();
    EXPECT_EQ(forms::form<Window>(), a);
    EXPECT_FALSE(a->isVisible());  // loaded, not shown
    OtherWindow* b = forms::form<OtherWindow>();
    EXPECT_EQ(forms::loadedForms(), (QList<QWidget*>{a, b}));

    QPointer<Window> gone = a;
    a->close();  // closing unloads
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(gone.isNull());
    EXPECT_EQ(forms::loaded<Window>(), nullptr);
    EXPECT_NE(forms::form<Window>(), nullptr);
    forms::closeAllForms(nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(forms::loadedForms().isEmpty());
}

TEST(FormHelpers, CallerIsDisabledWhileTheWindowItOpenedIsUp)
{
    QWidget caller;
    caller.show();
    auto* dialog = new QDialog;
    forms::disableCallerWhileOpen(dialog, &caller);
    forms::showModeless(dialog);
    EXPECT_FALSE(caller.isEnabled());
    dialog->hide();
    EXPECT_TRUE(caller.isEnabled());

    auto* second = new QDialog;
    forms::disableCallerWhileOpen(second, &caller);
    EXPECT_FALSE(caller.isEnabled());
    delete second;  // destroyed without being hidden first
    EXPECT_TRUE(caller.isEnabled());
    delete dialog;
}

TEST(FormHelpers, TwipsFollowTheScreenResolution)
{
    EXPECT_EQ(forms::twipsToPixels(0), 0);
    EXPECT_NEAR(forms::twipsToPixels(1440), forms::twipsToPixels(720) * 2, 1);
    EXPECT_NEAR(forms::pixelsToTwips(forms::twipsToPixels(8440)), 8440, 20);
}

}  // namespace
