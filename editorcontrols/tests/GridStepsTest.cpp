// Round grid steps, the lines they give in a range, and their labels.
#include "editorcontrols/GridSteps.h"

#include <gtest/gtest.h>

namespace wxUtils {
namespace grid_steps_test {

TEST(GridSteps, StepsAreRoundAndLinesKeepTheirSpacing)
{
    const std::pair<double, double> steps[] = {{0.3, 0.5}, {1.0, 1.0}, {1.1, 2.0}, {3.0, 5.0},
                                               {7.0, 10.0}, {0.013, 0.02}, {-1.0, 1.0}, {0.0, 1.0}};
    for (const auto& [minimum, step] : steps)
        EXPECT_DOUBLE_EQ(roundStep(minimum), step) << minimum;

    // 0..100 over 500 pixels, lines at least 60 apart: 12 frames a line -> 20.
    EXPECT_EQ(gridLines(0, 100, 500, 60), (std::vector<float>{0, 20, 40, 60, 80, 100}));
    EXPECT_EQ(gridLines(-7, 7, 140, 50), (std::vector<float>{-5, 0, 5}));
    EXPECT_TRUE(gridLines(5, 5, 100, 10).empty());
    EXPECT_TRUE(gridLines(0, 10, 0, 10).empty());
}

TEST(GridSteps, LabelsDropTrailingZeros)
{
    const std::pair<float, const char*> labels[] = {{20, "20"}, {2.5f, "2.5"}, {-0.0f, "0"}, {0.125f, "0.125"},
                                                    {-3, "-3"}, {1e-6f, "0"}};
    for (const auto& [value, text] : labels)
        EXPECT_EQ(gridLabel(value), text) << value;
}

} // namespace grid_steps_test
} // namespace wxUtils
