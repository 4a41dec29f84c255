// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/DemoCliFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
