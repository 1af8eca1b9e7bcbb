#pragma once

#include "common/program_info.h"

namespace krlog {

// The host programs as they describe themselves to --help and --version.
extern const ProgramInfo kAnalysisProgram;
extern const ProgramInfo kReaderProgram;
extern const ProgramInfo kRecorderProgram;
extern const ProgramInfo kViewerProgram;

}  // namespace krlog
