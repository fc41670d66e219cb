#pragma once
// The demo's window: the conditions of one query over the examination columns, edited in
// place, with Load, Save, Save As and Reset, and the expression the query makes (or why it
// makes none) below.

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>
#include <filesystem>

#include "desktop/desktop.h"
#include "filterbuilder/filter_list.h"
#include "filterbuilder/widgets/filter_list_view.h"
#include "filterbuilder/widgets/qt_prompts.h"

namespace filterdemo {

class EditorWindow : public QWidget {
    Q_OBJECT
  public:
    EditorWindow(const std::filesystem::path& iniFile, const std::string& app,
                 const std::string& proc, bool sql, desktop::Desktop& desktop,
                 QWidget* parent = nullptr);

    filterbuilder::CFilterList& filter() { return list_; }
    filterbuilder::FilterListView* view() const { return view_; }
    QPlainTextEdit* expressionPane() const { return expression_; }
    // Shows the query's name and expression again.
    void update();

  private:
    filterbuilder::CFilterList list_;
    filterbuilder::QtFilterPrompts prompts_;
    filterbuilder::FilterListView* view_;
    QLabel* queryName_;
    QPlainTextEdit* expression_;
    QPushButton *load_, *save_, *saveAs_, *reset_;
};

// The expression of a query for people to read: the text, and for SQL the bound form.
QString describeExpression(const filterbuilder::CFilterBase& filter);

}  // namespace filterdemo
