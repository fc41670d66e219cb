#pragma once
// Small edit controls the registry's forms share: a date entry in the dd.mm.yyyy picture that
// may stay blank (day number 0), memo limits, and the "..." button beside a field.

#include <QLineEdit>
#include <QToolButton>
#include <cstdint>

class QPlainTextEdit;

namespace korvan::registry {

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

// Text without trailing blanks (what a fixed-width field keeps).
QString clipped(const QString& text);

}  // namespace korvan::registry
