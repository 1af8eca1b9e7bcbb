#pragma once

#include <array>

#include "analysis/report/note_rule.h"

namespace krlog::analysis {

// Environment failure texts, consulted only when a unit note reports an
// environment error of level 4 or 5.
inline constexpr std::array<NoteRule, 2> kEnvironmentTable = {{
    {"^VDGENVEZ4", nullptr, "Environmental failure"},
    {"^VDGENVEZ5", nullptr, "Environmental failure(Chip sensor detection)"},
}};

}  // namespace krlog::analysis
