#pragma once
// The widget classes that window headers hold only by pointer, declared once for all of them.
// A window header includes this, not the widgets' own headers, so that the many files that
// include a window header do not compile the widgets' definitions with it.

class QAbstractItemView;
class QAction;
class QBoxLayout;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QDateTimeEdit;
class QFormLayout;
class QFrame;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLayout;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QTabWidget;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

class DropDownCombo;
