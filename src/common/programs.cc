/*
 * Holds the name, help text and short-help flag of four command-line programs as constants, in the
 * form informationRequested and answerInformationRequest take. Each help text is one string
 * literal joined from adjacent quoted pieces, so a piece without its closing \n would run into the
 * next line. The views point at literals, which last as long as the process, so a copied
 * ProgramInfo stays valid. The include supplies more than the type: its extern declarations give
 * these constants external linkage, which a namespace-scope const lacks by default, and other
 * files could not link to them without it.
 */
#include "common/programs.h"

namespace krlog {

// Only the analyser takes "-h": the others keep a first argument of "-h" for
// their own handling (an event name, a card number, an identifier).
const ProgramInfo kAnalysisProgram{
    "krlog_analysis",
    "usage: krlog_analysis LOG_NUMBER [LOG_DIRECTORY | -syslog]\n"
    "       krlog_analysis LOG_NUMBER [LOG_DIRECTORY] --json\n"
    "       krlog_analysis --scan | --rescan [LOG_DIRECTORY]\n"
    "       krlog_analysis --history [LOG_DIRECTORY] [--card N] [--since YYMMDD] [--json] [--summary] [--all]\n"
    "Analyses one logged event of a KR card: error bits, fault codes, the unit to replace, notes.\n"
    "  LOG_NUMBER     the event's log number in the log summary (12 or 00012)\n"
    "  LOG_DIRECTORY  read LOG_DIRECTORY/log_summary and the event's archive there instead of\n"
    "                 /var/opt/orv/kr3/kdm/log\n"
    "  -syslog        send the result to the system log (facility daemon, priority notice)\n"
    "  -j, --json     write the result, or the error, as one JSON document on standard output\n"
    "                 (anywhere on the command line; not with -syslog)\n"
    "  --scan         analyse every event of the log summary that has no verdict yet and keep each\n"
    "                 event's JSON document in /var/opt/orv/kr3/kdm/analysis/history.db\n"
    "  --rescan       the same for every event again (after new tables); older verdicts are kept\n"
    "  --history      the kept verdicts, newest first, one line each; with --card N one card's,\n"
    "                 with --since YYMMDD those of that day and later, with --json the documents\n"
    "                 as one array, with --summary per card, with --all also superseded verdicts\n"
    "  -h, --help     show this text and exit\n"
    "  --version      show the program's version and exit\n",
    true};

// By this text a seal that does not verify shows as empty output and not in the exit status, so
// scripts that call the program depend on that wording. The flag at the end is false, and the
// options listed leave out "-h" to match.
const ProgramInfo kReaderProgram{
    "krlog_analysis_sub",
    "usage: krlog_analysis_sub IDENTIFIER TAG PATH\n"
    "Prints the verified content of a sealed table on standard output; prints nothing when the\n"
    "seal does not verify (the signature library says why on standard error). Exit status 0.\n"
    "  IDENTIFIER  the table's integrity-check identifier (0x4B523301)\n"
    "  TAG         the table's tag (BID_FILE)\n"
    "  PATH        the sealed table\n"
    "  --help      show this text and exit\n"
    "  --version   show the program's version and exit\n",
    false};

// The place of a lone argument depends on the form: "krlog_ecc_record X" names the event X in the
// default directory, while "krlog_ecc_record --scan X" names the directory X. A change to either
// form has to keep the two apart in the text.
const ProgramInfo kRecorderProgram{
    "krlog_ecc_record",
    "usage: krlog_ecc_record [LOG_DIRECTORY] EVENT_NAME\n"
    "       krlog_ecc_record --scan [LOG_DIRECTORY]\n"
    "Decodes an unpacked correctable-error event LOG_DIRECTORY/EVENT_NAME and appends its row\n"
    "to the unit's CSV log in LOG_DIRECTORY/ECCLOG (LOG_DIRECTORY: /var/opt/orv/kr3/kdm/log).\n"
    "  --scan     record every unpacked correctable-error event in LOG_DIRECTORY that is not\n"
    "             recorded yet, each exactly once (LOG_DIRECTORY/ECCLOG_SCAN keeps account)\n"
    "  --help     show this text and exit\n"
    "  --version  show the program's version and exit\n",
    false};

// The default directory here is relative, so it depends on where the program is started, while the
// recorder's is absolute. Started in /var/opt/orv/kr3/bin, for instance, ../kdm/log/ECCLOG
// resolves to the recorder's folder; started elsewhere, DIRECTORY has to be given. "-j" is listed
// as a short option although "-h" is not.
const ProgramInfo kViewerProgram{
    "krlog_ecc_summary",
    "usage: krlog_ecc_summary CARD TYPE [DIRECTORY] [--json]\n"
    "       krlog_ecc_summary --all [DIRECTORY] [--json]\n"
    "       krlog_ecc_summary --prometheus FILE [DIRECTORY]\n"
    "Counts a card's correctable errors of one type per location, with each location's latest.\n"
    "  CARD               the card number, 0 to 7\n"
    "  TYPE               1 MCU, 2 LLC, 3 VR, 4 LTC, 5 ARM (the VCC logs), 6 CORE_DP, 7 CMN_DP\n"
    "  DIRECTORY          the folder of the CSV logs (default ../kdm/log/ECCLOG; the recorder\n"
    "                     writes them to /var/opt/orv/kr3/kdm/log/ECCLOG)\n"
    "  -j, --json         the same figures as JSON, on standard output\n"
    "  --all              one line per card and type: errors, locations, latest error, the\n"
    "                     location with most errors\n"
    "  --prometheus FILE  replace FILE with every location's error count and latest error time\n"
    "                     in the metrics text format (for the node exporter's text-file collector)\n"
    "  --help             show this text and exit\n"
    "  --version          show the program's version and exit\n",
    false};

}  // namespace krlog
