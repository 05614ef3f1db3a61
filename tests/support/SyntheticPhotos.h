// Synthetic photographs for end-to-end tests and benchmarks: container codes in a
// bold sans-serif face on a textured wall, drawn at test time with FreeType so that
// no large fixtures are committed.
//
// A side photograph is 600 wide and 800 high, a rear one 800 wide and 600 high, both
// 8-bit gray, row 0 at the top. The wall has vertical corrugation, a little shading
// and noise. On a side photograph the code is one line, an owner line over a serial
// line, or a vertical column, with its check digit framed and a size-type code below
// (or beside a vertical column); on a rear photograph it is one line in the rear
// recognizer's default search window with the size-type code close below it.
// Everything follows from the plan's seed, so a photograph is the same on every run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qenta::testing {

inline constexpr int PhotoWidth = 600;
inline constexpr int PhotoHeight = 800;
inline constexpr int RearPhotoWidth = 800;
inline constexpr int RearPhotoHeight = 600;

// The rear recognizer's default search window, inclusive.
inline constexpr int RearWindowTop = 140;
inline constexpr int RearWindowLeft = 220;
inline constexpr int RearWindowBottom = 350;
inline constexpr int RearWindowRight = 700;

enum class CodeLayout {
    None,            // wall only, or wall with text that is no container code
    OneLine,         // "MSKU 123456 [7]" with the size type below
    OwnerOverSerial, // "MSKU" over "123456 [7]", the size type below the serial
    Vertical,        // eleven characters stacked, the size type stacked right of them
    RearFace,        // "MSKU 123456 [7]" in the rear window, the size type close below
};

enum class Camera { Side, Rear };

// The hard walls: strong ribs, dim light, a diagonal shadow, heavy blur and noise.
// A rib period of 0 draws the standard wall and ignores the other wall settings.
struct Clutter {
    int ribPeriod = 0;      // pixels from rib to rib
    int ribContrast = 0;    // gray levels between a rib's faces, before dimming
    int light = 100;        // percent of full light
    int shadow = 100;       // percent of the light left in the shadow; 100 for none
    int blur = 1;           // radius of the box blur
    int noise = 0;          // deviation of the sensor noise in gray levels
    bool smallText = false; // markings in small characters that are no container code
};

// What an ordinary wall carries beside its code.
enum Marking : int {
    CompanyName = 1, // the owner's name in large letters
    WeightTable = 2, // "MAX GROSS", "TARE", "NET" and "CU.CAP." with their figures
    DoorBars = 4,    // locking bars with handles and cam keepers (rear); a corner post (side)
    Labels = 8,      // a data plate, a hazard diamond, a height label
    Stripes = 16,    // hazard stripes along the top rail of a high container
};

// Ordinary walls: strong, bright paint on a clean wall or one in everyday wear, the
// large markings of Marking, and the small tilt and blur of a gate camera. A paint of
// 0 draws the standard or the cluttered wall and ignores the other settings.
struct Ordinary {
    int paint = 0;    // gray levels between the wall and its lettering
    int wear = 0;     // 0 clean; 1 to 3 more dirt, rust streaks and sensor noise
    int tilt = 0;     // tenths of a degree the camera is turned by, either way by its sign
    int blur = 0;     // radius of the box blur, 0 for none
    int markings = 0; // Marking flags
};

struct PhotoPlan {
    std::uint32_t seed;
    CodeLayout layout;
    bool lightInk;    // light characters on a dark wall
    const char* font; // path of a TrueType face
    int capHeight;    // character height in pixels
    Camera camera = Camera::Side;
    Clutter clutter = {};
    Ordinary ordinary = {};
};

struct SyntheticPhoto {
    int width = PhotoWidth;
    int height = PhotoHeight;
    std::vector<std::uint8_t> pixels; // width x height
    std::string code;                 // 11 characters, "" for a photograph without a code
    std::string sizeType;             // 4 characters, "" without a code
};

inline constexpr char DejaVuSansBold[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
inline constexpr char LiberationSansBold[] = "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf";

// Draws the photograph that the plan describes; false when the font cannot be loaded.
bool RenderPhoto(const PhotoPlan& plan, SyntheticPhoto& photo);

// The standard set: every layout in both polarities and both faces, two seeds each,
// and a few photographs without a code.
std::vector<PhotoPlan> StandardPhotoSet();

// The standard rear set: rear faces in both polarities and both faces at several
// character heights, and a few photographs without a code.
std::vector<PhotoPlan> StandardRearPhotoSet();

// The hard sets: every photograph on a cluttered wall with ribs of several pitches and
// contrasts, a diagonal shadow, heavy blur and noise, in light so dim that the
// strong-edge level lies just above the lowest at which the sweep runs; a third or
// more without a code (wall only, or small markings). Side photographs at the lowest
// thresholds make the finders restart hundreds of times.
std::vector<PhotoPlan> HardPhotoSet();
std::vector<PhotoPlan> HardRearPhotoSet();

// The ordinary sets: walls in strong, bright paint, clean or worn, in every layout,
// with company names, weight tables, door bars, labels and hazard stripes, tilted by up
// to two degrees, at character heights from 24 to 56 pixels (side; 18 to 30 rear) and
// blurred a little; a few without a code. Clean walls in strong light cost the engine
// most: its work rises with contrast.
std::vector<PhotoPlan> OrdinaryPhotoSet();
std::vector<PhotoPlan> OrdinaryRearPhotoSet();

// A box blur of the given radius, along the rows and then the columns; near the border
// each pixel averages the pixels of its box that lie inside the image.
std::vector<double> BoxBlur(const std::vector<double>& gray, int width, int height, int radius);

// Ink coverage, 0..1 per pixel of a width x height image, of lines of text in the face
// at the cap height, each line's first character with its ink box's top-left at (x, top)
// and spacing columns between characters; false when the face cannot be loaded.
struct TextLine {
    std::string text;
    int x;
    int top;
};
bool DrawTextCoverage(const char* font, int capHeight, int spacing, const std::vector<TextLine>& lines, int width,
                      int height, std::vector<float>& coverage);

// A valid code of a real owner, with its check digit, and a listed size type.
std::string MakeContainerCode(std::uint32_t seed);
std::string PickSizeType(std::uint32_t seed);

} // namespace qenta::testing
