#ifndef KRO_SKIN_SETS_SKIPPED_H
#define KRO_SKIN_SETS_SKIPPED_H

#include "bones/kroSkinTable.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

// A test that runs every kernel set this build and machine can run says which it skips: one
// line on standard output, and the test's "skipped_sets" property in its XML report.
inline void kroReportSkippedSets() {
    std::string skipped;
    for (kroSkinTable::Simd simd : kroSkinTable::simds()) {
        if (!kroSkinTable::hasSimd(simd))
            skipped += std::string(skipped.empty() ? "" : " ") + kroSkinTable::simdName(simd);
    }
    if (skipped.empty())
        return;
    std::printf("kernel sets skipped, as this build or machine lacks them: %s\n", skipped.c_str());
    ::testing::Test::RecordProperty("skipped_sets", skipped);
}

#endif
