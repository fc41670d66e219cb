#pragma once
// VIEWCARDIO: the ECG stored with an examination, one screen at a time, with the R marks in the
// colour of their beat type, a one-second grid, the amplitude and sweep choices, page
// navigation and a measuring cross. The pages come from EcgPageModel (ecg_page.h); this window
// only shows them and passes the operator's choices on. The results window opens it modally
// with its copy of the examination's result group, at 0 s from its button or at an interval's
// time from the interval chart.

#include <QDialog>
#include <QPoint>
#include <QWidget>
#include <array>
#include <memory>
#include <optional>

#include "dictionary/records.h"
#include "dictionary/settings.h"
#include "korvan/examview/ecg_page.h"

class QAbstractButton;
class QLabel;
class QRadioButton;
class QSlider;

namespace dictionary {
class Session;
}
namespace korvan::shell {
class Session;
}

namespace korvan::examview {

// The conclusion shown over the trace: the knowledge base's text of row (1, 0, conclusion);
// empty when there is none or it cannot be read.
QString conclusionText(dictionary::Session& tables, std::uint8_t zakl);
// Its colour: green for conclusion 1, yellow for 2 to 5, red for 6 to 8; none otherwise (the
// label keeps its own).
std::optional<QColor> conclusionColour(std::uint8_t zakl);
// "Иванов П.С. 01.02.2024 10:15:00 - электрокардиограмма"
QString cardioCaption(const dictionary::PersonRecord& person,
                      const dictionary::InspectionRecord& inspection);

// The trace region with room for the two reference markers at its left and top.
class TraceView : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kMarkerRoom = 10;
    explicit TraceView(EcgPageModel& model, QWidget* parent = nullptr);

    // The region; the drawing rectangle is 2 pixels inside its top-left corner, its width
    // less 5 and its height less 4.
    QRect region() const;
    QPoint drawingOrigin() const { return region().topLeft() + QPoint(2, 2); }
    QRect drawingRect() const;
    // The reference point relative to the drawing origin (initially its bottom-left corner).
    QPoint reference() const { return reference_; }
    // The cross, in widget pixels, while it is shown.
    std::optional<QPoint> cross() const { return cross_; }
    void clearCross();
    bool mouseInRegion() const { return mouseInRegion_; }
    // The page to draw changed.
    void pageChanged() { update(); }
    QSize sizeHint() const override { return {880, 360}; }

  signals:
    // The cross moved to a point of the drawing, relative to its origin.
    void crossMoved(QPoint relative);
    void crossLeft();
    void referenceSet(QPoint relative);

  protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;

  private:
    EcgPageModel& model_;
    QPoint reference_;
    std::optional<QPoint> cross_;
    bool mouseInRegion_ = false;
    bool referenceSetByUser_ = false;
};

class EcgViewer : public QDialog {
    Q_OBJECT
  public:
    enum class Nav { First, PageBack, Back, Forward, PageForward, Last };

    EcgViewer(dictionary::settings::Settings& settings, const pulvek::KorvanGroup& group,
              const dictionary::PersonRecord& person,
              const dictionary::InspectionRecord& inspection, const QString& conclusion,
              double startSeconds, QWidget* parent = nullptr);
    ~EcgViewer() override;

    const EcgPageModel& model() const { return *model_; }
    TraceView* trace() const { return trace_; }
    QAbstractButton* navButton(Nav which) const { return nav_[std::size_t(which)]; }
    QRadioButton* amplitudeChoice(int modaY) const { return amplitude_[std::size_t(modaY - 1)]; }
    QRadioButton* sweepChoice(int moda) const { return sweep_[std::size_t(moda - 1)]; }
    QLabel* startTime() const { return startTime_; }
    QLabel* conclusion() const { return conclusion_; }
    QSlider* position() const { return position_; }
    // t, dt, height and its difference, as shown.
    std::array<QString, 4> readouts() const;

    void done(int result) override;

  private:
    void navigate(Nav which);
    void pageChanged();  // VBXCHANGED after the model moved
    void showReadouts();
    void blankReadouts();

    dictionary::settings::Settings& settings_;
    std::unique_ptr<EcgPageModel> model_;
    TraceView* trace_ = nullptr;
    QLabel* startTime_ = nullptr;
    QLabel* conclusion_ = nullptr;
    QSlider* position_ = nullptr;
    std::array<QAbstractButton*, 6> nav_{};
    std::array<QRadioButton*, 3> amplitude_{};
    std::array<QRadioButton*, 3> sweep_{};
    std::array<QLabel*, 4> readouts_{};
    QPoint crossAt_;  // MX1, MY1
    bool closed_ = false;
};

// Opens the viewer modally over `parent` at `startSeconds` and returns when it is closed.
void viewCardio(QWidget* parent, shell::Session& shell, dictionary::Session& tables,
                const pulvek::KorvanGroup& group, const dictionary::PersonRecord& person,
                const dictionary::InspectionRecord& inspection, double startSeconds);

}  // namespace korvan::examview
