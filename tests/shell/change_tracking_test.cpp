// Whether a window counts as changed since its snapshot, and the save question's answers.

#include "ShellFixture.h"

#include "shell/forms/ChangeTracking.h"
#include "session/MainModule.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include <functional>

using namespace shelltest;

namespace {

// A data-entry window with one control of every tracked kind, some inside a frame.
class EntryWindow : public QWidget {
public:
    EntryWindow()
    {
        txtName = new QLineEdit(QStringLiteral("Ali"), this);
        cboYA = new QComboBox(this);
        cboYA->setEditable(true);
        cboYA->addItems({QStringLiteral("2014"), QStringLiteral("2015")});
        auto* frame = new QGroupBox(this);
        optA = new QRadioButton(frame);
        optB = new QRadioButton(frame);
        optA->setChecked(true);
        chkPosted = new QCheckBox(frame);
        chkPosted->setTristate(true);
        dtpDate = new QDateEdit(QDate(2015, 3, 5), this);
        lvOther = new QTreeWidget(this);
        lvOther->setColumnCount(3);
        for (const char* row : {"1", "2"}) {
            auto* item = new QTreeWidgetItem(lvOther);
            item->setText(0, QString::fromLatin1(row));
            item->setText(1, QStringLiteral("item ") + QString::fromLatin1(row));
        }
        auto* save = new QPushButton(this);
        save->setObjectName(QStringLiteral("cmdSave"));
        connect(save, &QPushButton::clicked, this, [this] { pressed << QStringLiteral("cmdSave"); });
        auto* detail = new QPushButton(this);
        detail->setObjectName(QStringLiteral("cmdSaveD"));
        connect(detail, &QPushButton::clicked, this, [this] { pressed << QStringLiteral("cmdSaveD"); });
        auto* confirm = new QPushButton(this);
        confirm->setObjectName(QStringLiteral("cmdConfirm"));
        connect(confirm, &QPushButton::clicked, this, [this] { pressed << QStringLiteral("cmdConfirm"); });
    }
    QLineEdit* txtName;
    QComboBox* cboYA;
    QRadioButton* optA;
    QRadioButton* optB;
    QCheckBox* chkPosted;
    QDateEdit* dtpDate;
    QTreeWidget* lvOther;
    QStringList pressed;
};

class ChangeTrackingTest : public ShellTest {};

TEST_F(ChangeTrackingTest, WhatCountsAsAChange)
{
    using Edit = std::function<void(EntryWindow&)>;
    const struct {
        const char* what;
        Edit edit;
        bool dirty;
    } cases[] = {
        {"nothing", [](EntryWindow&) {}, false},
        {"blanks around a text", [](EntryWindow& w) { w.txtName->setText(QStringLiteral("  Ali ")); }, false},
        {"the letter case of a text", [](EntryWindow& w) { w.txtName->setText(QStringLiteral("ALI")); }, true},
        {"a combo's text", [](EntryWindow& w) { w.cboYA->setCurrentIndex(1); }, true},
        {"another option of the group", [](EntryWindow& w) { w.optB->setChecked(true); }, true},
        {"the same option chosen again",
         [](EntryWindow& w) {
             w.optB->setChecked(true);
             w.optA->setChecked(true);
         },
         false},
        {"a check box turned grey", [](EntryWindow& w) { w.chkPosted->setCheckState(Qt::PartiallyChecked); }, false},
        {"a check box ticked", [](EntryWindow& w) { w.chkPosted->setCheckState(Qt::Checked); }, true},
        {"the century of a date", [](EntryWindow& w) { w.dtpDate->setDate(QDate(1915, 3, 5)); }, false},
        {"the day of a date", [](EntryWindow& w) { w.dtpDate->setDate(QDate(2015, 3, 6)); }, true},
        {"a list row added", [](EntryWindow& w) { (new QTreeWidgetItem(w.lvOther))->setText(0, QStringLiteral("3")); },
         true},
        {"a list row removed", [](EntryWindow& w) { delete w.lvOther->topLevelItem(0); }, false},
        {"a cell of a list row",
         [](EntryWindow& w) { w.lvOther->topLevelItem(1)->setText(1, QStringLiteral("changed")); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EntryWindow w;
        SnapshotFormValues(&w);
        c.edit(w);
        EXPECT_EQ(IsFormDirty(&w), c.dirty);
    }
}

// A grey box counts as clear when the snapshot is taken, and is never a change itself.
TEST_F(ChangeTrackingTest, AGreyCheckBox)
{
    const struct {
        Qt::CheckState atSnapshot, now;
        bool dirty;
    } cases[] = {
        {Qt::PartiallyChecked, Qt::Checked, true},
        {Qt::PartiallyChecked, Qt::Unchecked, false},
        {Qt::Checked, Qt::PartiallyChecked, false},
        {Qt::Unchecked, Qt::PartiallyChecked, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.atSnapshot) + " then " + std::to_string(c.now));
        EntryWindow w;
        w.chkPosted->setCheckState(c.atSnapshot);
        SnapshotFormValues(&w);
        w.chkPosted->setCheckState(c.now);
        EXPECT_EQ(IsFormDirty(&w), c.dirty);
    }
}

TEST_F(ChangeTrackingTest, AWindowWithoutASnapshotIsChangedWhereItHoldsText)
{
    EntryWindow w;
    EXPECT_FALSE(IsTracked(&w));
    EXPECT_TRUE(IsFormDirty(&w));
    w.txtName->clear();
    w.cboYA->setEditText(QString());
    w.lvOther->clear();
    w.dtpDate->hide();
    // The date picker still holds a date: it differs from a snapshot never taken.
    EXPECT_TRUE(IsFormDirty(&w));
}

TEST_F(ChangeTrackingTest, TheQuestionsAnswers)
{
    const struct {
        const char* what;
        msgbox::Answer answer;
        bool saveStores;
        bool keepOpen;
        QStringList pressed;
    } cases[] = {
        {"Cancel keeps the window", msgbox::vbCancel, true, true, {}},
        {"No drops the changes", msgbox::vbNo, true, false, {}},
        {"Yes saves and closes", msgbox::vbYes, true, false, {QStringLiteral("cmdSave")}},
        {"Yes whose save is refused keeps the window", msgbox::vbYes, false, true, {QStringLiteral("cmdSave")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EntryWindow w;
        SnapshotFormValues(&w);
        w.txtName->setText(QStringLiteral("Abu"));
        QObject::connect(w.findChild<QPushButton*>(QStringLiteral("cmdSave")), &QPushButton::clicked, &w,
                         [&] { gSaveOK = c.saveStores; });
        gSaveOK = true;
        boxes->queue(c.answer);
        EXPECT_EQ(ConfirmSaveChanges(&w), c.keepOpen);
        EXPECT_EQ(w.pressed, c.pressed);
        ASSERT_FALSE(boxes->shown.empty());
        EXPECT_EQ(boxes->shown.back().text, QStringLiteral("Do you want to save changes?"));
        EXPECT_EQ(boxes->shown.back().title, QStringLiteral("Save Changes"));
        EXPECT_EQ(boxes->shown.back().icon, msgbox::Icon::Question);
    }
}

TEST_F(ChangeTrackingTest, ACleanWindowClosesWithoutAQuestion)
{
    EntryWindow w;
    SnapshotFormValues(&w);
    EXPECT_FALSE(ConfirmSaveChanges(&w));
    EXPECT_TRUE(boxes->shown.empty());
}

TEST_F(ChangeTrackingTest, TheVariantsPressTheirOwnButtons)
{
    const struct {
        std::function<bool(QWidget*)> prompt;
        QString pressed;
    } cases[] = {
        {[](QWidget* w) { return ConfirmSaveChangesDetail(w, QStringLiteral("DETAIL")); }, QStringLiteral("cmdSaveD")},
        {[](QWidget* w) { return ConfirmSaveChangesDetail(w, QStringLiteral("detail")); }, QStringLiteral("cmdSave")},
        {[](QWidget* w) { return ConfirmSaveChangesConfirm(w); }, QStringLiteral("cmdConfirm")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pressed.toStdString());
        EntryWindow w;
        SnapshotFormValues(&w);
        w.txtName->setText(QStringLiteral("Abu"));
        boxes->queue(msgbox::vbYes);
        c.prompt(&w);
        EXPECT_EQ(w.pressed, QStringList{c.pressed});
    }
}

}  // namespace
