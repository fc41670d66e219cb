/*
 * A fixed-size clickable frame that shows one image scaled to fit inside it and turns mouse
 * presses into signals: a left click emits leftClicked, a right click emits menuRequested with the
 * screen position. setPicture stores the original image and shows or hides the inner label.
 * placeImage runs from setPicture and from every resize, fitting the label to the frame and
 * rescaling the stored image, so the picture follows the panel's current size.
 */
#include "korvan/registry/photo_panel.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>

namespace korvan::registry {

PhotoPanel::PhotoPanel(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("photo"));
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setCursor(Qt::PointingHandCursor);
    setToolTip(QStringLiteral("Фотография пациента: щелчок - выбрать файл, правая кнопка - меню"));
    setFixedSize(132, 164);
    image_ = new QLabel(this);
    image_->setObjectName(QStringLiteral("image"));
    image_->setAlignment(Qt::AlignCenter);
    // The label lets mouse presses pass through to the frame, so clicks on the picture still reach
    // mousePressEvent.
    image_->setAttribute(Qt::WA_TransparentForMouseEvents);
    image_->hide();
}

void PhotoPanel::setPicture(const QImage& image) {
    picture_ = image;
    // A null image hides the label, so imageShown reports false until a non-null image is set.
    image_->setVisible(!image.isNull());
    placeImage();
}

bool PhotoPanel::imageShown() const {
    return !image_->isHidden();
}

void PhotoPanel::placeImage() {
    // The image lies 2 pixels inside the panel on each side.
    const QRect inner = rect().adjusted(2, 2, -2, -2);
    image_->setGeometry(inner);
    if (picture_.isNull()) {
        image_->clear();
        return;
    }
    // Each call scales from the stored original rather than from the shown pixmap, and keeps the
    // aspect ratio. For example, a 256x256 picture in the 128x160 inner area of the 132x164 panel
    // becomes 128x128, centred.
    image_->setPixmap(QPixmap::fromImage(
        picture_.scaled(inner.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void PhotoPanel::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    placeImage();
}

void PhotoPanel::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        emit leftClicked();
    } else if (event->button() == Qt::RightButton) {
        emit menuRequested(event->globalPosition().toPoint());
    }
    // The press is accepted for every button, including ones that emit nothing, so it does not
    // propagate to the parent widget.
    event->accept();
}

}  // namespace korvan::registry
