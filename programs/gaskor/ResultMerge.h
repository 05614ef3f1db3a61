// Result merging of the controller: takes the result records that the recognizers
// send for one directory, keeps them in arrival order and merges them after each one
// into one container code (or a front and a rear code for two short containers)
// with their size-type codes. Codes are taken whole from a result confirmed by its
// check digit, otherwise voted per character and repaired with the owner-code list
// and the check digit. Plain C++, no window code: the dialog copies the record out of
// its own memory, calls AcceptResult, shows ResultLogText and draws the four strings.
#pragma once

#include "contract/ResultRecord.h"

#include <cstddef>
#include <cstdint>

namespace qenta {

//--- Limits and constants

inline constexpr int MaxReceivedResults = 24; // a directory yields six; the rest is headroom for stale ones
inline constexpr int ResultLogSize = 260;
inline constexpr int CodeLength = 11;
inline constexpr int SizeTypeLength = 4;
inline constexpr int VoteIndexCount = 36; // '0'..'9' then 'A'..'Z'
inline constexpr int OwnerCodeCount = 212;

inline constexpr std::int8_t MERGE_UNDECIDED = -1;
inline constexpr std::int8_t MERGE_ONE_CONTAINER = 1;
inline constexpr std::int8_t MERGE_FOUR_PHOTOS = 2;
inline constexpr std::int8_t MERGE_TWO_CONTAINERS = 3;

// Kind of the last dispatched photograph set; 0 until a set is past its third photograph.
inline constexpr std::uint8_t PHOTO_SET_SIX = 1;
inline constexpr std::uint8_t PHOTO_SET_FOUR = 2;

inline constexpr char DEFAULT_TWO_SIZE_TYPE[] = "22G1";
inline constexpr char DEFAULT_ONE_SIZE_TYPE[] = "45G1";

//--- Merged strings and their states, as the dialog holds and draws them

struct MergedResults {
    char frontCode[16]; // the only code unless the load is two containers
    char rearCode[16];  // "" unless the load is two containers
    char frontSizeType[8];
    char rearSizeType[8];
    std::int8_t mergeState;
    std::int32_t resultCount;
    // 0 not settled, 1 settled; frontCodeState may also hold the codeStatus of a fallback result
    std::uint8_t frontCodeState;
    std::uint8_t rearCodeState;
    std::uint8_t frontTypeState;
    std::uint8_t rearTypeState;
};

inline bool HoldsTwoContainers(const MergedResults& r) {
    return r.mergeState == MERGE_TWO_CONTAINERS;
}

//--- Program-wide buffers

extern ResultRecord IncomingResult;
extern ResultRecord ReceivedResults[MaxReceivedResults];
extern char ResultLogText[ResultLogSize];

extern const char OwnerCodeList[OwnerCodeCount][5];
extern std::uint8_t OwnerMatchHistogram[5];

extern std::uint8_t CodeVotes[CodeLength][VoteIndexCount];
extern char VotedCode[16];
extern std::uint8_t SizeTypeVotes[SizeTypeLength][VoteIndexCount];
extern char VotedSizeType[8];

//--- Receiving and merging

void ResetMergedResults(MergedResults& r);
bool AcceptResult(MergedResults& r, const ResultRecord& received, std::uint8_t photoSetMode);
void MergeResults(MergedResults& r, std::uint8_t photoSetMode);
void FillType(char* target);

//--- Votes and repair

int MatchOwnerCode(const char* code);
int IsCheckDigitValid(const char* code);
void VoteCode(const char* code);
void VoteSizeType(const char* sizeType);
int DecideCode();
int DecideSizeType();
char IndexToChar(int index);

bool IsInFrontGroup(const ResultRecord& result);
bool IsInRearGroup(const ResultRecord& result);

} // namespace qenta
