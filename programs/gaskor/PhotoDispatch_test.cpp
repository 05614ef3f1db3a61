/*
 * Checks the dispatch tables, the plans made from lists of names, and the way of a photograph from
 * colour bytes to the bitmap file. The planning tests go through Plan, which fills PhotoNames and
 * renders the resulting plan as strings, so that order, camera, index and name are compared in one
 * step. The pixel tests set PhotoWidth and PhotoHeight and then use the shared buffers. These
 * globals keep their contents from one test to the next, so a test sets what it depends on before
 * it calls the code.
 */
#include "contract/Contract.h"
#include "programs/gaskor/PhotoDispatch.h"
#include "programs/gaskor/ResultMerge.h"

#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace qenta {
namespace {

// Fills PhotoNames as the directory search would list them; returns the count.
int ListNames(const std::vector<std::wstring>& names) {
    // Clearing the whole array removes names left by an earlier call and also terminates the new
    // ones: wcsncpy copies at most 259 characters, so the last element of each row stays zero.
    std::memset(PhotoNames, 0, sizeof PhotoNames);
    for (std::size_t i = 0; i < names.size(); ++i) wcsncpy(PhotoNames[i], names[i].c_str(), PhotoNameSize - 1);
    return static_cast<int>(names.size());
}

// "camera,index@name" for every planned step, the stop message last.
std::vector<std::string> Plan(const std::vector<std::wstring>& names) {
    const int count = ListNames(names);
    DispatchPlan plan;
    // A refused count gives a single "refused", which keeps it apart from a plan that stopped at
    // its first row and holds only the stop message.
    if (!PlanDispatch(PhotoNames, count, plan)) return {"refused"};
    std::vector<std::string> out;
    for (int i = 0; i < plan.stepCount; ++i) {
        const DispatchStep& s = plan.steps[i];
        // The name is narrowed character by character below, which keeps it intact because the
        // test names are plain ASCII.
        const std::wstring name = PhotoNames[s.photo];
        out.push_back(std::to_string(s.row->camera) + "," + std::to_string(s.row->imageIndex) + "@" +
                      std::string(name.begin(), name.end()));
    }
    if (plan.stopMessage) out.push_back(plan.stopMessage);
    return out;
}

//--- Dispatch order

TEST(DispatchRows, FixOrderCamerasIndexesFilesAndPositions) {
    struct Expected {
        const char* key;
        int camera, index, x, y;
        const char* file;
        const char* message;
    };
    const Expected six[] = {
        {"Front", 4, 0, 0, 0, "c:\\4.qnt", "Box File Name error"},
        {"Rearx", 1, 0, 0, 408, "c:\\1.qnt", "Box File Name error"},
        {"Sider_01", 3, 0, 410, 0, "c:\\3_0.qnt", "Box File Name error: Sider_01 "},
        {"Sidel_02", 2, 1, 410, 408, "c:\\2_1.qnt", "Box File Name error: Sidel_02 "},
        {"Sider_02", 3, 1, 720, 0, "c:\\3_1.qnt", "Box File Name error: Sider_02 "},
        {"Sidel_01", 2, 0, 720, 408, "c:\\2_0.qnt", "Box File Name error: Sidel_01 "},
    };
    // Only the last row differs from the set of six: Sidel_01 moves to 410, 408, the place that
    // Sidel_02 has there.
    const Expected four[] = {
        six[0], six[1], six[2], {"Sidel_01", 2, 0, 410, 408, "c:\\2_0.qnt", "Box File Name error: Sidel_01 "}};
    struct Case {
        int count;
        const Expected* rows;
        int rowCount;
    } cases[] = {{6, six, 6}, {4, four, 4}};
    for (const Case& c : cases) {
        // Starting at -1 shows that the function sets the count itself, also when it returns
        // nullptr.
        int rowCount = -1;
        const DispatchRow* rows = DispatchRows(c.count, rowCount);
        // A wrong count must end the test here, since the loop below uses it to index the expected
        // rows.
        ASSERT_EQ(rowCount, c.rowCount);
        for (int i = 0; i < rowCount; ++i) {
            SCOPED_TRACE(std::to_string(c.count) + " photos, row " + std::to_string(i + 1));
            EXPECT_STREQ(rows[i].key, c.rows[i].key);
            EXPECT_EQ(rows[i].camera, c.rows[i].camera);
            EXPECT_EQ(rows[i].imageIndex, c.rows[i].index);
            EXPECT_EQ(rows[i].x, c.rows[i].x);
            EXPECT_EQ(rows[i].y, c.rows[i].y);
            EXPECT_STREQ(HandoverFileName(rows[i].camera, rows[i].imageIndex), c.rows[i].file);
            EXPECT_STREQ(rows[i].missingMessage, c.rows[i].message);
        }
    }
    for (int count : {0, 3, 5, 7, 16}) {
        int rowCount = -1;
        EXPECT_EQ(DispatchRows(count, rowCount), nullptr) << count;
        EXPECT_EQ(rowCount, 0);
    }
}

TEST(PhotoCellOf, HoldsItsCamerasLargestPhotographAtHalfSizeWithoutOverlap) {
    struct Cell {
        int x, y, width, height;
    };
    // Front and rear 800 x 600, the sides 600 x 800, at the rows' places.
    const Cell six[] = {{0, 0, 400, 300},     {0, 408, 400, 300}, {410, 0, 300, 400},
                        {410, 408, 300, 400}, {720, 0, 300, 400}, {720, 408, 300, 400}};
    // The fourth cell is the same in both sets although the keys differ, because both rows are
    // side photographs drawn at 410, 408.
    const Cell four[] = {six[0], six[1], six[2], six[3]};
    const struct {
        int count;
        const Cell* cells;
    } cases[] = {{6, six}, {4, four}};
    for (const auto& c : cases) {
        int rowCount = 0;
        const DispatchRow* rows = DispatchRows(c.count, rowCount);
        for (int i = 0; i < rowCount; ++i) {
            SCOPED_TRACE(std::to_string(c.count) + " photos, row " + std::to_string(i + 1));
            const PhotoCell cell = PhotoCellOf(rows[i]);
            EXPECT_EQ(cell.x, c.cells[i].x);
            EXPECT_EQ(cell.y, c.cells[i].y);
            EXPECT_EQ(cell.width, c.cells[i].width);
            EXPECT_EQ(cell.height, c.cells[i].height);
            // Within the drawing area of 1024 x 810, apart from every other cell of the set.
            EXPECT_LE(cell.x + cell.width, 1024);
            // The lower side cells come closest to the limit: 408 + 400 = 808. To the right it is
            // 720 + 300 = 1020.
            EXPECT_LE(cell.y + cell.height, 810);
            // Comparing with the earlier rows only covers each pair once. Two cells are apart if
            // one ends at or before the start of the other on either axis; the side columns, for
            // example, end at 710 and begin again at 720.
            for (int j = 0; j < i; ++j) {
                const PhotoCell other = PhotoCellOf(rows[j]);
                const bool apart = cell.x >= other.x + other.width || other.x >= cell.x + cell.width ||
                                   cell.y >= other.y + other.height || other.y >= cell.y + cell.height;
                EXPECT_TRUE(apart) << "overlaps row " << j + 1;
            }
        }
    }
}

TEST(PlanDispatch, SendsEachPhotographToItsCameraInTheFixedOrder) {
    // Listed in an order unlike the dispatch order.
    EXPECT_EQ(
        Plan({L"7_Sidel_01.jpg", L"7_Rearx.jpg", L"7_Sider_01.jpg", L"7_Front.jpg"}),
        (std::vector<std::string>{"4,0@7_Front.jpg", "1,0@7_Rearx.jpg", "3,0@7_Sider_01.jpg", "2,0@7_Sidel_01.jpg"}));
    EXPECT_EQ(Plan({L"a_Sider_02.jpg", L"a_Sidel_01.jpg", L"a_Front.jpg", L"a_Sidel_02.jpg", L"a_Rearx.jpg",
                    L"a_Sider_01.jpg"}),
              (std::vector<std::string>{"4,0@a_Front.jpg", "1,0@a_Rearx.jpg", "3,0@a_Sider_01.jpg",
                                        "2,1@a_Sidel_02.jpg", "3,1@a_Sider_02.jpg", "2,0@a_Sidel_01.jpg"}));
}

// The count of four includes x.jpg, which matches no key, so the set of four is chosen and its
// last row finds nothing.
TEST(PlanDispatch, TakesTheFirstListedNameThatContainsTheKey) {
    // Two names hold "Front": the first listed wins. One name holding two keys serves both rows.
    EXPECT_EQ(Plan({L"x.jpg", L"2_Frontx.jpg", L"1_Front.jpg", L"Rearx_Sider_01.jpg"}),
              (std::vector<std::string>{"4,0@2_Frontx.jpg", "1,0@Rearx_Sider_01.jpg", "3,0@Rearx_Sider_01.jpg",
                                        "Box File Name error: Sidel_01 "}));
}

// A lower-case letter makes the key miss: in the first list nothing is planned, in the second the
// two rows before it are kept.
TEST(PlanDispatch, KeysAreCaseSensitive) {
    EXPECT_EQ(Plan({L"7_front.jpg", L"7_Rearx.jpg", L"7_Sider_01.jpg", L"7_Sidel_01.jpg"}),
              (std::vector<std::string>{"Box File Name error"}));
    EXPECT_EQ(Plan({L"7_Front.jpg", L"7_Rearx.jpg", L"7_sider_01.jpg", L"7_Sidel_01.jpg"}),
              (std::vector<std::string>{"4,0@7_Front.jpg", "1,0@7_Rearx.jpg", "Box File Name error: Sider_01 "}));
}

TEST(PlanDispatch, StopsAtTheFirstKeyWithoutAPhotograph) {
    // Rows already planned stay; no later row is tried even when its photograph exists.
    EXPECT_EQ(Plan({L"Front.jpg", L"Rearx.jpg", L"Sider_01.jpg", L"Sider_02.jpg", L"Sidel_01.jpg", L"other.jpg"}),
              (std::vector<std::string>{"4,0@Front.jpg", "1,0@Rearx.jpg", "3,0@Sider_01.jpg",
                                        "Box File Name error: Sidel_02 "}));
    // Four names select the set of four, where Sidel_02 is no key. The missing rear photograph
    // stops the plan at its second row, with the same message that a missing front one gives.
    EXPECT_EQ(Plan({L"Front.jpg", L"Sider_01.jpg", L"Sidel_01.jpg", L"Sidel_02.jpg"}),
              (std::vector<std::string>{"4,0@Front.jpg", "Box File Name error"}));
}

TEST(PlanDispatch, RefusesCountsOtherThanFourOrSix) {
    const std::vector<std::wstring> all = {L"Front.jpg",    L"Rearx.jpg",    L"Sider_01.jpg", L"Sidel_01.jpg",
                                           L"Sidel_02.jpg", L"Sider_02.jpg", L"x.jpg"};
    // Each count takes that many names from the start of the list. With seven, all six keys are
    // present and the plan is still refused, so the count alone decides.
    for (std::size_t n : {0u, 1u, 3u, 5u, 7u}) {
        EXPECT_EQ(Plan(std::vector<std::wstring>(all.begin(), all.begin() + static_cast<long>(n))),
                  std::vector<std::string>{"refused"})
            << n;
    }
    EXPECT_EQ(PhotoSetModeFor(6), PHOTO_SET_SIX);
    EXPECT_EQ(PhotoSetModeFor(4), PHOTO_SET_FOUR);
    EXPECT_EQ(PhotoSetModeFor(5), 0);
}

TEST(FindPhoto, LooksOnlyAtTheListedCount) {
    ListNames({L"a.jpg", L"b.jpg", L"Front.jpg"});
    EXPECT_EQ(FindPhoto(PhotoNames, 3, "Front"), 2);
    // The matching name is still in the array at index 2, but a count of 2 ends the search before
    // it.
    EXPECT_EQ(FindPhoto(PhotoNames, 2, "Front"), -1);
    EXPECT_EQ(FindPhoto(PhotoNames, 3, "Fronts"), -1);
    // A key longer than the rest of the name must not match a prefix.
    ListNames({L"x_Fron"});
    // ListNames has cleared the array, so a zero follows "Fron" and the comparison fails at the
    // "t".
    EXPECT_EQ(FindPhoto(PhotoNames, 1, "Front"), -1);
}

//--- Gray conversion and the hand-over file

void LoadPhoto(int width, int height, const std::vector<std::uint8_t>& bgr) {
    // The size has to be set before the calls below, which read it from the globals. The rows are
    // taken as unpadded, so bgr must hold 3 * width * height bytes.
    PhotoWidth = width;
    PhotoHeight = height;
    CopyPhotoRows(bgr.data(), 3 * width);
    ConvertPhotoToGray();
}

TEST(ConvertPhotoToGray, TakesTheGreenByteOnly) {
    // Pixels as (blue, green, red): no luminance formula.
    LoadPhoto(3, 1, {10, 200, 30, 255, 0, 255, 0, 77, 0});
    EXPECT_EQ(PhotoGray[0][0], 200);
    // This pixel has full blue and red but no green, so any weighted mean of the three would give
    // more than 0.
    EXPECT_EQ(PhotoGray[0][1], 0);
    EXPECT_EQ(PhotoGray[0][2], 77);
}

TEST(CopyPhotoRows, FollowsTheStrideInEitherDirection) {
    // Two rows of 2 pixels with 2 bytes of row padding, stored bottom row first.
    const std::uint8_t bottomUp[] = {
        0, 21, 0, 0, 22, 0, 9, 9, // photograph row 1
        0, 11, 0, 0, 12, 0, 9, 9, // photograph row 0
    };
    PhotoWidth = 2;
    PhotoHeight = 2;
    // A row takes 2 * 3 + 2 = 8 bytes. The copy starts at offset 8, the top row, and the stride of
    // -8 leads back to offset 0 for the row below it.
    CopyPhotoRows(bottomUp + 8, -8);
    ConvertPhotoToGray();
    EXPECT_EQ(PhotoGray[0][0], 11);
    EXPECT_EQ(PhotoGray[0][1], 12);
    EXPECT_EQ(PhotoGray[1][0], 21);
    EXPECT_EQ(PhotoGray[1][1], 22);
}

std::vector<std::uint8_t> ReadAll(const std::string& path) {
    // Binary mode keeps the bytes as they are; text mode could translate line ends on Windows.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(WriteHandoverBitmap, WritesTheGrayImageBottomRowFirst) {
    // Green values drawn as text: 3 wide, 2 high.
    //   row 0:  1  2  3
    //   row 1:  4  5  6
    LoadPhoto(3, 2, {0, 1, 0, 0, 2, 0, 0, 3, 0, 0, 4, 0, 0, 5, 0, 0, 6, 0});
    const std::string path = ::testing::TempDir() + "gaskor_handover.bmp";
    ASSERT_TRUE(WriteHandoverBitmap(path.c_str()));
    const std::vector<std::uint8_t> file = ReadAll(path);
    // 1078 bytes come before the pixels: 14 and 40 for the two headers and 256 * 4 for the
    // palette. Each row of 3 pixels is padded to 4 bytes, which gives 1086 in all.
    ASSERT_EQ(file.size(), 1078u + 2 * 4);
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[1], 'M');
    // The size is stored low byte first, and 1086 fits into the two bytes read here.
    EXPECT_EQ(file[2] | file[3] << 8, 1078 + 8);
    EXPECT_EQ(file[18], 3);                 // width
    EXPECT_EQ(file[22], 2);                 // height, positive
    EXPECT_EQ(file[28], 8);                 // bits per pixel
    // The palette begins at byte 54 with 4 bytes an entry, so this is the second byte of entry
    // 200.
    EXPECT_EQ(file[54 + 4 * 200 + 1], 200); // gray ramp
    const std::vector<std::uint8_t> pixels(file.begin() + 1078, file.end());
    EXPECT_EQ(pixels, (std::vector<std::uint8_t>{4, 5, 6, 0, 1, 2, 3, 0}));
    std::remove(path.c_str());
}

TEST(WriteHandoverBitmap, RefusesPhotographsLargerThanTheBuffers) {
    const std::string path = ::testing::TempDir() + "gaskor_oversized.bmp";
    // A file left by an earlier run would make the check for a refused size fail.
    std::remove(path.c_str());
    struct Size {
        int width, height;
        bool fits;
    } sizes[] = {{1024, 1024, true}, {1025, 10, false}, {10, 1025, false}, {0, 0, true}};
    for (const Size& s : sizes) {
        EXPECT_EQ(PhotoFitsBuffers(s.width, s.height), s.fits) << s.width << "x" << s.height;
        PhotoWidth = s.width;
        PhotoHeight = s.height;
        EXPECT_EQ(WriteHandoverBitmap(path.c_str()), s.fits) << s.width << "x" << s.height;
        // The temporary stream is closed at the end of this statement, before the file is removed;
        // Windows may refuse to delete a file that is still open.
        EXPECT_EQ(std::ifstream(path).good(), s.fits);
        std::remove(path.c_str());
    }
}

TEST(WriteHandoverBitmap, ReportsAFileThatCannotBeCreated) {
    // A size of 1 x 1 fits the buffers, so the false result can only come from the missing
    // directory.
    PhotoWidth = 1;
    PhotoHeight = 1;
    EXPECT_FALSE(WriteHandoverBitmap((::testing::TempDir() + "no-such-dir/x.qnt").c_str()));
}

} // namespace
} // namespace qenta
