#include <gtest/gtest.h>

#include "app/DisplayName.h"

namespace {

struct CutCase {
    const char* name;
    std::size_t characters;
    const char* cut;
};

class online_scenesDisplayName : public ::testing::TestWithParam<CutCase> {};

TEST_P(online_scenesDisplayName, CutsOnCharacterBoundaries) {
    const CutCase& c = GetParam();
    EXPECT_EQ(cutName(c.name, c.characters, ".."), c.cut);
}

INSTANTIATE_TEST_SUITE_P(
    Names, online_scenesDisplayName,
    ::testing::Values(CutCase{"Abcdefghi", 9, "Abcdefghi"},     // exactly nine: whole
                      CutCase{"Abcdefghij", 9, "Abcdefghi.."},  // ten: cut
                      CutCase{"", 9, ""},
                      // Two-byte letters count once; nine bytes would have split the fifth.
                      CutCase{"ÄÖÜäöüßéè", 9, "ÄÖÜäöüßéè"}, CutCase{"ÄÖÜäöüßéèx", 9, "ÄÖÜäöüßéè.."},
                      // Three- and four-byte letters.
                      CutCase{"日本語の名前です", 3, "日本語.."}, CutCase{"😀😀😀", 2, "😀😀.."}));

}  // namespace
