#pragma once
// The computation worksheet ("Income Calculation - Edit"): one computation laid out from
// statutory income to the balance of tax payable or overpaid, over twelve tabs. It is a view of
// the engine's worksheet model: its boxes and lists show the model's figures, an edit of a box
// sets the model's figure (whose recompute rules carry the change down to the balance), and
// its Save stores the model through the save path with the version the worksheet loaded.

#include "platform/db/record_version.h"
#include "shell/forms/RecordEntryWindow.h"
#include "shell/forms/WidgetsFwd.h"

#include <QPointer>
#include <QString>
#include <QVariantHash>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace menu {
class WindowName;
}

namespace computation {
class Worksheet;
struct ComputationContext;
}  // namespace computation

class frmIncomeCalculationEdit : public forms::RecordEntryWindow {
    Q_OBJECT
public:
    frmIncomeCalculationEdit();
    ~frmIncomeCalculationEdit() override;

    // Loads and works out the computation of `key` (the caller stays disabled while the
    // worksheet is open). False, after its message, when the computation cannot be worked out:
    // the worksheet then closes without being shown.
    bool Form_Load(qint64 key, QWidget* caller);

    // The loaded computation.
    computation::Worksheet& model() { return *ws_; }
    const computation::Worksheet& model() const { return *ws_; }

    // The box, list, button or label of that name (a member of a control array by its index:
    // "cmdView(3)", "txtAggregateIncome(1)"); nullptr when the worksheet has none.
    QWidget* control(const QString& name) const;
    QLineEdit* box(const QString& name) const;

    // Editing (the entry, keystroke and leave discipline of the boxes the user types into).
    void box_GotFocus(QLineEdit* box);
    void box_LostFocus(QLineEdit* box);

    // Buttons and list double-clicks.
    void cmdView_Click(int index);
    void openAdjustedLoss(bool business);
    void cmdCF_Click(int index);
    void cmdNote_Click();
    void cmdEdit_Click();
    void cmdEditCA_Click();
    void cmdEditCA_PI_Click();
    void cmdEditEAB_Click();
    void cmdEditEAP_Click();
    void cmdEditRAB_Click();
    void cmdEditRAP_Click();
    void cmdExemptionClaim_Click();
    void cmdIncTax_Click();
    void cmdSchedule_Click();
    void cmdSec132_Click();
    void cmdSec133_Click();
    void cmdReliefs_Click();
    void cmdRebate_Click();
    void cmdDonationGift_Click();
    void cmdOthers_Click();

    QTabWidget* SSTab1 = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdSchedule = nullptr;
    QLabel* lblScheduleOnTaxCharged = nullptr;
    QCheckBox* chkPreferential = nullptr;
    // The hidden lists that the note and itemised-amount dialogs edit.
    QTreeWidget* lvNote = nullptr;
    QTreeWidget* lvOther = nullptr;

protected:
    // The save (frmIncomeCalculationEdit_binding.cpp): the allowance check and the instalment
    // question, then the save path with the version loaded; a stale save loads the stored
    // computation again on Yes.
    bool editsStored() const override { return true; }
    bool saveAllowed() const override;
    std::optional<store::Refusal> checkEntries() override;
    store::Answer store() override;
    void reloadStored() override;

    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Access { ReadOnly, Editable, Hidden, HiddenEditable };
    enum class Check { None, W, W2, D, N, Q };

    // Layout (frmIncomeCalculationEdit.cpp).
    void buildHeader();
    void buildStatutoryIncomeTab(QWidget* page);
    void buildOtherSourceTab(QWidget* page);
    void buildTotalIncomeTab(QWidget* page);
    void buildChargeableIncomeTab(QWidget* page);
    void buildIncomeTaxTab(QWidget* page);
    int addSchedule1Rows(QWidget* page, int top);
    int addScaleRows(QWidget* page, int top);
    void addTaxPayableRows(QWidget* page, int top);
    void buildSummaryTab(QWidget* page);
    void buildAllowanceTabs(QWidget* ca, QWidget* caPartnership, QWidget* losses, QWidget* raBusiness,
                            QWidget* raPartnership, QWidget* exports);
    void buildCapitalAllowanceTabs(QWidget* ca, QWidget* caPartnership);
    void buildLossTab(QWidget* losses);
    void buildReinvestmentAndExportTabs(QWidget* raBusiness, QWidget* raPartnership, QWidget* exports);
    void buildWorkLists();
    QLabel* buildCommandRow();
    void fitToWindow(const std::vector<QWidget*>& pages, QLabel* notice);
    QLineEdit* addBox(QWidget* page, const char* name, int left, int top, const char* initial, Access access,
                      int width = 1575, int height = 315);
    QLabel* addLabel(QWidget* page, const char* caption, int left, int top, int width, bool bold = false,
                     const char* name = nullptr);
    QPushButton* addButton(QWidget* page, const char* name, const char* caption, int left, int top, int width,
                           int height = 315);
    QTreeWidget* addList(QWidget* page, const char* name, const QStringList& headers, int left, int top, int width,
                         int height);
    void registerControl(QWidget* w, const QString& name);

    // Binding to the model (frmIncomeCalculationEdit_binding.cpp).
    void setUpEditing();
    void setUpButtons();
    void onModelChanged(std::string_view name);
    void showFigure(const std::string& name);
    void showAllFigures();
    void showList(std::string_view name);
    void showNotes();
    void showOtherDeductions();
    void takeNotes();
    void takeOtherDeductions();
    void applyControlState(const std::string& name);
    void applyNonResidentLayout();
    // Names the linked partnership figures that changed since the taxpayer was linked (his
    // computation does not follow them until he is linked again); nothing when none did.
    void showLinkNotice();
    void boxEdited(QLineEdit* box, const QString& text);
    void setLocked(QLineEdit* box, bool locked);
    void setFigureFromView(const QString& name, const QString& text);

    // Buttons (frmIncomeCalculationEdit_buttons.cpp).
    bool openDialog(const menu::WindowName& window, const QString& what, const QVariantHash& settings = {},
                    bool modal = false);

    std::unique_ptr<computation::ComputationContext> ctx_;
    std::unique_ptr<computation::Worksheet> ws_;
    // The stored computation as it was read before the worksheet loaded it: a save does not
    // overwrite a computation that changed since (another window's save recomputed it).
    db::RecordVersion loaded_;
    int observer_ = 0;
    bool syncing_ = false;
    bool loading_ = false;
    bool quietClose_ = false;
    QPointer<QWidget> caller_;

    struct Bound {
        QWidget* widget = nullptr;
        QString designText;  // the caption a label shows while its figure is empty
    };
    std::unordered_map<std::string, Bound> controls_;
    std::unordered_map<QLineEdit*, Check> checks_;
    // The control states as the model last set them (unset: never set); a change is applied
    // over the design.
    struct State {
        std::optional<bool> enabled;
        std::optional<bool> visible;
        std::optional<bool> locked;
    };
    std::unordered_map<std::string, State> modelStates_;
};
