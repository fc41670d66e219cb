#include "platform/result.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

struct Error {
    int code = 0;
    std::string message;
};

template <class T>
using Result = platform::Result<T, Error>;

Result<std::vector<std::string>> names(bool fail) {
    if (fail) return Error{7, "no names"};
    return std::vector<std::string>{"Иванов", "Петрова"};
}

TEST(Result, HoldsTheValueOrTheError) {
    const auto good = names(false);
    ASSERT_TRUE(good.ok());
    EXPECT_TRUE(static_cast<bool>(good));
    EXPECT_EQ(good->size(), 2u);
    EXPECT_EQ((*good)[1], "Петрова");

    const auto bad = names(true);
    ASSERT_FALSE(bad.ok());
    EXPECT_FALSE(static_cast<bool>(bad));
    EXPECT_EQ(bad.error().code, 7);
    EXPECT_EQ(bad.error().message, "no names");
}

TEST(Result, TheValueOfATemporaryIsMovedOutAndOutlivesIt) {
    // A loop over the value of a temporary result walks a value of its own, not the dead one.
    std::vector<std::string> seen;
    for (const std::string& n : *names(false)) seen.push_back(n);
    EXPECT_EQ(seen, (std::vector<std::string>{"Иванов", "Петрова"}));

    // A value that cannot be copied is taken out of a temporary whole.
    const auto make = [] { return Result<std::unique_ptr<int>>(std::make_unique<int>(42)); };
    const std::unique_ptr<int> p = *make();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(*p, 42);
    const std::unique_ptr<int> q = make().value();
    EXPECT_EQ(*q, 42);
}

TEST(Result, WithoutAValueOnlyTheErrorIsCarried) {
    const platform::Result<void, Error> done;
    EXPECT_TRUE(done.ok());
    const platform::Result<void, Error> failed = Error{3, "locked"};
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().message, "locked");
}

}  // namespace
