/*
 * Pins down how Result behaves for plain, text, move-only and empty values and for a custom error
 * type. Each test builds a success and a failure, or one of them, and reads it back through the
 * accessors.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Result.h"

using engine::fail;
using engine::Result;

namespace {

Result<int> half(int n) {
    // Comparing with 0 also catches negative odd numbers, whose remainder is -1.
    if (n % 2 != 0) return fail("odd number " + std::to_string(n));
    return n / 2;
}

}  // namespace

TEST(Result, CarriesEitherTheValueOrTheMessageNeverBoth) {
    Result<int> ok = half(8);
    ASSERT_TRUE(ok);
    EXPECT_EQ(*ok, 4);
    // Reading the side that isn't held throws; the cast discards the result.
    EXPECT_THROW((void)ok.error(), std::bad_variant_access);

    Result<int> bad = half(7);
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error(), "odd number 7");
    EXPECT_EQ(bad.value_or(-1), -1);
    EXPECT_THROW((void)bad.value(), std::bad_variant_access);
}

// A text value and a text message are the same type: only fail() makes an error.
TEST(Result, TextValueIsNotMistakenForTheMessage) {
    Result<std::string> value = std::string("bad port");
    Result<std::string> error = fail("bad port");
    EXPECT_TRUE(value);
    EXPECT_EQ(*value, "bad port");
    EXPECT_FALSE(error);
    EXPECT_EQ(error.error(), "bad port");
}

TEST(Result, MoveOnlyValuesAndMessagesMoveOut) {
    Result<std::unique_ptr<int>> made = std::make_unique<int>(5);
    // Calling value() on an rvalue moves the pointer out, as a unique_ptr can't be copied.
    std::unique_ptr<int> taken = std::move(made).value();
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(*taken, 5);

    Result<std::unique_ptr<int>> failed = fail("no memory");
    std::string message = std::move(failed).error();
    EXPECT_EQ(message, "no memory");
}

TEST(Result, VoidResultSaysOnlyWhetherAndWhy) {
    // Default construction means success, since there is no value to supply.
    Result<void> done;
    EXPECT_TRUE(done);
    Result<void> refused = fail("the folder is read-only");
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), "the folder is read-only");
}

// An error that carries what the caller acts on besides the message.
TEST(Result, CustomErrorKeepsItsFields) {
    struct LineError {
        int line;
        std::string message;
    };
    // The second template argument replaces the text message, and fail() passes the struct through
    // whole.
    Result<void, LineError> failed = fail(LineError{3, "unknown command"});
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().line, 3);
    EXPECT_EQ(failed.error().message, "unknown command");
}
