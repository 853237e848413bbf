#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "ContentFiles.h"
#include "rules/BoardGeometry.h"
#include "tools/artgen/BoardLayout.h"
#include "tools/artgen/Palette.h"

namespace artgen {
namespace {

using board::Cell;
using board::CellKind;
using namespace palette;

class artgenBoardPicture : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { table_ = test::readContentPicture("table.png"); }
    static void TearDownTestSuite() { table_.reset(); }

    void SetUp() override { ASSERT_TRUE(table_.has_value()) << "table.png is missing"; }

    // The pixel under a design offset.
    static Canvas::Pixel at(rules::Point p) {
        const board::Pixel px = board::toPixel(p);
        return table_->pixel(static_cast<int>(std::floor(px.x)),
                             static_cast<int>(std::floor(px.y)));
    }

    static std::optional<Canvas> table_;
};

std::optional<Canvas> artgenBoardPicture::table_;

// What the middle of a cell shows: the star of a safe square, the arrow into a home column, or
// the cell's own fill.
Colour middleOf(const Cell& c) {
    switch (c.kind) {
        case CellKind::Start:
            return kWhite;
        case CellKind::Safe:
            return kSafeStar;
        case CellKind::Entry:
            return kSeat[c.seat];
        case CellKind::HomeColumn:
            return kSeat[c.seat];
        case CellKind::Plain:
            break;
    }
    return kBoardCell;
}

Colour fillOf(const Cell& c) {
    return c.kind == CellKind::Start || c.kind == CellKind::HomeColumn ? kSeat[c.seat] : kBoardCell;
}

// Where the straight way from `from` to `to` leaves `box`.
rules::Point exitPoint(const board::Box& box, rules::Point from, rules::Point to) {
    double t = 1;
    const double dx = to.x - from.x, dy = to.y - from.y;
    if (dx > 0) t = std::min(t, (box.right - from.x) / dx);
    if (dx < 0) t = std::min(t, (box.left - from.x) / dx);
    if (dy > 0) t = std::min(t, (box.top - from.y) / dy);
    if (dy < 0) t = std::min(t, (box.bottom - from.y) / dy);
    return {static_cast<float>(from.x + dx * t), static_cast<float>(from.y + dy * t)};
}

TEST_F(artgenBoardPicture, HasTheSizeTheLayoutMapsOnto) {
    EXPECT_EQ(table_->width(), board::kPictureSize);
    EXPECT_EQ(table_->height(), board::kPictureSize);
    // The board's middle square lands in the middle of the picture, as drawn at (cx, cy + 45).
    const board::Pixel middle = board::toPixel(rules::kBoardCentreOffset);
    EXPECT_DOUBLE_EQ(middle.x, board::kPictureSize / 2.0);
    EXPECT_DOUBLE_EQ(middle.y, board::kPictureSize / 2.0);
}

TEST_F(artgenBoardPicture, EveryCellIsCentredOnItsOwnPointAndNoneOverlap) {
    const auto& cells = board::cells();
    ASSERT_EQ(cells.size(), static_cast<size_t>(rules::kTrackSquares + 4 * 5));
    for (int sq = 0; sq < rules::kTrackSquares; ++sq) {
        EXPECT_EQ(board::trackCell(sq).point.x, rules::trackSquare(sq).point.x);
        EXPECT_EQ(board::trackCell(sq).point.y, rules::trackSquare(sq).point.y);
    }
    for (const Cell& c : cells) {
        SCOPED_TRACE(testing::Message() << "cell at (" << c.point.x << ", " << c.point.y << ")");
        EXPECT_GE(c.point.x - c.box.left, 18);
        EXPECT_GE(c.box.right - c.point.x, 18);
        EXPECT_GE(c.point.y - c.box.bottom, 18);
        EXPECT_GE(c.box.top - c.point.y, 18);
        for (const Cell& other : cells) {
            if (&other == &c) continue;
            const bool apart =
                other.box.left >= c.box.right - 0.01f || other.box.right <= c.box.left + 0.01f ||
                other.box.bottom >= c.box.top - 0.01f || other.box.top <= c.box.bottom + 0.01f;
            EXPECT_TRUE(apart) << "overlaps the cell at (" << other.point.x << ", " << other.point.y
                               << ")";
        }
    }
}

// Samples the picture at every track square: the point shows the square (its star, its arrow
// or its fill), the corners of its cell show its fill, and on the way to the next square a
// grid line separates the two cells.
TEST_F(artgenBoardPicture, EveryTrackSquareSamplesItsOwnCell) {
    for (int sq = 0; sq < rules::kTrackSquares; ++sq) {
        SCOPED_TRACE(testing::Message() << "square " << sq);
        const Cell& c = board::trackCell(sq);
        const Canvas::Pixel middle = at(c.point);
        EXPECT_TRUE(test::near(middle, middleOf(c))) << test::describe(middle);
        const float in = 5;
        for (rules::Point corner : {rules::Point{c.box.left + in, c.box.bottom + in},
                                    rules::Point{c.box.right - in, c.box.bottom + in},
                                    rules::Point{c.box.left + in, c.box.top - in},
                                    rules::Point{c.box.right - in, c.box.top - in}}) {
            const Canvas::Pixel p = at(corner);
            EXPECT_TRUE(test::near(p, fillOf(c))) << test::describe(p);
        }
        // Along a straight stretch (turns meet at a corner of the grid lines instead).
        const rules::Point next = rules::trackSquare((sq + 1) % rules::kTrackSquares).point;
        if (std::fabs(next.x - c.point.x) < 10 || std::fabs(next.y - c.point.y) < 10) {
            const Canvas::Pixel border = at(exitPoint(c.box, c.point, next));
            EXPECT_TRUE(test::near(border, kBoardLine, 24)) << "border " << test::describe(border);
        }
    }
}

TEST_F(artgenBoardPicture, SafeAndStartSquaresCarryStarsAndTheSeatColour) {
    int stars = 0;
    for (int sq = 0; sq < rules::kTrackSquares; ++sq) {
        const Cell& c = board::trackCell(sq);
        const bool star = c.kind == CellKind::Start || c.kind == CellKind::Safe;
        EXPECT_EQ(star, rules::isSafeSquare(sq)) << "square " << sq;
        stars += star;
    }
    EXPECT_EQ(stars, 8);
    for (int seat = 0; seat < rules::kSeats; ++seat) {
        const Cell& start = board::trackCell(rules::startSquare(seat));
        EXPECT_EQ(start.kind, CellKind::Start);
        EXPECT_EQ(start.seat, seat);
        // The start square's fill, beside its star, is the seat's colour.
        const Canvas::Pixel p = at({start.box.left + 4, start.point.y});
        EXPECT_TRUE(test::near(p, kSeat[seat])) << "seat " << seat << " " << test::describe(p);
    }
}

TEST_F(artgenBoardPicture, HomeColumnsAndHomeTakeTheSeatColour) {
    for (int seat = 0; seat < rules::kSeats; ++seat) {
        for (int k = 0; k < rules::kHomePoints; ++k) {
            SCOPED_TRACE(testing::Message() << "seat " << seat << " home point " << k);
            const rules::Point p = rules::homePoint(seat, k);
            const Canvas::Pixel px = at(p);
            EXPECT_TRUE(test::near(px, kSeat[seat])) << test::describe(px);
            if (k + 1 < rules::kHomePoints - 1) {
                // A line between this home-column square and the next.
                const Cell& c = board::homeCell(seat, k);
                const Canvas::Pixel border = at(exitPoint(c.box, p, rules::homePoint(seat, k + 1)));
                EXPECT_TRUE(test::near(border, kBoardLine, 24))
                    << "border " << test::describe(border);
            }
        }
    }
}

TEST_F(artgenBoardPicture, EachYardHasFourRoundSpotsInTheSeatColour) {
    for (int seat = 0; seat < rules::kSeats; ++seat) {
        SCOPED_TRACE(testing::Message() << "seat " << seat);
        const board::Box yard = board::yardBox(seat);
        for (int dot = 0; dot < rules::kDotsPerSeat; ++dot) {
            const rules::Point spot = rules::yardSpot(seat, dot);
            EXPECT_TRUE(yard.contains(spot));
            const Canvas::Pixel p = at(spot);
            EXPECT_TRUE(test::near(p, kSeatPale[seat]))
                << "dot " << dot << " " << test::describe(p);
            // Round: 18 units along the axes is still the spot, the square's corner is not.
            for (rules::Point q :
                 {rules::Point{spot.x + 18, spot.y}, rules::Point{spot.x, spot.y - 18}})
                EXPECT_TRUE(test::near(at(q), kSeatPale[seat])) << test::describe(at(q));
            const Canvas::Pixel corner = at({spot.x + 22, spot.y + 22});
            EXPECT_TRUE(test::near(corner, kYardInner)) << test::describe(corner);
        }
        // Between the spots lies the white court; the yard around it has the seat colour.
        const rules::Point a = rules::yardSpot(seat, 0), b = rules::yardSpot(seat, 1);
        EXPECT_TRUE(test::near(at({(a.x + b.x) / 2, (a.y + b.y) / 2}), kYardInner));
        const Canvas::Pixel rim = at({yard.left + 6, yard.top - 6});
        EXPECT_TRUE(test::near(rim, kSeat[seat], 40)) << test::describe(rim);
    }
}

TEST_F(artgenBoardPicture, TheYardsSitInTheirCorners) {
    // Seat 0 top left, 1 top right, 2 bottom right, 3 bottom left.
    const rules::Point middle = board::centreApex();
    const int sideX[4] = {-1, 1, 1, -1}, sideY[4] = {1, 1, -1, -1};
    for (int seat = 0; seat < rules::kSeats; ++seat) {
        const board::Box yard = board::yardBox(seat);
        EXPECT_EQ((yard.left + yard.right) / 2 > middle.x ? 1 : -1, sideX[seat]) << seat;
        EXPECT_EQ((yard.bottom + yard.top) / 2 > middle.y ? 1 : -1, sideY[seat]) << seat;
    }
}

}  // namespace
}  // namespace artgen
