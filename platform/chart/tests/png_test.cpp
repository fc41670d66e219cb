// The PNG bytes of an opaque picture: every pixel as drawn, no alpha, the resolution kept.

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "platform/chart.h"
#include "test_app.h"

namespace {

using platform::chart::opaquePng;

TEST(OpaquePng, EveryPixelComesBackWithoutAlphaAndWithItsResolution) {
    testApp();
    // Odd sizes, so that no row is a whole number of anything, and a chart's antialiased edges.
    for (const QImage::Format format :
         {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied}) {
        QImage image(301, 77, format);
        image.fill(QColor(250, 250, 250));
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(QColor(45, 123, 253));
        p.drawEllipse(QRectF(10.5, 5.25, 200, 60));
        p.setPen(QColor(255, 0, 0));
        p.drawText(QPointF(220, 40), QStringLiteral("Реактивность"));
        p.end();
        for (int x = 0; x < 301; x += 7) image.setPixelColor(x, 76, QColor(x % 256, 3, 200));
        image.setDotsPerMeterX(7559);
        image.setDotsPerMeterY(3780);

        const QByteArray bytes = opaquePng(image);
        ASSERT_FALSE(bytes.isEmpty());
        QImage back;
        ASSERT_TRUE(back.loadFromData(bytes, "PNG"));
        EXPECT_FALSE(back.hasAlphaChannel());
        EXPECT_EQ(back.dotsPerMeterX(), 7559);
        EXPECT_EQ(back.dotsPerMeterY(), 3780);
        EXPECT_EQ(back.convertToFormat(QImage::Format_RGB32),
                  image.convertToFormat(QImage::Format_RGB32));
    }
}

TEST(OpaquePng, AnImageWithoutPixelsHasNoPicture) {
    testApp();
    EXPECT_TRUE(opaquePng(QImage()).isEmpty());
}

}  // namespace
