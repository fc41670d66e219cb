/*
 * Builds and configures the shell's input widgets: a date line edit read through dateFromText, a
 * length cap for plain text edits, and factories for named buttons and for line and spin fields.
 */
#include "korvan/shell/fields.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <algorithm>

#include "dictionary/dates.h"
#include "korvan/shell/date_text.h"

namespace korvan::shell {

DateField::DateField(QWidget* parent) : QLineEdit(parent) {
    // "dd.mm.yyyy" as the picture shows it, or its eight digits without the points.
    setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral(R"(\d{0,8}|\d{0,2}\.(\d{0,2}(\.\d{0,4})?)?)")), this));
    setPlaceholderText(QStringLiteral("дд.мм.гггг"));
    // Ten characters fit "dd.mm.yyyy"; the validator already holds the parts to 2, 2 and 4 digits.
    setMaxLength(10);
    const QFontMetrics fm(font());
    setFixedWidth(fm.horizontalAdvance(QStringLiteral("00.00.00000")) + 16);
    // Digits typed without points are shown in the picture once the field is left.
    connect(this, &QLineEdit::editingFinished, this, [this] {
        const std::int32_t day = date();
        // Only eight digits that make a real date are reformatted; other text is left as typed.
        if (day != 0 && !text().contains(QLatin1Char('.'))) setDate(day);
    });
}

std::int32_t DateField::date() const {
    return dateFromText(text().toStdString());
}

bool DateField::isValid() const {
    // A blank field counts as valid; anything else must parse to a date.
    return isBlankDate(text().toStdString()) || date() != 0;
}

void DateField::setDate(std::int32_t dayNumber) {
    setText(QString::fromStdString(dictionary::formatDate(dayNumber)));
}

void limitLength(QPlainTextEdit* memo, int maxChars) {
    // setPlainText below emits textChanged again, but the text is then within the limit, so the
    // handler returns at once.
    QObject::connect(memo, &QPlainTextEdit::textChanged, memo, [memo, maxChars] {
        const QString t = memo->toPlainText();
        if (t.size() <= maxChars) return;
        QTextCursor c = memo->textCursor();
        // The cursor returns where it was, or to the cut if it was past it; pasting 10 characters
        // into a limit of 5 leaves it at 5.
        const int at = std::min(c.position(), maxChars);
        memo->setPlainText(t.left(maxChars));
        c = memo->textCursor();
        c.setPosition(at);
        memo->setTextCursor(c);
    });
}

QToolButton* ellipsisButton(QWidget* parent, const char* name, const QString& tip) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(QStringLiteral("..."));
    b->setToolTip(tip);
    // TabFocus only: a click does not take focus from the field the button serves.
    b->setFocusPolicy(Qt::TabFocus);
    return b;
}

QString clipped(const QString& text) {
    // Only trailing spaces are cut: "ab  " becomes "ab", while leading spaces and tabs stay.
    int n = int(text.size());
    while (n > 0 && text[n - 1] == QLatin1Char(' ')) --n;
    return text.left(n);
}

QLineEdit* lineField(QWidget* parent, const char* name, int maxChars, int shownChars) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setMaxLength(maxChars);
    const int chars = shownChars > 0 ? shownChars : maxChars;
    // The width of one character is the larger of the average width and the width of '0', times
    // the shown count, plus 14 px.
    const int width = std::max(e->fontMetrics().averageCharWidth(),
                               e->fontMetrics().horizontalAdvance(QLatin1Char('0'))) *
                          chars +
                      14;
    // Short fields keep the width of what they hold; long ones may grow.
    if (maxChars <= 24) {
        e->setFixedWidth(width);
    } else {
        e->setMinimumWidth(width);
    }
    return e;
}

QSpinBox* spinField(QWidget* parent, const char* name, int low, int high) {
    auto* s = new QSpinBox(parent);
    s->setObjectName(QString::fromLatin1(name));
    s->setRange(low, high);
    s->setAlignment(Qt::AlignRight);
    return s;
}

QPushButton* commandButton(QWidget* parent, const char* name, const QString& text,
                           const QIcon& icon) {
    auto* b = new QPushButton(icon, text, parent);
    b->setObjectName(QString::fromLatin1(name));
    // Not auto-default, so Enter in a dialog does not press it.
    b->setAutoDefault(false);
    return b;
}

}  // namespace korvan::shell
