/*
 * Edits the program's settings in two tabs: the data and knowledge-base folders with their
 * drop-down histories, the splash option, the testing time and three filter groups. Values start
 * from the session globals. Filter edits go straight into the working copy filters_, while the
 * folders, splash and testing time are read from the widgets only in apply. apply saves both
 * folder histories under the working folder, then writes the globals and the settings file and
 * closes the dialog; cancelling leaves the globals untouched. The window placement is saved on
 * every close.
 */
#include "korvan/shell/config_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "desktop/desktop.h"
#include "desktop/help.h"
#include "desktop/log.h"
#include "desktop/placement.h"
#include "dictionary/textlist.h"
#include "korvan/shell/folder_history.h"
#include "korvan/shell/session.h"
#include "platform/text.h"

namespace korvan::shell {
namespace {

const char* const kSection = dictionary::settings::section::kConfig;
const QString kFolderDialogTitle = QStringLiteral("Укажите каталог данных");
// The folder fields accept at most this many characters.
constexpr int kFolderChars = 255;

// Returns the stored folder lines, newest first as pushFolder keeps them.
std::vector<std::string> loadHistory(const std::filesystem::path& path) {
    // A missing or unreadable list (no "DataBase" folder yet) leaves the drop list empty; the
    // file is created when a folder is first applied.
    auto file = dictionary::TextListFile::open(path, false);
    if (!file) return {};
    auto lines = file->readLines(kFolderLineChars);
    // A read failure gives an empty list too, never a partial one.
    return lines ? std::move(lines.value()) : std::vector<std::string>{};
}

// Rewrites the list; when it cannot, the reason goes to the log.
void saveHistory(const std::filesystem::path& path, const std::vector<std::string>& lines) {
    auto file = dictionary::TextListFile::open(path, true);
    if (!file) {
        desktop::logFailure(file.error());
        return;
    }
    const dictionary::Status written = file->rewrite(lines);
    // A failed rewrite is only logged; the in-memory history still holds the new order.
    if (!written) desktop::logFailure(written.error());
}

QComboBox* folderCombo(const std::vector<std::string>& history, QWidget* parent) {
    auto* c = new QComboBox(parent);
    c->setEditable(true);
    // NoInsert keeps typed text out of the list; the list changes only through keepHistory on
    // apply.
    c->setInsertPolicy(QComboBox::NoInsert);
    c->lineEdit()->setMaxLength(kFolderChars);
    c->setMinimumContentsLength(34);
    // The width comes from 34 characters plus the icon, not from the longest history entry.
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    for (const std::string& line : history) c->addItem(QString::fromStdString(line));
    return c;
}

QToolButton* browseButton(QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setText(QStringLiteral("..."));
    b->setToolTip(QStringLiteral("Выбор каталога"));
    b->setIcon(parent->style()->standardIcon(QStyle::SP_DirOpenIcon));
    b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    return b;
}

// The current text, typed or picked, goes through platform::text::clip before it is stored or
// added to a history.
QString clippedText(const QComboBox* c) {
    return QString::fromStdString(
        std::string(platform::text::clip(c->currentText().toStdString())));
}

}  // namespace

// Both histories live in "DataBase" under the working folder: Dir.tmp for data, Dir1.tmp for the
// knowledge base.
std::filesystem::path ConfigDialog::dataHistoryPath(const std::filesystem::path& workingFolder) {
    return workingFolder / "DataBase" / "Dir.tmp";
}

std::filesystem::path ConfigDialog::knowledgeHistoryPath(
    const std::filesystem::path& workingFolder) {
    return workingFolder / "DataBase" / "Dir1.tmp";
}

// filters_ is a copy of the global filters; the testing tab edits it, and apply copies it back.
ConfigDialog::ConfigDialog(Session& session, QWidget* parent)
    : QDialog(parent),
      session_(session),
      historyData_(dataHistoryPath(session.workingFolder())),
      historyKnowledge_(knowledgeHistoryPath(session.workingFolder())),
      filters_(session.globals().filters) {
    setWindowTitle(QStringLiteral("Настройка программы"));
    desktop::setHelpPage(this, QStringLiteral("settings.html"));
    // The histories must be loaded before the tabs are built, because buildMainTab fills the drop
    // lists from them.
    dataHistory_ = loadHistory(historyData_);
    knowledgeHistory_ = loadHistory(historyKnowledge_);

    tabs_ = new QTabWidget(this);
    // The tabs create the fields that the lines below fill, so they are built first.
    tabs_->addTab(buildMainTab(), QStringLiteral("Основные параметры"));
    tabs_->addTab(buildTestingTab(), QStringLiteral("Параметры тестирования"));

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* apply =
        buttons->addButton(QStringLiteral("&Применить"), QDialogButtonBox::AcceptRole);
    QPushButton* cancel =
        buttons->addButton(QStringLiteral("О&тменить"), QDialogButtonBox::RejectRole);
    apply->setObjectName(QStringLiteral("apply"));
    cancel->setObjectName(QStringLiteral("cancel"));
    apply->setDefault(true);
    apply->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    cancel->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    // apply closes the dialog itself through accept.
    connect(buttons, &QDialogButtonBox::accepted, this, &ConfigDialog::apply);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(12);
    layout->addWidget(tabs_);
    layout->addWidget(buttons);

    // The values the dialog starts from (the globals), as the window shows them.
    const ShellGlobals& g = session_.globals();
    // Setting the edit text leaves the drop list unchanged, so a folder missing from the history
    // still shows in the field.
    dataFolder_->setEditText(QString::fromStdString(g.folders.workDir));
    knowledgeFolder_->setEditText(QString::fromStdString(g.folders.workDir1));
    // Any nonzero aboutMode shows as checked, and apply writes back only 1 or 0.
    splash_->setChecked(g.options.aboutMode != 0);
    // A stored value other than 0 or 1 checks neither option and is kept unless one is chosen.
    if (QAbstractButton* b = testingTime_->button(g.options.testingTimeByte)) b->setChecked(true);

    desktop::restorePlacement(this, session_.settings(), kSection);
}

QWidget* ConfigDialog::buildMainTab() {
    auto* page = new QWidget(this);
    dataFolder_ = folderCombo(dataHistory_, page);
    dataFolder_->setObjectName(QStringLiteral("dataFolder"));
    knowledgeFolder_ = folderCombo(knowledgeHistory_, page);
    knowledgeFolder_->setObjectName(QStringLiteral("knowledgeFolder"));
    QToolButton* dataBrowse = browseButton(page);
    dataBrowse->setObjectName(QStringLiteral("dataFolderBrowse"));
    QToolButton* knowledgeBrowse = browseButton(page);
    knowledgeBrowse->setObjectName(QStringLiteral("knowledgeFolderBrowse"));
    // Both buttons share chooseFolder, and the flag picks the field to fill.
    connect(dataBrowse, &QToolButton::clicked, this, [this] { chooseFolder(false); });
    connect(knowledgeBrowse, &QToolButton::clicked, this, [this] { chooseFolder(true); });

    auto* folders = new QGroupBox(QStringLiteral("Расположение данных"), page);
    auto* form = new QGridLayout(folders);
    form->setHorizontalSpacing(8);
    form->setVerticalSpacing(10);
    auto* dataLabel = new QLabel(QStringLiteral("Каталог &данных:"), folders);
    // The buddies let the labels' underlined letters move focus to the combos.
    dataLabel->setBuddy(dataFolder_);
    auto* knowledgeLabel = new QLabel(QStringLiteral("Каталог &базы знаний:"), folders);
    knowledgeLabel->setBuddy(knowledgeFolder_);
    form->addWidget(dataLabel, 0, 0);
    form->addWidget(dataFolder_, 0, 1);
    form->addWidget(dataBrowse, 0, 2);
    form->addWidget(knowledgeLabel, 1, 0);
    form->addWidget(knowledgeFolder_, 1, 1);
    form->addWidget(knowledgeBrowse, 1, 2);
    // Only the combo column stretches, so the labels and browse buttons keep their width.
    form->setColumnStretch(1, 1);

    splash_ = new QCheckBox(QStringLiteral("Показывать &заставку при запуске"), page);
    splash_->setObjectName(QStringLiteral("splash"));

    auto* note = new QLabel(
        QStringLiteral(
            "Пустое поле означает каталог «DataBase» (данные) или «DataBase1» (база знаний) "
            "в рабочем каталоге программы. Новые каталоги используются окнами, открытыми "
            "после применения настроек."),
        page);
    note->setWordWrap(true);
    QPalette notePalette = note->palette();
    notePalette.setColor(QPalette::WindowText, QColor(84, 98, 120));
    note->setPalette(notePalette);

    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(12);
    layout->addWidget(folders);
    layout->addWidget(note);
    layout->addSpacing(4);
    layout->addWidget(splash_);
    layout->addStretch(1);
    return page;
}

QWidget* ConfigDialog::buildTestingTab() {
    auto* page = new QWidget(this);

    auto* time = new QGroupBox(QStringLiteral("Время тестирования"), page);
    // The group belongs to the dialog, not the group box; ids 0 and 1 are the values stored as
    // testingTimeByte.
    testingTime_ = new QButtonGroup(this);
    auto* two = new QRadioButton(QStringLiteral("&2 минуты"), time);
    auto* five = new QRadioButton(QStringLiteral("&5 минут"), time);
    two->setObjectName(QStringLiteral("twoMinutes"));
    five->setObjectName(QStringLiteral("fiveMinutes"));
    testingTime_->addButton(two, 0);
    testingTime_->addButton(five, 1);
    auto* timeLayout = new QHBoxLayout(time);
    timeLayout->addWidget(two);
    timeLayout->addSpacing(24);
    timeLayout->addWidget(five);
    timeLayout->addStretch(1);

    // Makes a checkable group box bound to one on/off byte of filters_, which gets 1 or 0 on every
    // toggle.
    const auto filterGroup = [&](const QString& title, const char* name, std::uint8_t on,
                                 std::uint8_t dictionary::settings::FilterSettings::*flag) {
        auto* g = new QGroupBox(title, page);
        g->setObjectName(QString::fromLatin1(name));
        g->setCheckable(true);
        g->setChecked(on != 0);  // an unchecked group disables its fields
        // The initial state is set before this connection, so only the operator's toggles write to
        // filters_.
        connect(g, &QGroupBox::toggled, this,
                [this, flag](bool checked) { filters_.*flag = checked ? 1 : 0; });
        return g;
    };
    const auto form = [](QGroupBox* g) {
        auto* f = new QFormLayout(g);
        f->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
        f->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
        f->setHorizontalSpacing(10);
        return f;
    };
    // Makes a decimal spin box for one double member of filters_, ranging from 0 to max.
    const auto realField = [&](QWidget* parent, const char* name, int decimals, double max,
                               double value, double dictionary::settings::FilterSettings::*member) {
        auto* s = new QDoubleSpinBox(parent);
        s->setObjectName(QString::fromLatin1(name));
        s->setDecimals(decimals);
        // The range is set before the value, so a stored value outside 0 to max shows clamped
        // while filters_ keeps it: a stored 120.5 under 99.999 shows 99.999 and is written back as
        // 120.5 unless edited.
        s->setRange(0, max);
        s->setValue(value);
        s->setAlignment(Qt::AlignRight);
        s->setMinimumWidth(96);
        // Only a value the operator changes replaces the stored one.
        connect(s, &QDoubleSpinBox::valueChanged, this,
                [this, member](double v) { filters_.*member = v; });
        return s;
    };
    // The whole-number variant for a double member: the stored value is truncated for display, 2.7
    // showing as 2, and an edit stores the integer as a double.
    const auto wholeField = [&](QWidget* parent, const char* name, int max, double value,
                                double dictionary::settings::FilterSettings::*member) {
        auto* s = new QSpinBox(parent);
        s->setObjectName(QString::fromLatin1(name));
        s->setRange(0, max);
        s->setValue(int(value));
        s->setAlignment(Qt::AlignRight);
        s->setMinimumWidth(96);
        connect(s, &QSpinBox::valueChanged, this, [this, member](int v) { filters_.*member = v; });
        return s;
    };
    using F = dictionary::settings::FilterSettings;

    hf_ = filterGroup(QStringLiteral("Фильтр ВЧ"), "highPass", filters_.HF_BYTE, &F::HF_BYTE);
    // HF_PARAM3 takes whole values up to 9999, HF_PARAM4 three decimals up to 99.999.
    hfParam3_ = wholeField(hf_, "HF_PARAM3", 9999, filters_.HF_PARAM3, &F::HF_PARAM3);
    hfParam4_ = realField(hf_, "HF_PARAM4", 3, 99.999, filters_.HF_PARAM4, &F::HF_PARAM4);
    QFormLayout* hfForm = form(hf_);
    hfForm->addRow(QStringLiteral("Постоянная времени фильтра, сек.:"), hfParam3_);
    hfForm->addRow(QStringLiteral("Частота среза фильтра, Гц.:"), hfParam4_);

    wf_ = filterGroup(QStringLiteral("Фильтр НЧ"), "lowPass", filters_.WF_BYTE, &F::WF_BYTE);
    wfParam3_ = realField(wf_, "WF_PARAM3", 2, 999.99, filters_.WF_PARAM3, &F::WF_PARAM3);
    wfParam4_ = realField(wf_, "WF_PARAM4", 2, 999.99, filters_.WF_PARAM4, &F::WF_PARAM4);
    QFormLayout* wfForm = form(wf_);
    wfForm->addRow(QStringLiteral("Частота первого минимума, Гц.:"), wfParam3_);
    wfForm->addRow(QStringLiteral("Длина окна фильтра, сек.:"), wfParam4_);

    af_ = filterGroup(QStringLiteral("Адаптивный режекторный фильтр"), "notch", filters_.AF_BYTE,
                      &F::AF_BYTE);
    afParam3_ = wholeField(af_, "AF_PARAM3", 99, filters_.AF_PARAM3, &F::AF_PARAM3);
    QFormLayout* afForm = form(af_);
    afForm->addRow(QStringLiteral("Частота подавления фильтра, Гц.:"), afParam3_);

    // The labels of the three groups line up in one column.
    int labelWidth = 0;
    // The first pass finds the widest label over all three forms, and the second gives every label
    // that minimum width.
    for (QFormLayout* f : {hfForm, wfForm, afForm}) {
        for (int r = 0; r < f->rowCount(); ++r) {
            if (auto* item = f->itemAt(r, QFormLayout::LabelRole)) {
                // addRow with a string creates a QLabel, so each label item has a widget.
                labelWidth = std::max(labelWidth, item->widget()->sizeHint().width());
            }
        }
    }
    for (QFormLayout* f : {hfForm, wfForm, afForm}) {
        for (int r = 0; r < f->rowCount(); ++r) {
            if (auto* item = f->itemAt(r, QFormLayout::LabelRole)) {
                item->widget()->setMinimumWidth(labelWidth);
            }
        }
    }

    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(10);
    layout->addWidget(time);
    layout->addWidget(hf_);
    layout->addWidget(wf_);
    layout->addWidget(af_);
    layout->addStretch(1);
    return page;
}

void ConfigDialog::chooseFolder(bool knowledgeBase) {
    QComboBox* field = knowledgeBase ? knowledgeFolder_ : dataFolder_;
    // The picker starts at the folder now in the field; if it is cancelled, the field is left
    // alone.
    const auto chosen =
        session_.desktop().chooseFolder(this, kFolderDialogTitle, field->currentText());
    if (!chosen) return;
    // Trailing separators are dropped before the path goes into the field.
    field->setEditText(QString::fromStdString(folderFromPicker(chosen->toStdString())));
}

void ConfigDialog::keepHistory(const std::filesystem::path& path, std::vector<std::string>& history,
                               const QString& folder) {
    // The folder moves to the front, replacing an equal entry, and the list is cut to pushFolder's
    // limit.
    history = pushFolder(std::move(history), folder.toStdString());
    // Without a "DataBase" folder under the working folder (the data lying elsewhere, on a
    // shared disk) the history is simply not kept: the operator is not troubled with it, and
    // the log has the reason.
    saveHistory(path, history);
}

void ConfigDialog::apply() {
    // Both texts are clipped once here, and the same strings go to the histories and the globals.
    const QString dataFolder = clippedText(dataFolder_);
    const QString knowledgeFolder = clippedText(knowledgeFolder_);
    keepHistory(historyData_, dataHistory_, dataFolder);
    keepHistory(historyKnowledge_, knowledgeHistory_, knowledgeFolder);

    ShellGlobals& g = session_.globals();
    g.folders.workDir = dataFolder.toStdString();
    g.folders.workDir1 = knowledgeFolder.toStdString();
    g.options.aboutMode = splash_->isChecked() ? 1 : 0;
    // checkedId is -1 when neither button is checked, and the stored byte is then kept.
    if (testingTime_->checkedId() >= 0)
        g.options.testingTimeByte = std::uint8_t(testingTime_->checkedId());
    // The copy replaces the global filters whole, untouched fields included.
    g.filters = filters_;
    // Settings-file problems show no message; the globals hold for this run anyway.
    (void)session_.settings().writeFromSettingsDialog(g.folders, g.options.aboutMode,
                                                      g.options.testingTimeByte, g.filters);
    // accept closes the dialog, and done then saves its placement.
    accept();
}

void ConfigDialog::done(int r) {
    // Runs for accept and reject alike.
    desktop::savePlacement(this, session_.settings(), kSection);
    QDialog::done(r);
}

// Returns 1 when the settings were applied and 0 when the dialog was cancelled.
std::uint8_t config(Session& session, QWidget* parent) {
    ConfigDialog dialog(session, parent);
    return dialog.exec() == QDialog::Accepted ? 1 : 0;
}

}  // namespace korvan::shell
