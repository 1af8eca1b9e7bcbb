#include "common/metrics_text.h"

#include <gtest/gtest.h>

#include <string>

namespace krlog {
namespace {

std::string labelValue(std::string_view value) {
  std::string out;
  appendLabelValue(out, value);
  return out;
}

TEST(AppendLabelValue, EscapesWhatTheFormatEscapesAndKeepsUtf8Valid) {
  const struct {
    std::string value;
    std::string written;
  } cases[] = {
      {"MCU3", "MCU3"},
      {"a\\b\"c\nd", "a\\\\b\\\"c\\nd"},
      {"\\n", "\\\\n"},
      {"tab\there\r", "tab\there\r"},
      {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
      // A lone continuation byte, a cut sequence, an overlong form, a
      // surrogate, a byte never used, something above U+10FFFF.
      {"x\x80y", "x\xEF\xBF\xBDy"},
      {"\xE2\x82", "\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"\xFF", "\xEF\xBF\xBD"},
      {"\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {std::string("nul\0byte", 8), std::string("nul\0byte", 8)},
  };
  for (const auto& c : cases) EXPECT_EQ(labelValue(c.value), c.written) << c.value;
}

TEST(AppendLabel, CutsTheValueAtACharactersStartThenEscapes) {
  const std::string limit(kLabelValueLimit, 'a');
  const struct {
    std::string value;
    std::string written;
  } cases[] = {
      {limit, limit},
      {limit + "b", limit},
      // A two-byte character across the limit goes whole.
      {std::string(kLabelValueLimit - 1, 'a') + "\xC3\xA9", std::string(kLabelValueLimit - 1, 'a')},
      // Escaping comes after the cut: a quote at the limit is written escaped.
      {std::string(kLabelValueLimit - 1, 'a') + "\"z", std::string(kLabelValueLimit - 1, 'a') + "\\\""},
      // Continuation bytes at the limit: the cut backs off past them.
      {std::string(kLabelValueLimit - 1, 'a') + "\xFF\x80\x80", std::string(kLabelValueLimit - 1, 'a')},
      // A byte that is no UTF-8 before the limit is kept, and replaced.
      {std::string(kLabelValueLimit - 1, 'a') + "\xFF" "b", std::string(kLabelValueLimit - 1, 'a') + "\xEF\xBF\xBD"},
  };
  for (const auto& c : cases) {
    std::string labels;
    appendLabel(labels, "chip", c.value);
    EXPECT_EQ(labels, "chip=\"" + c.written + "\"") << c.value.size();
  }
  std::string two;
  appendLabel(two, "card", "1");
  appendLabel(two, "unit", "MCU\n2");
  EXPECT_EQ(two, "card=\"1\",unit=\"MCU\\n2\"");
}

TEST(AppendSample, WritesFamiliesAsTheFormatReadsThem) {
  std::string out;
  appendFamilyHead(out, "krlog_x_total", "counter", "Things counted.");
  appendSample(out, "krlog_x_total", "card=\"1\"", 3);
  appendSample(out, "krlog_x_total", "", -2);
  EXPECT_EQ(out, "# HELP krlog_x_total Things counted.\n# TYPE krlog_x_total counter\n"
                 "krlog_x_total{card=\"1\"} 3\nkrlog_x_total -2\n");
}

}  // namespace
}  // namespace krlog
