/*
 * Tests the in-memory window system, the virtual timers and the drawing context over a pixel
 * image. It covers timer order and killing a timer from inside its own procedure, the pixel rules
 * of lines and rectangles, object bookkeeping, children painting into their top-level image, the
 * message queue, and the image's record of changed areas. Lines are checked pixel by pixel against
 * an independent step-by-step walk, for every direction and for lines that the image's edges cut.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "platform/image_dc.h"
#include "platform/memory_windows.h"
#include "platform/virtual_time.h"

using namespace platform;

TEST(VirtualTimers, FireInTimeOrderAndStopWhenKilledFromInside) {
    VirtualClock clock;
    VirtualTimerService timers(clock);
    std::vector<std::string> log;
    TimerId fast = 0;
    fast = timers.start(10, [&] {
        log.push_back("10@" + std::to_string(clock.nowMs()));
        // At 10 and 20 the fast timer only logs. The call at 30 kills it, so it never fires at 40,
        // 50 or 60, while the 25 ms timer still fires at 50.
        if (clock.nowMs() >= 30) timers.kill(fast);
    });
    timers.start(25, [&] { log.push_back("25@" + std::to_string(clock.nowMs())); });
    timers.advance(60);
    EXPECT_EQ(log, (std::vector<std::string>{"10@10", "10@20", "25@25", "10@30", "25@50"}));
    EXPECT_EQ(clock.nowMs(), 60);
    EXPECT_FALSE(timers.isActive(fast));
}

TEST(ImageDC, LinesExcludeTheirEndPointAndRectanglesFillInside) {
    PixelImage image(10, 10, 0);
    ImageDC dc(image);
    const GdiObject red = dc.createSolidPen(rgb(255, 0, 0));
    const GdiObject blue = dc.createSolidBrush(rgb(0, 0, 255));
    ASSERT_TRUE(dc.select(red));
    dc.moveTo(1, 1);
    dc.lineTo(1, 4);
    EXPECT_EQ(image.at(1, 1), rgb(255, 0, 0));
    EXPECT_EQ(image.at(1, 3), rgb(255, 0, 0));
    // From (1,1) to (1,4), the pixels at y 1, 2 and 3 are drawn; the end point at y 4 stays 0.
    EXPECT_EQ(image.at(1, 4), 0u);

    ASSERT_TRUE(dc.select(blue));
    dc.rectangle(4, 4, 8, 8);
    EXPECT_EQ(image.at(4, 4), rgb(255, 0, 0));  // outline in the pen
    EXPECT_EQ(image.at(7, 7), rgb(255, 0, 0));
    EXPECT_EQ(image.at(5, 5), rgb(0, 0, 255));  // inside in the brush
    EXPECT_EQ(image.at(8, 8), 0u);              // right and bottom edges excluded
}

TEST(ImageDC, ALineIsEveryStepOfItsWalkWhicheverWayItRunsAndWhereverItIsCut) {
    // The walk from one end to the other, one pixel per step, the end point left out.
    const auto walk = [](int x0, int y0, int x1, int y1) {
        std::vector<std::pair<int, int>> steps;
        const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
        const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
        // An error term decides at each step whether x, y or both move. Example: from (10,10) to
        // (11,10), dx is 1, dy is 0 and err is 1; (10,10) is recorded, then x steps to 11 and the
        // loop ends, so the walk is one pixel.
        for (int err = dx + dy; !(x0 == x1 && y0 == y1);) {
            steps.emplace_back(x0, y0);
            const int e2 = 2 * err;
            if (e2 >= dy) err += dy, x0 += sx;
            if (e2 <= dx) err += dx, y0 += sy;
        }
        return steps;
    };
    const struct {
        int x0, y0, x1, y1;
    } lines[] = {
        {3, 2, 4, 30},    {4, 30, 3, 2},   {3, 2, 6, 37},   {30, 5, 2, 9},    {2, 2, 20, 20},
        {20, 2, 2, 20},   {5, 20, 6, 19},  {0, 0, 39, 1},   {-6, -20, 9, 50}, {35, 45, 45, -5},
        {10, 10, 11, 10}, {12, 38, 13, 2}, {-3, 5, -1, 30}, {0, 39, 39, 0},
    };
    for (const auto& l : lines) {
        PixelImage drawn(40, 40, 0), expected(40, 40, 0);
        (void)drawn.takeChangedAreas();
        (void)expected.takeChangedAreas();
        ImageDC dc(drawn);
        dc.select(dc.createSolidPen(rgb(0, 255, 0)));
        dc.moveTo(l.x0, l.y0);
        dc.lineTo(l.x1, l.y1);
        for (const auto& [x, y] : walk(l.x0, l.y0, l.x1, l.y1)) expected.set(x, y, rgb(0, 255, 0));
        EXPECT_EQ(drawn.pixels(), expected.pixels())
            << l.x0 << "," << l.y0 << " to " << l.x1 << "," << l.y1;
        // For lines that cross the edges, such as (-6,-20) to (9,50), only the pixels inside the
        // image count. The recorded areas must match those of the same pixels set one by one.
        EXPECT_EQ(drawn.changedAreas(), expected.changedAreas())
            << l.x0 << "," << l.y0 << " to " << l.x1 << "," << l.y1;
    }
}

TEST(ImageDC, CountsMisuseOfDeletedObjectsAndLiveObjects) {
    PixelImage image(4, 4);
    ImageDC dc(image);
    const GdiObject pen = dc.createSolidPen(1);
    EXPECT_EQ(dc.liveObjects(), 1);
    EXPECT_TRUE(dc.deleteObject(pen));
    EXPECT_EQ(dc.liveObjects(), 0);
    EXPECT_FALSE(dc.select(pen));
    EXPECT_FALSE(dc.deleteObject(pen));
    EXPECT_FALSE(dc.select(999));
    // There are three misuses: selecting the deleted pen, deleting it again, and selecting an
    // object that was never created.
    EXPECT_EQ(dc.misuseCount(), 3);
}

TEST(MemoryWindows, ChildrenPaintIntoTheirTopLevelImageAndMessagesQueue) {
    MemoryWindowSystem ws;
    const Handle client = ws.createWindow(Rect{100, 100, 300, 200}, rgb(1, 1, 1));
    const Handle panel = ws.createWindow(Rect{110, 120, 150, 140}, rgb(9, 9, 9), client);
    // The panel lies at {10,20,50,40} in the client's image, so (15,25) is inside it. clientImage
    // of the panel returns the client's image.
    EXPECT_EQ(ws.clientImage(panel)->at(15, 25), rgb(9, 9, 9));
    EXPECT_EQ(ws.clientImage(client)->at(5, 5), rgb(1, 1, 1));
    EXPECT_TRUE(ws.postMessage(client, kWmUser + 7, 0, 812));
    // An unknown handle is refused and adds nothing to the queue.
    EXPECT_FALSE(ws.postMessage(0x7777, kWmUser + 7, 0, 1));
    const auto messages = ws.takeMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].lParam, 812);
    EXPECT_TRUE(ws.takeMessages().empty());
}

TEST(ImageDC, AGrowingBarEndsAsOneRectangleDrawnOverWhateverCrossedIt) {
    PixelImage grown(60, 20, 0), once(60, 20, 0);
    ImageDC a(grown), b(once);
    for (ImageDC* dc : {&a, &b}) {
        dc->select(dc->createSolidPen(rgb(1, 2, 3)));
        dc->select(dc->createSolidBrush(rgb(9, 8, 7)));
    }
    const GdiObject lineA = a.createSolidPen(rgb(200, 0, 0)),
                    lineB = b.createSolidPen(rgb(200, 0, 0));
    const GdiObject barA = a.createSolidPen(rgb(1, 2, 3));
    for (int right = 5; right <= 50; ++right) {
        if (right == 30) {  // something crosses the bar half way
            a.select(lineA);
            a.moveTo(0, 10);
            a.lineTo(60, 10);
            a.select(barA);
        }
        // Each pass draws the bar one pixel wider over the last one. After the crossing line at
        // right 30, the later bars cover the part of the line inside the bar.
        a.rectangle(5, 2, right, 18);
    }
    b.select(lineB);
    b.moveTo(0, 10);
    b.lineTo(60, 10);
    b.select(b.createSolidPen(rgb(1, 2, 3)));
    b.rectangle(5, 2, 50, 18);
    // Redrawing must leave exactly what one rectangle drawn after the line leaves: the line
    // outside the bar, and the bar's outline and fill over it.
    EXPECT_EQ(grown.pixels(), once.pixels());
}

TEST(PixelImage, TellsWhichAreasWereWrittenSinceItWasLastAsked) {
    using Areas = std::vector<Rect>;
    PixelImage img(50, 20, rgb(1, 2, 3));
    EXPECT_EQ(img.takeChangedAreas(), (Areas{{0, 0, 50, 20}})) << "a new image is new everywhere";
    EXPECT_EQ(img.takeChangedAreas(), Areas{});
    img.set(12, 3, rgb(9, 9, 9));
    img.set(60, 3, rgb(9, 9, 9));  // outside: nothing written
    img.fill(Rect{20, 0, 25, 20}, rgb(7, 7, 7));
    img.fill(Rect{40, 30, 45, 40}, rgb(7, 7, 7));  // outside
    img.fill(Rect{-5, 18, 3, 30}, rgb(7, 7, 7));   // partly outside: what is inside
    EXPECT_EQ(img.changedAreas(), (Areas{{12, 3, 13, 4}, {20, 0, 25, 20}, {0, 18, 3, 20}}));
    EXPECT_EQ(img.takeChangedAreas().size(), 3u);
    ImageDC dc(img);
    dc.select(dc.createSolidPen(rgb(0, 255, 0)));
    dc.moveTo(5, 2);
    dc.lineTo(9, 6);
    // The line writes (5,2), (6,3), (7,4) and (8,5); their bounding area is {5,2,9,6}.
    EXPECT_EQ(img.takeChangedAreas(), (Areas{{5, 2, 9, 6}})) << "the end point is not drawn";
    EXPECT_EQ(img.column(7)[4], rgb(0, 255, 0));
    // What is written beside an area joins it; many areas apart end in a few.
    for (int x = 0; x < 10; ++x) img.set(x, 1, rgb(9, 9, 9));
    // Ten neighbouring pixels in one row join into one area.
    EXPECT_EQ(img.takeChangedAreas(), (Areas{{0, 1, 10, 2}}));
    for (int x = 0; x < 50; x += 2) img.set(x, 10, rgb(9, 9, 9));
    const Areas apart = img.takeChangedAreas();
    // 25 pixels two apart must end in at most 8 areas, and those areas may cover the unwritten
    // pixels between them.
    EXPECT_LE(apart.size(), 8u);
    PixelImage covered(50, 20, rgb(1, 2, 3));
    (void)covered.takeChangedAreas();
    for (const Rect& a : apart) covered.fill(a, rgb(9, 9, 9));
    // However the areas were merged, together they must still cover every written pixel.
    for (int x = 0; x < 50; x += 2) EXPECT_EQ(covered.at(x, 10), rgb(9, 9, 9)) << x;
}
