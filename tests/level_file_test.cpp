#include <cstring>
#include <filesystem>

#include <gtest/gtest.h>

#include "level/binfile.h"
#include "level/level_file.h"
#include "level_emitter.h"
#include "test_support.h"

namespace {

struct TKindCase {
    std::int32_t kind;
    const char* name; // a file name of the kind
};

const TKindCase KindCases[] = {
    {gkTR1, "level.phd"}, {gkTR1UB, "level.tub"}, {gkTR2, "level.tr2"}, {gkTR3, "level3.tr2"}};

void PrintTo(const TKindCase& c, std::ostream* os) { *os << "kind " << c.kind << " (" << c.name << ")"; }

std::string KindName(const testing::TestParamInfo<TKindCase>& info) {
    return "Kind" + std::to_string(info.param.kind);
}

class LevelFileKinds : public testing::TestWithParam<TKindCase> {
  protected:
    TTempDir dir;
    TLevelPtr level = NewLevel();
};

} // namespace

TEST_P(LevelFileKinds, RoundTripIsByteExact) {
    const auto [kind, name] = GetParam();
    const std::string in = dir.File(name);
    const TEmittedFile file = EmitLevelFile(in, SampleLevel(kind), kind);
    std::string message = "stale";
    ASSERT_EQ(ReadLevelFile(*level, in, &message), lfDone) << message;
    EXPECT_EQ(message, "");
    EXPECT_EQ(level->GameKind, kind);
    EXPECT_TRUE(LevelHeld(*level));

    const std::string out = dir.File(std::string("copy-") + name);
    ASSERT_EQ(WriteLevelFile(*level, out), lfDone);
    EXPECT_EQ(ReadBytes(out), file.Bytes);
}

INSTANTIATE_TEST_SUITE_P(All, LevelFileKinds, testing::ValuesIn(KindCases), KindName);
