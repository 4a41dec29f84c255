// SPDX-License-Identifier: GPL-3.0-or-later
// Qt's waiting checks for GoogleTest. QtTest's QTRY_ macros report a failure to QtTest's own
// log, which a GoogleTest run never reads: a wait that timed out passed silently. Included after
// <QTest> (this header includes it), the macros below wait the same way and fail the test.
#pragma once

#include <QTest>
#include <gtest/gtest.h>

#undef QTRY_VERIFY_WITH_TIMEOUT
#undef QTRY_VERIFY
#undef QTRY_COMPARE_WITH_TIMEOUT
#undef QTRY_COMPARE

#define QTRY_VERIFY_WITH_TIMEOUT(expr, timeout)                                                    \
    ASSERT_TRUE(QTest::qWaitFor([&]() { return bool(expr); }, timeout))                            \
        << "still false after " << (timeout) << " ms: " #expr
#define QTRY_VERIFY(expr) QTRY_VERIFY_WITH_TIMEOUT(expr, 5000)
#define QTRY_COMPARE_WITH_TIMEOUT(actual, expected, timeout)                                       \
    do {                                                                                           \
        (void)QTest::qWaitFor([&]() { return (actual) == (expected); }, timeout);                  \
        ASSERT_EQ(actual, expected) << "after waiting " << (timeout) << " ms";                     \
    } while (false)
#define QTRY_COMPARE(actual, expected) QTRY_COMPARE_WITH_TIMEOUT(actual, expected, 5000)
