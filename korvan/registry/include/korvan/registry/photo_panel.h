#pragma once
// The patient form's photo area.

#include <QFrame>
#include <QImage>

class QLabel;

namespace korvan::registry {

// The photo area: a sunken panel with the picture 2 pixels inside it, scaled to fit; a left
// click asks for a picture, a right click opens the photo menu.
class PhotoPanel final : public QFrame {
    Q_OBJECT
  public:
    explicit PhotoPanel(QWidget* parent = nullptr);
    // An empty or undecodable picture hides the image.
    void setPicture(const QImage& image);
    bool imageShown() const;
    const QImage& picture() const { return picture_; }

  signals:
    void leftClicked();
    void menuRequested(const QPoint& globalPos);

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void placeImage();
    QLabel* image_;
    QImage picture_;
};

}  // namespace korvan::registry
