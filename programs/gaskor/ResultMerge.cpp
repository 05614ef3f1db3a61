// Result merging of the controller.
//
// Receiving:
//   ResetMergedResults    forget the results of the last directory
//   AcceptResult          check, log and store one record, then merge
//   MergeResults          the four-photo merge, or Count / One / Two / Six
//   FillType              fill unread size-type places from the incoming record
// Votes and repair:
//   MatchOwnerCode, IsCheckDigitValid, VoteCode, VoteSizeType, DecideCode, DecideSizeType, IndexToChar
// Statics: IsCodeText, IsWellFormed, CopyText, AppendLog, VoteIndexOf, InSet, CodeVoteInto, TypeVoteInto,
//   TryCombinations, MergeFourPhotos, MergeOneContainer, MergeTwoContainers, MergeSixUndecided
#include "programs/gaskor/ResultMerge.h"

#include "engine/locate/ContainerCode.h"

#include <cstdio>
#include <cstring>

namespace qenta {

ResultRecord IncomingResult;
ResultRecord ReceivedResults[MaxReceivedResults];
char ResultLogText[ResultLogSize];

std::uint8_t OwnerMatchHistogram[5];
std::uint8_t CodeVotes[CodeLength][VoteIndexCount];
char VotedCode[16];
std::uint8_t SizeTypeVotes[SizeTypeLength][VoteIndexCount];
char VotedSizeType[8];

// "MOGU" is listed twice; the repair only asks whether some entry matches.
constexpr char OwnerCodeList[OwnerCodeCount][5] = {
    "ABLU", "ACFU", "AMFU", "APHU", "APLS", "APLU", "APMU", "APZU", "ARMU", "AWSU", "BAXU", "BAFU", // 0-11
    "BHCU", "BMOU", "BSIU", "CAIU", "CAKM", "CARU", "CAXU", "CBHU", "CCLU", "CCRU", "CHPU", "CIFU", // 12-23
    "CGMU", "CLHU", "CLLU", "CLOU", "CMAU", "CMBU", "CMCU", "CNCU", "CNIU", "CPIU", "CPBU", "CPSU", // 24-35
    "CRLU", "CRSU", "CRXU", "CSOU", "CSVU", "CTXU", "CXIU", "DFSU", "DJLU", "DLCU", "DNAU", "DVRU", // 36-47
    "EASU", "EAXU", "ECMU", "EISU", "ELCU", "EMCU", "EXFU", "EOLU", "ETNU", "EURU", "FBLU", "FBXU", // 48-59
    "FCIU", "FEAU", "FSCU", "GATU", "GESU", "GLDU", "GMMU", "GMTU", "GSIU", "GSTU", "GVCU", "GVDU", // 60-71
    "HALU", "HAHU", "HDMU", "HJCU", "HHCU", "HLCU", "HLXU", "ICOU", "ICSU", "IEAU", "IKKU", "ILCU", // 72-83
    "IMTU", "INBU", "INKU", "IPXU", "IRNU", "IRSU", "ISMU", "ITLU", "JAYU", "JHSU", "JOLU", "JXLU", // 84-95
    "KAMU", "KHLU", "KHJU", "KKFU", "KKTU", "KLFU", "KLTU", "KMBU", "KMLU", "KMTU", "KNLU", "LBIU", // 96-107
    "LTIU", "MAEU", "MARU", "MDFU", "MEDU", "MISU", "MLCU", "MMCU", "MOAU", "MOGU", "MOEU", "MOFU", // 108-119
    "MOGU", "MOLU", "MORU", "MOTU", "MSCU", "MSKU", "MSLU", "MWCU", "MWMU", "NCCU", "NDLU", "NEPU", // 120-131
    "NOLU", "NOSU", "NRSU", "NSSU", "NSLU", "NYKU", "OCLU", "OOLU", "OPRU", "OTAU", "PAAU", "PCIU", // 132-143
    "PCLU", "PCSU", "PDLU", "PGRU", "PKRU", "PMLU", "POCU", "PONU", "PRSU", "PSSU", "REGU", "RMCU", // 144-155
    "RWTU", "SAMU", "SARU", "SCMU", "SCZU", "SEAU", "SECS", "SENU", "SGCU", "SHXU", "SIIU", "SITU", // 156-167
    "SKLU", "SKHU", "SNBU", "SNGU", "SNTU", "SUDU", "SVWU", "TCKU", "TCNU", "TEXU", "TGHU", "TIFU", // 168-179
    "TMLU", "TOLU", "TOPU", "TPCU", "TPHU", "TPXU", "TRIU", "TRLU", "TTNU", "TCIU", "TWCU", "UACU", // 180-191
    "UESU", "UETU", "UGMU", "UTCU", "UXXU", "WFHU", "WGCU", "WHLU", "WLNU", "WSDU", "WWWU", "XINU", // 192-203
    "XTRU", "YMCU", "YMLU", "YPCU", "ZCSU", "ZIMU", "ZJSU", "ZRMU",                                 // 204-211
};
static_assert(OwnerCodeList[OwnerCodeCount - 1][0] == 'Z' && OwnerCodeList[OwnerCodeCount - 1][3] == 'U',
              "owner-code list must be complete");

namespace {

enum class ResultSet { All, Front, Rear };

// A code or size type holds capital letters, digits and '?' for a place not read, and
// no more places than it has; the field ends with a NUL.
bool IsCodeText(const char* text, std::size_t fieldSize, int places) {
    for (std::size_t n = 0; n < fieldSize; ++n) {
        const char c = text[n];
        if (c == '\0') return true;
        if (static_cast<int>(n) >= places || !((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '?'))
            return false;
    }
    return false;
}

// The contract fixes these ranges and characters; anything else did not come from a
// recognizer of this system, and the controller draws only what a code can hold.
bool IsWellFormed(const ResultRecord& r) {
    return r.camera >= 1 && r.camera <= 4 && r.imageIndex <= 1 && r.codeStatus <= 2 && r.sizeTypeFound <= 1 &&
           IsCodeText(r.code, sizeof r.code, CodeLength) && IsCodeText(r.sizeType, sizeof r.sizeType, SizeTypeLength);
}

void CopyText(char* dst, std::size_t dstSize, const char* src) {
    std::size_t n = 0;
    while (n + 1 < dstSize && src[n] != '\0') {
        dst[n] = src[n];
        ++n;
    }
    dst[n] = '\0';
}

template <std::size_t N> void CopyText(char (&dst)[N], const char* src) {
    CopyText(dst, N, src);
}

// A line that does not fit whole is left out rather than cut.
void AppendLog(const char* code, const char* sizeType) {
    char line[64];
    int n = std::snprintf(line, sizeof line, "%s %s\r\n", code, sizeType);
    std::size_t used = std::strlen(ResultLogText);
    if (n > 0 && used + static_cast<std::size_t>(n) < sizeof ResultLogText) {
        std::memcpy(ResultLogText + used, line, static_cast<std::size_t>(n) + 1);
    }
}

int VoteIndexOf(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'Z') return 10 + (c - 'A');
    return -1;
}

bool IsSure(const ResultRecord& r) {
    return r.codeStatus == 1;
}

bool InSet(const ResultRecord& r, ResultSet set) {
    switch (set) {
    case ResultSet::Front:
        return IsInFrontGroup(r);
    case ResultSet::Rear:
        return IsInRearGroup(r);
    default:
        return true;
    }
}

int ReceivedCount(const MergedResults& m) {
    if (m.resultCount < 0) return 0;
    return m.resultCount < MaxReceivedResults ? m.resultCount : MaxReceivedResults;
}

int CodeVote(const MergedResults& m, ResultSet set) {
    std::memset(CodeVotes, 0, sizeof CodeVotes);
    for (int i = 0; i < ReceivedCount(m); ++i) {
        if (ReceivedResults[i].codeStatus != 0 && InSet(ReceivedResults[i], set)) VoteCode(ReceivedResults[i].code);
    }
    return DecideCode();
}

void CodeVoteInto(const MergedResults& m, ResultSet set, char (&target)[16], std::uint8_t& state) {
    int decided = CodeVote(m, set);
    state = static_cast<std::uint8_t>(decided);
    if (decided == 1) CopyText(target, VotedCode);
}

void TypeVoteInto(const MergedResults& m, ResultSet set, char (&target)[8], std::uint8_t& state, const char* fallback) {
    std::memset(SizeTypeVotes, 0, sizeof SizeTypeVotes);
    for (int i = 0; i < ReceivedCount(m); ++i) {
        if (ReceivedResults[i].sizeTypeFound != 0 && InSet(ReceivedResults[i], set)) {
            VoteSizeType(ReceivedResults[i].sizeType);
        }
    }
    int decided = DecideSizeType();
    state = static_cast<std::uint8_t>(decided);
    CopyText(target, decided == 1 ? VotedSizeType : fallback);
}

void ClearRear(MergedResults& m) {
    m.rearCode[0] = '\0';
    m.rearSizeType[0] = '\0';
}

int FirstSure(const MergedResults& m, ResultSet set) {
    for (int i = 0; i < ReceivedCount(m); ++i) {
        if (IsSure(ReceivedResults[i]) && InSet(ReceivedResults[i], set)) return i;
    }
    return -1;
}

void MergeFourPhotos(MergedResults& m) {
    m.mergeState = MERGE_FOUR_PHOTOS;
    FillType(m.frontSizeType);
    if (m.frontCodeState != 1 && IsSure(IncomingResult)) {
        CopyText(m.frontCode, IncomingResult.code);
        m.frontCodeState = 1;
    }
    if (m.frontTypeState != 1) {
        // Without a fallback here: the default waits for the fourth result.
        std::memset(SizeTypeVotes, 0, sizeof SizeTypeVotes);
        for (int i = 0; i < ReceivedCount(m); ++i) {
            if (ReceivedResults[i].sizeTypeFound != 0) VoteSizeType(ReceivedResults[i].sizeType);
        }
        m.frontTypeState = static_cast<std::uint8_t>(DecideSizeType());
        if (m.frontTypeState == 1) CopyText(m.frontSizeType, VotedSizeType);
    }
    if (m.frontCodeState == 1 && m.frontTypeState == 1) {
        ClearRear(m);
        return;
    }
    if (m.resultCount != 4) return;
    if (m.frontCodeState != 1) {
        CodeVoteInto(m, ResultSet::All, m.frontCode, m.frontCodeState);
        if (m.frontCodeState != 1) {
            for (int i = 0; i < ReceivedCount(m); ++i) {
                if (ReceivedResults[i].codeStatus == 2) {
                    CopyText(m.frontCode, ReceivedResults[i].code);
                    m.frontCodeState = 2;
                    break;
                }
            }
        }
    }
    TypeVoteInto(m, ResultSet::All, m.frontSizeType, m.frontTypeState, DEFAULT_TWO_SIZE_TYPE);
}

void MergeOneContainer(MergedResults& m) {
    FillType(m.frontSizeType);
    int sure = FirstSure(m, ResultSet::All);
    if (sure >= 0) {
        CopyText(m.frontCode, ReceivedResults[sure].code);
        m.frontCodeState = 1;
        ClearRear(m);
        return;
    }
    if (m.resultCount == 6) {
        CodeVoteInto(m, ResultSet::All, m.frontCode, m.frontCodeState);
        TypeVoteInto(m, ResultSet::All, m.frontSizeType, m.frontTypeState, DEFAULT_ONE_SIZE_TYPE);
        ClearRear(m);
    }
}

void TwoTypeVotes(MergedResults& m) {
    TypeVoteInto(m, ResultSet::Front, m.frontSizeType, m.frontTypeState, DEFAULT_TWO_SIZE_TYPE);
    TypeVoteInto(m, ResultSet::Rear, m.rearSizeType, m.rearTypeState, DEFAULT_TWO_SIZE_TYPE);
}

void MergeTwoContainers(MergedResults& m) {
    for (int i = 0; i < ReceivedCount(m); ++i) {
        const ResultRecord& r = ReceivedResults[i];
        if (!IsSure(r)) continue;
        if (m.rearCodeState == 0 && IsInRearGroup(r)) {
            CopyText(m.rearCode, r.code);
            m.rearCodeState = 1;
        }
        if (m.frontCodeState == 0 && IsInFrontGroup(r)) {
            CopyText(m.frontCode, r.code);
            m.frontCodeState = 1;
        }
        if (m.frontCodeState == 1 && m.rearCodeState == 1) {
            TwoTypeVotes(m);
            return;
        }
    }
    if (m.resultCount == 6) {
        if (m.frontCodeState == 0) CodeVoteInto(m, ResultSet::Front, m.frontCode, m.frontCodeState);
        if (m.rearCodeState == 0) CodeVoteInto(m, ResultSet::Rear, m.rearCode, m.rearCodeState);
        TwoTypeVotes(m);
    }
}

// Only at the sixth result of a directory whose size types did not tell the container count.
void MergeSixUndecided(MergedResults& m) {
    int front = FirstSure(m, ResultSet::Front);
    int rear = FirstSure(m, ResultSet::Rear);
    if (front >= 0 && rear >= 0) {
        if (std::strcmp(ReceivedResults[front].code, ReceivedResults[rear].code) != 0) {
            m.mergeState = MERGE_TWO_CONTAINERS;
            MergeTwoContainers(m);
        } else {
            m.mergeState = MERGE_ONE_CONTAINER;
            TypeVoteInto(m, ResultSet::All, m.frontSizeType, m.frontTypeState, DEFAULT_ONE_SIZE_TYPE);
            MergeOneContainer(m);
        }
        return;
    }
    if (front >= 0 || rear >= 0) {
        CopyText(m.frontCode, ReceivedResults[front >= 0 ? front : rear].code);
        m.frontCodeState = 1;
        m.mergeState = MERGE_ONE_CONTAINER;
        ClearRear(m);
        return;
    }
    CodeVoteInto(m, ResultSet::Front, m.frontCode, m.frontCodeState);
    CodeVoteInto(m, ResultSet::Rear, m.rearCode, m.rearCodeState);
    if (m.frontCodeState == 1 && m.rearCodeState == 1) {
        int same = 0;
        for (int p = 0; p < CodeLength; ++p) same += m.frontCode[p] == m.rearCode[p];
        if (same <= 9) {
            m.mergeState = MERGE_TWO_CONTAINERS;
            return;
        }
        m.mergeState = MERGE_ONE_CONTAINER;
    }
    CodeVoteInto(m, ResultSet::All, m.frontCode, m.frontCodeState);
    if (m.frontCodeState != 1) {
        for (int i = 0; i < ReceivedCount(m); ++i) {
            if (ReceivedResults[i].codeStatus != 0) {
                CopyText(m.frontCode, ReceivedResults[i].code);
                m.frontCodeState = ReceivedResults[i].codeStatus;
                break;
            }
        }
    }
    m.mergeState = MERGE_ONE_CONTAINER;
    ClearRear(m);
}

// Nested loops over the undecided positions, the first one outermost, indexes ascending.
bool TryCombinations(char (&candidate)[16], const int* undecided, int count, int depth) {
    if (depth == count) return MatchOwnerCode(candidate) == 4 && IsCheckDigitValid(candidate) == 1;
    int p = undecided[depth];
    for (int index = 0; index < VoteIndexCount; ++index) {
        if (CodeVotes[p][index] == 0) continue;
        candidate[p] = IndexToChar(index);
        if (TryCombinations(candidate, undecided, count, depth + 1)) return true;
    }
    return false;
}

} // namespace

bool IsInFrontGroup(const ResultRecord& r) {
    return r.camera == 4 || ((r.camera == 2 || r.camera == 3) && r.imageIndex == 0);
}

bool IsInRearGroup(const ResultRecord& r) {
    return r.camera == 1 || ((r.camera == 2 || r.camera == 3) && r.imageIndex == 1);
}

void ResetMergedResults(MergedResults& m) {
    ResultLogText[0] = '\0';
    m.resultCount = 0;
    m.mergeState = MERGE_UNDECIDED;
    m.frontCodeState = 0;
    m.rearCodeState = 0;
    m.frontTypeState = 0;
    m.rearTypeState = 0;
    m.frontCode[0] = '\0';
    m.rearCode[0] = '\0';
    m.frontSizeType[0] = '\0';
    m.rearSizeType[0] = '\0';
}

// Takes one received record: logs it, stores it in the next slot and merges.
//   received      the 28 bytes as copied out of the controller's own memory
//   photoSetMode  PHOTO_SET_SIX, PHOTO_SET_FOUR or 0 (no set dispatched yet)
// Returns false, and changes nothing, for a record outside the contract's ranges, with
// a code longer than 11 or a size type longer than 4 places, or with a character that no
// code holds, or when all slots are taken; the caller then has nothing to show or repaint.
// A code marked confirmed whose check digit is wrong is kept as not confirmed.
bool AcceptResult(MergedResults& m, const ResultRecord& received, std::uint8_t photoSetMode) {
    if (!IsWellFormed(received)) return false;
    if (m.resultCount < 0 || m.resultCount >= MaxReceivedResults) return false;
    IncomingResult = received;
    if (IncomingResult.codeStatus == CODE_CONFIRMED && IsCheckDigitValid(IncomingResult.code) != 1)
        IncomingResult.codeStatus = CODE_UNCONFIRMED;
    AppendLog(IncomingResult.code, IncomingResult.sizeType);
    ReceivedResults[m.resultCount] = IncomingResult;
    ++m.resultCount;
    MergeResults(m, photoSetMode);
    return true;
}

// Merges IncomingResult, already stored, with all results of the directory.
// Count, One, Two and Six run in this order: a result that decides the container
// count is merged by One or Two in the same call.
void MergeResults(MergedResults& m, std::uint8_t photoSetMode) {
    if (photoSetMode == PHOTO_SET_FOUR) {
        MergeFourPhotos(m);
        return;
    }
    if (m.mergeState == MERGE_UNDECIDED && IncomingResult.sizeTypeFound == 1) {
        char first = IncomingResult.sizeType[0];
        if (first == '4' || first == 'L' || first == '9') {
            m.mergeState = MERGE_ONE_CONTAINER;
            CopyText(m.frontSizeType, IncomingResult.sizeType);
            m.frontTypeState = 1;
        } else if (first == '2') {
            m.mergeState = MERGE_TWO_CONTAINERS;
        }
    }
    if (m.mergeState == MERGE_ONE_CONTAINER) {
        MergeOneContainer(m);
    } else if (m.mergeState == MERGE_TWO_CONTAINERS) {
        MergeTwoContainers(m);
    } else if (m.mergeState == MERGE_UNDECIDED && m.resultCount == 6) {
        MergeSixUndecided(m);
    }
}

// Fills each '?' among the first four places of target with the incoming record's
// size-type character there, when the record found a size type that read that place.
void FillType(char* target) {
    if (target[0] == '\0' || IncomingResult.sizeTypeFound != 1) return;
    for (int p = 0; p < SizeTypeLength && target[p] != '\0'; ++p) {
        char incoming = IncomingResult.sizeType[p];
        if (incoming == '\0') break;
        if (target[p] == '?' && incoming != '?') target[p] = incoming;
    }
}

// Returns the largest number of places (0..4) in which the first four characters of
// code agree with one owner-code entry; OwnerMatchHistogram counts the entries per agreement.
int MatchOwnerCode(const char* code) {
    std::memset(OwnerMatchHistogram, 0, sizeof OwnerMatchHistogram);
    for (const auto& entry : OwnerCodeList) {
        int equal = 0;
        for (int p = 0; p < 4 && code[p] != '\0'; ++p) equal += code[p] == entry[p];
        ++OwnerMatchHistogram[equal];
    }
    for (int count = 4; count >= 1; --count) {
        if (OwnerMatchHistogram[count] != 0) return count;
    }
    return 0;
}

// 1 when code is eleven characters, letters then digits, and its check digit is right.
// The shape test keeps the letter table's index in range; voted candidates always pass it.
int IsCheckDigitValid(const char* code) {
    for (int p = 0; p < CodeLength; ++p) {
        char c = code[p];
        bool fits = p < 4 ? (c >= 'A' && c <= 'Z') : ((c >= '0' && c <= '9') || (c == '?' && p < 10));
        if (!fits) return 0;
    }
    std::uint8_t digit = ComputeCheckDigit(code);
    return digit == static_cast<std::uint8_t>(code[10]) ? 1 : 0; // a digit, never the 0xFF of "no digit"
}

// Owner places vote for letters only, serial and check-digit places for digits only.
void VoteCode(const char* code) {
    for (int p = 0; p < CodeLength && code[p] != '\0'; ++p) {
        int index = VoteIndexOf(code[p]);
        if (index < 0) continue;
        if ((p < 4) == (index >= 10)) ++CodeVotes[p][index];
    }
}

// A '3' is read where a '2' is printed often enough that it counts as a '2'.
void VoteSizeType(const char* sizeType) {
    for (int p = 0; p < SizeTypeLength && sizeType[p] != '\0'; ++p) {
        int index = VoteIndexOf(sizeType[p]);
        if (index < 0) continue;
        if (index == 3) index = 2;
        ++SizeTypeVotes[p][index];
    }
}

// Chooses VotedCode from CodeVotes, repairing up to three undecided places with the
// owner-code list and the check digit. Returns 1 when VotedCode was set; on 0 it is unchanged.
// Note: rows of undecided places without votes are filled with a vote for every
// letter or digit, so CodeVotes is changed.
int DecideCode() {
    char sure[CodeLength];
    char weak[CodeLength];
    bool anySure = false;
    for (int p = 0; p < CodeLength; ++p) {
        int most = 0;
        int first = 0;
        int holders = 0;
        for (int index = 0; index < VoteIndexCount; ++index) {
            int votes = CodeVotes[p][index];
            if (votes > most) {
                most = votes;
                first = index;
                holders = 1;
            } else if (votes == most && votes > 0) {
                ++holders;
            }
        }
        sure[p] = '\0';
        weak[p] = '\0';
        if (most > 1 && holders == 1) {
            sure[p] = IndexToChar(first);
            anySure = true;
        } else if (most == 1) {
            weak[p] = IndexToChar(first);
        }
    }
    // A single reading has no majorities: take it as it stands.
    if (!anySure) std::memcpy(sure, weak, sizeof sure);

    int undecided[CodeLength];
    int undecidedCount = 0;
    int emptyRows = 0;
    for (int p = 0; p < CodeLength; ++p) {
        if (sure[p] != '\0') continue;
        undecided[undecidedCount++] = p;
        bool hasVotes = false;
        for (int index = 0; index < VoteIndexCount; ++index) hasVotes = hasVotes || CodeVotes[p][index] != 0;
        if (!hasVotes) {
            int from = p < 4 ? 10 : 0;
            int to = p < 4 ? VoteIndexCount : 10;
            for (int index = from; index < to; ++index) CodeVotes[p][index] = 1;
            ++emptyRows;
        }
    }
    if (emptyRows > 4 || undecidedCount > 3) return 0;

    char candidate[16] = {};
    std::memcpy(candidate, sure, sizeof sure);
    if (undecidedCount > 0 && !TryCombinations(candidate, undecided, undecidedCount, 0)) return 0;
    std::memcpy(VotedCode, candidate, sizeof VotedCode);
    return 1;
}

// Chooses VotedSizeType from SizeTypeVotes, ties to the lowest index, '?' for an empty
// place. Returns 1 when every place was decided.
int DecideSizeType() {
    int decided = 1;
    for (int p = 0; p < SizeTypeLength; ++p) {
        int most = 0;
        int best = -1;
        for (int index = 0; index < VoteIndexCount; ++index) {
            if (SizeTypeVotes[p][index] > most) {
                most = SizeTypeVotes[p][index];
                best = index;
            }
        }
        VotedSizeType[p] = best < 0 ? '?' : IndexToChar(best);
        if (best < 0) decided = 0;
    }
    VotedSizeType[SizeTypeLength] = '\0';
    return decided;
}

char IndexToChar(int index) {
    return static_cast<char>(index < 10 ? '0' + index : 'A' + index - 10);
}

} // namespace qenta
