// The scripted message boxes that tests answer: queued answers in order, then the default
// button, and every box recorded as shown.

#include <gtest/gtest.h>

#include "desktop/desktop.h"
#include "platform/testing/qstring_print.h"

using namespace korvan::desktop;

TEST(MessageBoxes, ScriptedAnswersInOrderThenTheDefault) {
    ScriptedDesktop m;
    m.queue(MessageButton::No);
    EXPECT_FALSE(m.askYesNo(nullptr, QStringLiteral("Первый?")));
    EXPECT_TRUE(m.askYesNo(nullptr, QStringLiteral("Второй?")));  // default Yes
    m.inform(nullptr, QStringLiteral("Готово"));
    ASSERT_EQ(m.shown().size(), 3u);
    EXPECT_EQ(m.shown()[1].text, "Второй?");
    EXPECT_EQ(m.shown()[2].buttons, MessageButton::Ok);
    EXPECT_EQ(m.shown()[2].icon, MessageIcon::Information);
}
