/*
 * Dialog for the pre-test examination attributes. On construction it overwrites the session's
 * shared param with the patient's attributes. Every text edit, stage click, pick and close writes
 * all the fields back into that same param, so it holds the dialog's values however the dialog
 * ends. Each attribute row pairs a width-limited line edit with a "..." button that opens the
 * attribute's pick-list file. The placement is restored on the first show and saved on each close.
 */
#include "korvan/recording/load_param_dialog.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <span>

#include "desktop/desktop.h"
#include "desktop/help.h"
#include "desktop/placement.h"
#include "dictionary/pick_lists.h"
#include "korvan/recording/examination.h"
#include "korvan/recording/services.h"
#include "korvan/shell/fields.h"
#include "korvan/shell/form.h"
#include "korvan/shell/session.h"

namespace korvan::recording {
namespace {

// The settings section under which the dialog's placement is kept.
const char* const kSection = dictionary::settings::section::kLoadParam;

// Each attribute's field on the dialog: its control's name (the "..." button's is the same with
// ":PICK"), its prompt and the tip of its "..." button.
struct AttributeField {
    dictionary::Attribute attribute;
    const char* name;
    const char* caption;
    const char* tip;
};

// The first three stand under "Основные параметры", the reserves under "Дополнительные
// параметры".
constexpr AttributeField kAttributeFields[] = {
    {dictionary::Attribute::Theme, "GLO:THEME", "&Тема:", "Список тем"},
    {dictionary::Attribute::GroupName, "GLO:GROUPNAME", "&Группа:", "Список групп"},
    {dictionary::Attribute::Factor, "GLO:FACTOR", "&Фактор:", "Список факторов"},
    {dictionary::Attribute::Reserve1, "GLO:RESERVE1", "&1:", "Дополнительные параметры"},
    {dictionary::Attribute::Reserve2, "GLO:RESERVE2", "&2:", "Дополнительные параметры"},
    {dictionary::Attribute::Reserve3, "GLO:RESERVE3", "&3:", "Дополнительные параметры"},
};
// The split below takes rows by position, so the table's order has to hold; this is checked at
// compile time.
static_assert(dictionary::inAttributeOrder(kAttributeFields));
// Theme, group and factor form the main group; the three reserves follow.
const std::span<const AttributeField> kMain = std::span(kAttributeFields).first(3);
const std::span<const AttributeField> kReserve = std::span(kAttributeFields).subspan(3);

}  // namespace

LoadParamDialog::LoadParamDialog(Services& services, const dictionary::PersonRecord& patient,
                                 QWidget* parent)
    : QDialog(parent), services_(services) {
    setObjectName(QStringLiteral("LoadParam"));
    desktop::setHelpPage(this, QStringLiteral("recording.html#attributes"));
    setWindowTitle(QStringLiteral("Параметры обследования"));
    dictionary::ExaminationAttributes& param = services_.shell().globals().param;
    // The whole param is replaced, so attributes left from an earlier dialog do not survive.
    param = attributesOf(patient);

    // For each row, the edit is filled from param through its member pointer, and every text
    // change copies all fields back. The label is the edit's buddy, so its & mnemonic moves focus
    // to the edit.
    const auto addRows = [&](QGroupBox* box, std::span<const AttributeField> rows) {
        auto* form = new QFormLayout(box);
        for (const AttributeField& a : rows) {
            const dictionary::AttributePickList& list = dictionary::pickListOf(a.attribute);
            QLineEdit* e = shell::lineField(box, a.name, dictionary::width::kAttribute, 12);
            e->setText(QString::fromStdString(param.*list.next));
            connect(e, &QLineEdit::textChanged, this, [this] { copyToParam(); });
            // The button is named after its field, for example "GLO:THEME:PICK".
            QToolButton* more = shell::ellipsisButton(box, (std::string(a.name) + ":PICK").c_str(),
                                                      QString::fromUtf8(a.tip));
            connect(more, &QToolButton::clicked, this,
                    [this, e, file = QString::fromLatin1(list.fileName)] { pick(e, file); });
            auto* row = new QHBoxLayout;
            row->addWidget(e);
            row->addWidget(more);
            row->addStretch(1);
            auto* label = new QLabel(QString::fromUtf8(a.caption), box);
            label->setBuddy(e);
            form->addRow(label, row);
        }
        return form;
    };

    auto* mainBox = new QGroupBox(QStringLiteral("Основные параметры"), this);
    QFormLayout* mainForm = addRows(mainBox, kMain);
    auto* stageBox = new QGroupBox(QStringLiteral("Стадия"), mainBox);
    stageBox->setObjectName(QStringLiteral("GLO:FACTORMODE"));
    stage_ = new QButtonGroup(this);
    auto* stageLayout = new QVBoxLayout(stageBox);
    const char* stages[] = {"Фон", "Во время эксперимента", "После эксперимента"};
    // Button ids 1 to 3 are the FACTORMODE values; with no button checked, checkedId() gives -1.
    for (int i = 0; i < 3; ++i) {
        auto* r = new QRadioButton(QString::fromUtf8(stages[i]), stageBox);
        stage_->addButton(r, i + 1);
        stageLayout->addWidget(r);
    }
    // A FACTORMODE outside 1 to 3 matches no button, and the dialog opens with no stage checked.
    if (QAbstractButton* b = stage_->button(param.FACTORMODE)) b->setChecked(true);
    connect(stage_, &QButtonGroup::idClicked, this, [this] { copyToParam(); });
    mainForm->addRow(stageBox);

    auto* reserveBox = new QGroupBox(QStringLiteral("Дополнительные параметры"), this);
    addRows(reserveBox, kReserve);

    const shell::FormButtons buttons = shell::formButtons(this, shell::FormAccept::Apply);
    // The object names BUTTON2 and CLOSE are the ones button() finds.
    buttons.accept->setObjectName(QStringLiteral("BUTTON2"));
    buttons.cancel->setObjectName(QStringLiteral("CLOSE"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(mainBox);
    layout->addWidget(reserveBox);
    layout->addStretch(1);
    layout->addLayout(buttons.row);
    // The dialog keeps the size its layout asks for, so the operator cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Wide enough for its caption in the title bar.
    mainBox->setMinimumWidth(fontMetrics().horizontalAdvance(windowTitle()) + 100);
}

QLineEdit* LoadParamDialog::field(const char* name) const {
    return findChild<QLineEdit*>(QString::fromLatin1(name));
}

QPushButton* LoadParamDialog::button(const char* name) const {
    return findChild<QPushButton*>(QString::fromLatin1(name));
}

// Fields are found by object name, so a missing edit is skipped. The stage is written only while a
// button is checked, so an unmatched FACTORMODE is kept.
void LoadParamDialog::copyToParam() {
    dictionary::ExaminationAttributes& param = services_.shell().globals().param;
    for (const AttributeField& a : kAttributeFields) {
        if (QLineEdit* e = field(a.name)) {
            param.*dictionary::pickListOf(a.attribute).next = e->text().toStdString();
        }
    }
    if (stage_->checkedId() > 0) param.FACTORMODE = std::uint8_t(stage_->checkedId());
}

void LoadParamDialog::pick(QLineEdit* field, const QString& fileName) {
    // Stores the current fields before the modal pick list opens. A blank pick leaves the field as
    // typed, and focus returns to the field either way.
    copyToParam();
    const QString picked =
        services_.desktop().pickList(this, fileName, dictionary::width::kAttribute);
    if (const auto choice = attributeChoice(picked.toStdString())) {
        field->setText(QString::fromStdString(*choice));
    }
    field->setFocus();
}

void LoadParamDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // placed_ makes the restore happen once, so showing the dialog again does not move it back.
    if (placed_) return;
    placed_ = true;
    desktop::restorePlacement(this, services_.shell().settings(), kSection);
}

void LoadParamDialog::done(int result) {
    // The copy runs for every result, so the close button also leaves the edits in param.
    copyToParam();
    desktop::savePlacement(this, services_.shell().settings(), kSection);
    QDialog::done(result);
}

}  // namespace korvan::recording
