#include "filterbuilder/widgets/messages.h"

#include <QMessageBox>

namespace korvan::filter {

void QtFilterMessages::error(QWidget* parent, const QString& text, const QString& caption) {
    QMessageBox::warning(parent, caption, text, QMessageBox::Ok);
}

bool QtFilterMessages::confirm(QWidget* parent, const QString& text, const QString& caption) {
    return QMessageBox::question(parent, caption, text, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::Yes) == QMessageBox::Yes;
}

}  // namespace korvan::filter
