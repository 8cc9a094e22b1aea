/*
 * Tests mDOI::FindDOI against texts and the DOI expected from each, an empty string meaning none.
 * The cases show the rules: the word doi in any case, at most two separators from colon, blank and
 * line break, then 10., four or five digits, a slash and a suffix that must end at whitespace. One
 * trailing dot is dropped and letters are lower-cased.
 */
#include <gtest/gtest.h>

#include "support/QtPrinters.h"
#include "pdf/mDOI.h"

namespace {

struct DoiCase {
  const char* name;
  const char* text;
  const char* doi;
};
void PrintTo(const DoiCase& c, std::ostream* os) { *os << c.name; }

class FindDOI : public ::testing::TestWithParam<DoiCase> {};

// As FirstCandidateFailsSecondFound shows, a rejected candidate does not end the search: the next
// one is tried.
TEST_P(FindDOI, FindsTheFirstDoiFollowedByWhitespace) {
  const DoiCase& c = GetParam();
  EXPECT_EQ(mDOI::FindDOI(QString::fromUtf8(c.text)), QString::fromUtf8(c.doi));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FindDOI,
    ::testing::Values(
        DoiCase{"ColonAndBlank", "DOI: 10.1000/abc.123 x", "10.1000/abc.123"},
        DoiCase{"EndOfText", "doi:10.1000/abc.123", ""},
        DoiCase{"OneTrailingDotDropped", "doi:10.1000/abc. next", "10.1000/abc"},
        DoiCase{"OnlyOneOfTwoDotsDropped", "doi:10.1000/abc.. next", "10.1000/abc."},
        DoiCase{"LowerCasedBeforeLineBreak", "DOI 10.1000/ABC\nmore", "10.1000/abc"},
        DoiCase{"TwoBlanks", "doi  10.1000/abc next", "10.1000/abc"},
        DoiCase{"ThreeSeparators", "doi:  10.1000/abc next", ""},
        DoiCase{"DoiOrgAddress", "doi.org/10.1000/abc next", ""},
        DoiCase{"ThreeDigitRegistrant", "doi:10.123/abc next", ""},
        DoiCase{"FiveDigitRegistrant", "doi10.10001/x y", "10.10001/x"},
        DoiCase{"FollowedByComma", "doi:10.1000/abc, next", ""},
        DoiCase{"Underscore", "doi:10.1000/abc_def next", ""},
        DoiCase{"FirstCandidateFailsSecondFound", "see doi:10.1000/a) and doi:10.2000/b c",
                "10.2000/b"},
        DoiCase{"TabAfter", "Doi:10.1000/x-y:z\tnext", "10.1000/x-y:z"},
        DoiCase{"LabelOnPreviousLine", "doi:\n10.1038/nature12373\nAbstract",
                "10.1038/nature12373"},
        DoiCase{"NoDoiWord", "see 10.1000/abc next", ""},
        DoiCase{"Empty", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
