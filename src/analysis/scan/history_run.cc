/*
 * Opens the verdict store read-only, fetches the verdicts that match the request and writes them
 * as one block of text. A failure at either step goes to standard error and ends with status 1,
 * before anything reaches standard output.
 */
#include "analysis/scan/mode_runs.h"

#include "analysis/history/history_lines.h"
#include "analysis/history/verdict_store.h"

namespace krlog::analysis {

int runHistory(const HistoryRequest& request, const ModeSettings& settings, const LineSink& write) {
  Result<VerdictStore, std::string> store = VerdictStore::open(settings.historyFolder, VerdictStore::Access::readOnly);
  if (!store.ok()) {
    write({Channel::standardError, "Error : " + store.failure() + "\n"});
    return 1;
  }
  // A summary turns the last field off even when all is set, so "--summary --all" uses the same
  // filter as "--summary" alone.
  HistoryFilter filter{logFolderKey(request.logDirectory), request.cardNumber, request.sinceDate,
                       request.all && !request.summary};
  Result<std::vector<Verdict>, std::string> verdicts = store.value().history(filter);
  if (!verdicts.ok()) {
    write({Channel::standardError, "Error : " + verdicts.failure() + "\n"});
    return 1;
  }
  const std::vector<Verdict>& found = verdicts.value();
  std::string text = request.summary ? (request.json ? historySummaryJson(found) : historySummaryText(found))
                                     : (request.json ? historyJson(found) : historyText(found));
  write({Channel::standardOutput, std::move(text)});
  return 0;
}

}  // namespace krlog::analysis
