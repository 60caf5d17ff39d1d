// The screens' texts and widgets.

#include "screens/Gauge.h"
#include "screens/LoadingView.h"
#include "screens/RewardedTimerBloc.h"
#include "screens/WorkerCart.h"

#include <gtest/gtest.h>

TEST(RewardedTimerBlocTest, MinutesAndSecondsWithABlinkingColon) {
    struct Case {
        float seconds;
        const char* text;
    };
    for (const Case& c : {Case{125.f, "02 05"}, Case{124.f, "02:04"}, Case{3600.f, "60:00"},
                          Case{0.4f, "00:00"}, Case{59.5f, "01:00"}, Case{9.f, "00 09"}})
        EXPECT_EQ(RewardedTimerBloc::FormatTime(c.seconds), c.text) << c.seconds;
}
