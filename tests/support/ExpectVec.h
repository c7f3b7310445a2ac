#pragma once
// Vectors compared component by component within a tolerance; a failure names the component.
#include <gtest/gtest.h>

#include <optional>

#include "platform/Math.h"

namespace tumblo::test {

inline void ExpectVec(const Vector3& got, const Vector3& want, float tolerance = 1e-4f) {
    EXPECT_NEAR(got.x, want.x, tolerance) << "x";
    EXPECT_NEAR(got.y, want.y, tolerance) << "y";
    EXPECT_NEAR(got.z, want.z, tolerance) << "z";
}

inline void ExpectVec(const Vector2& got, const Vector2& want, float tolerance = 1e-4f) {
    EXPECT_NEAR(got.x, want.x, tolerance) << "x";
    EXPECT_NEAR(got.y, want.y, tolerance) << "y";
}

// A position that may be missing: there, and near.
inline void ExpectVec(const std::optional<Vector3>& got, const Vector3& want, float tolerance = 1e-4f) {
    ASSERT_TRUE(got.has_value());
    ExpectVec(*got, want, tolerance);
}

}  // namespace tumblo::test
