#pragma once
// Runs `f` and returns the logic exception it raises; a test failure when it raises none.

#include "core/errors.h"

#include <gtest/gtest.h>

template <class F> LogicException CatchLogic(F&& f) {
    try {
        f();
    } catch (const LogicException& e) {
        return e;
    }
    ADD_FAILURE() << "expected a logic exception";
    return LogicException("", "", 0);
}
