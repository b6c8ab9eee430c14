/*
 * Checks that the engine's name ends in its version if it has one, and otherwise in the build date
 * as two-digit year, month and day.
 */
#include "uci/uci.h"

#include <gtest/gtest.h>

TEST(EngineName, VersionOrBuildDate) {
    // Dates have the form of __DATE__, where a one-digit day is padded with a blank; it must come
    // out as 01.
    struct Case {
        const char *version;
        const char *date;
        const char *name;
    } cases[] = {
        {"2.2 QX", "Jan  1 2009", "Vorpelt 2.2 QX"},
        {"", "Jan  1 2009", "Vorpelt 090101"},
        {"", "Dec 31 2023", "Vorpelt 231231"},
        {"", "Sep 14 2010", "Vorpelt 100914"},
    };
    for (const Case &c : cases) EXPECT_EQ(engine_name_for(c.version, c.date), c.name) << c.date;
    EXPECT_EQ(engine_name(), "Vorpelt 2.2 QX");
}
