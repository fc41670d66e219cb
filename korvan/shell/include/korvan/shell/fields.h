#pragma once
// Small edit controls the main program's forms share: a date entry in the dd.mm.yyyy picture
// that may stay blank (day number 0) and takes the digits typed without points too, memo
// limits, and the "..." button beside a field.

#include <QIcon>
#include <QLineEdit>
#include <QToolButton>
#include <cstdint>

class QPlainTextEdit;
class QPushButton;
class QSpinBox;

namespace korvan::shell {

class DateField final : public QLineEdit {
    Q_OBJECT
  public:
    explicit DateField(QWidget* parent = nullptr);
    // The day number shown; 0 when blank or not a date.
    std::int32_t date() const;
    // A blank field or a real calendar date.
    bool isValid() const;
    void setDate(std::int32_t dayNumber);
};

// Keeps the memo within maxChars characters (typing or pasting beyond is cut off).
void limitLength(QPlainTextEdit* memo, int maxChars);

// The "..." button beside a field, with its tip.
QToolButton* ellipsisButton(QWidget* parent, const char* name, const QString& tip = {});

// A text field holding maxChars characters, wide enough to show shownChars of them (maxChars
// when 0): short fields keep that width, long ones may grow.
QLineEdit* lineField(QWidget* parent, const char* name, int maxChars, int shownChars = 0);
// A right-aligned number field.
QSpinBox* spinField(QWidget* parent, const char* name, int low, int high);
// A push button that does not take Enter as the form's default.
QPushButton* commandButton(QWidget* parent, const char* name, const QString& text,
                           const QIcon& icon = {});

// Text without trailing blanks (what a fixed-width field keeps).
QString clipped(const QString& text);

}  // namespace korvan::shell
