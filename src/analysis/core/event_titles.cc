/*
 * Turns an event into the text shown for it: a title from one of two constant tables, a time text
 * cut from a stamp, and the heading lines that carry both. titleFor searches by archive category
 * and code, titleForEventName by the log summary's event name, and both let titleOf pick the
 * console or the syslog wording. reportTimeText yields 15 characters for a full stamp, just the
 * width headingLines gives its first column. No state is kept between calls, so the functions may
 * be called in any order.
 */
#include "analysis/core/event_titles.h"

#include <array>

#include "analysis/core/text_fields.h"

namespace krlog::analysis {

namespace {

// Titles of every event by archive category and ErrorCode, walked in this
// order; a later matching row would replace an earlier one, but no two rows
// share a key. Unit numbers count from the first code of each range.
constexpr std::array<EventTitleRow, 182> kEventTitleRows = {{
    {"ERR_CORE", "00", "ERROR CORE [CORE00]", "ERROR CORE [00]"},
    {"ERR_CORE", "01", "ERROR CORE [CORE01]", "ERROR CORE [01]"},
    {"ERR_CORE", "02", "ERROR CORE [CORE02]", "ERROR CORE [02]"},
    {"ERR_CORE", "03", "ERROR CORE [CORE03]", "ERROR CORE [03]"},
    {"ERR_CORE", "04", "ERROR CORE [CORE04]", "ERROR CORE [04]"},
    {"ERR_CORE", "05", "ERROR CORE [CORE05]", "ERROR CORE [05]"},
    {"ERR_CORE", "06", "ERROR CORE [CORE06]", "ERROR CORE [06]"},
    {"ERR_CORE", "07", "ERROR CORE [CORE07]", "ERROR CORE [07]"},
    {"ERR_CORE", "08", "ERROR CORE [CORE08]", "ERROR CORE [08]"},
    {"ERR_CORE", "09", "ERROR CORE [CORE09]", "ERROR CORE [09]"},
    {"ERR_CORE", "0a", "ERROR CORE [CORE10]", "ERROR CORE [0A]"},
    {"ERR_CORE", "0b", "ERROR CORE [CORE11]", "ERROR CORE [0B]"},
    {"ERR_CORE", "0c", "ERROR CORE [CORE12]", "ERROR CORE [0C]"},
    {"ERR_CORE", "0d", "ERROR CORE [CORE13]", "ERROR CORE [0D]"},
    {"ERR_CORE", "0e", "ERROR CORE [CORE14]", "ERROR CORE [0E]"},
    {"ERR_CORE", "0f", "ERROR CORE [CORE15]", "ERROR CORE [0F]"},
    {"ERR_CORE", "10", "ERROR CORE [CORE16]", "ERROR CORE [10]"},
    {"ERR_CORE", "11", "ERROR CORE [CORE17]", "ERROR CORE [11]"},
    {"ERR_CORE", "ff", "ERROR CORE [FF]", "ERROR CORE [FF]"},
    {"ERR_CCMN", "18", "ERROR CORE CMN [NRT00]", "ERROR CORE CMN [18]"},
    {"ERR_CCMN", "19", "ERROR CORE CMN [NRT01]", "ERROR CORE CMN [19]"},
    {"ERR_CCMN", "1a", "ERROR CORE CMN [NRT02]", "ERROR CORE CMN [1A]"},
    {"ERR_CCMN", "1b", "ERROR CORE CMN [NRT03]", "ERROR CORE CMN [1B]"},
    {"ERR_CCMN", "1c", "ERROR CORE CMN [NRT04]", "ERROR CORE CMN [1C]"},
    {"ERR_CCMN", "1d", "ERROR CORE CMN [NRT05]", "ERROR CORE CMN [1D]"},
    {"ERR_CCMN", "1e", "ERROR CORE CMN [NRT06]", "ERROR CORE CMN [1E]"},
    {"ERR_CCMN", "1f", "ERROR CORE CMN [NRT07]", "ERROR CORE CMN [1F]"},
    {"ERR_CCMN", "20", "ERROR CORE CMN [NRT08]", "ERROR CORE CMN [20]"},
    {"ERR_CCMN", "21", "ERROR CORE CMN [NRT09]", "ERROR CORE CMN [21]"},
    {"ERR_CCMN", "22", "ERROR CORE CMN [NRT10]", "ERROR CORE CMN [22]"},
    {"ERR_CCMN", "23", "ERROR CORE CMN [NRT11]", "ERROR CORE CMN [23]"},
    {"ERR_CCMN", "24", "ERROR CORE CMN [NRT12]", "ERROR CORE CMN [24]"},
    {"ERR_CCMN", "25", "ERROR CORE CMN [NRT13]", "ERROR CORE CMN [25]"},
    {"ERR_CCMN", "26", "ERROR CORE CMN [NRT14]", "ERROR CORE CMN [26]"},
    {"ERR_CCMN", "27", "ERROR CORE CMN [NRT15]", "ERROR CORE CMN [27]"},
    {"ERR_CCMN", "28", "ERROR CORE CMN [NRT16]", "ERROR CORE CMN [28]"},
    {"ERR_CCMN", "29", "ERROR CORE CMN [NRT17]", "ERROR CORE CMN [29]"},
    {"ERR_CCMN", "30", "ERROR CORE CMN [LLC00]", "ERROR CORE CMN [30]"},
    {"ERR_CCMN", "31", "ERROR CORE CMN [LLC01]", "ERROR CORE CMN [31]"},
    {"ERR_CCMN", "32", "ERROR CORE CMN [LLC02]", "ERROR CORE CMN [32]"},
    {"ERR_CCMN", "33", "ERROR CORE CMN [LLC03]", "ERROR CORE CMN [33]"},
    {"ERR_CCMN", "34", "ERROR CORE CMN [LLC04]", "ERROR CORE CMN [34]"},
    {"ERR_CCMN", "35", "ERROR CORE CMN [LLC05]", "ERROR CORE CMN [35]"},
    {"ERR_CCMN", "36", "ERROR CORE CMN [LLC06]", "ERROR CORE CMN [36]"},
    {"ERR_CCMN", "37", "ERROR CORE CMN [LLC07]", "ERROR CORE CMN [37]"},
    {"ERR_CCMN", "38", "ERROR CORE CMN [LLC08]", "ERROR CORE CMN [38]"},
    {"ERR_CCMN", "39", "ERROR CORE CMN [LLC09]", "ERROR CORE CMN [39]"},
    {"ERR_CCMN", "3a", "ERROR CORE CMN [LLC10]", "ERROR CORE CMN [3A]"},
    {"ERR_CCMN", "3b", "ERROR CORE CMN [LLC11]", "ERROR CORE CMN [3B]"},
    {"ERR_CCMN", "3c", "ERROR CORE CMN [LLC12]", "ERROR CORE CMN [3C]"},
    {"ERR_CCMN", "3d", "ERROR CORE CMN [LLC13]", "ERROR CORE CMN [3D]"},
    {"ERR_CCMN", "3e", "ERROR CORE CMN [LLC14]", "ERROR CORE CMN [3E]"},
    {"ERR_CCMN", "3f", "ERROR CORE CMN [LLC15]", "ERROR CORE CMN [3F]"},
    {"ERR_CCMN", "40", "ERROR CORE CMN [MCU0]", "ERROR CORE CMN [40]"},
    {"ERR_CCMN", "41", "ERROR CORE CMN [MCU1]", "ERROR CORE CMN [41]"},
    {"ERR_CCMN", "42", "ERROR CORE CMN [MCU2]", "ERROR CORE CMN [42]"},
    {"ERR_CCMN", "43", "ERROR CORE CMN [MCU3]", "ERROR CORE CMN [43]"},
    {"ERR_CCMN", "44", "ERROR CORE CMN [MCU4]", "ERROR CORE CMN [44]"},
    {"ERR_CCMN", "45", "ERROR CORE CMN [MCU5]", "ERROR CORE CMN [45]"},
    {"ERR_CCMN", "ff", "ERROR CORE CMN [FF]", "ERROR CORE CMN [FF]"},
    {"ERR_HBM", "d8", "ERROR HBM [HBM0]", "ERROR HBM [D8]"},
    {"ERR_HBM", "d9", "ERROR HBM [HBM1]", "ERROR HBM [D9]"},
    {"ERR_HBM", "da", "ERROR HBM [HBM2]", "ERROR HBM [DA]"},
    {"ERR_HBM", "db", "ERROR HBM [HBM3]", "ERROR HBM [DB]"},
    {"ERR_HBM", "dc", "ERROR HBM [HBM4]", "ERROR HBM [DC]"},
    {"ERR_HBM", "dd", "ERROR HBM [HBM5]", "ERROR HBM [DD]"},
    {"ERR_CHIP", "48", "ERROR CHIP CMN", "ERROR CHIP CMN"},
    {"ERR_CHIP", "ff", "ERROR CHIP CMN [FF]", "ERROR CHIP CMN [FF]"},
    {"ERR_ENVE", "any", "ERROR ENV", "ERROR ENV"},
    {"ERR_SENS", "4c", "ERROR CHIP SENSOR", "ERROR CHIP SENSOR"},
    {"ERR_SENS", "ff", "ERROR CHIP SENSOR [FF]", "ERROR CHIP SENSOR [FF]"},
    {"ERR_LINK", "any", "ERROR LINK", "ERROR LINK"},
    {"ERR_INIT", "any", "ERROR INIT", "ERROR INIT"},
    {"ERR_HTBT", "d2", "ERROR HEARTBEAT", "ERROR HEARTBEAT"},
    {"ERR_HTBT", "d3", "ERROR HEARTBEAT", "ERROR HEARTBEAT"},
    {"ERR_HTBT", "d4", "ERROR HEARTBEAT", "ERROR HEARTBEAT"},
    {"CRCT_MCU", "50", "CORRECTABLE ERR [MCU0 Memory]", "CORRECTABLE ERR [50]"},
    {"CRCT_MCU", "51", "CORRECTABLE ERR [MCU1 Memory]", "CORRECTABLE ERR [51]"},
    {"CRCT_MCU", "52", "CORRECTABLE ERR [MCU2 Memory]", "CORRECTABLE ERR [52]"},
    {"CRCT_MCU", "53", "CORRECTABLE ERR [MCU3 Memory]", "CORRECTABLE ERR [53]"},
    {"CRCT_MCU", "54", "CORRECTABLE ERR [MCU4 Memory]", "CORRECTABLE ERR [54]"},
    {"CRCT_MCU", "55", "CORRECTABLE ERR [MCU5 Memory]", "CORRECTABLE ERR [55]"},
    {"CRCT_LLC", "58", "CORRECTABLE ERR [LLC00 Memory]", "CORRECTABLE ERR [58]"},
    {"CRCT_LLC", "59", "CORRECTABLE ERR [LLC01 Memory]", "CORRECTABLE ERR [59]"},
    {"CRCT_LLC", "5a", "CORRECTABLE ERR [LLC02 Memory]", "CORRECTABLE ERR [5A]"},
    {"CRCT_LLC", "5b", "CORRECTABLE ERR [LLC03 Memory]", "CORRECTABLE ERR [5B]"},
    {"CRCT_LLC", "5c", "CORRECTABLE ERR [LLC04 Memory]", "CORRECTABLE ERR [5C]"},
    {"CRCT_LLC", "5d", "CORRECTABLE ERR [LLC05 Memory]", "CORRECTABLE ERR [5D]"},
    {"CRCT_LLC", "5e", "CORRECTABLE ERR [LLC06 Memory]", "CORRECTABLE ERR [5E]"},
    {"CRCT_LLC", "5f", "CORRECTABLE ERR [LLC07 Memory]", "CORRECTABLE ERR [5F]"},
    {"CRCT_LLC", "60", "CORRECTABLE ERR [LLC08 Memory]", "CORRECTABLE ERR [60]"},
    {"CRCT_LLC", "61", "CORRECTABLE ERR [LLC09 Memory]", "CORRECTABLE ERR [61]"},
    {"CRCT_LLC", "62", "CORRECTABLE ERR [LLC10 Memory]", "CORRECTABLE ERR [62]"},
    {"CRCT_LLC", "63", "CORRECTABLE ERR [LLC11 Memory]", "CORRECTABLE ERR [63]"},
    {"CRCT_LLC", "64", "CORRECTABLE ERR [LLC12 Memory]", "CORRECTABLE ERR [64]"},
    {"CRCT_LLC", "65", "CORRECTABLE ERR [LLC13 Memory]", "CORRECTABLE ERR [65]"},
    {"CRCT_LLC", "66", "CORRECTABLE ERR [LLC14 Memory]", "CORRECTABLE ERR [66]"},
    {"CRCT_LLC", "67", "CORRECTABLE ERR [LLC15 Memory]", "CORRECTABLE ERR [67]"},
    {"CRCT_COR", "68", "CORRECTABLE ERR [CORE00 Data Path]", "CORRECTABLE ERR [68]"},
    {"CRCT_COR", "69", "CORRECTABLE ERR [CORE01 Data Path]", "CORRECTABLE ERR [69]"},
    {"CRCT_COR", "6a", "CORRECTABLE ERR [CORE02 Data Path]", "CORRECTABLE ERR [6A]"},
    {"CRCT_COR", "6b", "CORRECTABLE ERR [CORE03 Data Path]", "CORRECTABLE ERR [6B]"},
    {"CRCT_COR", "6c", "CORRECTABLE ERR [CORE04 Data Path]", "CORRECTABLE ERR [6C]"},
    {"CRCT_COR", "6d", "CORRECTABLE ERR [CORE05 Data Path]", "CORRECTABLE ERR [6D]"},
    {"CRCT_COR", "6e", "CORRECTABLE ERR [CORE06 Data Path]", "CORRECTABLE ERR [6E]"},
    {"CRCT_COR", "6f", "CORRECTABLE ERR [CORE07 Data Path]", "CORRECTABLE ERR [6F]"},
    {"CRCT_COR", "70", "CORRECTABLE ERR [CORE08 Data Path]", "CORRECTABLE ERR [70]"},
    {"CRCT_COR", "71", "CORRECTABLE ERR [CORE09 Data Path]", "CORRECTABLE ERR [71]"},
    {"CRCT_COR", "72", "CORRECTABLE ERR [CORE10 Data Path]", "CORRECTABLE ERR [72]"},
    {"CRCT_COR", "73", "CORRECTABLE ERR [CORE11 Data Path]", "CORRECTABLE ERR [73]"},
    {"CRCT_COR", "74", "CORRECTABLE ERR [CORE12 Data Path]", "CORRECTABLE ERR [74]"},
    {"CRCT_COR", "75", "CORRECTABLE ERR [CORE13 Data Path]", "CORRECTABLE ERR [75]"},
    {"CRCT_COR", "76", "CORRECTABLE ERR [CORE14 Data Path]", "CORRECTABLE ERR [76]"},
    {"CRCT_COR", "77", "CORRECTABLE ERR [CORE15 Data Path]", "CORRECTABLE ERR [77]"},
    {"CRCT_COR", "78", "CORRECTABLE ERR [CORE16 Data Path]", "CORRECTABLE ERR [78]"},
    {"CRCT_COR", "79", "CORRECTABLE ERR [CORE17 Data Path]", "CORRECTABLE ERR [79]"},
    {"CRCT_CMN", "80", "CORRECTABLE ERR [LLC00 Data Path]", "CORRECTABLE ERR [80]"},
    {"CRCT_CMN", "81", "CORRECTABLE ERR [LLC01 Data Path]", "CORRECTABLE ERR [81]"},
    {"CRCT_CMN", "82", "CORRECTABLE ERR [LLC02 Data Path]", "CORRECTABLE ERR [82]"},
    {"CRCT_CMN", "83", "CORRECTABLE ERR [LLC03 Data Path]", "CORRECTABLE ERR [83]"},
    {"CRCT_CMN", "84", "CORRECTABLE ERR [LLC04 Data Path]", "CORRECTABLE ERR [84]"},
    {"CRCT_CMN", "85", "CORRECTABLE ERR [LLC05 Data Path]", "CORRECTABLE ERR [85]"},
    {"CRCT_CMN", "86", "CORRECTABLE ERR [LLC06 Data Path]", "CORRECTABLE ERR [86]"},
    {"CRCT_CMN", "87", "CORRECTABLE ERR [LLC07 Data Path]", "CORRECTABLE ERR [87]"},
    {"CRCT_CMN", "88", "CORRECTABLE ERR [LLC08 Data Path]", "CORRECTABLE ERR [88]"},
    {"CRCT_CMN", "89", "CORRECTABLE ERR [LLC09 Data Path]", "CORRECTABLE ERR [89]"},
    {"CRCT_CMN", "8a", "CORRECTABLE ERR [LLC10 Data Path]", "CORRECTABLE ERR [8A]"},
    {"CRCT_CMN", "8b", "CORRECTABLE ERR [LLC11 Data Path]", "CORRECTABLE ERR [8B]"},
    {"CRCT_CMN", "8c", "CORRECTABLE ERR [LLC12 Data Path]", "CORRECTABLE ERR [8C]"},
    {"CRCT_CMN", "8d", "CORRECTABLE ERR [LLC13 Data Path]", "CORRECTABLE ERR [8D]"},
    {"CRCT_CMN", "8e", "CORRECTABLE ERR [LLC14 Data Path]", "CORRECTABLE ERR [8E]"},
    {"CRCT_CMN", "8f", "CORRECTABLE ERR [LLC15 Data Path]", "CORRECTABLE ERR [8F]"},
    {"CRCT_CMN", "90", "CORRECTABLE ERR [MCU0 Data Path]", "CORRECTABLE ERR [90]"},
    {"CRCT_CMN", "91", "CORRECTABLE ERR [MCU1 Data Path]", "CORRECTABLE ERR [91]"},
    {"CRCT_CMN", "92", "CORRECTABLE ERR [MCU2 Data Path]", "CORRECTABLE ERR [92]"},
    {"CRCT_CMN", "93", "CORRECTABLE ERR [MCU3 Data Path]", "CORRECTABLE ERR [93]"},
    {"CRCT_CMN", "94", "CORRECTABLE ERR [MCU4 Data Path]", "CORRECTABLE ERR [94]"},
    {"CRCT_CMN", "95", "CORRECTABLE ERR [MCU5 Data Path]", "CORRECTABLE ERR [95]"},
    {"CRCT_CMN", "98", "CORRECTABLE ERR [PEU Data Path]", "CORRECTABLE ERR [98]"},
    {"CRCT_CMN", "99", "CORRECTABLE ERR [DMU Data Path]", "CORRECTABLE ERR [99]"},
    {"CRCT_VCC", "9a", "CORRECTABLE ERR [VCC0 Memory]", "CORRECTABLE ERR [9A]"},
    {"CRCT_VCC", "9b", "CORRECTABLE ERR [VCC1 Memory]", "CORRECTABLE ERR [9B]"},
    {"CRCT_VCC", "9c", "CORRECTABLE ERR [VCC2 Memory]", "CORRECTABLE ERR [9C]"},
    {"CRCT_VRE", "a0", "CORRECTABLE ERR [CORE00 VR]", "CORRECTABLE ERR [A0]"},
    {"CRCT_VRE", "a1", "CORRECTABLE ERR [CORE01 VR]", "CORRECTABLE ERR [A1]"},
    {"CRCT_VRE", "a2", "CORRECTABLE ERR [CORE02 VR]", "CORRECTABLE ERR [A2]"},
    {"CRCT_VRE", "a3", "CORRECTABLE ERR [CORE03 VR]", "CORRECTABLE ERR [A3]"},
    {"CRCT_VRE", "a4", "CORRECTABLE ERR [CORE04 VR]", "CORRECTABLE ERR [A4]"},
    {"CRCT_VRE", "a5", "CORRECTABLE ERR [CORE05 VR]", "CORRECTABLE ERR [A5]"},
    {"CRCT_VRE", "a6", "CORRECTABLE ERR [CORE06 VR]", "CORRECTABLE ERR [A6]"},
    {"CRCT_VRE", "a7", "CORRECTABLE ERR [CORE07 VR]", "CORRECTABLE ERR [A7]"},
    {"CRCT_VRE", "a8", "CORRECTABLE ERR [CORE08 VR]", "CORRECTABLE ERR [A8]"},
    {"CRCT_VRE", "a9", "CORRECTABLE ERR [CORE09 VR]", "CORRECTABLE ERR [A9]"},
    {"CRCT_VRE", "aa", "CORRECTABLE ERR [CORE10 VR]", "CORRECTABLE ERR [AA]"},
    {"CRCT_VRE", "ab", "CORRECTABLE ERR [CORE11 VR]", "CORRECTABLE ERR [AB]"},
    {"CRCT_VRE", "ac", "CORRECTABLE ERR [CORE12 VR]", "CORRECTABLE ERR [AC]"},
    {"CRCT_VRE", "ad", "CORRECTABLE ERR [CORE13 VR]", "CORRECTABLE ERR [AD]"},
    {"CRCT_VRE", "ae", "CORRECTABLE ERR [CORE14 VR]", "CORRECTABLE ERR [AE]"},
    {"CRCT_VRE", "af", "CORRECTABLE ERR [CORE15 VR]", "CORRECTABLE ERR [AF]"},
    {"CRCT_VRE", "b0", "CORRECTABLE ERR [CORE16 VR]", "CORRECTABLE ERR [B0]"},
    {"CRCT_VRE", "b1", "CORRECTABLE ERR [CORE17 VR]", "CORRECTABLE ERR [B1]"},
    {"CRCT_LTC", "b8", "CORRECTABLE ERR [CORE00 L3]", "CORRECTABLE ERR [B8]"},
    {"CRCT_LTC", "b9", "CORRECTABLE ERR [CORE01 L3]", "CORRECTABLE ERR [B9]"},
    {"CRCT_LTC", "ba", "CORRECTABLE ERR [CORE02 L3]", "CORRECTABLE ERR [BA]"},
    {"CRCT_LTC", "bb", "CORRECTABLE ERR [CORE03 L3]", "CORRECTABLE ERR [BB]"},
    {"CRCT_LTC", "bc", "CORRECTABLE ERR [CORE04 L3]", "CORRECTABLE ERR [BC]"},
    {"CRCT_LTC", "bd", "CORRECTABLE ERR [CORE05 L3]", "CORRECTABLE ERR [BD]"},
    {"CRCT_LTC", "be", "CORRECTABLE ERR [CORE06 L3]", "CORRECTABLE ERR [BE]"},
    {"CRCT_LTC", "bf", "CORRECTABLE ERR [CORE07 L3]", "CORRECTABLE ERR [BF]"},
    {"CRCT_LTC", "c0", "CORRECTABLE ERR [CORE08 L3]", "CORRECTABLE ERR [C0]"},
    {"CRCT_LTC", "c1", "CORRECTABLE ERR [CORE09 L3]", "CORRECTABLE ERR [C1]"},
    {"CRCT_LTC", "c2", "CORRECTABLE ERR [CORE10 L3]", "CORRECTABLE ERR [C2]"},
    {"CRCT_LTC", "c3", "CORRECTABLE ERR [CORE11 L3]", "CORRECTABLE ERR [C3]"},
    {"CRCT_LTC", "c4", "CORRECTABLE ERR [CORE12 L3]", "CORRECTABLE ERR [C4]"},
    {"CRCT_LTC", "c5", "CORRECTABLE ERR [CORE13 L3]", "CORRECTABLE ERR [C5]"},
    {"CRCT_LTC", "c6", "CORRECTABLE ERR [CORE14 L3]", "CORRECTABLE ERR [C6]"},
    {"CRCT_LTC", "c7", "CORRECTABLE ERR [CORE15 L3]", "CORRECTABLE ERR [C7]"},
    {"CRCT_LTC", "c8", "CORRECTABLE ERR [CORE16 L3]", "CORRECTABLE ERR [C8]"},
    {"CRCT_LTC", "c9", "CORRECTABLE ERR [CORE17 L3]", "CORRECTABLE ERR [C9]"},
    {"CRCT_ERR", "any", "CORRECTABLE ERR [FF]", "CORRECTABLE ERR [FF]"},
    {"WARN_ENV", "any", "WARNING ENV", "WARNING ENV"},
    {"WARN_SEN", "any", "WARNING CHIP SENSOR", "WARNING CHIP SENSOR"},
}};

// The same titles keyed by the log summary's event name, for events that are
// not analysed. "ERROR_CORE_CMN(ff)" keeps its lower-case "ff" on the console;
// the chip and sensor events have no "[FF]" forms here.
constexpr std::array<EventNameTitleRow, 180> kEventNameTitleRows = {{
    {"ERROR_CORE(00)", EventNameMatch::whole, "ERROR CORE [CORE00]", "ERROR CORE [00]"},
    {"ERROR_CORE(01)", EventNameMatch::whole, "ERROR CORE [CORE01]", "ERROR CORE [01]"},
    {"ERROR_CORE(02)", EventNameMatch::whole, "ERROR CORE [CORE02]", "ERROR CORE [02]"},
    {"ERROR_CORE(03)", EventNameMatch::whole, "ERROR CORE [CORE03]", "ERROR CORE [03]"},
    {"ERROR_CORE(04)", EventNameMatch::whole, "ERROR CORE [CORE04]", "ERROR CORE [04]"},
    {"ERROR_CORE(05)", EventNameMatch::whole, "ERROR CORE [CORE05]", "ERROR CORE [05]"},
    {"ERROR_CORE(06)", EventNameMatch::whole, "ERROR CORE [CORE06]", "ERROR CORE [06]"},
    {"ERROR_CORE(07)", EventNameMatch::whole, "ERROR CORE [CORE07]", "ERROR CORE [07]"},
    {"ERROR_CORE(08)", EventNameMatch::whole, "ERROR CORE [CORE08]", "ERROR CORE [08]"},
    {"ERROR_CORE(09)", EventNameMatch::whole, "ERROR CORE [CORE09]", "ERROR CORE [09]"},
    {"ERROR_CORE(0a)", EventNameMatch::whole, "ERROR CORE [CORE10]", "ERROR CORE [0A]"},
    {"ERROR_CORE(0b)", EventNameMatch::whole, "ERROR CORE [CORE11]", "ERROR CORE [0B]"},
    {"ERROR_CORE(0c)", EventNameMatch::whole, "ERROR CORE [CORE12]", "ERROR CORE [0C]"},
    {"ERROR_CORE(0d)", EventNameMatch::whole, "ERROR CORE [CORE13]", "ERROR CORE [0D]"},
    {"ERROR_CORE(0e)", EventNameMatch::whole, "ERROR CORE [CORE14]", "ERROR CORE [0E]"},
    {"ERROR_CORE(0f)", EventNameMatch::whole, "ERROR CORE [CORE15]", "ERROR CORE [0F]"},
    {"ERROR_CORE(10)", EventNameMatch::whole, "ERROR CORE [CORE16]", "ERROR CORE [10]"},
    {"ERROR_CORE(11)", EventNameMatch::whole, "ERROR CORE [CORE17]", "ERROR CORE [11]"},
    {"ERROR_CORE(ff)", EventNameMatch::whole, "ERROR CORE [FF]", "ERROR CORE [FF]"},
    {"ERROR_CORE_CMN(18)", EventNameMatch::whole, "ERROR CORE CMN [NRT00]", "ERROR CORE CMN [18]"},
    {"ERROR_CORE_CMN(19)", EventNameMatch::whole, "ERROR CORE CMN [NRT01]", "ERROR CORE CMN [19]"},
    {"ERROR_CORE_CMN(1a)", EventNameMatch::whole, "ERROR CORE CMN [NRT02]", "ERROR CORE CMN [1A]"},
    {"ERROR_CORE_CMN(1b)", EventNameMatch::whole, "ERROR CORE CMN [NRT03]", "ERROR CORE CMN [1B]"},
    {"ERROR_CORE_CMN(1c)", EventNameMatch::whole, "ERROR CORE CMN [NRT04]", "ERROR CORE CMN [1C]"},
    {"ERROR_CORE_CMN(1d)", EventNameMatch::whole, "ERROR CORE CMN [NRT05]", "ERROR CORE CMN [1D]"},
    {"ERROR_CORE_CMN(1e)", EventNameMatch::whole, "ERROR CORE CMN [NRT06]", "ERROR CORE CMN [1E]"},
    {"ERROR_CORE_CMN(1f)", EventNameMatch::whole, "ERROR CORE CMN [NRT07]", "ERROR CORE CMN [1F]"},
    {"ERROR_CORE_CMN(20)", EventNameMatch::whole, "ERROR CORE CMN [NRT08]", "ERROR CORE CMN [20]"},
    {"ERROR_CORE_CMN(21)", EventNameMatch::whole, "ERROR CORE CMN [NRT09]", "ERROR CORE CMN [21]"},
    {"ERROR_CORE_CMN(22)", EventNameMatch::whole, "ERROR CORE CMN [NRT10]", "ERROR CORE CMN [22]"},
    {"ERROR_CORE_CMN(23)", EventNameMatch::whole, "ERROR CORE CMN [NRT11]", "ERROR CORE CMN [23]"},
    {"ERROR_CORE_CMN(24)", EventNameMatch::whole, "ERROR CORE CMN [NRT12]", "ERROR CORE CMN [24]"},
    {"ERROR_CORE_CMN(25)", EventNameMatch::whole, "ERROR CORE CMN [NRT13]", "ERROR CORE CMN [25]"},
    {"ERROR_CORE_CMN(26)", EventNameMatch::whole, "ERROR CORE CMN [NRT14]", "ERROR CORE CMN [26]"},
    {"ERROR_CORE_CMN(27)", EventNameMatch::whole, "ERROR CORE CMN [NRT15]", "ERROR CORE CMN [27]"},
    {"ERROR_CORE_CMN(28)", EventNameMatch::whole, "ERROR CORE CMN [NRT16]", "ERROR CORE CMN [28]"},
    {"ERROR_CORE_CMN(29)", EventNameMatch::whole, "ERROR CORE CMN [NRT17]", "ERROR CORE CMN [29]"},
    {"ERROR_CORE_CMN(30)", EventNameMatch::whole, "ERROR CORE CMN [LLC00]", "ERROR CORE CMN [30]"},
    {"ERROR_CORE_CMN(31)", EventNameMatch::whole, "ERROR CORE CMN [LLC01]", "ERROR CORE CMN [31]"},
    {"ERROR_CORE_CMN(32)", EventNameMatch::whole, "ERROR CORE CMN [LLC02]", "ERROR CORE CMN [32]"},
    {"ERROR_CORE_CMN(33)", EventNameMatch::whole, "ERROR CORE CMN [LLC03]", "ERROR CORE CMN [33]"},
    {"ERROR_CORE_CMN(34)", EventNameMatch::whole, "ERROR CORE CMN [LLC04]", "ERROR CORE CMN [34]"},
    {"ERROR_CORE_CMN(35)", EventNameMatch::whole, "ERROR CORE CMN [LLC05]", "ERROR CORE CMN [35]"},
    {"ERROR_CORE_CMN(36)", EventNameMatch::whole, "ERROR CORE CMN [LLC06]", "ERROR CORE CMN [36]"},
    {"ERROR_CORE_CMN(37)", EventNameMatch::whole, "ERROR CORE CMN [LLC07]", "ERROR CORE CMN [37]"},
    {"ERROR_CORE_CMN(38)", EventNameMatch::whole, "ERROR CORE CMN [LLC08]", "ERROR CORE CMN [38]"},
    {"ERROR_CORE_CMN(39)", EventNameMatch::whole, "ERROR CORE CMN [LLC09]", "ERROR CORE CMN [39]"},
    {"ERROR_CORE_CMN(3a)", EventNameMatch::whole, "ERROR CORE CMN [LLC10]", "ERROR CORE CMN [3A]"},
    {"ERROR_CORE_CMN(3b)", EventNameMatch::whole, "ERROR CORE CMN [LLC11]", "ERROR CORE CMN [3B]"},
    {"ERROR_CORE_CMN(3c)", EventNameMatch::whole, "ERROR CORE CMN [LLC12]", "ERROR CORE CMN [3C]"},
    {"ERROR_CORE_CMN(3d)", EventNameMatch::whole, "ERROR CORE CMN [LLC13]", "ERROR CORE CMN [3D]"},
    {"ERROR_CORE_CMN(3e)", EventNameMatch::whole, "ERROR CORE CMN [LLC14]", "ERROR CORE CMN [3E]"},
    {"ERROR_CORE_CMN(3f)", EventNameMatch::whole, "ERROR CORE CMN [LLC15]", "ERROR CORE CMN [3F]"},
    {"ERROR_CORE_CMN(40)", EventNameMatch::whole, "ERROR CORE CMN [MCU0]", "ERROR CORE CMN [40]"},
    {"ERROR_CORE_CMN(41)", EventNameMatch::whole, "ERROR CORE CMN [MCU1]", "ERROR CORE CMN [41]"},
    {"ERROR_CORE_CMN(42)", EventNameMatch::whole, "ERROR CORE CMN [MCU2]", "ERROR CORE CMN [42]"},
    {"ERROR_CORE_CMN(43)", EventNameMatch::whole, "ERROR CORE CMN [MCU3]", "ERROR CORE CMN [43]"},
    {"ERROR_CORE_CMN(44)", EventNameMatch::whole, "ERROR CORE CMN [MCU4]", "ERROR CORE CMN [44]"},
    {"ERROR_CORE_CMN(45)", EventNameMatch::whole, "ERROR CORE CMN [MCU5]", "ERROR CORE CMN [45]"},
    {"ERROR_CORE_CMN(ff)", EventNameMatch::whole, "ERROR CORE CMN [ff]", "ERROR CORE CMN [FF]"},
    {"ERROR_HBM(d8)", EventNameMatch::whole, "ERROR HBM [HBM0]", "ERROR HBM [D8]"},
    {"ERROR_HBM(d9)", EventNameMatch::whole, "ERROR HBM [HBM1]", "ERROR HBM [D9]"},
    {"ERROR_HBM(da)", EventNameMatch::whole, "ERROR HBM [HBM2]", "ERROR HBM [DA]"},
    {"ERROR_HBM(db)", EventNameMatch::whole, "ERROR HBM [HBM3]", "ERROR HBM [DB]"},
    {"ERROR_HBM(dc)", EventNameMatch::whole, "ERROR HBM [HBM4]", "ERROR HBM [DC]"},
    {"ERROR_HBM(dd)", EventNameMatch::whole, "ERROR HBM [HBM5]", "ERROR HBM [DD]"},
    {"ERROR_CHIP_CMN", EventNameMatch::prefix, "ERROR CHIP CMN", "ERROR CHIP CMN"},
    {"ERROR_ENV", EventNameMatch::whole, "ERROR ENV", "ERROR ENV"},
    {"ERROR_CHIP_SENSOR", EventNameMatch::whole, "ERROR CHIP SENSOR", "ERROR CHIP SENSOR"},
    {"ERROR_LINK", EventNameMatch::whole, "ERROR LINK", "ERROR LINK"},
    {"ERROR_INIT", EventNameMatch::whole, "ERROR INIT", "ERROR INIT"},
    {"ERROR_HEARTBEAT(d2)", EventNameMatch::whole, "ERROR HEARTBEAT", "ERROR HEARTBEAT"},
    {"ERROR_HEARTBEAT(d3)", EventNameMatch::whole, "ERROR HEARTBEAT", "ERROR HEARTBEAT"},
    {"ERROR_HEARTBEAT(d4)", EventNameMatch::whole, "ERROR HEARTBEAT", "ERROR HEARTBEAT"},
    {"CORRECTABLE_ERR(50)", EventNameMatch::whole, "CORRECTABLE ERR [MCU0 Memory]", "CORRECTABLE ERR [50]"},
    {"CORRECTABLE_ERR(51)", EventNameMatch::whole, "CORRECTABLE ERR [MCU1 Memory]", "CORRECTABLE ERR [51]"},
    {"CORRECTABLE_ERR(52)", EventNameMatch::whole, "CORRECTABLE ERR [MCU2 Memory]", "CORRECTABLE ERR [52]"},
    {"CORRECTABLE_ERR(53)", EventNameMatch::whole, "CORRECTABLE ERR [MCU3 Memory]", "CORRECTABLE ERR [53]"},
    {"CORRECTABLE_ERR(54)", EventNameMatch::whole, "CORRECTABLE ERR [MCU4 Memory]", "CORRECTABLE ERR [54]"},
    {"CORRECTABLE_ERR(55)", EventNameMatch::whole, "CORRECTABLE ERR [MCU5 Memory]", "CORRECTABLE ERR [55]"},
    {"CORRECTABLE_ERR(58)", EventNameMatch::whole, "CORRECTABLE ERR [LLC00 Memory]", "CORRECTABLE ERR [58]"},
    {"CORRECTABLE_ERR(59)", EventNameMatch::whole, "CORRECTABLE ERR [LLC01 Memory]", "CORRECTABLE ERR [59]"},
    {"CORRECTABLE_ERR(5a)", EventNameMatch::whole, "CORRECTABLE ERR [LLC02 Memory]", "CORRECTABLE ERR [5A]"},
    {"CORRECTABLE_ERR(5b)", EventNameMatch::whole, "CORRECTABLE ERR [LLC03 Memory]", "CORRECTABLE ERR [5B]"},
    {"CORRECTABLE_ERR(5c)", EventNameMatch::whole, "CORRECTABLE ERR [LLC04 Memory]", "CORRECTABLE ERR [5C]"},
    {"CORRECTABLE_ERR(5d)", EventNameMatch::whole, "CORRECTABLE ERR [LLC05 Memory]", "CORRECTABLE ERR [5D]"},
    {"CORRECTABLE_ERR(5e)", EventNameMatch::whole, "CORRECTABLE ERR [LLC06 Memory]", "CORRECTABLE ERR [5E]"},
    {"CORRECTABLE_ERR(5f)", EventNameMatch::whole, "CORRECTABLE ERR [LLC07 Memory]", "CORRECTABLE ERR [5F]"},
    {"CORRECTABLE_ERR(60)", EventNameMatch::whole, "CORRECTABLE ERR [LLC08 Memory]", "CORRECTABLE ERR [60]"},
    {"CORRECTABLE_ERR(61)", EventNameMatch::whole, "CORRECTABLE ERR [LLC09 Memory]", "CORRECTABLE ERR [61]"},
    {"CORRECTABLE_ERR(62)", EventNameMatch::whole, "CORRECTABLE ERR [LLC10 Memory]", "CORRECTABLE ERR [62]"},
    {"CORRECTABLE_ERR(63)", EventNameMatch::whole, "CORRECTABLE ERR [LLC11 Memory]", "CORRECTABLE ERR [63]"},
    {"CORRECTABLE_ERR(64)", EventNameMatch::whole, "CORRECTABLE ERR [LLC12 Memory]", "CORRECTABLE ERR [64]"},
    {"CORRECTABLE_ERR(65)", EventNameMatch::whole, "CORRECTABLE ERR [LLC13 Memory]", "CORRECTABLE ERR [65]"},
    {"CORRECTABLE_ERR(66)", EventNameMatch::whole, "CORRECTABLE ERR [LLC14 Memory]", "CORRECTABLE ERR [66]"},
    {"CORRECTABLE_ERR(67)", EventNameMatch::whole, "CORRECTABLE ERR [LLC15 Memory]", "CORRECTABLE ERR [67]"},
    {"CORRECTABLE_ERR(68)", EventNameMatch::whole, "CORRECTABLE ERR [CORE00 Data Path]", "CORRECTABLE ERR [68]"},
    {"CORRECTABLE_ERR(69)", EventNameMatch::whole, "CORRECTABLE ERR [CORE01 Data Path]", "CORRECTABLE ERR [69]"},
    {"CORRECTABLE_ERR(6a)", EventNameMatch::whole, "CORRECTABLE ERR [CORE02 Data Path]", "CORRECTABLE ERR [6A]"},
    {"CORRECTABLE_ERR(6b)", EventNameMatch::whole, "CORRECTABLE ERR [CORE03 Data Path]", "CORRECTABLE ERR [6B]"},
    {"CORRECTABLE_ERR(6c)", EventNameMatch::whole, "CORRECTABLE ERR [CORE04 Data Path]", "CORRECTABLE ERR [6C]"},
    {"CORRECTABLE_ERR(6d)", EventNameMatch::whole, "CORRECTABLE ERR [CORE05 Data Path]", "CORRECTABLE ERR [6D]"},
    {"CORRECTABLE_ERR(6e)", EventNameMatch::whole, "CORRECTABLE ERR [CORE06 Data Path]", "CORRECTABLE ERR [6E]"},
    {"CORRECTABLE_ERR(6f)", EventNameMatch::whole, "CORRECTABLE ERR [CORE07 Data Path]", "CORRECTABLE ERR [6F]"},
    {"CORRECTABLE_ERR(70)", EventNameMatch::whole, "CORRECTABLE ERR [CORE08 Data Path]", "CORRECTABLE ERR [70]"},
    {"CORRECTABLE_ERR(71)", EventNameMatch::whole, "CORRECTABLE ERR [CORE09 Data Path]", "CORRECTABLE ERR [71]"},
    {"CORRECTABLE_ERR(72)", EventNameMatch::whole, "CORRECTABLE ERR [CORE10 Data Path]", "CORRECTABLE ERR [72]"},
    {"CORRECTABLE_ERR(73)", EventNameMatch::whole, "CORRECTABLE ERR [CORE11 Data Path]", "CORRECTABLE ERR [73]"},
    {"CORRECTABLE_ERR(74)", EventNameMatch::whole, "CORRECTABLE ERR [CORE12 Data Path]", "CORRECTABLE ERR [74]"},
    {"CORRECTABLE_ERR(75)", EventNameMatch::whole, "CORRECTABLE ERR [CORE13 Data Path]", "CORRECTABLE ERR [75]"},
    {"CORRECTABLE_ERR(76)", EventNameMatch::whole, "CORRECTABLE ERR [CORE14 Data Path]", "CORRECTABLE ERR [76]"},
    {"CORRECTABLE_ERR(77)", EventNameMatch::whole, "CORRECTABLE ERR [CORE15 Data Path]", "CORRECTABLE ERR [77]"},
    {"CORRECTABLE_ERR(78)", EventNameMatch::whole, "CORRECTABLE ERR [CORE16 Data Path]", "CORRECTABLE ERR [78]"},
    {"CORRECTABLE_ERR(79)", EventNameMatch::whole, "CORRECTABLE ERR [CORE17 Data Path]", "CORRECTABLE ERR [79]"},
    {"CORRECTABLE_ERR(80)", EventNameMatch::whole, "CORRECTABLE ERR [LLC00 Data Path]", "CORRECTABLE ERR [80]"},
    {"CORRECTABLE_ERR(81)", EventNameMatch::whole, "CORRECTABLE ERR [LLC01 Data Path]", "CORRECTABLE ERR [81]"},
    {"CORRECTABLE_ERR(82)", EventNameMatch::whole, "CORRECTABLE ERR [LLC02 Data Path]", "CORRECTABLE ERR [82]"},
    {"CORRECTABLE_ERR(83)", EventNameMatch::whole, "CORRECTABLE ERR [LLC03 Data Path]", "CORRECTABLE ERR [83]"},
    {"CORRECTABLE_ERR(84)", EventNameMatch::whole, "CORRECTABLE ERR [LLC04 Data Path]", "CORRECTABLE ERR [84]"},
    {"CORRECTABLE_ERR(85)", EventNameMatch::whole, "CORRECTABLE ERR [LLC05 Data Path]", "CORRECTABLE ERR [85]"},
    {"CORRECTABLE_ERR(86)", EventNameMatch::whole, "CORRECTABLE ERR [LLC06 Data Path]", "CORRECTABLE ERR [86]"},
    {"CORRECTABLE_ERR(87)", EventNameMatch::whole, "CORRECTABLE ERR [LLC07 Data Path]", "CORRECTABLE ERR [87]"},
    {"CORRECTABLE_ERR(88)", EventNameMatch::whole, "CORRECTABLE ERR [LLC08 Data Path]", "CORRECTABLE ERR [88]"},
    {"CORRECTABLE_ERR(89)", EventNameMatch::whole, "CORRECTABLE ERR [LLC09 Data Path]", "CORRECTABLE ERR [89]"},
    {"CORRECTABLE_ERR(8a)", EventNameMatch::whole, "CORRECTABLE ERR [LLC10 Data Path]", "CORRECTABLE ERR [8A]"},
    {"CORRECTABLE_ERR(8b)", EventNameMatch::whole, "CORRECTABLE ERR [LLC11 Data Path]", "CORRECTABLE ERR [8B]"},
    {"CORRECTABLE_ERR(8c)", EventNameMatch::whole, "CORRECTABLE ERR [LLC12 Data Path]", "CORRECTABLE ERR [8C]"},
    {"CORRECTABLE_ERR(8d)", EventNameMatch::whole, "CORRECTABLE ERR [LLC13 Data Path]", "CORRECTABLE ERR [8D]"},
    {"CORRECTABLE_ERR(8e)", EventNameMatch::whole, "CORRECTABLE ERR [LLC14 Data Path]", "CORRECTABLE ERR [8E]"},
    {"CORRECTABLE_ERR(8f)", EventNameMatch::whole, "CORRECTABLE ERR [LLC15 Data Path]", "CORRECTABLE ERR [8F]"},
    {"CORRECTABLE_ERR(90)", EventNameMatch::whole, "CORRECTABLE ERR [MCU0 Data Path]", "CORRECTABLE ERR [90]"},
    {"CORRECTABLE_ERR(91)", EventNameMatch::whole, "CORRECTABLE ERR [MCU1 Data Path]", "CORRECTABLE ERR [91]"},
    {"CORRECTABLE_ERR(92)", EventNameMatch::whole, "CORRECTABLE ERR [MCU2 Data Path]", "CORRECTABLE ERR [92]"},
    {"CORRECTABLE_ERR(93)", EventNameMatch::whole, "CORRECTABLE ERR [MCU3 Data Path]", "CORRECTABLE ERR [93]"},
    {"CORRECTABLE_ERR(94)", EventNameMatch::whole, "CORRECTABLE ERR [MCU4 Data Path]", "CORRECTABLE ERR [94]"},
    {"CORRECTABLE_ERR(95)", EventNameMatch::whole, "CORRECTABLE ERR [MCU5 Data Path]", "CORRECTABLE ERR [95]"},
    {"CORRECTABLE_ERR(98)", EventNameMatch::whole, "CORRECTABLE ERR [PEU Data Path]", "CORRECTABLE ERR [98]"},
    {"CORRECTABLE_ERR(99)", EventNameMatch::whole, "CORRECTABLE ERR [DMU Data Path]", "CORRECTABLE ERR [99]"},
    {"CORRECTABLE_ERR(9a)", EventNameMatch::whole, "CORRECTABLE ERR [VCC0 Memory]", "CORRECTABLE ERR [9A]"},
    {"CORRECTABLE_ERR(9b)", EventNameMatch::whole, "CORRECTABLE ERR [VCC1 Memory]", "CORRECTABLE ERR [9B]"},
    {"CORRECTABLE_ERR(9c)", EventNameMatch::whole, "CORRECTABLE ERR [VCC2 Memory]", "CORRECTABLE ERR [9C]"},
    {"CORRECTABLE_ERR(a0)", EventNameMatch::whole, "CORRECTABLE ERR [CORE00 VR]", "CORRECTABLE ERR [A0]"},
    {"CORRECTABLE_ERR(a1)", EventNameMatch::whole, "CORRECTABLE ERR [CORE01 VR]", "CORRECTABLE ERR [A1]"},
    {"CORRECTABLE_ERR(a2)", EventNameMatch::whole, "CORRECTABLE ERR [CORE02 VR]", "CORRECTABLE ERR [A2]"},
    {"CORRECTABLE_ERR(a3)", EventNameMatch::whole, "CORRECTABLE ERR [CORE03 VR]", "CORRECTABLE ERR [A3]"},
    {"CORRECTABLE_ERR(a4)", EventNameMatch::whole, "CORRECTABLE ERR [CORE04 VR]", "CORRECTABLE ERR [A4]"},
    {"CORRECTABLE_ERR(a5)", EventNameMatch::whole, "CORRECTABLE ERR [CORE05 VR]", "CORRECTABLE ERR [A5]"},
    {"CORRECTABLE_ERR(a6)", EventNameMatch::whole, "CORRECTABLE ERR [CORE06 VR]", "CORRECTABLE ERR [A6]"},
    {"CORRECTABLE_ERR(a7)", EventNameMatch::whole, "CORRECTABLE ERR [CORE07 VR]", "CORRECTABLE ERR [A7]"},
    {"CORRECTABLE_ERR(a8)", EventNameMatch::whole, "CORRECTABLE ERR [CORE08 VR]", "CORRECTABLE ERR [A8]"},
    {"CORRECTABLE_ERR(a9)", EventNameMatch::whole, "CORRECTABLE ERR [CORE09 VR]", "CORRECTABLE ERR [A9]"},
    {"CORRECTABLE_ERR(aa)", EventNameMatch::whole, "CORRECTABLE ERR [CORE10 VR]", "CORRECTABLE ERR [AA]"},
    {"CORRECTABLE_ERR(ab)", EventNameMatch::whole, "CORRECTABLE ERR [CORE11 VR]", "CORRECTABLE ERR [AB]"},
    {"CORRECTABLE_ERR(ac)", EventNameMatch::whole, "CORRECTABLE ERR [CORE12 VR]", "CORRECTABLE ERR [AC]"},
    {"CORRECTABLE_ERR(ad)", EventNameMatch::whole, "CORRECTABLE ERR [CORE13 VR]", "CORRECTABLE ERR [AD]"},
    {"CORRECTABLE_ERR(ae)", EventNameMatch::whole, "CORRECTABLE ERR [CORE14 VR]", "CORRECTABLE ERR [AE]"},
    {"CORRECTABLE_ERR(af)", EventNameMatch::whole, "CORRECTABLE ERR [CORE15 VR]", "CORRECTABLE ERR [AF]"},
    {"CORRECTABLE_ERR(b0)", EventNameMatch::whole, "CORRECTABLE ERR [CORE16 VR]", "CORRECTABLE ERR [B0]"},
    {"CORRECTABLE_ERR(b1)", EventNameMatch::whole, "CORRECTABLE ERR [CORE17 VR]", "CORRECTABLE ERR [B1]"},
    {"CORRECTABLE_ERR(b8)", EventNameMatch::whole, "CORRECTABLE ERR [CORE00 L3]", "CORRECTABLE ERR [B8]"},
    {"CORRECTABLE_ERR(b9)", EventNameMatch::whole, "CORRECTABLE ERR [CORE01 L3]", "CORRECTABLE ERR [B9]"},
    {"CORRECTABLE_ERR(ba)", EventNameMatch::whole, "CORRECTABLE ERR [CORE02 L3]", "CORRECTABLE ERR [BA]"},
    {"CORRECTABLE_ERR(bb)", EventNameMatch::whole, "CORRECTABLE ERR [CORE03 L3]", "CORRECTABLE ERR [BB]"},
    {"CORRECTABLE_ERR(bc)", EventNameMatch::whole, "CORRECTABLE ERR [CORE04 L3]", "CORRECTABLE ERR [BC]"},
    {"CORRECTABLE_ERR(bd)", EventNameMatch::whole, "CORRECTABLE ERR [CORE05 L3]", "CORRECTABLE ERR [BD]"},
    {"CORRECTABLE_ERR(be)", EventNameMatch::whole, "CORRECTABLE ERR [CORE06 L3]", "CORRECTABLE ERR [BE]"},
    {"CORRECTABLE_ERR(bf)", EventNameMatch::whole, "CORRECTABLE ERR [CORE07 L3]", "CORRECTABLE ERR [BF]"},
    {"CORRECTABLE_ERR(c0)", EventNameMatch::whole, "CORRECTABLE ERR [CORE08 L3]", "CORRECTABLE ERR [C0]"},
    {"CORRECTABLE_ERR(c1)", EventNameMatch::whole, "CORRECTABLE ERR [CORE09 L3]", "CORRECTABLE ERR [C1]"},
    {"CORRECTABLE_ERR(c2)", EventNameMatch::whole, "CORRECTABLE ERR [CORE10 L3]", "CORRECTABLE ERR [C2]"},
    {"CORRECTABLE_ERR(c3)", EventNameMatch::whole, "CORRECTABLE ERR [CORE11 L3]", "CORRECTABLE ERR [C3]"},
    {"CORRECTABLE_ERR(c4)", EventNameMatch::whole, "CORRECTABLE ERR [CORE12 L3]", "CORRECTABLE ERR [C4]"},
    {"CORRECTABLE_ERR(c5)", EventNameMatch::whole, "CORRECTABLE ERR [CORE13 L3]", "CORRECTABLE ERR [C5]"},
    {"CORRECTABLE_ERR(c6)", EventNameMatch::whole, "CORRECTABLE ERR [CORE14 L3]", "CORRECTABLE ERR [C6]"},
    {"CORRECTABLE_ERR(c7)", EventNameMatch::whole, "CORRECTABLE ERR [CORE15 L3]", "CORRECTABLE ERR [C7]"},
    {"CORRECTABLE_ERR(c8)", EventNameMatch::whole, "CORRECTABLE ERR [CORE16 L3]", "CORRECTABLE ERR [C8]"},
    {"CORRECTABLE_ERR(c9)", EventNameMatch::whole, "CORRECTABLE ERR [CORE17 L3]", "CORRECTABLE ERR [C9]"},
    {"CORRECTABLE_ERR(ff)", EventNameMatch::whole, "CORRECTABLE ERR [FF]", "CORRECTABLE ERR [FF]"},
    {"WARNING_ENV", EventNameMatch::whole, "WARNING ENV", "WARNING ENV"},
    {"WARNING_CHIP_SENSOR", EventNameMatch::whole, "WARNING CHIP SENSOR", "WARNING CHIP SENSOR"},
}};

// Decides whether a row of the category table applies to an event. The category must equal the
// row's exactly, case included, while the code is compared without regard to case: "ERR_CORE" with
// "0A" matches the row keyed "0a", but "err_core" with the same code matches no row. An unknown
// category or code is no error here; it simply fails on each row.
bool rowMatches(const EventTitleRow& row, std::string_view category, std::string_view errorCode) {
  // This test confines a row keyed "any" to its own category. Without it such a row would accept
  // each event, and as titleFor keeps the last match, the closing "WARN_SEN" row would title them
  // all "WARNING CHIP SENSOR".
  if (row.category != category) return false;
  // The key "any" takes a code of whatever length, the empty one included, so "ERR_LINK" matches
  // with "" as well as with "7". The other rows want exactly two characters before the texts are
  // compared, so neither "a" nor "00a" finds the row "0a". The word "any" is itself compared
  // exactly: a row spelled "Any" would be treated as an ordinary code key, which no two-character
  // code can equal.
  return row.codeKey == "any" || (errorCode.size() == 2 && equalsIgnoringCase(row.codeKey, errorCode));
}

// Decides whether a row of the event-name table applies, by the rule the row itself names. The two
// rules differ in their handling of case as well as of length: "error_core(0A)" matches the
// whole-name row "ERROR_CORE(0a)", whereas "error_chip_cmn(48)" misses the prefix row
// "ERROR_CHIP_CMN". The compiler tells this overload from the one above by its row type and its
// shorter parameter list.
bool rowMatches(const EventNameTitleRow& row, std::string_view eventName) {
  // "ERROR_CHIP_CMN", "ERROR_CHIP_CMN(48)" and "ERROR_CHIP_CMN(ff)" all fit the one prefix row and
  // get the same title, whatever follows the prefix. The return settles the matter for a prefix
  // row: a name that fails here is not tried again with case ignored. A prefix also takes longer
  // names that merely begin alike, so a prefix row "ERROR_CORE" would catch "ERROR_CORE_CMN(18)"
  // too.
  if (row.match == EventNameMatch::prefix) return eventName.starts_with(row.eventName);
  // A match kind other than prefix ends up here. The code in brackets is part of the name, so both
  // sides must have it or lack it: "ERROR_LINK(00)" does not match the row "ERROR_LINK", nor does
  // "ERROR_CORE" match "ERROR_CORE(00)".
  return equalsIgnoringCase(row.eventName, eventName);
}

// Picks one of a row's two wordings. It is a template because the two row types have different
// keys but name their titles alike; another row type would need consoleTitle and syslogTitle to be
// used here. For "ERR_CORE" with "0a" the console wording is "ERROR CORE [CORE10]", with the unit
// in decimal, and the syslog wording "ERROR CORE [0A]", with the code itself in upper case.
template <typename Row>
std::string_view titleOf(const Row& row, TitleForm form) {
  // Only the console form is tested for, so each other value of TitleForm gets the syslog wording,
  // and a third form would need a branch of its own. The returned view refers to literal text in
  // the tables, which lasts for the whole run, so it may be kept after the row reference is gone.
  return form == TitleForm::console ? row.consoleTitle : row.syslogTitle;
}

// printf's "%*s": right-aligned in `width`, a longer text whole.
void appendRightAligned(std::string& line, std::string_view text, std::size_t width) {
  // The comparison guards the subtraction, as both sizes are unsigned: for a text of 8 characters
  // in a width of 6 the difference would wrap to a huge count instead of being -2. "00042" in a
  // width of 6 gets one space, a text exactly as wide as its column gets none, and an empty text
  // leaves a column of blanks.
  if (text.size() < width) line.append(width - text.size(), ' ');
  // Nothing is cut: a text wider than its column pushes the rest of the line to the right instead
  // of losing characters.
  line.append(text);
}

// Appends up to `count` characters of `source` from `position`; whatever lies past the end adds
// nothing, so a short stamp gives a shorter text rather than a failure. From "abcdefg", position 6
// with a count of 2 appends "g", and position 8 appends nothing.
void appendClamped(std::string& text, std::string_view source, std::size_t position,
                   std::size_t count) {
  // substr throws std::out_of_range for a position past the end, so the position is tested first.
  // The count needs no test, since substr stops at the last character by itself. A position equal
  // to the size would give an empty view, so skipping that case changes nothing.
  if (position < source.size()) text.append(source.substr(position, count));
}

}  // namespace

// Hands out a view of the table itself, in the order in which titleFor walks it. The table has
// static storage, so the span stays valid for the whole run, and its elements are const. The
// array's size is written out: a row beyond 182 does not compile until that number is raised,
// while a number set too high would leave empty rows at the end, which a reader of this span would
// see.
std::span<const EventTitleRow> eventTitleRows() { return kEventTitleRows; }
// The event-name table is not parallel to the category table. The rows "48" and "ff" of "ERR_CHIP"
// correspond to one prefix row here, and the rows "4c" and "ff" of "ERR_SENS" to one whole-name
// row, which accounts for 182 rows there and 180 here. From index 67 on, the same index therefore
// stands for different events in the two spans.
std::span<const EventNameTitleRow> eventNameTitleRows() { return kEventNameTitleRows; }

// Finds a title by category and code. "ERR_CCMN" with "3A" gives "ERROR CORE CMN [LLC10]" for the
// console and "ERROR CORE CMN [3A]" for the syslog. A pair without a row, such as "ERR_CORE" with
// "12", gives an empty string. No row holds an empty title, so an empty result means that nothing
// matched, and it is the only sign of that a caller gets.
std::string titleFor(std::string_view category, std::string_view errorCode, TitleForm form) {
  // Stays empty until a row matches, which makes the empty text the answer for an unknown event. A
  // view is enough during the walk, since the titles it may refer to do not move.
  std::string_view title;
  // The walk runs to the end of the table even after a match. No category mixes an "any" row with
  // rows for single codes at present; if one did, its "any" row would have to stand above the
  // others, because further down it would replace their more exact titles.
  for (const EventTitleRow& row : kEventTitleRows) {
    // Assigning without leaving the loop is what lets the last match win. A break here would turn
    // the rule into first match wins, which gives the same titles only as long as no event fits
    // two rows.
    if (rowMatches(row, category, errorCode)) title = titleOf(row, form);
  }
  // The characters are copied once, after the walk, so the caller gets a string of its own that it
  // can change or move on. A view that was never assigned has length zero, which the constructor
  // turns into an empty string.
  return std::string(title);
}

// Finds a title from the event name alone. No category is needed, because the code in brackets
// tells the CORRECTABLE_ERR rows apart, while the category table spreads them over several CRCT_
// categories. "CORRECTABLE_ERR(9A)" gives "CORRECTABLE ERR [VCC0 Memory]" for the console, the
// same title that titleFor finds for "CRCT_VCC" with "9a". There is no catch-all row for an
// unknown code: "CORRECTABLE_ERR(56)" gives an empty string.
std::string titleForEventName(std::string_view eventName, TitleForm form) {
  // As in titleFor, an empty view here stands for "no row matched" if the loop never assigns it.
  std::string_view title;
  // Rows are tried in table order, with no preference for whole names over prefixes. Should a name
  // ever fit both kinds, the row further down decides, so a whole-name row meant as the exception
  // to a prefix row has to stand below it.
  for (const EventNameTitleRow& row : kEventNameTitleRows) {
    // The title comes from the row and not from the name passed in, so the spelling of the name
    // has no effect on the result: "ERROR_CORE_CMN(FF)" and "ERROR_CORE_CMN(ff)" both end in
    // "[ff]" on the console and in "[FF]" in the syslog.
    if (rowMatches(row, eventName)) title = titleOf(row, form);
  }
  // Copied out for the same reason as in titleFor: the result does not depend on the tables once
  // it is returned.
  return std::string(title);
}

// Cuts a stamp into groups of 6, 2, 2 and 2 characters and joins them with a comma and two colons:
// "abcdefghijkl" becomes "abcdef,gh:ij:kl". That is 12 characters and 3 separators, 15 in all. The
// characters are not checked to be digits, and whatever follows the twelfth is left out.
std::string reportTimeText(std::string_view eventStamp) {
  std::string text;
  // The first group is characters 0 to 5. A stamp shorter than that contributes what it has, and
  // the later groups then add nothing.
  appendClamped(text, eventStamp, 0, 6);
  // The separators are added whether or not a group follows, so a short stamp still shows which
  // parts are missing: "abcdefg" becomes "abcdef,g::" and an empty stamp becomes ",::".
  text += ',';
  // Each start is the end of the group before it: 6, then 6 + 2 = 8, then 8 + 2 = 10. A change to
  // one group's length has to move all the starts after it.
  appendClamped(text, eventStamp, 6, 2);
  text += ':';
  appendClamped(text, eventStamp, 8, 2);
  text += ':';
  // The last group ends at character 11. Its count keeps a longer stamp from running on into the
  // text, which would make it wider than the time column of headingLines.
  appendClamped(text, eventStamp, 10, 2);
  return text;
}

// Builds the three lines that open a report, without printing them: the event line, a blank line
// and the line with the log number. For the time "abcdef,gh:ij:kl", log number "00042", card "0"
// and title "ERROR LINK" the event line is "abcdef,gh:ij:kl   00042  KR0 ERROR LINK". The time and
// title are taken as they come, normally from reportTimeText and one of the title lookups; an
// empty title leaves the line ending in a space after the card number.
OutputLines headingLines(std::string_view timeText, std::string_view logNumber,
                                     std::string_view cardNumber, std::string_view title) {
  std::string eventLine;
  // A full time text fills the 15 characters exactly. A shorter one, such as "abcdef,g::" with 10
  // characters, gets 5 spaces in front, so that the log number still starts in the same place.
  appendRightAligned(eventLine, timeText, 15);
  // Two fixed spaces keep the columns apart even when the log number fills its own column.
  eventLine += "  ";
  // A log number of five digits gets one space, so three spaces separate it from the time; one of
  // six digits gets none and leaves two. With a full time text the column ends at character 15 + 2
  // + 6 = 23, and a longer log number shifts the card and title to the right.
  appendRightAligned(eventLine, logNumber, 6);
  // Card number and title are not padded, as nothing after them on the line has to align. The
  // newline is part of the text, here as in the other two lines, so whoever writes the lines must
  // not add one.
  eventLine.append("  KR").append(cardNumber).append(" ").append(title).append("\n");

  std::string logNumberLine = "<Log No.";
  // The width is 5 here, not 6 as in the event line, so a five-digit number follows the label
  // directly: "<Log No.00042". A shorter number such as "42" would get three spaces in between,
  // and one of six digits is shown whole.
  appendRightAligned(logNumberLine, logNumber, 5);
  logNumberLine += " Korrin 3.0 Analysis Result>\n";

  // The order of the elements is the order in which the lines are to appear, with the blank line
  // between the other two. Each entry names its channel, and all three go to standard output. The
  // two strings are moved from and must not be read after this point.
  return {{Channel::standardOutput, std::move(eventLine)},
          {Channel::standardOutput, "\n"},
          {Channel::standardOutput, std::move(logNumberLine)}};
}

}  // namespace krlog::analysis
