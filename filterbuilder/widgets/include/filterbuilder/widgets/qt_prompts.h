#pragma once
// The query list's windows shown as modal dialogs over a parent window, and the clipboard of
// generated expressions.

#include <QPointer>
#include <QWidget>

#include "filterbuilder/filter_list.h"
#include "filterbuilder/widgets/messages.h"

namespace filterbuilder {

class QtFilterPrompts final : public FilterPrompts {
  public:
    QtFilterPrompts(QWidget* parent, desktop::Desktop& desktop)
        : parent_(parent), desktop_(desktop) {}

    std::string askQueryName(const QueryStore& store) override;
    std::optional<std::string> chooseQuery(QueryStore& store) override;
    void showError(std::string_view text, std::string_view caption) override;

  private:
    QPointer<QWidget> parent_;
    desktop::Desktop& desktop_;
};

// Puts every expression the list generates on the system clipboard while COPYTOCB is set.
void copyExpressionsToClipboard(CFilterBase& filter);

}  // namespace filterbuilder
