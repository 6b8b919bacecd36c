/*
 * Checks that a freshly built MainWindow matches its form: each named widget's class, visible text
 * and What's-This help, then the title frames, page order, default option states, slider and knob
 * ranges, the status-bar progress widgets, the lazily created singleton and the checked
 * tool-button icons. Every test gets a new window from MainWindowFixture, which attaches it to the
 * ProgressController singleton and later destroys the window before that instance and the test
 * environment. The parameterised FormTable runs once per kFormRows entry and uses visibleText to
 * read whichever text the widget's kind shows. The other tests reach widgets through the window's
 * public members or by object name.
 */
#include "MainWindowFixture.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDial>
#include <QGroupBox>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QProgressBar>
#include <QRadioButton>
#include <QSlider>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolBox>
#include <QToolButton>
#include <QTreeView>

#include "ui/QorTreeView.h"

namespace {

// One named widget of the form: its class, its visible text (label text,
// button text, group title, window title; null where the widget has none) and
// its What's-This help (empty where the form gives none).
struct FormRow
{
    // Object name looked up among the window's descendants; the window's own name also counts, so
    // the first row can describe the window itself.
    const char* name;
    // Compared with the metaObject class name exactly, so a widget of a subclass fails a row that
    // names its base class.
    const char* className;
    // When non-null, compared with visibleText; a null pointer skips the text check for widgets
    // that show no text of their own.
    const char* text;
    // A string is compared exactly; nullptr means the help is set outside the form, and the test
    // then only demands that it is not blank.
    const char* whatsThis;
};

// Each entry becomes one test instance named from its object name with underscores removed, so two
// names that differ only by underscores (say "page_4" and "page4") would give duplicate test names
// and break the instantiation. Order in the table does not matter.
const FormRow kFormRows[] = {
    {"MainWindowClass", "MainWindow", "Norquill", ""},
    {"centralwidget", "QWidget", nullptr, ""},
    {"statusbar", "QStatusBar", nullptr, ""},
    {"frame_4", "QFrame", nullptr, ""},
    {"frame_6", "QFrame", nullptr, ""},
    {"frame_5", "QFrame", nullptr, ""},
    {"frame_8", "QFrame", nullptr, ""},
    {"toolButton_WhatThis", "QToolButton", "?", ""},
    {"frame_7", "QFrame", nullptr, ""},
    {"label_9", "QLabel", "", ""},
    {"label_HeaderaskName", "QLabel", "", ""},
    {"frame", "QFrame", nullptr, ""},
    {"label_13", "QLabel", "LOW BURNING", ""},
    {"radioButton_ManualSettings", "QRadioButton", "Manual mode",
     "This mode allows you to manually specify items to burn"},
    {"radioButton_SliderSettings", "QRadioButton", "Slider mode",
     "This mode allows you to select one of predefined secret burning levels that suites your needs. You may see "
     "which items are selected by switching between item sections."},
    {"frame_2", "QFrame", nullptr, ""},
    {"label_14", "QLabel", "MAXIMUM BURNING", ""},
    {"horizontalSlider", "QSlider", nullptr,
     "This slider allows you to set Norquill quickly to a predefined security level. Below is a detailed description "
     "of a selected security level."},
    {"label_HeaderTaskInfo", "QLabel", "", ""},
    {"label_HeaderTaskLastClean", "QLabel", "", ""},
    {"toolBox", "QToolBox", nullptr,
     "These tab allow you to specify advanced cleaning settings and use Cindral to completely destroy (wipe) your "
     "files and folders."},
    {"tb_Tools", "QWidget", nullptr, ""},
    {"toolButton_Statistic", "QToolButton", "    Status", "Some important information about Norquill"},
    {"toolButton_Shredder", "QToolButton", "    Cindral", "Open this panel, and drag and drop files to burn them"},
    {"toolButton_Options", "QToolButton", "    Options", "You may specify secret burning options on this panel"},
    {"toolButton_Help", "QToolButton", "    Help", "Click this button to start Norquill help"},
    {"stackedWidget", "QStackedWidget", nullptr, ""},
    {"page_Statistic", "QWidget", nullptr, ""},
    {"page_Tree", "QWidget", nullptr, ""},
    {"page_Shredder", "QWidget", nullptr, ""},
    {"page_Options", "QWidget", nullptr, ""},
    {"frame_10", "QFrame", nullptr, ""},
    {"frame_3", "QFrame", nullptr, ""},
    {"frame_12", "QFrame", nullptr, ""},
    {"label", "QLabel", "Privacy status:", ""},
    {"line", "QFrame", nullptr, ""},
    {"label_taskInfo1", "QLabel", "Task \"Manual task\", last run: none", ""},
    {"label_taskInfo2", "QLabel", "Task \"Scheduled task\", last run: none", ""},
    {"label_taskScheduled", "QLabel", "Tasks scheduled: 0", ""},
    {"label_60", "QLabel", "", ""},
    {"label_63", "QLabel", "", ""},
    {"widget", "QWidget", nullptr, ""},
    {"widget_3", "QWidget", nullptr, ""},
    {"widget_6", "QWidget", nullptr, ""},
    {"widget_2", "QWidget", nullptr, ""},
    {"widget_4", "QWidget", nullptr, ""},
    {"label_2", "QLabel", "Program status:", ""},
    {"line_2", "QFrame", nullptr, ""},
    {"label_11", "QLabel", "Engine version: 1.0", ""},
    {"label_71", "QLabel", "Application plugins: 60", ""},
    {"widget_16", "QWidget", nullptr, ""},
    {"widget_20", "QWidget", nullptr, ""},
    {"pushButton_About", "QPushButton", "About", nullptr},  // our own help text: checked to be non-empty
    {"InfoPanelSplitter", "QSplitter", nullptr, ""},
    {"stackedWidget_Category", "QStackedWidget", nullptr, ""},
    {"page_4", "QWidget", nullptr, ""},
    {"page_5", "QWidget", nullptr, ""},
    {"splitter", "QSplitter", nullptr, ""},
    {"label_6", "QLabel", "Files", ""},
    {"listView_Files", "QListView", nullptr,
     "List of files included into the Wipe List (a list of files that will be wiped)"},
    {"pushButton_AddFileToWipelist", "QPushButton", "Add",
     "Click this button to add files to the Wipe List (a list of files that will be wiped)"},
    {"pushButton_RemoveFileFromWipelist", "QPushButton", "Remove from List",
     "Click this button to remove files from the Wipe List (a list of files that will be wiped)"},
    {"label_7", "QLabel", "Folders/Masks", ""},
    {"treeView_Masks", "QTreeView", nullptr,
     "File Mask for the files included into the Wipe List (a list of files that will be wiped)"},
    {"pushButton_AddMaskToWipelist", "QPushButton", "Add",
     "Click this button to add folders into the Wipe List (a list of files that will be wiped) and specify file masks "
     "for them."},
    {"pushButton_EditMaskInWipelist", "QPushButton", "Edit",
     "Click this button to edit the list of folders included into the Wipe List (a list of files that will be wiped) "
     "and to specify file masks for them"},
    {"pushButton_RemoveMaskFromWipelist", "QPushButton", "Remove from List",
     "Click this button to remove folders and file masks included into the Wipe List (a list of files that will be "
     "wiped)"},
    {"LogInfo", "QTabWidget", nullptr, ""},
    {"Log", "QWidget", nullptr, ""},
    {"textEdit_Log", "QTextEdit", nullptr, ""},
    {"InfoPanel", "QWidget", nullptr, ""},
    {"textEdit_Info", "QTextEdit", nullptr, ""},
    {"widget_5", "QWidget", nullptr, "Drag and drop files to the basket to burn (wipe) them"},
    {"pushButton_AddFilesToShredder", "QPushButton", "Select files", "Click this button to select files to burn (wipe)"},
    {"pushButton_AddDirToShredder", "QPushButton", "Select folder",
     "Click this button to select folders to burn (wipe)"},
    {"listWidget_Settings", "QListWidget", nullptr, "Select a section of options to specify"},
    {"stackedWidget_Options", "QStackedWidget", nullptr, ""},
    {"page_7", "QWidget", nullptr, ""},
    {"page_8", "QWidget", nullptr, ""},
    {"page_10", "QWidget", nullptr, ""},
    {"groupBox_3", "QGroupBox", "Wiping settings", ""},
    {"label_3", "QLabel", "Custom", ""},
    {"slider_PrivacySettings", "QDial", nullptr,
     "Select a burning level (wiping algorithm) for files. The Wiping algorithm option will show the selected "
     "algorithm"},
    {"label_4", "QLabel", "Optimal burning", ""},
    {"label_5", "QLabel", "High burning", ""},
    {"groupBox_8", "QGroupBox", "Unused Space Wiping", ""},
    {"label_22", "QLabel", "Wiping algorithm:", ""},
    {"comboBox_WipingSpaceAlgorithm", "QComboBox", nullptr,
     "Shows the wiping algorithm selected for unused space wiping by using the Wiping settings knob. You may also "
     "select it manually. In this case the Wiping settings knob will switch to the Custom mode."},
    {"checkBox_WipeMFT", "QCheckBox", "Wipe MFT Records",
     "When selected, this option makes Norquill wipe records of small files stored directly in the NTFS Master File "
     "Table (MFT). Applicable to the NTFS file system only."},
    {"groupBox_9", "QGroupBox", "Files Wiping", ""},
    {"label_24", "QLabel", "Wiping algorithm:", ""},
    {"comboBox_WipingFilesAlgorithm", "QComboBox", nullptr,
     "Shows the wiping algorithm selected for file wiping by using the Wiping settings knob. You may also select it "
     "manually. In this case the Wiping settings knob will switch to the Custom mode."},
    {"checkBox_WipeCluster", "QCheckBox", "Wipe Cluster Tips",
     "When selected, this option makes Norquill wipe free parts of the clusters where the file resides."},
    {"checkBox_WipeDataStream", "QCheckBox", "Wipe Alternate Data Streams",
     "When selected, this option makes Norquill wipe all streams associated with this file (for the NTFS file system "
     "only)"},
    {"groupBox_4", "QGroupBox",
     "Wipe  System,  Internet  activity,  and  Application plugin files before deleting",
     "When selected, this option makes Norquill wipe files cleaned in the System, Internet Activity, and Application "
     "plugins sections before deleting them."},
    {"checkBox_WipeBeforeDeleteManualTask", "QCheckBox", "   For  Manual  task", ""},
    {"checkBox_WipeBeforeDeleteScheduledTask", "QCheckBox", "   For  Scheduled  task", ""},
    {"groupBox_11", "QGroupBox", "Logs settings", ""},
    {"pushButton_ViewLog", "QPushButton", "View Log", "Click this button to view the log"},
    {"pushButton_ClearLog", "QPushButton", "Clear Log", "Click this button to delete the log"},
    {"checkBox_EnableLogging", "QCheckBox", "Enable Logging", "Click this button to make Norquill log all its actions"},
    {"groupBox_12", "QGroupBox", "Advanced settings", ""},
    {"groupBox", "QGroupBox", "Shortcut menu integration", ""},
    {"checkBox_ExplorerContextMenu", "QCheckBox", "Shortcut menu in Windows Explorer",
     "Select this option if you want Norquill to burn (wipe) files directly from Windows Explorer. Delete/Wipe with "
     "QOR will appear on the file shortcut menu. "},
    {"checkBox_RecycleBinContextMenu", "QCheckBox", "Shortcut menu in Recycle Bin",
     "Select this option if you want Norquill to burn (wipe) deleted files stored in the Recycle Bin. Securely Empty "
     "with QOR sill appear on the Recycle Bin shortcut menu."},
    {"groupBox_2", "QGroupBox", "Password", ""},
    {"label_28", "QLabel", "Password", ""},
    {"lineEdit_Password", "QLineEdit", nullptr,
     "Enter the password if you want to protect access to Norquill with a password."},
    {"label_29", "QLabel", "Confirm Password", ""},
    {"lineEdit_PasswordConfirm", "QLineEdit", nullptr,
     "Re-enter the password to confirm that you have entered your password correctly."},
    {"label_PasswordMatch", "QLabel", "(doesn't match)", ""},
    {"checkBox_EnablePassword", "QCheckBox", "Enable Password",
     "Select this option if your want to protect access to Norquill with a password."},
};

// Reads the caption a widget of one of four kinds shows; other kinds give a null QString. QString
// treats null and empty as equal, so a row whose text is "" passes both for an empty label and for
// a widget this function does not read.
QString visibleText(const QObject* object)
{
    // qobject_cast walks the meta-object hierarchy, so subclasses of these four kinds are also
    // matched; the kinds do not overlap, so the order of the checks does not change the result.
    if (const auto* label = qobject_cast<const QLabel*>(object))
        return label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(object))
        return button->text();
    if (const auto* group = qobject_cast<const QGroupBox*>(object))
        return group->title();
    if (const auto* window = qobject_cast<const QMainWindow*>(object))
        return window->windowTitle();
    return QString();
}

// The fixture supplies the fresh window and GetParam supplies the row; nothing more is needed, so
// the body is empty.
class FormTable : public MainWindowFixture, public ::testing::WithParamInterface<FormRow>
{
};

TEST_P(FormTable, WidgetHasItsClassTextAndHelp)
{
    const FormRow& row = GetParam();
    const QString name = QString::fromLatin1(row.name);
    // findChildren searches recursively but never includes the object it is called on, hence the
    // extra check on the window's own name below.
    QList<QWidget*> found = window->findChildren<QWidget*>(name);
    if (window->objectName() == name)
        found.prepend(window.get());
    // An ASSERT ends the test here, so found.first() below is never reached on an empty list; a
    // name used twice, for example by a panel page reusing a form name, also fails.
    ASSERT_EQ(found.size(), 1) << "object name must exist exactly once";
    const QWidget* widget = found.first();
    EXPECT_STREQ(widget->metaObject()->className(), row.className);
    if (row.text) {
        // fromUtf8 keeps the table's literal text, including the leading spaces some tool-button
        // and check-box captions carry.
        EXPECT_EQ(visibleText(widget), QString::fromUtf8(row.text));
    }
    if (row.whatsThis) {
        EXPECT_EQ(widget->whatsThis(), QString::fromUtf8(row.whatsThis));
    } else {
        // Trimming rejects help that is only whitespace as well as help that is missing.
        EXPECT_FALSE(widget->whatsThis().trimmed().isEmpty());
    }
    // Explanations are What's-This help, not tool tips.
    if (name != QLatin1String("comboBox_WipingFilesAlgorithm")) {
        EXPECT_TRUE(widget->toolTip().isEmpty());
    }
}

// The name generator turns "toolButton_WhatThis" into "toolButtonWhatThis", so the instance reads
// MainWindowForm/FormTable.WidgetHasItsClassTextAndHelp/toolButtonWhatThis; googletest accepts
// only alphanumeric, non-empty, unique names here.
INSTANTIATE_TEST_SUITE_P(MainWindowForm, FormTable, ::testing::ValuesIn(kFormRows),
                         [](const ::testing::TestParamInfo<FormRow>& info) {
                             QString name = QString::fromLatin1(info.param.name);
                             name.remove(QLatin1Char('_'));
                             return name.toStdString();
                         });

TEST_F(MainWindowFixture, TitleBoxesShowTitleSubtitleAndToolIcon)
{
    // For each of three title frames: its title, its rich-text subtitle and the icon file stem its
    // style sheet should name.
    struct Row { const char* frame; const char* title; const char* subtitle; const char* icon; };
    const Row rows[] = {
        {"frame_10", "Status", "<font color=#ebf2ff>Privacy status and progam status</color>", "icon_tools_statistic"},
        {"frame_3", "Cindral",
         "<font color=#ebf2ff>Drag and drop files or folder to the basket or select them manually for burning</color>",
         "icon_tools_shredder"},
        {"frame_12", "Options", "<font color=#ebf2ff>Select options</color>", "icon_tools_options"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.frame);
        const QFrame* frame = window->findChild<QFrame*>(QString::fromLatin1(row.frame));
        ASSERT_NE(frame, nullptr);
        // findChildren returns descendants in creation order, so labels[0] is taken as the title
        // and labels[1] as the subtitle; a third label anywhere inside the frame fails the size
        // check.
        const QList<QLabel*> labels = frame->findChildren<QLabel*>();
        ASSERT_EQ(labels.size(), 2);
        EXPECT_EQ(labels[0]->text(), QString::fromLatin1(row.title));
        EXPECT_EQ(labels[0]->textFormat(), Qt::RichText);
        // Title font is fixed at 12 points and bold; a style sheet that changed the font would
        // show up here.
        EXPECT_EQ(labels[0]->font().pointSize(), 12);
        EXPECT_TRUE(labels[0]->font().bold());
        EXPECT_EQ(labels[1]->text(), QString::fromLatin1(row.subtitle));
        bool iconShown = false;
        // QLabel derives from QFrame, so the labels are searched too; any descendant whose style
        // sheet holds, for frame_10, "image: url(:/icons/tools/res/icon_tools_statistic.png)"
        // counts as showing the icon.
        for (const QFrame* child : frame->findChildren<QFrame*>()) {
            if (child->styleSheet().contains(QStringLiteral("image: url(:/icons/tools/res/%1.png)")
                                                 .arg(QLatin1String(row.icon))))
                iconShown = true;
        }
        EXPECT_TRUE(iconShown);
    }
}

TEST_F(MainWindowFixture, StatusPageIntroductionReadsAsTwoGreenLines)
{
    // Rendering the label's HTML through a QTextDocument compares only the words and the line
    // break, so markup such as fonts and colours does not affect the first check.
    QTextDocument doc;
    doc.setHtml(window->label_8->text());
    EXPECT_EQ(doc.toPlainText(),
              QStringLiteral("To Velthane quickly\nSelect the Manual task tab, adjust the Privacy level slider, and "
                             "click the Start button."));
    // The colour is checked on the raw markup, since toPlainText drops it.
    EXPECT_TRUE(window->label_8->text().contains(QStringLiteral("#00aa00")));
}

TEST_F(MainWindowFixture, PagesStartWhereTheWindowLeavesThem)
{
    // Exact size in pixels; a form edit that resizes the window fails here.
    EXPECT_EQ(window->size(), QSize(1071, 668));
    EXPECT_FALSE(window->windowIcon().isNull());
    EXPECT_EQ(window->toolBox->count(), 1);
    EXPECT_EQ(window->toolBox->currentIndex(), 0);
    EXPECT_EQ(window->toolBox->itemText(0), QStringLiteral("Tools"));
    EXPECT_EQ(window->toolBox->widget(0), window->tb_Tools);
    EXPECT_FALSE(window->toolBox->itemIcon(0).isNull());
    EXPECT_EQ(window->stackedWidget->currentIndex(), 0);  // the constructor shows the status page
    EXPECT_EQ(window->stackedWidget->widget(0), window->page_Statistic);
    EXPECT_EQ(window->stackedWidget->widget(1), window->page_Tree);
    EXPECT_EQ(window->stackedWidget->widget(2), window->page_Shredder);
    EXPECT_EQ(window->stackedWidget->widget(3), window->page_Options);
    // The category stack starts on its second page (page_5), not on page_4 that holds the tree.
    EXPECT_EQ(window->stackedWidget_Category->currentIndex(), 1);
    EXPECT_EQ(window->stackedWidget_Category->widget(0), window->page_4);
    EXPECT_EQ(window->stackedWidget_Category->widget(1), window->page_5);
    // The options stack starts on its third page, page_10.
    EXPECT_EQ(window->stackedWidget_Options->currentIndex(), 2);
    EXPECT_EQ(window->stackedWidget_Options->widget(0), window->page_7);
    EXPECT_EQ(window->stackedWidget_Options->widget(1), window->page_8);
    EXPECT_EQ(window->stackedWidget_Options->widget(2), window->page_10);

    EXPECT_EQ(window->LogInfo->currentIndex(), 0);
    EXPECT_EQ(window->LogInfo->count(), 2);
    EXPECT_EQ(window->LogInfo->tabText(0), QStringLiteral("Log"));
    EXPECT_EQ(window->LogInfo->tabText(1), QStringLiteral("Info panel"));
    EXPECT_FALSE(window->LogInfo->tabsClosable());
    EXPECT_EQ(window->LogInfo->tabPosition(), QTabWidget::South);
    EXPECT_TRUE(window->textEdit_Log->isReadOnly());
    EXPECT_TRUE(window->textEdit_Info->isReadOnly());
    EXPECT_TRUE(window->textEdit_Log->toPlainText().isEmpty());
    // An empty QTextDocument still holds one block, so a count of 1 shows that the log starts
    // without even blank paragraphs.
    EXPECT_EQ(window->textEdit_Log->document()->blockCount(), 1);
}

TEST_F(MainWindowFixture, AlgorithmCombosHoldTheFiveMethodsAtPseudoRandom)
{
    // The five method names in the order both combos must list them.
    const QStringList methods = {QStringLiteral("Zeros"), QStringLiteral("Pseudo-random"),
                                 QStringLiteral("DoD 5220.22-M (3 passes)"), QStringLiteral("DoD 5200.28-STD (7 passes)"),
                                 QStringLiteral("Peter Gutmann (35 passes)")};
    for (QComboBox* combo : {window->comboBox_WipingSpaceAlgorithm, window->comboBox_WipingFilesAlgorithm}) {
        SCOPED_TRACE(combo->objectName().toStdString());
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
        EXPECT_EQ(items, methods);
        // Index 1 selects the second method; it matches the 1 stored in savedWipingSettings for
        // both algorithms.
        EXPECT_EQ(combo->currentIndex(), 1);
        EXPECT_FALSE(combo->isEditable());
        EXPECT_EQ(combo->styleSheet(), QStringLiteral("background: white;"));
    }
    // Only the files combo has a tool tip: four lines joined by newlines.
    EXPECT_EQ(window->comboBox_WipingFilesAlgorithm->toolTip(), QStringLiteral("a1\na2\na3\na4"));
}

TEST_F(MainWindowFixture, OptionWidgetsStartWithTheirDefaults)
{
    // Expected checked and enabled state of each button; an unchecked button that is not checkable
    // simply always reports false.
    struct Row { QAbstractButton* button; bool checked; bool enabled; };
    const Row rows[] = {
        {window->checkBox_WipeMFT, true, true},
        {window->checkBox_WipeCluster, true, true},
        {window->checkBox_WipeDataStream, true, true},
        {window->checkBox_WipeBeforeDeleteManualTask, false, true},
        {window->checkBox_WipeBeforeDeleteScheduledTask, false, true},
        {window->checkBox_EnableLogging, false, true},
        {window->checkBox_ExplorerContextMenu, true, true},
        {window->checkBox_RecycleBinContextMenu, true, true},
        {window->checkBox_EnablePassword, false, false},
        {window->radioButton_ManualSettings, false, false},
        {window->radioButton_SliderSettings, true, false},
        {window->toolButton_Statistic, true, true},
        {window->toolButton_Shredder, false, true},
        {window->toolButton_Options, false, true},
        {window->toolButton_Help, false, true},
        {window->pushButton_RemoveFileFromWipelist, false, false},
        {window->pushButton_RemoveMaskFromWipelist, false, false},
        {window->pushButton_AddFileToWipelist, false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.button->objectName().toStdString());
        EXPECT_EQ(row.button->isChecked(), row.checked);
        EXPECT_EQ(row.button->isEnabled(), row.enabled);
    }
    // Help is the one tool button that is not checkable, so it acts on a click instead of staying
    // pressed.
    EXPECT_FALSE(window->toolButton_Help->isCheckable());
    for (QToolButton* tool : {window->toolButton_Statistic, window->toolButton_Shredder, window->toolButton_Options,
                              window->toolButton_Help}) {
        EXPECT_EQ(tool->iconSize(), QSize(48, 40));
        EXPECT_EQ(tool->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
        EXPECT_TRUE(tool->autoRaise());
        EXPECT_FALSE(tool->icon().isNull());
    }
    // The status tool button is checkable, and the table above expects it to be the only one of
    // the four tool buttons checked at start.
    EXPECT_TRUE(window->toolButton_Statistic->isCheckable());

    // Geometry is relative to the parent, so these check-boxes are placed at fixed coordinates
    // inside their group box.
    EXPECT_EQ(window->checkBox_WipeBeforeDeleteManualTask->geometry(), QRect(20, 30, 121, 21));
    EXPECT_EQ(window->checkBox_WipeBeforeDeleteScheduledTask->geometry(), QRect(180, 30, 141, 21));
    EXPECT_EQ(window->lineEdit_Password->echoMode(), QLineEdit::Password);
    EXPECT_EQ(window->lineEdit_PasswordConfirm->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(window->lineEdit_Password->text().isEmpty());
    EXPECT_EQ(window->lineEdit_Password->maximumWidth(), 240);
    EXPECT_EQ(window->label_PasswordMatch->text(), QStringLiteral("(doesn't match)"));

    EXPECT_EQ(window->listView_Files->selectionMode(), QAbstractItemView::MultiSelection);
    EXPECT_EQ(window->treeView_Masks->selectionMode(), QAbstractItemView::SingleSelection);
    // With no edit triggers and single selection, masks change only through the Edit and Remove
    // buttons, never by editing in place.
    EXPECT_EQ(window->treeView_Masks->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_FALSE(window->treeView_Masks->showDropIndicator());
    // widget_5 is the drop area whose help text asks for files to be dragged onto it.
    EXPECT_TRUE(window->widget_5->acceptDrops());

    QStringList sections;
    // Each section item must carry an icon, since the list is shown in icon mode at 64x64.
    for (int i = 0; i < window->listWidget_Settings->count(); ++i) {
        sections << window->listWidget_Settings->item(i)->text();
        EXPECT_FALSE(window->listWidget_Settings->item(i)->icon().isNull());
    }
    EXPECT_EQ(sections, (QStringList{QStringLiteral("Wiping"), QStringLiteral("Logs"), QStringLiteral("Advanced")}));
    EXPECT_EQ(window->listWidget_Settings->viewMode(), QListView::IconMode);
    EXPECT_EQ(window->listWidget_Settings->iconSize(), QSize(64, 64));
    EXPECT_EQ(window->listWidget_Settings->maximumWidth(), 76);
}

TEST_F(MainWindowFixture, HeaderSliderAndWipingKnobHaveTheirRanges)
{
    const QSlider* slider = window->horizontalSlider;
    EXPECT_EQ(slider->minimum(), 0);
    // Five positions, 0 to 4, moved one at a time by page keys.
    EXPECT_EQ(slider->maximum(), 4);
    EXPECT_EQ(slider->pageStep(), 1);
    EXPECT_EQ(slider->value(), 0);
    EXPECT_EQ(slider->orientation(), Qt::Horizontal);
    // Without tracking, valueChanged fires only when the handle is released, not on every pixel of
    // a drag.
    EXPECT_FALSE(slider->hasTracking());
    // Inverted controls reverse the wheel and keys while the bar is drawn the normal way round.
    EXPECT_TRUE(slider->invertedControls());
    EXPECT_FALSE(slider->invertedAppearance());
    EXPECT_EQ(slider->tickPosition(), QSlider::TicksAbove);
    EXPECT_EQ(slider->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_FALSE(slider->isEnabled());

    const QDial* knob = window->slider_PrivacySettings;
    // The knob has three positions, 1 to 3, and starts at 1.
    EXPECT_EQ(knob->minimum(), 1);
    EXPECT_EQ(knob->maximum(), 3);
    EXPECT_EQ(knob->pageStep(), 3);
    EXPECT_EQ(knob->value(), 1);
    EXPECT_TRUE(knob->hasTracking());
    EXPECT_TRUE(knob->notchesVisible());
    // notchTarget is the preferred number of pixels between notches, compared as a double.
    EXPECT_DOUBLE_EQ(knob->notchTarget(), 3.7);

    // Saved settings start with all three wipe options on and both algorithms at index 1, the same
    // as the combos' current index.
    const SavedWipingSettings& saved = window->savedWipingSettings;
    EXPECT_TRUE(saved.wipeMft && saved.wipeCluster && saved.wipeDataStream);
    EXPECT_EQ(saved.filesAlgorithm, 1);
    EXPECT_EQ(saved.spaceAlgorithm, 1);
}

TEST_F(MainWindowFixture, StatusBarProgressStartsHiddenAndTreeSitsOnTheCategoryPage)
{
    ASSERT_NE(window->progressBar, nullptr);
    ASSERT_NE(window->progressLabel, nullptr);
    EXPECT_TRUE(window->progressBar->isHidden());
    EXPECT_TRUE(window->progressLabel->isHidden());
    // Adding a widget to the status bar reparents it, so the bar is a direct child of statusbar.
    EXPECT_EQ(window->progressBar->parent(), window->statusbar);
    // startsWith lets further style rules follow the chunk rule.
    EXPECT_TRUE(window->progressBar->styleSheet().startsWith(
        QStringLiteral("QProgressBar::chunk { background-color: #FF9100; width: 20px; }")));
    ASSERT_NE(window->treeView, nullptr);
    // The tree must be both parented by page_4 and placed in its layout; indexOf returns -1 for a
    // widget the layout does not manage.
    EXPECT_EQ(window->treeView->parentWidget(), window->page_4);
    EXPECT_GE(window->page_4->layout()->indexOf(window->treeView), 0);
    // The window keeps the same ProgressController the fixture attached it to.
    EXPECT_EQ(window->progressController, ProgressController::instance());
}

TEST_F(MainWindowFixture, InstanceIsCreatedOnlyWhenAsked)
{
    // The fixture's window is not registered as the instance, and calling instance() with no
    // argument or false never creates one.
    EXPECT_EQ(MainWindow::instance(), nullptr);
    EXPECT_EQ(MainWindow::instance(false), nullptr);
    // Passing true creates the window once; later calls, with either argument, return that same
    // object.
    MainWindow* created = MainWindow::instance(true);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(MainWindow::instance(), created);
    EXPECT_EQ(MainWindow::instance(true), created);
    EXPECT_NE(created, window.get());
    // The singleton pointer is static, so the window must be deleted before the test ends; the
    // last check shows that destroying it clears the pointer.
    delete created;
    EXPECT_EQ(MainWindow::instance(), nullptr);
}

}  // namespace

// A checked tool button is orange: every orange part of its icon keeps an
// outline of another colour, so none melts into the button (a part that
// touches the icon's transparent surround would).
TEST_F(MainWindowFixture, CheckedToolButtonsKeepTheOrangePartsOfTheirIcons)
{
    // A pixel counts as orange when alpha exceeds 192 and each channel is within 39 of this
    // colour; for example an opaque (0xf0, 0x88, 0x10) differs by 15, 9 and 16 and counts.
    const QColor orange(0xff, 0x91, 0x00);
    const auto isOrange = [&orange](QRgb pixel) {
        return qAlpha(pixel) > 192 && qAbs(qRed(pixel) - orange.red()) < 40 &&
               qAbs(qGreen(pixel) - orange.green()) < 40 && qAbs(qBlue(pixel) - orange.blue()) < 40;
    };
    for (QToolButton* button :
         {window->toolButton_Statistic, window->toolButton_Shredder, window->toolButton_Options}) {
        SCOPED_TRACE(button->objectName().toStdString());
        ASSERT_TRUE(button->isCheckable());
        // The On state of the Normal mode is the icon drawn for a checked button; converting to
        // ARGB32 makes pixel() return a usable alpha channel.
        const QImage icon = button->icon()
                                .pixmap(button->iconSize(), QIcon::Normal, QIcon::On)
                                .toImage()
                                .convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(icon.isNull());
        int bare = 0;
        for (int y = 0; y < icon.height(); ++y) {
            for (int x = 0; x < icon.width(); ++x) {
                if (!isOrange(icon.pixel(x, y)))
                    continue;
                // Only the four direct neighbours are tested, so an orange pixel touching
                // transparency only diagonally is not counted.
                for (const QPoint step : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
                    const QPoint next = QPoint(x, y) + step;
                    // A neighbour outside the image or with alpha below 64 leaves the orange pixel
                    // bare; the break counts each pixel at most once.
                    if (!icon.rect().contains(next) || qAlpha(icon.pixel(next)) < 64) {
                        ++bare;
                        break;
                    }
                }
            }
        }
        // Any bare orange pixel fails, and the count shows how many there are for the button named
        // in the trace.
        EXPECT_EQ(bare, 0);
    }
}
